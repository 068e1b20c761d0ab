#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/process_line_batch.h"
#include "release/message.h"
#include "release/tr.h"
#include "task/task.h"

namespace scf {

struct ReleaseLayout;

// The texture script's run: making the enhanced texture pack or removing it, one run at a time.
// Started by a click, moved on by the frame loop's poll, all on the UI thread. Its progress is
// the script's: the stage it last named and that stage's done and total. A run that ended with
// the script's completion line succeeded; a stopped one was cancelled; any other end failed.
class EnhanceRun : public Task {
 public:
  ChildProcess process;
  bool removing = false;  // the run removes the pack (else it makes it)
  bool doneSeen = false;  // the script printed its completion line
  Message runError;       // shown in red under the panel, in the language current when drawn
  Message runResult;      // shown in green under the panel
  // The enhanced textures present; -1 until counted.
  int textureCount = -1;
  LineBatch lines;  // kept across turns so taking lines allocates nothing

  // Starts making (remove false) or removing the pack with the layout's script; a start that
  // fails says why in runError.
  void start(const ReleaseLayout& layout, bool remove);
  // Applies one output line of the script.
  void takeLine(std::string_view line);
  // Counts the ".png" files directly in the layout's pack folder into textureCount; a missing
  // folder or a listing error ends the count with what was counted so far.
  void countTextures(const ReleaseLayout& layout);

  // A stop (the Stop button) ends a making run at once and says how to go on; a removal cannot
  // be stopped. The poll applies the script's new lines and finishes an ended run, counting the
  // pack's textures again.
 private:
  bool onStop(double now) override;
  void onPoll(double now) override;
  void takeLines();
  std::string packFolder_;
};

// The script, the upscaler and the pack, all from the release layout.
std::string enhanceScriptPath(const ReleaseLayout& layout);
std::string upscalerPath(const ReleaseLayout& layout);
std::string texturePackFolder(const ReleaseLayout& layout);

// The texture script's command line: pythonExe, the interpreter options, the script and
// --user, then --remove, or --game and --kit; every path absolute, run in sourceDir.
ChildCommand enhanceCommand(const ReleaseLayout& layout, bool remove);

// The release ships both the texture script and the upscaler it drives.
bool enhanceAvailable(const ReleaseLayout& layout);

// The panel's kept sentences, so it can say them in the language current when drawn.
extern const char* const kEnhanceCouldNotStart;
extern const char* const kEnhanceStoppedByUser;
extern const char* const kEnhanceRemoved;
extern const char* const kEnhanceDone;
extern const char* const kEnhanceEnded;

}  // namespace scf
