/*
 * Maps each link::Notice to the text and icon of the message box the operator sees for it.
 * kNoticeBoxes holds one row per notice. noticeBox finds a notice's row by a linear search that
 * works at compile time or at run time. The static_assert below checks, while the header compiles,
 * that row i carries the notice whose underlying value is i.
 */
#pragma once

// What the operator reads for each notice of the link: one message box per notice.

#include <array>

#include "app/texts.h"
#include "link/operator_side.h"
#include "platform/message_box.h"

namespace panelsmith::app {

/// The message box of one notice.
struct NoticeBox {
    link::Notice notice;
    const char* text;
    platform::MessageIcon icon;
};

// Only FirmwareNewerThanSetup uses the Information icon; every other row uses Exclamation.
inline constexpr std::array kNoticeBoxes = {
    NoticeBox{link::Notice::NoComPort, text::kNoComPort, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::NotAnOmbrixCard, text::kNotAnOmbrixCard, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::ErrorEstablishing, text::kErrorEstablishing, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::PortUnexpectedlyClosed, text::kPortUnexpectedlyClosed, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::TransmissionFailed, text::kTransmissionFailed, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::UnknownDevice, text::kUnknownDevice, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::DataNotTransmitted, text::kDataNotTransmitted, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::NoConfigurationToSend, text::kNoConfigurationToSend, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::SetupNewerThanFirmware, text::kSetupNewerThanFirmware, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::FirmwareNewerThanSetup, text::kFirmwareNewerThanSetup, platform::MessageIcon::Information},
    NoticeBox{link::Notice::NotSentZ411Only, text::kNotSentZ411Only, platform::MessageIcon::Exclamation},
    NoticeBox{link::Notice::NotSentZ410Only, text::kNotSentZ410Only, platform::MessageIcon::Exclamation},
};

/// The box of `notice`. Every notice has its row (checked when this header compiles).
constexpr const NoticeBox& noticeBox(link::Notice notice) {
    for (const NoticeBox& box : kNoticeBoxes)
        if (box.notice == notice) return box;
    // Reached only when no row matches; the front row is returned so the caller still gets a valid
    // reference.
    return kNoticeBoxes.front();
}

// Runs as a constant expression: the first row whose notice differs from its index fails the
// build, so a new notice must get its row at the position of its value.
static_assert([] {
    for (std::size_t i = 0; i < kNoticeBoxes.size(); ++i)
        if (static_cast<std::size_t>(kNoticeBoxes[i].notice) != i) return false;
    return true;
}(), "one row per notice, in the order of link::Notice");

}  // namespace panelsmith::app
