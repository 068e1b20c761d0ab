#pragma once

#include <cstddef>
#include <string>

namespace scf {

struct App;
struct FileDialogAnswer;

// Shows the open-file dialog over the launcher's window.
void chooseDisc(App& app);
// Starts the kit's check of the image unless the task table refuses it (then App keeps the
// refusal so the screen says why).
void startDiscCheck(App& app, const std::string& imagePath);
// A file the user picked, in the dialog or by dropping it onto the window: checked when the
// screen takes a disc and the task table lets the check start; otherwise the user is told why.
void takeChosenDisc(App& app, const std::string& imagePath);
// Hands what the dialog answered and a file dropped onto the window to the disc check; once per
// turn, before the tasks are polled.
void takeChosenFiles(App& app);
// The same for one answer of the dialog.
void takeDialogAnswer(App& app, const FileDialogAnswer& answer);
// The disc check's end, on the turn it ended: an accepted image becomes the `disc` setting.
void discCheckEnded(App& app);
// Checks the index-th image of the disc list. The list closes when the check starts or the
// image is otherwise answered for; a start the task table refuses keeps the list open, saying
// why. False when nothing started.
bool pickDiscFromList(App& app, std::size_t index);

}  // namespace scf
