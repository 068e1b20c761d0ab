#pragma once

#include <string>

namespace scf {

struct GameRun;
struct ReleaseIdentity;
struct ReleaseLayout;

// The Play tab's game failure card: whether it shows, and its texts, from the last run's
// outcome. The title follows the current language; the detail is a path, the system's
// message or "exit code N", never translated.
bool gameFailureShown(const GameRun& game);
std::string gameFailureTitle(const GameRun& game);
std::string gameFailureDetail(const GameRun& game);
// What to do about it, as a failed build advises: play again, and if it happens again send us the
// details.
std::string gameFailureAdvice(const GameRun& game);
// The text "Copy details" puts on the clipboard: the launcher's and the game's identity, what
// happened, and the last lines of the crash report.
std::string gameDetails(const ReleaseLayout& layout, const GameRun& game,
                        const ReleaseIdentity& identity);

}  // namespace scf
