// Golden records of whole runs. Each scenario starts the whole program on the fakes
// (virtual clock, scripted boxes and dialogs, in-memory settings and files) with the
// simulated card or another device on the fake serial port, plays the operator's
// actions and records what happened: the line both ways in virtual time, every box,
// the status panels, menus and toolbar as they change, and at the end the program's
// state, the setup image, the settings, the files and the window. The record must
// equal tests/golden/data/<scenario>.txt byte for byte; the start-up most records share
// is written once, in tests/golden/data/_startup.txt.
//
// The records were written by the program as it behaves; they are the proof that a
// change meant to keep behaviour keeps it. To write them anew after a deliberate change
// of behaviour (never to make a reshape pass), run
//     PANELSMITH_UPDATE_GOLDENS=1 ./build/tests/panelsmith_tests --gtest_filter='*Golden*'
// and read the diff of tests/golden/data before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "golden/golden_harness.h"
#include "golden/line_diff.h"
#include "window/control_names.h"

namespace panelsmith::golden {
namespace {

using cardsim::CardModel;
using cardsim::CardOptions;
using cardsim::Fault;
using cardsim::FaultKind;
using platform::MessageAnswer;

using window::MenuItem;
using window::ToolbarButton;
// Controls the scenarios touch.
constexpr int kRestoreDefaultsButton = window::names::RestoreDefaultsButton.index;
// kProbeSlider holds the index that window::names gives FineAdjustLevel1. editSomeControls sets it
// to 7, and file_save_then_open sets it to 0 before reopening the saved file, so that record shows
// both an edit and its reload.
constexpr int kProbeSlider = window::names::FineAdjustLevel1.index;
// This slider is the one most scenarios edit. It goes to 33 in editSomeControls and openFile, to
// 12 between the two saves of file_save_as, and to 5 before the reopen in file_save_then_open.
constexpr int kStatusLogPollSlider = window::names::StatusLogPollRate.index;
// Set to 45 in editSomeControls and in send_version_10_video_invalid_above_30. The about text
// there calls that value above 30 frames.
constexpr int kVideoInvalidDurationSlider = window::names::VideoInvalidDuration.index;

// Each of these frame types is passed as the type of a Fault, naming the frame the fault acts on.
// kSetupImage is also the first byte that image() writes into every image it builds.
constexpr std::uint8_t kSerialRequest = 1;
constexpr std::uint8_t kSerialNumber = 2;
constexpr std::uint8_t kAppIdRequest = 3;
constexpr std::uint8_t kIdentity = 4;
// The retrieve scenarios aim their Ignore, Nak and DropAck faults at this request.
constexpr std::uint8_t kGetConfig = 21;
// Only send_announcement_nak_storm targets this frame, with a Nak that repeats.
constexpr std::uint8_t kSendConfig = 22;
// The send scenarios withhold, precede with a SYN, vanish before, or mark with a wrong version the
// card's answer of this type.
constexpr std::uint8_t kSetupVersion = 23;
constexpr std::uint8_t kSetupImage = 24;
// send_vanish_before_flash_result makes the port vanish before this frame arrives.
constexpr std::uint8_t kResult = 25;
/// Results 0 to 3 have their boxes; 4 stands for any other.
constexpr std::uint8_t kHighestFlashResult = 4;

/// When the operator closes the window during a transfer that waits for the card.
constexpr Millis kCloseDuringTransfer{8000};
/// How often the other device on the line talks.
constexpr Millis kTalkerPeriod{500};
/// A flash-write result that comes after the send has closed its connection.
constexpr Millis kLateFlashResult{500};

// updating() reads this variable, and only the exact value "1" switches it on. Any other value, or
// the variable being unset, keeps the tests comparing.
const char* kUpdateVariable = "PANELSMITH_UPDATE_GOLDENS";

// The edit starts from default CardOptions, so a scenario names only the fields it changes. The
// edit runs before cardWith returns, so a lambda capturing locals by reference still sees them
// alive, as in retrieve_round_trip and retrieve_image_wrong_length.
CardOptions cardWith(const std::function<void(CardOptions&)>& edit) {
    CardOptions options;
    edit(options);
    return options;
}
// withFault appends exactly one Fault. The about texts pair count 3 with three times and -1 with
// every time, and the default of 1 with a single occurrence. The model stays Z410 unless given;
// only the SID stray-bytes scenario passes another model.
CardOptions withFault(FaultKind kind, std::uint8_t type, int count = 1, CardModel model = CardModel::Z410) {
    return cardWith([&](CardOptions& o) {
        o.model = model;
        o.faults.push_back(Fault{kind, type, count});
    });
}

// The image is zero-filled except for its first two bytes, the frame type and the version. For
// example, image(150, 11) gives 150 bytes starting 24, 11 and then 148 zeros. The size must be at
// least 2, since both bytes are written unchecked.
Bytes image(std::size_t size, std::uint8_t version) {
    Bytes bytes(size, 0);
    bytes[0] = kSetupImage;
    bytes[1] = version;
    return bytes;
}

// Copies the characters as raw bytes without a terminator, so "\r\n" stays two bytes on the line
// or in a file.
Bytes text(std::string_view chars) { return Bytes(chars.begin(), chars.end()); }

using Steps = std::function<void(GoldenRun&)>;

// A Scenario's name is both the golden file's stem and the gtest parameter name. It must therefore
// be unique and made only of characters gtest accepts in test names. EveryGoldenBelongsToAScenario
// checks the uniqueness.
struct Scenario {
    // Becomes tests/golden/data/<name>.txt, and also the first word of the record's header line.
    std::string name;
    // Written into the record's first line after the name, so rewording it changes the golden
    // file.
    std::string about;
    // Runs after run.start() and before run.finish(); an empty lambda records only the start-up
    // and the final state.
    Steps run;
    /// Before start-up (settings, devices); nothing by default.
    Steps beforeStart = nullptr;
    // Passed to run.finish(). Only the two layout start-ups, startup and
    // startup_stored_dual_input, ask for ControlsRecord::Whole.
    ControlsRecord controls = ControlsRecord::Changes;
};

// gtest calls this to print a parameter. Printing the name keeps failure messages short, where a
// struct with std::function members would otherwise print as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// ---- Building blocks ----

Steps retrieveFrom(CardOptions card) {
    // The card options are captured by value because the lambda is stored in a Scenario and runs
    // long after retrieveFrom has returned.
    return [card](GoldenRun& r) {
        r.plugCard(card);
        // The card is plugged before the click, so the transfer started by the menu finds it on
        // the line.
        r.clickMenu(MenuItem::TransferGet);
    };
}
Steps sendTo(CardOptions card) {
    // Same shape as retrieveFrom, with the card captured by value for the same reason; only the
    // menu item differs.
    return [card](GoldenRun& r) {
        r.plugCard(card);
        r.clickMenu(MenuItem::TransferSend);
    };
}
// The dual-input scenarios call this first, so the layout has switched before their transfer
// starts.
void toDualInput(GoldenRun& r) { r.clickMenu(MenuItem::CardTypeZ411); }

/// A few of the operator's edits on the single-input layout's pages.
void editSomeControls(GoldenRun& r) {
    // These three edits are shared by several send, window and file scenarios. Changing any value
    // here rewrites all of their records.
    r.setSlider(kProbeSlider, 7);
    r.setSlider(kStatusLogPollSlider, 33);
    r.setSlider(kVideoInvalidDurationSlider, 45);
}

// The fake dialog's next answer is set before the click that opens it. std::nullopt plays a
// cancelled dialog, as in file_save_cancelled. Callers pass FileSaveAs to reach the other menu
// item.
void saveAs(GoldenRun& r, std::optional<std::string> path, MenuItem item = MenuItem::FileSave) {
    r.platform().fileDialogs.nextSave = std::move(path);
    r.clickMenu(item);
}
// Works like saveAs but for the open dialog; std::nullopt again stands for a cancel.
void openPath(GoldenRun& r, std::optional<std::string> path) {
    r.platform().fileDialogs.nextOpen = std::move(path);
    r.clickMenu(MenuItem::FileOpen);
}
Steps openFile(std::string path, Bytes bytes) {
    // The path and bytes are captured by value and placed into the fake file store only when the
    // scenario runs. This comes before the edit and the open, so the dialog's answer names an
    // existing file.
    return [path, bytes](GoldenRun& r) {
        r.platform().files.files[path] = bytes;
        r.setSlider(kStatusLogPollSlider, 33);  // an edit the open may or may not keep
        openPath(r, path);
    };
}

// ---- The scenarios ----

std::vector<Scenario> startUpScenarios() {
    // The start-up scenarios have empty steps; what differs between them is the beforeStart
    // lambda, which sets stored settings or the device list before run.start().
    return {
        {"startup", "A plain start-up: the splash, the port probe, the single-input layout with its defaults.",
         [](GoldenRun&) {}, nullptr, ControlsRecord::Whole},
        {"startup_stored_dual_input", "Start-up with card type 2 stored: the dual-input layout.", [](GoldenRun&) {},
         [](GoldenRun& r) { r.platform().settings.write(platform::kFileGroup, "CardType", "2"); },
         ControlsRecord::Whole},
        {"startup_stored_card_type_garbage", "Start-up with a stored card type that is no number.", [](GoldenRun&) {},
         [](GoldenRun& r) { r.platform().settings.write(platform::kFileGroup, "CardType", " x7"); }},
        {"startup_both_ports", "Start-up with COM1 and COM2 both there, COM2 stored as the port.", [](GoldenRun&) {},
         [](GoldenRun& r) {
             // Both devices are present and Comm is stored as "2", so the start-up meets a stored
             // port that differs from the first one.
             r.platform().serial.devices = {kCardDevice, kSecondDevice};
             r.platform().settings.write(platform::kFileGroup, "Comm", "2");
         }},
        {"startup_no_ports", "Start-up with no usable port.", [](GoldenRun&) {},
         [](GoldenRun& r) { r.platform().serial.devices = {"/dev/elsewhere"}; }},
        {"about_and_exit", "Help > About, then File > Exit.",
         [](GoldenRun& r) {
             // About comes first and Exit last, so the record ends with the exit.
             r.clickMenu(MenuItem::HelpAbout);
             r.clickMenu(MenuItem::FileExit);
         }},
    };
}

std::vector<Scenario> retrieveScenarios() {
    // wrongLength lives until retrieveScenarios returns. The cardWith lambda below captures it by
    // reference and copies it into CardOptions::image right away.
    Bytes wrongLength = image(150, 11);
    return {
        {"retrieve_default_image", "Get Configuration from a Z410 card holding its default image.",
         retrieveFrom({})},
        {"retrieve_by_toolbar", "The toolbar's get from a Z410 card.",
         [](GoldenRun& r) {
             // plugCard() with no options plugs a default card, and the transfer starts from the
             // toolbar instead of the menu.
             r.plugCard();
             r.clickToolbar(ToolbarButton::Get);
         }},
        {"retrieve_round_trip",
         "Edits sent to a card, File > New, then the card's image retrieved: the edits come back.",
         [](GoldenRun& r) {
             // The first card receives the edited image through the send. value_or falls back to
             // an empty image if that card recorded nothing, in which case the second card would
             // serve empty bytes.
             cardsim::Card& first = r.plugCard();
             editSomeControls(r);
             r.clickMenu(MenuItem::TransferSend);
             const Bytes received = first.receivedImage().value_or(Bytes{});
             // File > New comes between the send and the retrieve, so edits that show after the
             // Get came from the card and not from the window.
             r.clickMenu(MenuItem::FileNew);
             // This plugs a second card holding what the first one received. The reference capture
             // of received works because cardWith runs immediately.
             r.plugCard(cardWith([&](CardOptions& o) { o.image = received; }));
             r.clickMenu(MenuItem::TransferGet);
         }},
        {"retrieve_image_version_10", "The card serves a 191-byte image of version 10.",
         retrieveFrom(cardWith([](CardOptions& o) { o.image = cardsim::defaultImage(CardModel::Z410, 10); }))},
        {"retrieve_image_version_1", "The card's image says version 1.",
         retrieveFrom(withFault(FaultKind::WrongVersion, kSetupImage))},
        {"retrieve_image_wrong_length", "The card's image of version 11 is 150 bytes long.",
         retrieveFrom(cardWith([&](CardOptions& o) { o.image = wrongLength; }))},
        {"retrieve_sid_card", "A SID card: it stays at 9600 baud.",
         retrieveFrom(cardWith([](CardOptions& o) { o.model = CardModel::Sid; }))},
        {"retrieve_card_sends_serial_first", "The card sends its serial number before asking for the program's.",
         retrieveFrom(cardWith([](CardOptions& o) { o.sendsSerialFirst = true; }))},
        {"retrieve_z411_card_single_layout", "A Z411 card answers while the single-input layout is shown.",
         retrieveFrom(cardWith([](CardOptions& o) { o.model = CardModel::Z411; }))},
        {"retrieve_silent_after_identity", "The card never sends its serial number after its identity.",
         retrieveFrom(withFault(FaultKind::Withhold, kSerialNumber))},
        {"retrieve_image_withheld", "The card acknowledges the request but never sends its image.",
         retrieveFrom(withFault(FaultKind::Withhold, kSetupImage))},
        {"retrieve_request_ignored", "The card ignores every request for its image.",
         retrieveFrom(withFault(FaultKind::Ignore, kGetConfig, -1))},
        {"retrieve_naks_then_recovers", "The card refuses the request three times, then takes it.",
         retrieveFrom(withFault(FaultKind::Nak, kGetConfig, 3))},
        {"retrieve_nak_storm", "The card refuses the request every time.",
         retrieveFrom(withFault(FaultKind::Nak, kGetConfig, -1))},
        {"retrieve_corrupt_image_frame", "The card's image frame arrives once with a spoiled check.",
         retrieveFrom(withFault(FaultKind::Corrupt, kSetupImage))},
        {"retrieve_image_wrong_sequence", "The card's image frame arrives once with the wrong sequence.",
         retrieveFrom(withFault(FaultKind::WrongSequence, kSetupImage))},
        {"retrieve_request_ack_lost", "The card's acknowledgement of the request is lost on the line.",
         retrieveFrom(withFault(FaultKind::DropAck, kGetConfig))},
        {"retrieve_syn_before_image", "The card sends a SYN instead of going on with the image.",
         retrieveFrom(withFault(FaultKind::SynBefore, kSetupImage))},
        {"retrieve_syn_before_identity", "The card sends a SYN just before its identity.",
         retrieveFrom(withFault(FaultKind::SynBefore, kIdentity))},
        {"retrieve_vanish_before_serial_request", "The port vanishes before the card asks for the serial number.",
         retrieveFrom(withFault(FaultKind::VanishBefore, kSerialRequest))},
        {"retrieve_vanish_before_identity", "The port vanishes before the card's identity.",
         retrieveFrom(withFault(FaultKind::VanishBefore, kIdentity))},
        {"retrieve_vanish_before_speed_change", "The port vanishes before the card's serial number (speed change).",
         retrieveFrom(withFault(FaultKind::VanishBefore, kSerialNumber))},
        {"retrieve_vanish_before_image", "The port vanishes before the card's image.",
         retrieveFrom(withFault(FaultKind::VanishBefore, kSetupImage))},
        {"retrieve_stray_bytes_before_serial_request", "Stray bytes on the line before the card's first request.",
         retrieveFrom(withFault(FaultKind::StrayBefore, kSerialRequest))},
        {"retrieve_stray_bytes_sid_before_image", "A SID card (still at 9600) sends stray bytes before its image.",
         retrieveFrom(withFault(FaultKind::StrayBefore, kSetupImage, 1, CardModel::Sid))},
        {"retrieve_other_device", "Another device on the line sends text every half second.",
         [](GoldenRun& r) {
             // No card is plugged, so only the talker is on the line. It repeats the same text
             // bytes every kTalkerPeriod (500 ms).
             r.plugTalker(text("$GPGGA,1,2*7F\r\n"), kTalkerPeriod);
             r.clickMenu(MenuItem::TransferGet);
         }},
        {"retrieve_no_card", "Nothing answers on the line: the watchdog gives up.",
         [](GoldenRun& r) { r.clickMenu(MenuItem::TransferGet); }},
        {"retrieve_no_usable_port", "No port can be opened.",
         [](GoldenRun& r) {
             // The device list is replaced by a single entry, so the card's device is no longer
             // there when Get is clicked.
             r.platform().serial.devices = {"/dev/elsewhere"};
             r.clickMenu(MenuItem::TransferGet);
         }},
        {"retrieve_app_id_request_withheld", "The card never asks for the application id.",
         retrieveFrom(withFault(FaultKind::Withhold, kAppIdRequest))},
        {"retrieve_identity_withheld", "The card never identifies itself.",
         retrieveFrom(withFault(FaultKind::Withhold, kIdentity))},
        {"retrieve_one_transfer_at_a_time", "Send and Get clicked while the retrieved box is open do nothing.",
         [](GoldenRun& r) {
             r.plugCard();
             // The hook is registered before the Get click at the end. The two toolbar clicks
             // therefore run while the box that the retrieve brings up is shown; the about text
             // calls it the retrieved box.
             r.whileNextBoxShown("Send, then Get, under the box", [&r] {
                 r.clickToolbar(ToolbarButton::Send);
                 r.clickToolbar(ToolbarButton::Get);
             });
             r.clickMenu(MenuItem::TransferGet);
         }},
        {"retrieve_window_closed_while_waiting", "The window is closed while the retrieve waits for the image.",
         [](GoldenRun& r) {
             // Withholding the image keeps the retrieve waiting, so the close lands during the
             // wait rather than after the transfer.
             r.plugCard(withFault(FaultKind::Withhold, kSetupImage));
             // The 8 s timer is set before the click that starts the retrieve, so it is already
             // pending when the wait begins.
             r.after(kCloseDuringTransfer, "8 s into the retrieve", [&r] { r.closeWindow(); });
             r.clickMenu(MenuItem::TransferGet);
         }},
        {"retrieve_twice", "Two retrieves one after the other from the same card.",
         [](GoldenRun& r) {
             // One card serves both retrieves; the second comes from the toolbar after the first
             // has finished.
             r.plugCard();
             r.clickMenu(MenuItem::TransferGet);
             r.clickToolbar(ToolbarButton::Get);
         }},
    };
}

std::vector<Scenario> sendScenarios() {
    // This is a mutable vector because the flash-result scenarios are appended by the loop below.
    std::vector<Scenario> out = {
        {"send_clean", "Send Configuration to a Z410 card of current firmware.", sendTo({})},
        {"send_by_toolbar", "The toolbar's send to a Z410 card.",
         [](GoldenRun& r) {
             // Same as send_clean except for the toolbar button.
             r.plugCard();
             r.clickToolbar(ToolbarButton::Send);
         }},
        {"send_edited", "Edits on several pages sent to a Z410 card.",
         [](GoldenRun& r) {
             // The edits come after the card is plugged and before the send, so the image the card
             // receives carries them.
             r.plugCard();
             editSomeControls(r);
             r.clickMenu(MenuItem::TransferSend);
         }},
        {"send_flash_result_late", "The flash-write result comes after the send has closed.",
         sendTo(cardWith([](CardOptions& o) { o.flashResultDelay = kLateFlashResult; }))},
        {"send_version_10", "The card answers setup version 10.",
         sendTo(cardWith([](CardOptions& o) { o.setupVersion = 10; }))},
        {"send_version_10_video_invalid_above_30",
         "The card answers setup version 10 while the video invalid duration is above 30 frames.",
         [](GoldenRun& r) {
             // The card answers version 10 and the slider then goes to 45. Only after both does
             // the send start.
             r.plugCard(cardWith([](CardOptions& o) { o.setupVersion = 10; }));
             r.setSlider(kVideoInvalidDurationSlider, 45);
             r.clickMenu(MenuItem::TransferSend);
         }},
        {"send_version_9", "The card answers setup version 9: refused.",
         sendTo(cardWith([](CardOptions& o) { o.setupVersion = 9; }))},
        {"send_version_12", "The card answers setup version 12: newer firmware.",
         sendTo(cardWith([](CardOptions& o) { o.setupVersion = 12; }))},
        {"send_version_answer_1", "The card's setup-version answer says version 1.",
         sendTo(withFault(FaultKind::WrongVersion, kSetupVersion))},
        {"send_sid_card", "Send to a SID card.", sendTo(cardWith([](CardOptions& o) { o.model = CardModel::Sid; }))},
        {"send_z411_card_single_layout", "Send of the single-input layout to a Z411 card.",
         sendTo(cardWith([](CardOptions& o) { o.model = CardModel::Z411; }))},
        {"send_announcement_unanswered", "The card never answers the send announcement: keep-alives, then given up.",
         sendTo(withFault(FaultKind::Withhold, kSetupVersion))},
        {"send_image_ignored", "The card ignores the image every time.",
         sendTo(withFault(FaultKind::Ignore, kSetupImage, -1))},
        {"send_image_naks_then_recovers", "The card refuses the image twice, then takes it.",
         sendTo(withFault(FaultKind::Nak, kSetupImage, 2))},
        {"send_announcement_nak_storm", "The card refuses the announcement every time.",
         sendTo(withFault(FaultKind::Nak, kSendConfig, -1))},
        {"send_syn_before_answer", "The card sends a SYN instead of its setup-version answer.",
         sendTo(withFault(FaultKind::SynBefore, kSetupVersion))},
        {"send_vanish_before_answer", "The port vanishes before the setup-version answer.",
         sendTo(withFault(FaultKind::VanishBefore, kSetupVersion))},
        {"send_vanish_before_flash_result", "The port vanishes before the flash-write result.",
         sendTo(withFault(FaultKind::VanishBefore, kResult))},
        {"send_serial_request_withheld", "The card never asks for the serial number.",
         sendTo(withFault(FaultKind::Withhold, kSerialRequest))},
        {"send_no_card", "Nothing answers on the line.", [](GoldenRun& r) { r.clickMenu(MenuItem::TransferSend); }},
        {"send_no_usable_port", "No port can be opened.",
         [](GoldenRun& r) {
             r.platform().serial.devices = {"/dev/elsewhere"};
             r.clickMenu(MenuItem::TransferSend);
         }},
        {"send_window_closed_while_waiting", "The window is closed while the send waits for the card's answer.",
         [](GoldenRun& r) {
             r.plugCard(withFault(FaultKind::Withhold, kSetupVersion));
             r.after(kCloseDuringTransfer, "8 s into the send", [&r] { r.closeWindow(); });
             r.clickMenu(MenuItem::TransferSend);
         }},
        {"send_after_refusal", "A refused send, then a send to a card that never answers.",
         [](GoldenRun& r) {
             // The first card refuses version 9. Plugging a second card replaces it, so the second
             // send meets the withheld answer after a refusal.
             r.plugCard(cardWith([](CardOptions& o) { o.setupVersion = 9; }));
             r.clickMenu(MenuItem::TransferSend);
             r.plugCard(withFault(FaultKind::Withhold, kSetupVersion));
             r.clickMenu(MenuItem::TransferSend);
         }},
        {"send_after_save_as", "The flash-write box names the file saved before.",
         [](GoldenRun& r) {
             // The save as comes before the card is plugged; the about text says the flash-write
             // box then names this file.
             saveAs(r, "/data/studio.qcx", MenuItem::FileSaveAs);
             r.plugCard();
             r.clickMenu(MenuItem::TransferSend);
         }},
    };
    // Runs for results 0 to 4 inclusive, giving five scenarios. For example, result 2 yields
    // send_flash_result_2 with a card whose flashResult is 2; result is captured by value for
    // each.
    for (std::uint8_t result = 0; result <= kHighestFlashResult; ++result)
        out.push_back({"send_flash_result_" + std::to_string(result),
                       "The card reports flash-write result " + std::to_string(result) + ".",
                       sendTo(cardWith([result](CardOptions& o) { o.flashResult = result; }))});
    // The list is returned in this order, fixed entries first, then results 0 to 4.
    return out;
}

// Each dual scenario switches layout and then calls the Steps returned by sendTo or retrieveFrom
// directly with the same run.
std::vector<Scenario> dualInputScenarios() {
    return {
        {"dual_send_z411_card", "Send while the dual-input layout is shown, to a Z411 card.",
         [](GoldenRun& r) {
             toDualInput(r);
             // sendTo(...) builds the step and (r) runs it at once; the card options are copied
             // into it first.
             sendTo(cardWith([](CardOptions& o) { o.model = CardModel::Z411; }))(r);
         }},
        {"dual_send_z410_card", "Send while the dual-input layout is shown, to a Z410 card.",
         [](GoldenRun& r) {
             toDualInput(r);
             sendTo({})(r);
         }},
        {"dual_send_z411_card_version_2", "Send while the dual-input layout is shown, to a Z411 card answering 2.",
         [](GoldenRun& r) {
             toDualInput(r);
             // Here both the model and the answered setup version are changed, and the version is
             // 2.
             sendTo(cardWith([](CardOptions& o) {
                 o.model = CardModel::Z411;
                 o.setupVersion = 2;
             }))(r);
         }},
        {"dual_retrieve_z411_card", "Get Configuration from a Z411 card while the dual-input layout is shown.",
         [](GoldenRun& r) {
             toDualInput(r);
             // The retrieve is the same as in retrieve_z411_card_single_layout; only the layout
             // shown beforehand differs.
             retrieveFrom(cardWith([](CardOptions& o) { o.model = CardModel::Z411; }))(r);
         }},
        {"dual_retrieve_z410_card", "Get Configuration from a Z410 card while the dual-input layout is shown.",
         [](GoldenRun& r) {
             toDualInput(r);
             retrieveFrom({})(r);
         }},
    };
}

// These scenarios cover restoring defaults, switching the card type and choosing the com port.
std::vector<Scenario> windowScenarios() {
    return {
        {"restore_defaults_yes", "Restore factory defaults, answered Yes: the defaults are shown and sent.",
         [](GoldenRun& r) {
             r.plugCard();
             editSomeControls(r);
             // Unlike restore_defaults_no, no answer is queued before the click. The about text
             // records this run as answered Yes.
             r.clickCommand(kRestoreDefaultsButton);
         }},
        {"restore_defaults_no", "Restore factory defaults, answered No.",
         [](GoldenRun& r) {
             r.plugCard();
             editSomeControls(r);
             // The answer is queued before the click that raises the question, so the fake message
             // box gives No to that box.
             r.platform().messageBox.answerNext(MessageAnswer::No);
             r.clickCommand(kRestoreDefaultsButton);
         }},
        {"card_type_switch_and_back", "Options > Configuration Type: to Z411QRL-PX and back to Z410QRL.",
         [](GoldenRun& r) {
             // Page 3 is selected before the switch, so the record shows what the two switches do
             // to the selected page.
             r.selectPage(3);
             toDualInput(r);
             r.clickMenu(MenuItem::CardTypeZ410);
         }},
        {"card_type_already_chosen", "Options > Configuration Type: the type already in use.",
         [](GoldenRun& r) { r.clickMenu(MenuItem::CardTypeZ410); }},
        {"card_type_switch_answered_no", "Options > Configuration Type, the unsaved-changes question answered No.",
         [](GoldenRun& r) {
             editSomeControls(r);
             r.platform().messageBox.answerNext(MessageAnswer::No);
             toDualInput(r);
         }},
        {"com_port_2_then_retrieve", "Options > Com Port > Com 2, then Get Configuration on it.",
         [](GoldenRun& r) {
             // Port 2 is chosen before the card is plugged and Get clicked. Both devices come from
             // the beforeStart lambda below, present from start-up on.
             r.clickMenu(MenuItem::ComPort2);
             r.plugCard();
             r.clickMenu(MenuItem::TransferGet);
             // Switching back to Com 1 after the retrieve puts that change at the end of the
             // record.
             r.clickMenu(MenuItem::ComPort1);
         },
         [](GoldenRun& r) { r.platform().serial.devices = {kCardDevice, kSecondDevice}; }},
        {"com_port_refresh", "Options > Com Port > Refresh after COM2 appeared, with a card on the line.",
         [](GoldenRun& r) {
             r.plugCard();
             // Unlike com_port_2_then_retrieve, COM2 is added after start-up, so only Refresh can
             // notice it.
             r.platform().serial.devices = {kCardDevice, kSecondDevice};
             r.clickMenu(MenuItem::ComPortRefresh);
         }},
    };
}

std::vector<Scenario> fileScenarios() {
    return {
        {"file_new_yes", "File > New after edits, answered Yes.",
         [](GoldenRun& r) {
             // Page 3 is selected and edits are made before New, so the record shows which page
             // New leaves selected.
             r.selectPage(3);
             editSomeControls(r);
             r.clickMenu(MenuItem::FileNew);
         }},
        {"file_new_no", "File > New after edits, answered No.",
         [](GoldenRun& r) {
             editSomeControls(r);
             r.platform().messageBox.answerNext(MessageAnswer::No);
             r.clickMenu(MenuItem::FileNew);
         }},
        {"file_new_dual_input_by_toolbar", "The toolbar's new on the dual-input layout.",
         [](GoldenRun& r) {
             toDualInput(r);
             // A page of the dual-input layout is selected first, then the toolbar's new.
             r.selectPage(6);
             r.clickToolbar(ToolbarButton::New);
         }},
        {"file_save", "File > Save to a new file.",
         [](GoldenRun& r) {
             editSomeControls(r);
             saveAs(r, "/data/site.qcx");
         }},
        {"file_save_by_toolbar_over_older", "The toolbar's save over an older file.",
         [](GoldenRun& r) {
             // The older file holds three arbitrary bytes so that the save has something to
             // overwrite, and the final file listing shows the change.
             r.platform().files.files["/data/site.qcx"] = {1, 2, 3};
             r.platform().fileDialogs.nextSave = "/data/site.qcx";
             r.clickToolbar(ToolbarButton::Save);
         }},
        {"file_save_cancelled", "File > Save, the dialog cancelled.", [](GoldenRun& r) { saveAs(r, std::nullopt); }},
        {"file_save_as", "File > Save As after a save, under another name.",
         [](GoldenRun& r) {
             saveAs(r, "/data/site.qcx");
             r.setSlider(kStatusLogPollSlider, 12);
             // The second name differs in directory entry and in the case of its extension from
             // the first save.
             saveAs(r, "/data/other.QCX", MenuItem::FileSaveAs);
         }},
        {"file_save_as_cancelled", "File > Save As, the dialog cancelled.",
         [](GoldenRun& r) { saveAs(r, std::nullopt, MenuItem::FileSaveAs); }},
        {"file_save_write_fails", "File > Save over an old file, the write failing.",
         [](GoldenRun& r) {
             // The file exists beforehand and writes fail, so the final listing shows whether the
             // old bytes remain.
             r.platform().files.files["/data/site.qcx"] = {1, 2, 3};
             r.platform().files.failWrites = true;
             saveAs(r, "/data/site.qcx");
         }},
        {"file_save_without_extension", "File > Save to a name whose last part has no dot.",
         [](GoldenRun& r) { saveAs(r, "/data.old/setup"); }},
        {"file_save_then_open", "A saved file opened again after further edits.",
         [](GoldenRun& r) {
             // Edit, save, edit again, reopen: the reopen should bring back the saved values 7 and
             // 33, replacing 0 and 5.
             editSomeControls(r);
             saveAs(r, "/data/site.qcx");
             r.setSlider(kStatusLogPollSlider, 5);
             r.setSlider(kProbeSlider, 0);
             openPath(r, "/data/site.qcx");
         }},
        {"file_open_by_toolbar", "The toolbar's open of a single-input file.",
         [](GoldenRun& r) {
             // This is a well-formed single-input configuration file built with encodeConfigFile,
             // holding a 143-byte image of version 11.
             r.platform().files.files["/data/plain.qcx"] = files::encodeConfigFile(setup::CardType::SingleInput, image(143, 11));
             r.platform().fileDialogs.nextOpen = "/data/plain.qcx";
             r.clickToolbar(ToolbarButton::Open);
         }},
        {"file_open_dual_input_file", "File > Open of a dual-input file.",
         openFile("/data/dual.qcx", files::encodeConfigFile(setup::CardType::DualInput, image(348, 3)))},
        {"file_open_corrupt", "File > Open of a file that is not a configuration file.",
         openFile("/data/bad.qcx", Bytes(100, 'x'))},
        {"file_open_cut_short", "File > Open of a configuration file cut short in its image.",
         openFile("/data/cut.qcx", [] {
             // The whole file is encoded first and then resized to 100 bytes; the about text
             // places the cut inside the image.
             Bytes file = files::encodeConfigFile(setup::CardType::SingleInput, image(143, 11));
             file.resize(100);
             return file;
         }())},
        {"file_open_bare_191_bytes", "File > Open of a bare 191-byte image of version 10.",
         openFile("/data/bare.qcx", image(191, 10))},
        {"file_open_old_firmware", "File > Open of a dual-input file of version 1.",
         openFile("/data/old.qcx", files::encodeConfigFile(setup::CardType::DualInput, image(348, 1)))},
        {"file_open_missing", "File > Open of a file that is not there.",
         [](GoldenRun& r) { openPath(r, "/data/missing.qcx"); }},
        {"file_open_text_file", "File > Open of a text file.",
         openFile("/data/notes.txt", text("Studio 1\r\nNorth\r\n"))},
        {"file_open_without_extension", "File > Open of a name whose last part has no dot.",
         [](GoldenRun& r) { openPath(r, "/data.old/notes"); }},
        {"file_open_cancelled", "File > Open, the dialog cancelled.",
         [](GoldenRun& r) {
             // Page 4 is selected before the cancelled open, so the record shows the page kept
             // after the cancel.
             r.selectPage(4);
             openPath(r, std::nullopt);
         }},
        {"file_open_answered_no", "File > Open, the unsaved-changes question answered No.",
         [](GoldenRun& r) {
             // No file is stored at this path and the question is answered No, so the open stops
             // at the question.
             r.platform().messageBox.answerNext(MessageAnswer::No);
             openPath(r, "/data/site.qcx");
         }},
    };
}

// Each part is copied into the list in this fixed order, which is also the order of the
// parameterised tests. Both the instantiation and EveryGoldenBelongsToAScenario call this, and
// each call builds its own copy of the scenarios.
std::vector<Scenario> allScenarios() {
    std::vector<Scenario> all;
    for (auto part : {startUpScenarios(), retrieveScenarios(), sendScenarios(), dualInputScenarios(),
                      windowScenarios(), fileScenarios()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---- Comparing ----

std::filesystem::path goldenPath(std::string_view name) {
    // PANELSMITH_GOLDEN_DATA is the data directory. For example, "startup" maps to
    // <data>/startup.txt.
    return std::filesystem::path(PANELSMITH_GOLDEN_DATA) / (std::string(name) + ".txt");
}

bool updating() {
    // getenv gives null when the variable is unset, and the null check comes before the
    // comparison.
    const char* value = std::getenv(kUpdateVariable);
    return value && std::string_view(value) == "1";
}

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps line endings byte for byte, matching the binary write in expectGolden.
    // expectGolden checks that the file exists before calling this.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// Compares `record` with the golden file `name`, or writes the file when updating.
void expectGolden(std::string_view name, const std::string& record) {
    const std::filesystem::path path = goldenPath(name);
    // In update mode the record is written and the function returns without comparing, so every
    // golden test passes on that run.
    if (updating()) {
        // The data directory is created if it is absent, so updating works even before any golden
        // file exists.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << record;
        return;
    }
    // ASSERT returns from expectGolden on a missing file, so no diff is attempted against nothing.
    ASSERT_TRUE(std::filesystem::exists(path))
        << path << " is missing; write it with " << kUpdateVariable << "=1 (and review it)";
    const std::string golden = readFile(path);
    // The golden file is passed first and this run second, matching the "--- golden" and "+++ this
    // run" labels. ADD_FAILURE lets the message carry the whole line diff.
    if (golden != record) ADD_FAILURE() << "The run differs from " << path << ":\n--- golden\n+++ this run\n" << lineDiff(golden, record);
}

class GoldenTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(GoldenTest, RecordEqualsTheGolden) {
    // The order of steps matters: beforeStart runs before start(), which runs before the steps,
    // which run before finish(). Settings or devices set after start() would miss the start-up.
    const Scenario& scenario = GetParam();
    GoldenRun run;
    if (scenario.beforeStart) scenario.beforeStart(run);
    run.start();
    scenario.run(run);
    // The record begins with "# name: about" and a blank line, then whatever finish returns for
    // the scenario's ControlsRecord.
    expectGolden(scenario.name, "# " + scenario.name + ": " + scenario.about + "\n\n" + run.finish(scenario.controls));
}

// The name generator makes each scenario name the test's suffix, for example
// Golden/GoldenTest.RecordEqualsTheGolden/send_flash_result_3. gtest rejects duplicate or
// ill-formed names.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, ::testing::ValuesIn(allScenarios()),
                         [](const auto& info) { return info.param.name; });

// The records refer to it for their start-up; a change of the start-up shows here once.
TEST(GoldenFilesTest, SharedStartUpEqualsItsGolden) { expectGolden(kSharedStartUpName, GoldenRun::sharedStartUp()); }

// The set is seeded with the shared start-up's name, so _startup.txt counts as belonging. A
// scenario that reuses any name already in the set fails its insert and is named in the message.
TEST(GoldenFilesTest, EveryGoldenBelongsToAScenario) {
    std::set<std::string> names{std::string(kSharedStartUpName)};
    for (const Scenario& scenario : allScenarios()) EXPECT_TRUE(names.insert(scenario.name).second) << scenario.name;
    // directory_iterator does not descend into subdirectories, and only .txt files are matched by
    // stem against the names. A golden file left behind by a removed scenario fails here.
    for (const auto& entry : std::filesystem::directory_iterator(PANELSMITH_GOLDEN_DATA)) {
        if (entry.path().extension() != ".txt") continue;
        EXPECT_TRUE(names.contains(entry.path().stem().string())) << entry.path() << " has no scenario";
    }
}

}  // namespace
}  // namespace panelsmith::golden
