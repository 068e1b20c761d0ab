#include "prepare/disc_choose.h"

#include "prepare/disc_check.h"
#include "release/message.h"
#include "release/tr.h"

namespace scf {

std::string discDialogTitle() {
  return tr("Select your Scrapfury disc image");
}

std::vector<FileDialogFilter> discImageFilters() {
  return {
      {std::string(tr("Disc images")) + " (*.iso, *.bin, *.cue)", "iso;bin;cue"},
      {std::string(tr("All files")) + " (*.*)", "*"},
  };
}

const char* const kNoFileDialogText = N_(
    "No file dialog can be shown on this desktop. Drop the disc image onto this window instead.");
const char* const kDialogAlreadyOpenText =
    N_("The file dialog is already open. It may be behind this window.");

Message noFileDialogText() {
  return message(kNoFileDialogText);
}

Message dialogAlreadyOpenText() {
  return message(kDialogAlreadyOpenText);
}

void DiscCheck::choose(SDL_Window* parent) {
  // An earlier dialog still open keeps the choice; a second one would only compete with it, so
  // the click says where the first one is.
  if (!showOpenFileDialog(parent, discDialogTitle(), discImageFilters())) {
    chooseError = dialogAlreadyOpenText();
  }
}

std::string DiscCheck::takeDialogAnswer(const FileDialogAnswer& answer) {
  switch (answer.kind) {
    case FileDialogAnswer::Kind::chosen:
      return answer.path;
    case FileDialogAnswer::Kind::failed:
      chooseError = noFileDialogText();
      break;
    case FileDialogAnswer::Kind::cancelled:
      // The dialog that was open has closed: the sentence about it is over.
      if (chooseError == dialogAlreadyOpenText()) chooseError = {};
      break;
  }
  return {};
}

}  // namespace scf
