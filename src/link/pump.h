#pragma once

#include <functional>

#include "platform/timer.h"

namespace panelsmith::link {

class Link;

/// The link's one way of waiting: lets events run until `done()` holds, `limit` has
/// passed or shut-down begins, without spinning. Bytes waiting at the port are read
/// (and their frames handled) here as well, since the port raises no new receive event
/// for bytes that arrive while a handler or a nested event loop runs. `done` is
/// evaluated often and must be cheap. While a transfer waits on the card, the wait also
/// ends once the transfer is overdue (transferOverdue), as if at its own limit. Returns
/// true when `done()` held.
bool pumpUntil(Link& link, const std::function<bool()>& done, platform::Millis limit);

/// The port failed under a read or write (it vanished): it is closed as if it had closed
/// by itself, so every wait sees it closed and the connection watchdog reports it.
void dropFailedPort(Link& link);

}  // namespace panelsmith::link
