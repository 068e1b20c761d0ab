/*
 * Opens and closes the disc list, starting a background search on show and stopping it on hide.
 * poll takes the search's result once it arrives.
 */
#include "prepare/disc_list.h"

#include "release/tr.h"

namespace scf {

const char* findDiscImagesLabel() {
  return tr("Find disc images##find-discs");
}

void DiscList::show() {
  open = true;
  searching = true;
  pickRefused = false;
  result = {};
  search.start(discPlaceHints());
}

void DiscList::hide() {
  open = false;
  pickRefused = false;
  if (searching) search.stop();
  searching = false;
}

void DiscList::poll() {
  if (!searching) return;
  if (search.takeResult(result)) searching = false;
}

}  // namespace scf
