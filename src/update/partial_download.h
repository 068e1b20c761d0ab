#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace scf {

// A release archive downloaded in part and kept for a later attempt (after a dropped
// connection, a stop, or a launcher that was closed or killed) to ask only for the rest: the
// bytes in <archive>.part, and what names them in <archive>.part.json, written as soon as the
// answer's head has arrived and before its first byte lands.
struct PartialRecord {
  std::string url;         // the address it came from
  std::string validator;   // the ETag or Last-Modified the host gave
  std::uint64_t size = 0;  // of the whole file; 0 when the host did not say
};

std::string partialFile(const std::string& archive);
std::string partialRecordFile(const std::string& archive);

// The record as its file holds it (a small JSON object), and read back: nothing when the text is
// not exactly such a record, or names a validator that could not go into a header.
std::string partialRecordText(const PartialRecord& record);
std::optional<PartialRecord> parsePartialRecord(std::string_view text);

// Replaces the record of archive's partial; false when it could not be written.
bool writePartialRecord(const std::string& archive, const PartialRecord& record);
// Removes the partial and its record.
void removePartial(const std::string& archive);

// Where a download of url into archive can go on from: the partial's size and validator when
// the record names url and the partial is a plain file no larger than the whole (wholeSize,
// 0 when unknown); otherwise offset 0, and whatever partial and record there were are removed.
struct ResumePoint {
  HttpResume from;
  std::uint64_t wholeSize = 0;
  bool complete() const { return from.offset != 0 && from.offset == wholeSize; }
};
ResumePoint resumePoint(const std::string& archive, const std::string& url);

}  // namespace scf
