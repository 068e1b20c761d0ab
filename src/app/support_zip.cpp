/*
 * Writes the members into a deflated zip with libzip at "<path>.part", then renames that onto
 * path. Every failing step sets error to one translated sentence carrying libzip's or the file
 * system's text, and removes the partial file.
 */
#include "app/support_zip.h"

#include <zip.h>

#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"
#include "release/message.h"
#include "release/tr.h"

namespace scf {

namespace {

std::string zipErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  // libzip can give a null text; a fixed phrase is used instead, so the message always has words.
  return text ? text : "unknown zip error";
}

}  // namespace

const char* const kNotMade = N_("the package could not be made: %s");

bool writeZip(const std::string& path, const std::vector<ZipMember>& members, Message& error) {
  const std::string partial = path + ".part";
  std::error_code fileError;
  // A .part file left from an earlier run is removed first. Its error is ignored, and ZIP_TRUNCATE
  // also empties whatever remains.
  std::filesystem::remove(utf8Path(partial), fileError);
  int openError = 0;
  // libzip takes UTF-8 names on every system.
  zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (!archive) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, openError);
    error = message(kNotMade, {literal(zipErrorText(&detail))});
    zip_error_fini(&detail);
    return false;
  }
  for (const ZipMember& member : members) {
    // The member's bytes stay owned by the caller until zip_close has written them.
    zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, member.name.c_str(), source,
                                                    ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                     : -1;
    if (index < 0) {
      // The source was not taken by the archive when adding failed, so it is freed here.
      // zip_discard then drops the archive without writing it.
      if (source) zip_source_free(source);
      error = message(kNotMade, {literal(zipErrorText(zip_get_error(archive)))});
      zip_discard(archive);
      std::filesystem::remove(utf8Path(partial), fileError);
      return false;
    }
    // Each member gets deflate at level 6; the call's result is not checked.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  // zip_close is where the bytes are actually written. When it fails, the archive is still open,
  // so zip_discard frees it.
  if (zip_close(archive) != 0) {
    error = message(N_("the package could not be written: %s"),
                    {literal(zipErrorText(zip_get_error(archive)))});
    zip_discard(archive);
    std::filesystem::remove(utf8Path(partial), fileError);
    return false;
  }
  std::filesystem::rename(utf8Path(partial), utf8Path(path), fileError);
  if (fileError) {
    error = message(N_("the package could not be put in its place: %s"),
                    {literal(fileError.message())});
    // The remove reuses fileError, but the rename's message was already put into error.
    std::filesystem::remove(utf8Path(partial), fileError);
    return false;
  }
  return true;
}

}  // namespace scf
