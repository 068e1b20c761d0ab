/*
 * Picks the translated phrase for the texture run's current step. A removal overrides the reported
 * stage, and any stage other than the three named ones reads as preparing.
 */
#include "enhance/enhance_stage.h"

#include "enhance/enhance_run.h"
#include "release/tr.h"

namespace scf {

const char* enhanceStageText(const EnhanceRun& run) {
  if (run.removing) return tr("Removing…");
  if (run.progress().stage == "dump") {
    return tr("Reading the textures of every arena and car…");
  }
  if (run.progress().stage == "upscale") return tr("Upscaling with Real-ESRGAN…");
  if (run.progress().stage == "finish") return tr("Writing the textures…");
  return tr("Preparing…");
}

}  // namespace scf
