#pragma once

#include <functional>

namespace panelsmith::platform::qt {

/// Runs `work` on a thread of its own and returns once it is over; meanwhile the
/// user-interface thread keeps drawing and runs its timers, while the operator's input
/// and the descriptors' notices wait until it is over (a click or a byte handled now
/// would act on what the work has not yet found). For what may take long on a busy
/// machine: a walk over every process's open files. Where no QCoreApplication runs, or
/// on another thread than its own, `work` runs here. `work` must be safe beside the
/// user-interface thread (no toolkit, the reentrant forms of the C library's calls).
void runOffUiThread(const std::function<void()>& work);

}  // namespace panelsmith::platform::qt
