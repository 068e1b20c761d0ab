#pragma once

#include "prepare/build_run.h"

namespace scf {

struct App;

// What the build asks of the launcher: its saves go through the settings writer, off the frame.
class AppBuildHost : public BuildHost {
 public:
  explicit AppBuildHost(App& app) : app_(app) {}
  void saveSettings() override;
  void keepFailure() override;

 private:
  App& app_;
};

}  // namespace scf
