/*
 * Builds kept messages and words them when drawn: message, literal and decimal make a Message, and
 * say translates its id with tr, then fills each %s in order with its argument, itself said the
 * same way. Equality compares ids by their text, not their address.
 */
#include "release/message.h"

#include <algorithm>
#include <cstring>

#include "release/tr.h"

namespace scf {

bool operator==(const Message& a, const Message& b) {
  // Equal pointers cover two literals (both null); otherwise both must be non-null before strcmp
  // may read them.
  const bool sameId = a.id == b.id || (a.id && b.id && std::strcmp(a.id, b.id) == 0);
  return sameId && a.args == b.args && a.literal == b.literal && a.decimal == b.decimal;
}

Message message(const char* id, std::vector<Message> args) {
  Message made;
  made.id = id;
  made.args = std::move(args);
  return made;
}

Message literal(std::string words) {
  Message made;
  made.literal = std::move(words);
  return made;
}

Message decimal(std::string number) {
  Message made = literal(std::move(number));
  made.decimal = true;
  return made;
}

std::string say(const Message& message) {
  if (!message.id) {
    std::string words = message.literal;
    if (message.decimal) std::replace(words.begin(), words.end(), '.', decimalSeparator());
    return words;
  }
  const std::string text = tr(message.id);
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' at the end of the text, or before any other character, is copied as it is.
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == 's') {
        // A %s past the last argument adds nothing but still counts: "%s of %s" with one argument
        // "3" gives "3 of ".
        if (next < message.args.size()) out += say(message.args[next]);
        ++next;
        ++i;
        continue;
      }
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace scf
