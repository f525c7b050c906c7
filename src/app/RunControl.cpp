#include "app/RunControl.h"

#include <chrono>
#include <thread>

namespace kvl {

void RunControl::SleepWhilePaused() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

} // namespace kvl
