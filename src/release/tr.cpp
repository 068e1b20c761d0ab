#include "release/tr.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "release/catalogue.h"

namespace scf {
namespace {

// Each catalogue gives its language's own name as the translation of this text.
constexpr const char* kOwnNameId = NC_("language name", "English");

// Read by any thread that draws or words a text; changed by the language controls.
std::atomic<const Catalogue*> current{&kCatalogues[0]};

// Compares a catalogue key with context + '\x04' + english (context null: english alone),
// byte by byte as unsigned characters.
int compareKey(const char* key, const char* context, const char* english) {
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  auto step = [&k](const char* part) -> int {
    for (const auto* p = reinterpret_cast<const unsigned char*>(part); *p; ++p, ++k) {
      if (*k != *p) return *k < *p ? -1 : 1;
    }
    return 0;
  };
  if (context) {
    if (int c = step(context)) return c;
    if (int c = step("\x04")) return c;
  }
  if (int c = step(english)) return c;
  return *k == 0 ? 0 : 1;
}

const CatalogueEntry* find(const Catalogue& catalogue, const char* context, const char* english) {
  const CatalogueEntry* begin = catalogue.entries;
  const CatalogueEntry* end = catalogue.entries + catalogue.count;
  const CatalogueEntry* at =
      std::lower_bound(begin, end, 0, [context, english](const CatalogueEntry& entry, int) {
        return compareKey(entry.key, context, english) < 0;
      });
  if (at == end || compareKey(at->key, context, english) != 0) return nullptr;
  return at;
}

// The form-th of an entry's forms (each ended by '\0').
const char* form(const CatalogueEntry& entry, std::size_t index) {
  const char* text = entry.text;
  for (std::size_t i = 0; i < index && i + 1 < entry.forms; ++i)
    text += std::strlen(text) + 1;
  return text;
}

const char* translate(const Catalogue& catalogue, const char* context, const char* english) {
  const CatalogueEntry* entry = find(catalogue, context, english);
  return entry ? entry->text : english;
}

std::vector<Language> languageList() {
  std::vector<Language> list;
  list.push_back({kCatalogues[0].code, kOwnNameId});
  for (std::size_t i = 1; i < kCatalogueCount; ++i)
    list.push_back({kCatalogues[i].code, kCatalogues[i].ownName});
  return list;
}

}  // namespace

const char* tr(const char* english) {
  return translate(*current.load(std::memory_order_relaxed), nullptr, english);
}

const char* trc(const char* context, const char* english) {
  return translate(*current.load(std::memory_order_relaxed), context, english);
}

const char* trn(const char* singular, const char* plural, unsigned long n) {
  const Catalogue& catalogue = *current.load(std::memory_order_relaxed);
  const CatalogueEntry* entry = find(catalogue, nullptr, singular);
  if (!entry) return n == 1 ? singular : plural;
  return form(*entry, catalogue.plural(n));
}

std::span<const Language> languages() {
  static const std::vector<Language> list = languageList();
  return list;
}

std::string_view language() {
  return current.load(std::memory_order_relaxed)->code;
}

void setLanguage(std::string_view code) {
  for (std::size_t i = 0; i < kCatalogueCount; ++i) {
    if (kCatalogues[i].code == code) {
      current.store(&kCatalogues[i], std::memory_order_relaxed);
      return;
    }
  }
  current.store(&kCatalogues[0], std::memory_order_relaxed);
}

std::string_view languageOfLocale(std::string_view locale) {
  // ll[_CC][.charset][@modifier]; Windows writes ll-CC.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string name(locale);
  std::replace(name.begin(), name.end(), '-', '_');
  const std::string primary = name.substr(0, name.find('_'));
  for (const Language& candidate : languages()) {
    if (candidate.code == name) return candidate.code;
  }
  for (const Language& candidate : languages()) {
    if (candidate.code == primary) return candidate.code;
  }
  return {};
}

char decimalSeparator() {
  // Translators: the character between a number's whole part and its decimals, as in 1.5 GB.
  return trc("decimal separator", ".")[0];
}

}  // namespace scf
