#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/event_pump.h"
#include "platform/serial_port.h"

namespace panelsmith::platform::qt {

/// The bytes that reach `port` until there are `count` or `limit` has passed, read as the
/// link reads them: on every ready-read, everything waiting. The events run meanwhile.
inline std::vector<std::uint8_t> receiveFrom(EventPump& pump, SerialPort& port, std::size_t count,
                                             std::chrono::milliseconds limit) {
    std::vector<std::uint8_t> got;
    const auto take = [&] {
        while (auto byte = port.readByte()) got.push_back(*byte);
    };
    port.onReadyRead = take;
    pump.waitUntil(
        [&] {
            take();
            return got.size() >= count;
        },
        limit);
    port.onReadyRead = nullptr;
    return got;
}

}  // namespace panelsmith::platform::qt
