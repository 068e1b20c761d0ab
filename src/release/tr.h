#pragma once

#include <span>
#include <string>
#include <string_view>

// Marks an English text for the catalogues where it is only kept (a table row, a kept text's
// id): it is translated where it is drawn, with tr.
#define N_(english) english
// The same for a text with a context (see trc).
#define NC_(context, english) english

namespace scf {

// The English text in the interface language. The English text is its own id (gettext's
// msgid); English itself, and a text the language's catalogue lacks, come back as they are.
const char* tr(const char* english);
// The same, for an English text that needs two translations: context says which one.
const char* trc(const char* context, const char* english);
// The text of a count: the form the interface language's plural rule gives n.
const char* trn(const char* singular, const char* plural, unsigned long n);

// One language the launcher speaks: its code as launcher.ini keeps it, and its own name.
struct Language {
  std::string_view code;
  std::string_view ownName;
};
// Every language, English first, then in the order of po/LINGUAS.
std::span<const Language> languages();

// The interface language's code.
std::string_view language();
// Sets the interface language; a code without a catalogue gives English.
void setLanguage(std::string_view code);
// The catalogue code a desktop locale name stands for ("pt_BR.UTF-8" → pt_BR, "de_AT" → de), or
// empty when no catalogue speaks it.
std::string_view languageOfLocale(std::string_view locale);

// The decimal separator of the interface language's numbers ("1.5 GB", "1,5 Go").
char decimalSeparator();

}  // namespace scf
