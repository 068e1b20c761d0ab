#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/support_zip.h"
#include "platform/disc_places.h"
#include "release/release_identity.h"
#include "release/release_layout.h"
#include "window/graphics_facts.h"

namespace scf {

struct App;

// The most one member of a support package holds (a longer file keeps its end, where a log's
// last events are), and the most the whole package holds, both counted before compression.
inline constexpr std::uint64_t kSupportMemberBytes = std::uint64_t{2} << 20;
inline constexpr std::uint64_t kSupportTotalBytes = std::uint64_t{20} << 20;
// How many of the newest crash reports and stage logs go in.
inline constexpr int kSupportCrashReports = 3;
inline constexpr int kSupportStageLogs = 8;

// Everything a support package is made from that must be read on the UI thread (the
// environment, the window's facts); the files themselves are read by the worker.
struct SupportInputs {
  ReleaseLayout layout;
  ReleaseIdentity identity;
  std::string disc;
  std::string home;      // written as "~"
  std::string userName;  // written nowhere
  GraphicsFacts graphics;
  bool haveGraphics = false;  // the text mode opens no window
  float uiScale = 0;
  std::string language;
  DiscPlaceHints folderHints;
};

// The inputs of a launcher with its window open.
SupportInputs supportInputs(const App& app, const GraphicsFacts& graphics);

// The package's file name for that moment: scf-support-2026-12-11-1432.zip.
std::string supportPackageName(std::int64_t wallSeconds);

// The package's members, read from the disk with their caps, home and user name taken out,
// system.txt first. A file that is a FIFO, a folder, unreadable or binary is named in
// system.txt and left out; nothing here waits on such a file. Stops early (with what it has)
// once stop is set. Runs on a worker.
std::vector<ZipMember> supportMembers(const SupportInputs& inputs,
                                      const std::atomic<bool>* stop = nullptr);

// Where the package goes: the file given, else a new name in the Desktop, else Downloads, else
// the user folder.
std::string supportPackagePath(const SupportInputs& inputs, const std::string& file);

// Gathers and writes the package; the path it went to, or empty with one sentence in error.
std::string makeSupportPackage(const SupportInputs& inputs, const std::string& file, Message& error,
                               const std::atomic<bool>* stop = nullptr);

}  // namespace scf
