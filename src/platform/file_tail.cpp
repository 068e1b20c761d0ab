/*
 * Reads the last lines of a plain file. It seeks to at most maxBytes before the end and keeps a
 * rolling deque of at most maxLines lines, dropping the oldest as new ones arrive.
 */
#include "platform/file_tail.h"

#include <fstream>

#include "platform/file_status.h"
#include "platform/utf8_path.h"

namespace scf {

bool fileTail(const std::string& path, std::uintmax_t maxBytes, std::size_t maxLines,
              std::deque<std::string>& tail) {
  // Checked before opening, so a FIFO or device is never opened, which could block.
  if (!isRegularFile(path)) return false;
  std::ifstream in(utf8Path(path), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  const auto window = static_cast<std::streamoff>(maxBytes);
  // With a size of 10000 and maxBytes of 4096, reading starts at 5904.
  const std::streamoff start = size > window ? size - window : 0;
  in.seekg(start);
  std::string line;
  // A read that starts inside a line keeps only the whole lines after it.
  if (start > 0) std::getline(in, line);
  for (std::streamoff left = size - start; left > 0 && std::getline(in, line);) {
    // Each line is counted with its newline, so reading stops at the size seen at open even while
    // the file grows.
    left -= static_cast<std::streamoff>(line.size()) + 1;
    tail.push_back(std::move(line));
    // tail is not cleared first: lines already in it count towards maxLines and are the first to
    // go.
    if (tail.size() > maxLines) tail.pop_front();
  }
  return true;
}

}  // namespace scf
