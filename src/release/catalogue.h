#pragma once

#include <cstddef>

namespace scf {

// One translated text of a catalogue, as gettext's compiled catalogues spell it.
struct CatalogueEntry {
  const char* key;    // the English text, after its context and a '\x04' when it has one
  const char* text;   // the translation; a count's forms follow each other, each ended by '\0'
  std::size_t forms;  // how many forms text holds (1 for a text without a count)
};

// One language's catalogue, compiled from po/<code>.po at build time.
struct Catalogue {
  const char* code;
  const char* ownName;                     // the language's name in itself
  unsigned long (*plural)(unsigned long);  // the index of n's form (the catalogue's Plural-Forms)
  const CatalogueEntry* entries;           // sorted by key, byte by byte
  std::size_t count;
};

// Every catalogue, English (empty) first, in the order of po/LINGUAS: the generated source.
extern const Catalogue kCatalogues[];
extern const std::size_t kCatalogueCount;

}  // namespace scf
