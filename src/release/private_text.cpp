#include "release/private_text.h"

#include <cctype>
#include <initializer_list>

namespace scf {

namespace {

char folded(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool sameFolded(char a, char b) {
  if ((a == '/' || a == '\\') && (b == '/' || b == '\\')) return true;
  return folded(a) == folded(b);
}

bool matchesAt(std::string_view text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (!sameFolded(text[at + i], word[i])) return false;
  }
  return true;
}

// A character that may go on a folder's name: the match would then be another folder
// ("/home/bob" in "/home/bobby").
bool continuesName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) || c == '_' || c == '-' || c == '.' || byte >= 0x80;
}

// Replaces each occurrence of word (compared as above); whole says a match must not run on
// into a longer name.
std::string replaced(std::string_view text, std::string_view word, std::string_view by,
                     bool whole) {
  if (word.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (matchesAt(text, i, word) &&
        (!whole || i + word.size() == text.size() || !continuesName(text[i + word.size()]))) {
      out += by;
      i += word.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::string homeAsTilde(std::string_view text, const std::string& home) {
  std::string_view root = home;
  while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
    root.remove_suffix(1);
  // A home at the root of a drive or of the file system would turn every path into "~".
  if (root.size() < 2 || root == "/" || (root.size() <= 3 && root[1] == ':'))
    return std::string(text);
  return replaced(text, root, "~", true);
}

std::string withoutUser(std::string_view text, const std::string& home, const std::string& name) {
  std::string out = homeAsTilde(text, home);
  if (name.empty()) return out;
  // A name found in the mark itself would survive in it: a mark without it is taken instead.
  std::string_view mark = "<user>";
  for (const std::string_view other : {"<?>", "#"}) {
    if (replaced(mark, name, "", false) == mark) break;
    mark = other;
  }
  return replaced(out, name, mark, false);
}

}  // namespace scf
