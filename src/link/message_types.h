/*
 * Names the type byte that leads each message of the card dialogue; the values are the bytes on
 * the wire, so none may be renumbered.
 */
#pragma once

#include <cstdint>

namespace panelsmith::link {

/// Message types of the dialogue.
enum class MessageType : std::uint8_t {
    LinkMode = 0,
    SerialNumberRequest = 1,
    SerialNumber = 2,
    AppIdRequest = 3,
    Identity = 4,
    LinkModeReset = 5,
    GetConfig = 21,
    SendConfig = 22,
    SetupVersionAnswer = 23,
    SetupImage = 24,
    TransferResult = 25,
};

}  // namespace panelsmith::link
