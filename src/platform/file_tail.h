#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace scf {

// The last lines (at most maxLines) of a plain file, read from its last maxBytes only: a log of
// gigabytes must not hold the window. A line cut by the start of that window is left out. False
// when the path is not a plain file that can be opened (a folder, a FIFO, a device, nothing):
// nothing stands at such a path that could be read without waiting.
bool fileTail(const std::string& path, std::uintmax_t maxBytes, std::size_t maxLines,
              std::deque<std::string>& tail);

}  // namespace scf
