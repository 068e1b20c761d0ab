#pragma once

#include <string>

namespace scf {

// What updates cut short leave behind, and the one thing kept across runs: a partial download
// to resume, the archive's name with ".part" beside a small ".part.json" file that says what it
// is. Only the two together, both regular files, are kept; either one alone is deleted.
inline constexpr const char* kPartialSuffix = ".part";
inline constexpr const char* kPartialSidecarSuffix = ".part.json";

// Whether the entry name in updateFolder is one half of a partial download kept for resuming.
bool keptForResuming(const std::string& updateFolder, const std::string& name);

// Deletes what interrupted downloads and installs left, once nobody works on the update and no
// journal remains: every entry of the update folder (downloads, checksums, signatures, partial
// downloads without their other half, the unpacked release, the installer's copy, temporary
// files, output files, the free lock) but a partial download kept for resuming and the list of
// old files the launcher deletes; then the entries moved aside (".scf-old") anywhere in the
// release outside the user's folders; then the update folder itself when that empties it.
void clearUpdateLeftovers(const std::string& releaseDir);

}  // namespace scf
