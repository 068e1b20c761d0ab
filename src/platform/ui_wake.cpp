#include "platform/ui_wake.h"

#include <mutex>
#include <shared_mutex>

namespace scf {

namespace {
// Workers share it while they wake; the window host takes it alone to change the waker. A waker
// only queues an event, so the host's wait is that long at most.
std::shared_mutex wakerLock;
void (*uiWaker)() = nullptr;
}  // namespace

void setUiWaker(void (*waker)()) {
  std::unique_lock<std::shared_mutex> lock(wakerLock);
  uiWaker = waker;
}

void wakeUi() {
  std::shared_lock<std::shared_mutex> lock(wakerLock);
  if (uiWaker != nullptr) uiWaker();
}

}  // namespace scf
