/*
 * Keeps the small record that sits beside a partially downloaded archive, and decides whether that
 * partial can be resumed. partialRecordText writes a fixed JSON object with the fields in the
 * order url, validator, size. parsePartialRecord accepts only that exact shape, through a
 * RecordReader that consumes its view from the front. resumePoint reads the record and checks it
 * against the requested url and the partial file's size. When the check fails, it removes both
 * files, so the caller gets either an offset with its validator or offset 0 with nothing left on
 * disk.
 */
#include "update/partial_download.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/utf8_path.h"

namespace scf {
namespace {

constexpr std::size_t kRecordLimit = 8192;

// A value that may stand in a header line, and so in the record: printable ASCII only.
bool headerSafe(std::string_view text) {
  for (const char c : text) {
    // char may be signed, so bytes of 0x80 and above come out negative and fail the first test,
    // just like tabs and other control characters.
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

void appendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Only quote and backslash are escaped, which is all RecordReader::string undoes; any other
    // escape makes the parse fail.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// Reads `"key":` then a string or a number, exactly as partialRecordText writes them.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}
  bool literal(std::string_view word) {
    // substr clamps to the remaining text, so a word longer than what is left simply fails to
    // match.
    if (text_.substr(0, word.size()) != word) return false;
    text_.remove_prefix(word.size());
    return true;
  }
  bool string(std::string& value) {
    if (!literal("\"")) return false;
    value.clear();
    while (!text_.empty()) {
      char c = text_.front();
      text_.remove_prefix(1);
      if (c == '"') return true;
      if (c == '\\') {
        if (text_.empty()) return false;
        c = text_.front();
        text_.remove_prefix(1);
        if (c != '"' && c != '\\') return false;
      }
      value += c;
    }
    // A string with no closing quote is refused.
    return false;
  }
  bool number(std::uint64_t& value) {
    if (text_.empty() || text_.front() < '0' || text_.front() > '9') return false;
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    // A number too large for 64 bits fails with result_out_of_range.
    if (error != std::errc()) return false;
    text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
    return true;
  }
  bool atEnd() {
    // Only line breaks may follow the closing brace, so the writer's trailing "\n" (or "\r\n") is
    // accepted.
    while (!text_.empty() && (text_.front() == '\n' || text_.front() == '\r'))
      text_.remove_prefix(1);
    return text_.empty();
  }

 private:
  std::string_view text_;
};

}  // namespace

std::string partialFile(const std::string& archive) {
  return archive + ".part";
}

std::string partialRecordFile(const std::string& archive) {
  return archive + ".part.json";
}

std::string partialRecordText(const PartialRecord& record) {
  std::string text = "{\"url\":";
  appendString(text, record.url);
  text += ",\"validator\":";
  appendString(text, record.validator);
  // For example, url u, validator x and size 42 give {"url":"u","validator":"x","size":42}
  // followed by a newline.
  text += ",\"size\":" + std::to_string(record.size) + "}\n";
  return text;
}

std::optional<PartialRecord> parsePartialRecord(std::string_view text) {
  PartialRecord record;
  RecordReader reader(text);
  if (!reader.literal("{\"url\":") || !reader.string(record.url) ||
      !reader.literal(",\"validator\":") || !reader.string(record.validator) ||
      !reader.literal(",\"size\":") || !reader.number(record.size) || !reader.literal("}") ||
      !reader.atEnd()) {
    return std::nullopt;
  }
  // Empty or non-printable fields are refused, since the validator is sent back to the host in a
  // header.
  if (record.url.empty() || record.validator.empty() || !headerSafe(record.url) ||
      !headerSafe(record.validator)) {
    return std::nullopt;
  }
  return record;
}

bool writePartialRecord(const std::string& archive, const PartialRecord& record) {
  return writeFileAtomic(partialRecordFile(archive), partialRecordText(record));
}

void removePartial(const std::string& archive) {
  std::error_code ignored;
  // The record first: a partial without one is never resumed.
  std::filesystem::remove(utf8Path(partialRecordFile(archive)), ignored);
  std::filesystem::remove(utf8Path(partialRecordFile(archive) + ".tmp"), ignored);
  std::filesystem::remove(utf8Path(partialFile(archive)), ignored);
}

ResumePoint resumePoint(const std::string& archive, const std::string& url) {
  const std::optional<std::string> text = readSmallFile(partialRecordFile(archive), kRecordLimit);
  const std::optional<PartialRecord> record =
      text ? parsePartialRecord(*text) : std::optional<PartialRecord>();
  std::error_code error;
  // symlink_status does not follow links, so a link in the partial's place is not a regular file:
  // it counts as size 0, and the partial is removed.
  const std::filesystem::file_status status =
      std::filesystem::symlink_status(utf8Path(partialFile(archive)), error);
  const std::uintmax_t size =
      !error && std::filesystem::is_regular_file(status)
          ? std::filesystem::file_size(utf8Path(partialFile(archive)), error)
          : 0;
  // For example, a record of size 1000 with a 1200-byte partial is discarded. A record size of 0
  // skips that bound, and an empty partial is never resumed.
  if (!record || record->url != url || error || size == 0 ||
      (record->size != 0 && size > record->size)) {
    removePartial(archive);
    return {};
  }
  // wholeSize carries the record's size, so complete() holds when the partial already has every
  // byte, such as 1000 of 1000.
  return ResumePoint{HttpResume{size, record->validator}, record->size};
}

}  // namespace scf
