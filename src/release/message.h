#pragma once

#include <string>
#include <vector>

namespace scf {

// A text kept to be shown later (a task's result, a refusal, a failure): the id of its English
// text and the arguments of its %s directives, translated only when drawn, so that a language
// switch says it again in the new language. A message without an id is a literal: words not
// ours to translate (the system's or a program's), or a number.
struct Message {
  const char* id = nullptr;   // the English text, marked with N_; null for a literal
  std::vector<Message> args;  // one for each %s of the text, in order
  std::string literal;        // the words of a literal
  bool decimal = false;       // a literal number whose '.' becomes the language's separator

  bool empty() const { return id == nullptr && literal.empty(); }
  friend bool operator==(const Message&, const Message&);
};

// A message of an id and its arguments.
Message message(const char* id, std::vector<Message> args = {});
// Words shown as they are.
Message literal(std::string words);
// A number written with '.', shown with the language's decimal separator.
Message decimal(std::string number);

// The message in the interface language: its id's translation with each %s replaced by its
// argument's own text ("%%" is a percent sign); a literal as it is.
std::string say(const Message& message);

}  // namespace scf
