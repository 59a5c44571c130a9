// The commands on the platform fakes against the simulated card: each does what the
// window's commands do, says it in the boxes' words, ends with its status, and leaves
// the operator's settings alone.

#include "cli/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/dispatch.h"
#include "app/events.h"
#include "app/file_commands.h"
#include "app/link_commands.h"
#include "app/texts.h"
#include "cardsim/card_on_fake_port.h"
#include "cli/arguments.h"
#include "cli/console.h"
#include "fakes/program_fixture.h"
#include "files/config_file.h"
#include "window/control_names.h"
#include "window/defaults.h"
#include "window/frame.h"

namespace panelsmith::cli {
namespace {

using cardsim::CardModel;
using cardsim::CardOptions;
using cardsim::testing::Break;
using cardsim::testing::CardOnFakePort;
using Bytes = std::vector<std::uint8_t>;

// The one device path a run may open: CommandLine::run fails the test if any opened device
// differs, so tests that name a Com port map it to this path in the settings.
constexpr std::string_view kDevice = "/dev/ttyUSB7";

// Maps the Z411 model to the dual-input card type and every other model to single-input, so Window
// can store the type that matches the simulated card.
setup::CardType typeOf(CardModel model) {
    return model == CardModel::Z411 ? setup::CardType::DualInput : setup::CardType::SingleInput;
}

// Declared ahead because cardOf calls it, while its definition needs Window, which is defined
// further down.
Bytes windowDefaults(CardModel model, int version);

/// A card of `model` answering `version`, serving the window's defaults as that
/// version holds them.
CardOptions cardOf(CardModel model, int version, bool servesImage = true) {
    CardOptions options;
    options.model = model;
    options.setupVersion = version;
    // windowDefaults builds its own card through cardOf with servesImage false; without this flag
    // the two functions would call each other without end.
    if (servesImage) options.image = windowDefaults(model, version);
    return options;
}

/// The command line on the fakes: the operator's settings, files and the card.
struct CommandLine {
    // One virtual clock drives the serial port, the card on it and the run's timing, so a
    // transfer's waits pass in simulated time, not real time.
    fakes::VirtualClock clock;
    fakes::FakeSerialPort serial{clock};
    fakes::MemorySettings settings;
    fakes::MemoryFileStore files;
    /// The machine's devices: none listed, and what a look sees of others as the serial
    /// port has them; or a test's own list.
    fakes::FakeSerialDeviceList machine;
    // Points at machine unless a test swaps in its own list; run() passes this pointer through, so
    // the swap must happen before run is called.
    fakes::FakeSerialDeviceList* devices = &machine;
    fakes::RecordingJournal journal;
    // Empty until plug() is called: a CommandLine that is never plugged has nothing answering on
    // the port, which the no-card tests rely on.
    std::unique_ptr<CardOnFakePort> card;
    // stdout and stderr lines of the latest run, one entry per line; run() clears both first, so a
    // CommandLine reused across runs only shows the last one.
    std::vector<std::string> out;
    std::vector<std::string> err;

    CommandLine() {
        // The lambda holds `this`, which is why copying is deleted below: a copy would keep asking
        // the original object's serial port.
        machine.unlisted = [this](const std::string& device) { return serial.seenWithoutOpening(device); };
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Replaces any card plugged before. Paced feeds the card's bytes at line speed; Instant is
    // used where a reply must arrive before the program closes the port.
    void plug(CardOptions options, cardsim::testing::Line how = cardsim::testing::Line::Paced) {
        card = std::make_unique<CardOnFakePort>(serial, clock, std::move(options), how);
    }

    int run(std::vector<std::string_view> args) {
        out.clear();
        err.clear();
        // The third sink, for progress, is left empty, so the progress line of these runs goes
        // nowhere.
        const RunOutput output{[this](std::string_view line) { out.emplace_back(line); },
                               [this](std::string_view line) { err.emplace_back(line); }, {}};
        // Settings are copied before the run so that afterwards any write, added key or removed
        // key shows up as a mismatch.
        const auto before = settings.values;
        const int status =
            cli::run(parseArguments(args), {clock, clock, clock, settings, serial, files, devices, &journal}, output);
        EXPECT_EQ(settings.values, before) << "the run wrote to the operator's settings";
        EXPECT_FALSE(serial.isOpen()) << "the run left the port open";
        // Every device the fake records as opened is checked, so a run that fell back to a second
        // device fails here even if it went on to succeed.
        for (const std::string& opened : serial.opened) EXPECT_EQ(opened, kDevice) << "the run opened another device";
        return status;
    }
    /// Whether a line said `text`, after the place it names where it names one
    /// ("qrl-panelsmith: /dev/ttyUSB7: TEXT").
    bool said(std::string_view text) const {
        const std::string line = oneLine(text);
        for (const std::string& shown : err) {
            if (shown == "qrl-panelsmith: " + line) return true;
            if (shown.starts_with("qrl-panelsmith: ") && shown.ends_with(": " + line)) return true;
        }
        return false;
    }
    // Joins stderr with a newline after each line; it is used as a failure message and as one
    // string to search for substrings.
    std::string errText() const {
        std::string all;
        for (const std::string& line : err) all += line + "\n";
        return all;
    }
};

/// The window doing the same on the same card: the reference for every byte.
struct Window {
    // A whole program on fake platform services, driven as the window would be, so its bytes can
    // be compared with the command line's.
    fakes::ProgramFixture fixture;
    std::unique_ptr<CardOnFakePort> card;

    explicit Window(CardOptions options, setup::CardType stored = setup::CardType::SingleInput) {
        // The settings are written before start() so that the started program already has Com 1 on
        // kDevice and the stored card type.
        fixture.platform.settings.write(platform::kPortsGroup, "COM1", kDevice);
        // The card type is stored as its integer value, in the same form the restore test writes
        // into the command line's settings.
        fixture.platform.settings.write(platform::kFileGroup, "CardType", std::to_string(static_cast<int>(stored)));
        fixture.start();
        // The card is plugged after start(), on the fixture's own serial port and clock, separate
        // from any CommandLine's.
        card = std::make_unique<CardOnFakePort>(fixture.platform.serial, fixture.platform.clock, std::move(options));
    }
    app::Program& p() { return fixture.p(); }
    // .at throws when the window saved no file at that path, so a missing save fails the test
    // loudly instead of comparing with an empty file.
    Bytes file(const std::string& path) { return fixture.platform.files.files.at(path); }
};

/// The factory defaults as the window's restore sends them to a card of `model` that
/// takes `version`.
Bytes windowDefaults(CardModel model, int version) {
    // The card serves no image here, because it is only asked to receive one; the stored type is
    // the model's, as a window set up for that card would have.
    Window window(cardOf(model, version, false), typeOf(model));
    // The restore asks a question before it sends; answering Yes lets it go on to the card.
    window.fixture.platform.messageBox.answerNext(platform::MessageAnswer::Yes);
    app::cmdCommandButton_Click(window.p(), window::names::RestoreDefaultsButton.index);
    // An empty result stands for a restore that sent nothing, so tests that compare with it would
    // fail visibly.
    return window.card->card.receivedImage().value_or(Bytes{});
}

/// The factory defaults of `cardType` with a setting of the operator's, so that sending
/// the defaults instead would show.
Bytes editedDefaults(setup::CardType cardType) {
    fakes::ProgramFixture fixture;
    // Setup versions are built before defaults are shown, the same order imageOf and Shown use.
    fixture.p().state.buildNewestVersions();
    fixture.showDefaults(cardType);
    fixture.form().sld(window::names::VideoInvalidDuration).setValue(25);
    // The image is only read from transSetup after the copy from the controls reports Ok;
    // otherwise the edit might not be in it.
    EXPECT_EQ(app::CopyGUIToTS(fixture.p()), setup::ImageResult::Ok);
    return fixture.p().state.transSetup;
}

struct Transfer {
    CardModel model;
    int version;
};

// Two setup versions for each card model, so every transfer test covers both models at two
// versions each.
const Transfer kTransfers[] = {
    {CardModel::Z410, 11}, {CardModel::Z410, 10}, {CardModel::Z411, 3}, {CardModel::Z411, 2}};

/// What a transfer prints of the simulated card it talked to.
std::string cardLine(CardModel model, int version) {
    // The serial number is the simulated card's default, as printed when a test does not override
    // it.
    return std::string("card ") + (model == CardModel::Z411 ? "Z411QRL-PX" : "Z410QRL") + " serial 5A3431002A version " +
           std::to_string(version);
}

// Gives SCOPED_TRACE a readable label, for example "Z411 version 3".
std::string nameOf(const Transfer& transfer) {
    return std::string(transfer.model == CardModel::Z410 ? "Z410" : "Z411") + " version " +
           std::to_string(transfer.version);
}

TEST(CommandLineTest, GetSavesTheFileTheWindowSavesAfterGetAndSaveAs) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(nameOf(transfer));
        Window window(cardOf(transfer.model, transfer.version));
        // The window's Get followed by Save As is the reference; nextSave is what the save dialog
        // will return when it is asked.
        app::GetClicked(window.p());
        window.fixture.platform.fileDialogs.nextSave = "/w/card.qcx";
        app::SaveFileToDisk(window.p());

        CommandLine line;
        line.plug(cardOf(transfer.model, transfer.version));
        EXPECT_EQ(line.run({"get", "--port", kDevice, "/w/card.qcx"}), 0) << line.errText();
        // Asserted first so that the .at on the next line cannot throw.
        ASSERT_TRUE(line.files.files.contains("/w/card.qcx"));
        EXPECT_EQ(line.files.files.at("/w/card.qcx"), window.file("/w/card.qcx"));
        // stdout holds exactly the saved path and then the card line, in that order, and nothing
        // else.
        EXPECT_EQ(line.out, (std::vector<std::string>{"/w/card.qcx", cardLine(transfer.model, transfer.version)}));
        EXPECT_TRUE(line.said(app::text::kRetrieved)) << line.errText();
    }
}

TEST(CommandLineTest, SendDeliversWhatTheWindowSendsAfterOpen) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(nameOf(transfer));
        // Each file is made for the card type that matches the model, so the send is accepted on
        // both sides.
        const setup::CardType cardType =
            transfer.model == CardModel::Z410 ? setup::CardType::SingleInput : setup::CardType::DualInput;
        // The file carries an edited setting, so a send that fell back to the defaults would not
        // match the window's bytes.
        const Bytes file = files::encodeConfigFile(cardType, editedDefaults(cardType));

        Window window(cardOf(transfer.model, transfer.version));
        window.fixture.platform.files.files["/w/rack.qcx"] = file;
        window.fixture.platform.fileDialogs.nextOpen = "/w/rack.qcx";
        // The box raised by the open is answered Yes; the collected box texts below explain a
        // failure if the window sent nothing.
        window.fixture.platform.messageBox.answerNext(platform::MessageAnswer::Yes);
        app::OpenFileFromDisk(window.p());
        app::SendConfiguration(window.p());
        std::string boxes;
        for (const std::string& box : window.fixture.platform.messageBox.texts()) boxes += box + "\n";
        ASSERT_TRUE(window.card->card.receivedImage()) << boxes;

        CommandLine line;
        line.files.files["/w/rack.qcx"] = file;
        line.plug(cardOf(transfer.model, transfer.version));
        EXPECT_EQ(line.run({"send", "--port", kDevice, "/w/rack.qcx"}), 0) << line.errText();
        // Asserted so that the dereference below is valid; the comparison is byte for byte against
        // the window's image.
        ASSERT_TRUE(line.card->card.receivedImage());
        EXPECT_EQ(*line.card->card.receivedImage(), *window.card->card.receivedImage());
        EXPECT_EQ(line.out, (std::vector<std::string>{"/w/rack.qcx", cardLine(transfer.model, transfer.version)}));
    }
}

TEST(CommandLineTest, RestoreSendsTheDefaultsOfTheTypeTheCardNames) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(nameOf(transfer));
        // own is the type the card names, and other is deliberately the wrong one, stored in the
        // command line's settings.
        const setup::CardType own =
            transfer.model == CardModel::Z410 ? setup::CardType::SingleInput : setup::CardType::DualInput;
        const setup::CardType other =
            own == setup::CardType::SingleInput ? setup::CardType::DualInput : setup::CardType::SingleInput;

        // The window laid out for the card's type, its Restore answered Yes.
        Window window(cardOf(transfer.model, transfer.version), own);
        window.fixture.platform.messageBox.answerNext(platform::MessageAnswer::Yes);
        app::cmdCommandButton_Click(window.p(), window::names::RestoreDefaultsButton.index);
        ASSERT_TRUE(window.card->card.receivedImage());

        // The command line set up for the other card type.
        CommandLine line;
        // The command line's stored card type is set to the other type; a restore that trusted the
        // settings would send the wrong defaults and fail the comparison.
        line.settings.values["File/CardType"] = std::to_string(static_cast<int>(other));
        line.plug(cardOf(transfer.model, transfer.version));
        EXPECT_EQ(line.run({"restore", "--port", kDevice}), 0) << line.errText();
        ASSERT_TRUE(line.card->card.receivedImage());
        EXPECT_EQ(*line.card->card.receivedImage(), *window.card->card.receivedImage());
        // No restore question may be printed: running the command is itself the answer.
        EXPECT_FALSE(line.said(app::text::kRestoreQuestion)) << "the command is the answer";
        // A restore names no file, so stdout holds only the card line.
        EXPECT_EQ(line.out, std::vector<std::string>{cardLine(transfer.model, transfer.version)});
    }
}

// Each row runs only if the expected Com port resolves to kDevice, because run() fails on any
// other opened device. Row 2 shows --port com1 wins over File/Comm 2 and matches regardless of
// case. Row 3 shows File/Comm picks COM2 when no --port is given. Row 4 falls back to COM1.
TEST(CommandLineTest, PortComesFromTheSettingsMapOrTheChosenComPort) {
    struct Row {
        std::vector<std::string_view> args;
        std::map<std::string, std::string> settings;
    };
    const std::vector<Row> rows = {
        {{"get", "--port", "COM2", "/w/a.qcx"}, {{"Ports/COM2", std::string(kDevice)}}},
        {{"get", "--port", "com1", "/w/a.qcx"}, {{"Ports/COM1", std::string(kDevice)}, {"File/Comm", "2"}}},
        {{"get", "/w/a.qcx"}, {{"Ports/COM2", std::string(kDevice)}, {"File/Comm", "2"}}},
        {{"get", "/w/a.qcx"}, {{"Ports/COM1", std::string(kDevice)}}},
    };
    for (const Row& row : rows) {
        CommandLine line;
        line.settings.values = row.settings;
        line.plug(cardOf(CardModel::Z410, 11));
        EXPECT_EQ(line.run(row.args), 0) << line.errText();
        // Checks that the port was really opened, not that the run succeeded some other way.
        EXPECT_FALSE(line.serial.opened.empty());
    }
}

// A machine whose one serial port carries the kernel's console, beside one with no UART
// behind it: a run without a port of its own opens neither and says why.
TEST(CommandLineTest, ARunOpensNoDeviceTheSystemLeftAside) {
    CommandLine line;
    fakes::FakeSerialDeviceList devices;
    // The test's own list replaces the machine list: one device flagged as the console and one
    // whose uartType is 0.
    devices.listed = {{.path = "/dev/ttyS0", .uartType = 4, .console = true}, {.path = "/dev/ttyS1", .uartType = 0}};
    line.devices = &devices;
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"get", "/w/a.qcx"}, {"restore", "--port", "COM2"}}) {
        // Cleared each time because the same CommandLine is reused; run() clears out and err but
        // not the serial port's records.
        line.serial.attempted.clear();
        EXPECT_EQ(line.run(args), 1);
        EXPECT_TRUE(line.serial.attempted.empty()) << line.serial.attempted.front();
        // Both runs are expected to report on Com 1 with the same "no serial device" text.
        EXPECT_NE(line.errText().find("Com 1: no serial device was found"), std::string::npos) << line.errText();
    }
}

TEST(CommandLineTest, EachFailureEndsWithItsStatusAndLeavesTheFileAlone) {
    // Written to /w/a.qcx before each row's setUp, so every row proves that its failure left an
    // existing file untouched.
    const Bytes old = {'o', 'l', 'd'};
    struct Row {
        std::string name;
        std::function<void(CommandLine&)> setUp;
        std::vector<std::string_view> args;
        // Status 1 is used for failures of the port or the card, and 2 for failures of a file or
        // of the usage.
        int status;
        std::string said;
        /// A line after it, where the failure has one.
        std::string alsoSaid = {};
    };
    // The dual-input defaults, encoded as a file, feed the row that sends a dual-input file to a
    // single-input card; the lambda captures them by reference.
    const auto dualDefaults = window::defaultImage(setup::CardType::DualInput);
    const Bytes dualFile =
        files::encodeConfigFile(setup::CardType::DualInput, Bytes(dualDefaults.begin(), dualDefaults.end()));
    const std::vector<Row> rows = {
        {"no card answers",
         [](CommandLine&) {},
         {"get", "--port", kDevice, "/w/a.qcx"},
         1,
         app::text::kNotAnOmbrixCard},
        {"the port is not there",
         [](CommandLine& line) { line.serial.devices = {"/dev/ttyS0"}; },
         {"get", "--port", kDevice, "/w/a.qcx"},
         1,
         app::text::kNoComPort},
        {"the card falls silent mid-image",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z411, 3));
             // The card stops answering partway through its image; the next row makes the port
             // itself disappear at the same point.
             line.card->breakAfter(200, Break::CardFallsSilent);
         },
         {"get", "--port", kDevice, "/w/a.qcx"},
         1,
         app::text::kDataNotTransmitted},
        {"the port vanishes mid-image",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z411, 3));
             line.card->breakAfter(200, Break::PortVanishes);
         },
         {"get", "--port", kDevice, "/w/a.qcx"},
         1,
         app::text::kPortUnexpectedlyClosed},
        {"a file of the other card type",
         [&](CommandLine& line) {
             line.plug(cardOf(CardModel::Z410, 11));
             // A dual-input file sent to the Z410 card must be refused before any image goes out.
             line.files.files["/w/b.qcx"] = dualFile;
         },
         {"send", "--port", kDevice, "/w/b.qcx"},
         1,
         app::text::kNotSentZ411Only},
        {"the card fails to write its flash",
         [&](CommandLine& line) {
             CardOptions options = cardOf(CardModel::Z410, 11);
             // The simulated card reports a failed flash write. With the Instant line its reply
             // arrives before the program closes the port.
             options.flashResult = 2;
             // Heard only where it comes before the program's close.
             line.plug(options, cardsim::testing::Line::Instant);
             line.files.files["/w/b.qcx"] = files::encodeConfigFile(setup::CardType::SingleInput,
                                                                    editedDefaults(setup::CardType::SingleInput));
         },
         {"send", "--port", kDevice, "/w/b.qcx"},
         1,
         std::string(app::text::kFlashWriteErrorHead) + "b" + app::text::kFlashWriteErrorTail},
        {"a missing file",
         [](CommandLine& line) { line.plug(cardOf(CardModel::Z410, 11)); },
         {"send", "--port", kDevice, "/w/missing.qcx"},
         2,
         "qrl-panelsmith: cannot open /w/missing.qcx: no such file"},
        {"the Com port named is not there",
         [](CommandLine& line) {
             line.serial.devices = {"/dev/ttyS0"};
             // COM2 maps to kDevice, which is absent from the device list, so the error has to
             // name both COM2 and the device.
             line.settings.values["Ports/COM2"] = "/dev/ttyUSB7";
         },
         {"get", "--port", "COM2", "/w/a.qcx"},
         1,
         std::string(app::text::kNoComPort),
         // The port as given, and its reason, lead.
         "qrl-panelsmith: COM2 (/dev/ttyUSB7): there is no such device"},
        {"a damaged file",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z410, 11));
             // A few bytes that are not a whole configuration file.
             line.files.files["/w/b.qcx"] = {'Q', 'C', 'F', 0, 1};
         },
         {"send", "--port", kDevice, "/w/b.qcx"},
         2,
         std::string(app::text::kCorruptFile) + "/w/b.qcx"},
        {"a file that cannot be written",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z410, 11));
             // Every write to the file store fails, so the save after a successful Get reports the
             // store's reason and status 2.
             line.files.failWrites = true;
         },
         {"get", "--port", kDevice, "/w/a.qcx"},
         2,
         app::text::kSaveFailed,
         "qrl-panelsmith: cannot write /w/a.qcx: No space left on device"},
        {"a usage error", [](CommandLine&) {}, {"get", "--port", kDevice}, 2, "get: FILE is missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandLine line;
        line.files.files["/w/a.qcx"] = old;
        // setUp runs after the old file is in place, so it may add files but cannot lose that one.
        row.setUp(line);
        EXPECT_EQ(line.run(row.args), row.status) << line.errText();
        // A failed transfer's card line is no result: stdout failing too leaves its status.
        EXPECT_FALSE(gaveResult(parseArguments(row.args), row.status));
        EXPECT_NE(line.errText().find(oneLine(row.said)), std::string::npos) << line.errText();
        // alsoSaid defaults to "", and find("") returns 0, never npos, so rows without a second
        // line pass this check trivially.
        EXPECT_NE(line.errText().find(row.alsoSaid), std::string::npos) << line.errText();
        EXPECT_EQ(line.files.files.at("/w/a.qcx"), old);
        // No file is named; the card, where it said which it is, is.
        for (const std::string& shown : line.out) EXPECT_EQ(shown.rfind("card ", 0), 0u) << shown;
    }
}

// A port that failed leads its line as the operator named it, with why ("Com 1" is no
// name for a device given with --port). The no-port box's own words follow only where
// they are true of that port: of a local device, and of a device server whose line
// another client has; not of a server that could not be reached.
TEST(CommandLineTest, AFailedPortLeadsItsLineAsTheOperatorNamedIt) {
    using platform::PortFault;
    using platform::PortFaultKind;
    const std::string server = "rfc2217://rack3:4001";
    const std::string device(kDevice);
    // Expected lines end in one of these suffixes, two spaces and then a box's text as one line,
    // where that text holds for the port that failed.
    const std::string noPort = "  " + oneLine(app::text::kNoComPort);
    const std::string lost = "  " + oneLine(app::text::kPortUnexpectedlyClosed);
    struct Row {
        std::string device;
        PortFault openFault;
        // When set, the open succeeds and the port is lost mid-image, with the given fault as the
        // reason.
        std::optional<PortFault> lossFault;  ///< the port is lost under the transfer, with this
        std::string said;
    };
    const std::vector<Row> rows = {
        {server, {.kind = PortFaultKind::ConnectionRefused, .systemText = "Connection refused"}, {},
         server + ": the device server refused the connection (Connection refused); check the port number, and that "
                  "no other program uses that line."},
        {server, {.kind = PortFaultKind::NameNotLookedUp, .systemText = "no host of that name is known", .host = "rack3"},
         {},
         server + ": the name of the device server's host, rack3, could not be looked up: no host of that name is "
                  "known; check the name, the machine's name servers and the network."},
        {server, {.kind = PortFaultKind::Unreachable, .systemText = "it took the connection and said nothing"}, {},
         server + ": the device server did not answer (it took the connection and said nothing); check the "
                  "address, that the server is on, and the network."},
        {server,
         {.kind = PortFaultKind::ServerDeviceFailed, .systemText = "Device open failure: Value or file not found"},
         {},
         server + ": the device server could not open its serial device (Device open failure: Value or file not "
                  "found); check that the device is there on the server, and the server's configuration."},
        {server, {.kind = PortFaultKind::ServerLineInUse, .systemText = "Port already in use"}, {},
         server + ": another client of the device server is using this line (Port already in use)." + noPort},
        {device, {.kind = PortFaultKind::InUse, .holders = {{12, "minicom"}}}, {},
         device + ": another program is using this device: minicom (process 12)." + noPort},
        {server, {}, PortFault{.kind = PortFaultKind::ConnectionLost},
         server + ": the device server closed the connection." + lost},
        // (A local device is looked at again, and is gone.)
        {device, {}, PortFault{}, device + ": there is no such device; it may have been unplugged." + lost},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        CommandLine line;
        // Only a fault that reports failed() is installed, so rows with a default PortFault open
        // the port normally.
        if (row.openFault.failed()) line.serial.faults[row.device] = row.openFault;
        if (row.lossFault) {
            // Loss rows need a card mid-transfer: the port vanishes partway through the image, and
            // the loss fault says why.
            line.plug(cardOf(CardModel::Z411, 3));
            line.card->breakAfter(200, Break::PortVanishes);
            line.serial.loss = *row.lossFault;
        }
        std::vector<std::string> said;
        // Only stderr is captured; the stdout and progress sinks are left empty.
        const RunOutput output{{}, [&](std::string_view text) { said.emplace_back(text); }, {}};
        const std::vector<std::string_view> args = {"get", "--port", row.device, "/w/a.qcx"};
        // cli::run is called directly instead of through CommandLine::run, without a journal and
        // without the check that every opened device is kDevice.
        EXPECT_EQ(run(parseArguments(args),
                      {line.clock, line.clock, line.clock, line.settings, line.serial, line.files, line.devices}, output),
                  1);
        // Exactly one stderr line: the port as the operator named it, then the reason.
        EXPECT_EQ(said, std::vector<std::string>{"qrl-panelsmith: " + row.said});
        // No row may write a file.
        EXPECT_FALSE(line.files.files.contains("/w/a.qcx"));
    }
}

// A folder that cannot take the file is found before the card is asked for anything:
// nothing crosses the line, and the line names the folder and the system's reason.
TEST(CommandLineTest, GetLooksAtTheFolderBeforeTheCard) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
    // The fake store refuses every write under /w/ro and gives failureText as the system's reason.
    line.files.unwritableFolder = "/w/ro";
    line.files.failureText = "Read-only file system";
    EXPECT_EQ(line.run({"get", "--port", kDevice, "/w/ro/card"}), 2);
    // The name without an extension is reported as it would be saved, "/w/ro/card" becoming
    // "/w/ro/card.qcx", followed by the folder and the reason.
    EXPECT_EQ(line.err, std::vector<std::string>{"qrl-panelsmith: cannot save to /w/ro/card.qcx: /w/ro: Read-only file system"});
    // The port is never opened, so the folder check really does come before any contact with the
    // card.
    EXPECT_TRUE(line.serial.opened.empty());
    EXPECT_TRUE(line.files.files.empty());
    EXPECT_TRUE(line.out.empty());
}

TEST(CommandLineTest, GetGivesANameWithoutExtensionTheFilesAsSaveAsDoes) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
    // The dot in the folder "rack.2" must not count as an extension: "/w/rack.2/card" gets ".qcx"
    // appended.
    EXPECT_EQ(line.run({"get", "--port", kDevice, "/w/rack.2/card"}), 0) << line.errText();
    EXPECT_TRUE(line.files.files.contains("/w/rack.2/card.qcx"));
    EXPECT_EQ(line.out, (std::vector<std::string>{"/w/rack.2/card.qcx", cardLine(CardModel::Z410, 11)}));
}

TEST(CommandLineTest, GetIntoAFolderTouchesNoCard) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
    // A folder that really exists on this machine is given as FILE; the run must refuse it with
    // status 2 before it opens the port.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(line.run({"get", "--port", kDevice, folder}), 2);
    EXPECT_TRUE(line.serial.opened.empty());
    EXPECT_EQ(line.err.size(), 1u);
}

// Ctrl+C, SIGTERM and SIGHUP while the image crosses: the close lets its SYN cross the
// line whole (the card hears the connection end and keeps no speed of its own), no
// file is written, and one line and the status say which signal it was.
TEST(CommandLineTest, ASignalClosesTheLineAndWritesNoFile) {
    struct Case {
        int signal;
        int status;
        const char* said;
    };
    // The statuses follow the shell convention of 128 plus the signal number: SIGINT 2 gives 130,
    // SIGTERM 15 gives 143, SIGHUP 1 gives 129.
    for (const Case& c : {Case{SIGINT, 130, "qrl-panelsmith: /dev/ttyUSB7: interrupted; the connection to the card was closed"},
                          Case{SIGTERM, 143, "qrl-panelsmith: /dev/ttyUSB7: terminated; the connection to the card was closed"},
                          Case{SIGHUP, 129, "qrl-panelsmith: /dev/ttyUSB7: hung up; the connection to the card was closed"}}) {
        // Both a receiving command (get) and a sending one (restore) are stopped mid-transfer.
        for (const std::string_view verb : {"get", "restore"}) {
            SCOPED_TRACE(std::string(verb) + " " + c.said);
            CommandLine line;
            line.plug(cardOf(CardModel::Z411, 3));
            bool pressed = false;
            // The poller runs as the virtual clock advances. Once the card's crossed() count
            // passes 150, it delivers the signal a single time; pressed keeps it from firing
            // again.
            const int poller = line.clock.addPoller([&] {
                if (!pressed && line.card->crossed() > 150) {
                    pressed = true;
                    interrupt(c.signal);
                }
            });
            std::vector<std::string_view> args = {verb, "--port", kDevice};
            // get needs a FILE, and restore takes none.
            if (verb == "get") args.push_back("/w/a.qcx");
            EXPECT_EQ(line.run(args), c.status) << line.errText();
            // Removed once run() returns, because the poller captures locals of this iteration by
            // reference.
            line.clock.removePoller(poller);
            EXPECT_TRUE(pressed);
            EXPECT_FALSE(line.files.files.contains("/w/a.qcx"));
            ASSERT_FALSE(line.err.empty());
            EXPECT_EQ(line.err.back(), c.said);
            // No image arrives on the card, because the transfer was stopped before it completed.
            EXPECT_FALSE(line.card->card.receivedImage());
            EXPECT_EQ(line.card->card.closes(), 1) << "the card did not hear the SYN whole";
            // Checked again here even though run() already checks it, right next to the assertion
            // on the card's closes.
            EXPECT_FALSE(line.serial.isOpen());
        }
    }
}

TEST(CommandLineTest, InterruptBeforeTheRunStopsItAtOnceAndIsSpent) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
    // The interrupt is pending before run() starts, so the run stops at once with the SIGINT
    // status.
    interrupt(SIGINT);
    EXPECT_EQ(line.run({"get", "--port", kDevice, "/w/a.qcx"}), 130);
    EXPECT_FALSE(line.files.files.contains("/w/a.qcx"));
    // The next run (a program of its own) is not stopped by it.
    CommandLine next;
    next.plug(cardOf(CardModel::Z410, 11));
    EXPECT_EQ(next.run({"get", "--port", kDevice, "/w/a.qcx"}), 0) << next.errText();
}

TEST(CommandLineTest, ProgressLineRunsWithTheTransferAndIsClearedBeforeEachMessage) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z411, 3));
    // One stream, as on a terminal: the progress drawn in place, the messages between.
    std::vector<std::string> stream;
    // The stderr and progress sinks append to the same vector in the order they are called, with
    // progress entries marked, just as they would interleave on a terminal.
    const RunOutput output{{}, [&](std::string_view text) { stream.emplace_back(text); },
                           [&](std::string_view text) { stream.push_back("progress:" + std::string(text)); }};
    const std::vector<std::string_view> args = {"get", "--port", kDevice, "/w/a.qcx"};
    EXPECT_EQ(run(parseArguments(args), {line.clock, line.clock, line.clock, line.settings, line.serial, line.files, line.devices},
                  output),
              0);
    ASSERT_GE(stream.size(), 3u);
    // The first entry is the progress line drawn at the start of the transfer.
    EXPECT_EQ(stream.front().rfind("progress:Retrieving card configuration... 0.", 0), 0u) << stream.front();
    EXPECT_EQ(stream.back(), "qrl-panelsmith: QRL card configuration retrieved.");
    // An empty progress entry just before the final message is how the progress line gets erased
    // before the message is printed.
    EXPECT_EQ(stream[stream.size() - 2], "progress:") << "the line is cleared before the message";
    EXPECT_GT(stream.size(), 30u) << "the line is drawn again while the image crosses";
}

TEST(CommandLineTest, HelpAndVersionNeedNoPlatform) {
    std::vector<std::string> out;
    const RunOutput output{[&](std::string_view text) { out.emplace_back(text); }, {}, {}};
    EXPECT_EQ(answer(parseArguments(std::vector<std::string_view>{"--version"}), output), 0);
    // versionText ends with a newline that the printed line does not have; substr drops that last
    // character.
    EXPECT_EQ(out, std::vector<std::string>{versionText().substr(0, versionText().size() - 1)});
    out.clear();
    // The per-command help is printed on stdout, with the usage line first.
    EXPECT_EQ(answer(parseArguments(std::vector<std::string_view>{"send", "--help"}), output), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "usage: qrl-panelsmith send [-q|-v] [--port DEVICE] [--verify] [--keep-card-id] FILE");
}

// ---- Which card, show, diff, verify, keep-card-id, the journal, ports ----

setup::CardType cardTypeOf(CardModel model) {
    // Same mapping as typeOf, used by the tests below.
    return model == CardModel::Z411 ? setup::CardType::DualInput : setup::CardType::SingleInput;
}

/// A setup image of `cardType`: its factory defaults with `edit` made in the window.
Bytes imageOf(setup::CardType cardType, const std::function<void(app::Program&)>& edit = {}) {
    fakes::ProgramFixture fixture;
    fixture.p().state.buildNewestVersions();
    fixture.showDefaults(cardType);
    if (edit) edit(fixture.p());
    EXPECT_EQ(app::CopyGUIToTS(fixture.p()), setup::ImageResult::Ok);
    return fixture.p().state.transSetup;
}

Bytes fileOf(setup::CardType cardType, const std::function<void(app::Program&)>& edit = {}) {
    return files::encodeConfigFile(cardType, imageOf(cardType, edit));
}

/// Shows input B of the dual-input window, as its button does.
void showInputB(app::Program& program) {
    // Tests call this before editing input B's controls on the dual-input window.
    app::cmdCommandButton_Click(program, window::names::InputBButton.index);
}

/// The window showing `image` of `cardType`, for reading back what a card received.
struct Shown {
    fakes::ProgramFixture fixture;
    // Sets up the versions and the layout, then shows the image as the given card type, which must
    // succeed, then enables the window so its controls can be read.
    Shown(setup::CardType cardType, const Bytes& image) {
        fixture.p().state.buildNewestVersions();
        fixture.layOut(cardType);
        EXPECT_EQ(app::showImageAs(fixture.p(), cardType, image), setup::ImageResult::Ok);
        window::EnableGUI(fixture.form(), true);
    }
    // Reads a text box of the shown image, for example the Card ID a card received.
    std::string text(window::ControlId id) { return fixture.form().txt(id).text(); }
};

// rfind(head, 0) == 0 is a prefix test: "[Audio]" counts for head "[", and "Input A: x" counts for
// "Input A: ".
std::size_t countStarting(const std::vector<std::string>& lines, std::string_view head) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

// Each search restarts one character after the last match, so overlapping matches count: "aaa" has
// 2 occurrences of "aa".
std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(CommandLineTest, TheCardLineNamesTheSerialNumberAsTheCardSentIt) {
    struct Row {
        std::string name;
        std::function<void(CardOptions&)> set;
        std::string line;
    };
    // Whether the card waits to be asked for its serial number or sends it first, the line is the
    // same; a different serial is printed as uppercase hex pairs, so {0x00, 0x01, 0xAB, 0xFF,
    // 0x10} gives "0001ABFF10".
    const std::vector<Row> rows = {
        {"asks for the program's first", [](CardOptions&) {}, "card Z410QRL serial 5A3431002A version 11"},
        {"sends its own first", [](CardOptions& o) { o.sendsSerialFirst = true; },
         "card Z410QRL serial 5A3431002A version 11"},
        {"another number", [](CardOptions& o) { o.serialNumber = {0x00, 0x01, 0xAB, 0xFF, 0x10}; },
         "card Z410QRL serial 0001ABFF10 version 11"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CardOptions options = cardOf(CardModel::Z410, 11);
        row.set(options);
        CommandLine line;
        line.plug(options);
        // restore is used because it needs no file and prints only the card line.
        EXPECT_EQ(line.run({"restore", "--port", kDevice}), 0) << line.errText();
        EXPECT_EQ(line.out, std::vector<std::string>{row.line});
    }
}

TEST(CommandLineTest, ShowPrintsEverySettingPageByPageInTheWindowsWords) {
    // The single-input file carries two edits; the Card ID edit is checked below, appearing
    // exactly once.
    const Bytes single = fileOf(setup::CardType::SingleInput, [](app::Program& p) {
        p.form.sld(window::names::VideoInvalidDuration).setValue(25);
        p.form.txt(window::names::CardId).setText("RACK 1");
    });
    const Bytes dual = fileOf(setup::CardType::DualInput, [](app::Program& p) {
        showInputB(p);
        p.form.txt(window::names::InputBCardId).setText("B SIDE");
    });
    CommandLine line;
    line.files.files["/w/single.qcx"] = single;
    line.files.files["/w/dual.qcx"] = dual;

    // show on the single-input file: it starts with the Audio page, has ten page headings, and has
    // no lines prefixed with an input.
    EXPECT_EQ(line.run({"show", "/w/single.qcx"}), 0) << line.errText();
    const std::vector<std::string> singleLines = line.out;
    ASSERT_FALSE(singleLines.empty());
    EXPECT_EQ(singleLines.front(), "[Audio]");
    EXPECT_EQ(countStarting(singleLines, "["), 10u) << "a heading for each page";
    EXPECT_EQ(countStarting(singleLines, "Input "), 0u);
    EXPECT_EQ(std::count(singleLines.begin(), singleLines.end(), "Card ID: RACK 1"), 1);
    // Every line is either a page heading or a "label: value" line.
    for (const std::string& shown : singleLines)
        EXPECT_TRUE(shown.front() == '[' || shown.find(": ") != std::string::npos) << shown;

    EXPECT_EQ(line.run({"show", "/w/dual.qcx"}), 0) << line.errText();
    const std::vector<std::string> dualLines = line.out;
    EXPECT_EQ(std::count(dualLines.begin(), dualLines.end(), "[Audio]"), 0) << "the dual-input card has no audio page";
    // On the dual-input card each setting is printed once per input, prefixed "Input A: " or
    // "Input B: ", and both counts must be equal.
    EXPECT_GT(countStarting(dualLines, "Input A: "), 50u);
    EXPECT_EQ(countStarting(dualLines, "Input A: "), countStarting(dualLines, "Input B: ")) << "both inputs in full";
    EXPECT_EQ(std::count(dualLines.begin(), dualLines.end(), "Card ID (Input B): B SIDE"), 1) << line.out.size();

    EXPECT_EQ(line.run({"show", "--json", "/w/dual.qcx"}), 0) << line.errText();
    ASSERT_EQ(line.out.size(), 1u) << "one document on one line";
    // The JSON form is a single line that begins with the card, its version and the first page.
    EXPECT_EQ(line.out[0].rfind(R"({"card":"Z411QRL-PX","version":3,"settings":[{"page":"Video and SID","label":)", 0), 0u)
        << line.out[0];
    // The JSON holds one "label" per non-heading line of the text form, so both forms list the
    // same settings.
    EXPECT_EQ(occurrences(line.out[0], "\"label\":"), dualLines.size() - countStarting(dualLines, "["));
    EXPECT_TRUE(line.serial.opened.empty()) << "show needs no card";
    EXPECT_TRUE(line.journal.lines.empty());

    // A missing file gives status 2, one stderr line and empty stdout.
    EXPECT_EQ(line.run({"show", "/w/missing.qcx"}), 2);
    EXPECT_EQ(line.err, std::vector<std::string>{"qrl-panelsmith: cannot open /w/missing.qcx: no such file"});
    EXPECT_TRUE(line.out.empty());
}

TEST(CommandLineTest, DiffNamesEachSettingThatDiffersWithBothValues) {
    const Bytes plain = fileOf(setup::CardType::SingleInput);
    const Bytes edited = fileOf(setup::CardType::SingleInput,
                                [](app::Program& p) { p.form.txt(window::names::CardId).setText("RACK 1"); });
    const Bytes dual = fileOf(setup::CardType::DualInput);
    const Bytes dualEdited = fileOf(setup::CardType::DualInput, [](app::Program& p) {
        showInputB(p);
        p.form.txt(window::names::InputBCardId).setText("B SIDE");
    });
    struct Row {
        std::vector<std::string_view> args;
        int status;
        std::vector<std::string> out;
        std::string said;
    };
    // Same file gives status 0 and no output; differences give status 1, one "[page] label: a ->
    // b" line each, in argument order; different card types or a missing file give status 2.
    const std::vector<Row> rows = {
        {{"diff", "/w/plain.qcx", "/w/plain.qcx"}, 0, {}, ""},
        {{"diff", "/w/plain.qcx", "/w/edited.qcx"}, 1, {"[Utilities] Card ID: Z410QRL -> RACK 1"}, ""},
        {{"diff", "/w/edited.qcx", "/w/plain.qcx"}, 1, {"[Utilities] Card ID: RACK 1 -> Z410QRL"}, ""},
        {{"diff", "/w/dual.qcx", "/w/dual-edited.qcx"}, 1, {"[Utilities] Card ID (Input B): Z411QRL-PX (B) -> B SIDE"}, ""},
        {{"diff", "--json", "/w/plain.qcx", "/w/edited.qcx"},
         1,
         {R"({"card":"Z410QRL","differences":[{"page":"Utilities","label":"Card ID","a":"Z410QRL","b":"RACK 1"}]})"},
         ""},
        {{"diff", "/w/plain.qcx", "/w/dual.qcx"},
         2,
         {},
         "/w/plain.qcx is a Z410QRL configuration and /w/dual.qcx a Z411QRL-PX one"},
        {{"diff", "/w/plain.qcx", "/w/missing.qcx"}, 2, {}, "cannot open /w/missing.qcx: no such file"},
    };
    for (const Row& row : rows) {
        std::string shown;
        for (std::string_view arg : row.args) shown += std::string(arg) + " ";
        SCOPED_TRACE(shown);
        CommandLine line;
        // Every row sees all four files, so rows differ only in their arguments.
        line.files.files = {{"/w/plain.qcx", plain},
                            {"/w/edited.qcx", edited},
                            {"/w/dual.qcx", dual},
                            {"/w/dual-edited.qcx", dualEdited}};
        EXPECT_EQ(line.run(row.args), row.status) << line.errText();
        EXPECT_EQ(line.out, row.out);
        // Differences found are diff's result, as none found is: they must reach stdout.
        EXPECT_EQ(gaveResult(parseArguments(row.args), row.status), row.status != 2);
        if (!row.said.empty()) EXPECT_NE(line.errText().find(row.said), std::string::npos) << line.errText();
        // Comparing two files never opens a port.
        EXPECT_TRUE(line.serial.opened.empty()) << "two files need no card";
    }
}

TEST(CommandLineTest, DiffRetrievesTheCardFirstForEitherSide) {
    // The card holds "CARD 7" as its Card ID, and the file holds the default "Z410QRL"; "-" in the
    // arguments stands for the card.
    const Bytes onCard =
        imageOf(setup::CardType::SingleInput, [](app::Program& p) { p.form.txt(window::names::CardId).setText("CARD 7"); });
    for (const bool cardFirst : {true, false}) {
        SCOPED_TRACE(cardFirst ? "- A" : "A -");
        CommandLine line;
        line.files.files["/w/plain.qcx"] = fileOf(setup::CardType::SingleInput);
        CardOptions options = cardOf(CardModel::Z410, 11);
        options.image = onCard;
        line.plug(options);
        // --port may come before either side: in the second form it follows the file.
        const std::vector<std::string_view> args =
            cardFirst ? std::vector<std::string_view>{"diff", "--port", kDevice, "-", "/w/plain.qcx"}
                      : std::vector<std::string_view>{"diff", "/w/plain.qcx", "--port", kDevice, "-"};
        EXPECT_EQ(line.run(args), 1) << line.errText();
        // The side named first is on the left of "->", whether it is the card or the file.
        EXPECT_EQ(line.out, std::vector<std::string>{cardFirst ? "[Utilities] Card ID: CARD 7 -> Z410QRL"
                                                               : "[Utilities] Card ID: Z410QRL -> CARD 7"});
    }
    // A file of the other card type than the card's: nothing to compare.
    CommandLine other;
    other.files.files["/w/dual.qcx"] = fileOf(setup::CardType::DualInput);
    other.plug(cardOf(CardModel::Z410, 11));
    EXPECT_EQ(other.run({"diff", "--port", kDevice, "-", "/w/dual.qcx"}), 2) << other.errText();
    // The card side is named "the card on" its device, in the same sentence form used for two
    // files of different types.
    EXPECT_NE(other.errText().find("the card on /dev/ttyUSB7 is a Z410QRL configuration and /w/dual.qcx a Z411QRL-PX one"),
              std::string::npos)
        << other.errText();
    EXPECT_TRUE(other.out.empty());
    // A card that does not answer is trouble, not a difference.
    CommandLine silent;
    silent.files.files["/w/plain.qcx"] = fileOf(setup::CardType::SingleInput);
    // With no card plugged, retrieving the card's side fails: status 2 and the not-a-card box
    // text, never status 1.
    EXPECT_EQ(silent.run({"diff", "--port", kDevice, "/w/plain.qcx", "-"}), 2);
    EXPECT_TRUE(silent.said(app::text::kNotAnOmbrixCard)) << silent.errText();
}

TEST(CommandLineTest, SendVerifyComparesWhatTheCardKeptWithWhatWasSent) {
    // Byte 40 of either card type's image stands for a setting each window shows.
    constexpr std::size_t kAlteredByte = 40;
    for (const CardModel model : {CardModel::Z410, CardModel::Z411}) {
        const setup::CardType cardType = cardTypeOf(model);
        const Bytes file = fileOf(cardType);
        for (const bool altered : {false, true}) {
            SCOPED_TRACE(std::string(model == CardModel::Z410 ? "Z410" : "Z411") + (altered ? " altered" : " kept"));
            // Each model at its current setup version; keepsReceived makes the card return what it
            // got when read back.
            CardOptions options = cardOf(model, cardsim::currentSetupVersion(model));
            options.keepsReceived = true;
            if (altered) {
                const std::uint8_t sent = imageOf(cardType)[kAlteredByte];
                // XOR with 0x07 always changes the byte: for example a sent 0x10 is stored as
                // 0x17, so the read-back must show one setting that differs.
                options.storesAltered = CardOptions::AlteredByte{kAlteredByte, static_cast<std::uint8_t>(sent ^ 0x07)};
            }
            CommandLine line;
            line.files.files["/w/rack.qcx"] = file;
            line.plug(options);
            // status 1 when the read-back differs, 0 when every setting matches.
            EXPECT_EQ(line.run({"send", "--verify", "--port", kDevice, "/w/rack.qcx"}), altered ? 1 : 0)
                << line.errText();
            // The setup went out, and was read back after.
            ASSERT_GE(line.card->card.programMessages().size(), 2u);
            // The last message to the card is the read-back request, sent after the setup went
            // out.
            EXPECT_EQ(line.card->card.programMessages().back(), (Bytes{21, 0}));
            if (!altered) {
                EXPECT_TRUE(line.said("verified: the card holds every setting as sent.")) << line.errText();
                continue;
            }
            EXPECT_NE(line.errText().find("qrl-panelsmith: /dev/ttyUSB7: verify failed: "), std::string::npos)
                << line.errText();
            EXPECT_NE(line.errText().find(" -> "), std::string::npos) << "the setting and both values";
            // A failed verify still leaves the file path on stdout, because the send itself
            // succeeded.
            EXPECT_EQ(line.out.front(), "/w/rack.qcx") << "the send itself went through";
        }
    }
}

TEST(CommandLineTest, KeepCardIdClonesTheFileButTheCardsOwnIds) {
    for (const CardModel model : {CardModel::Z410, CardModel::Z411}) {
        SCOPED_TRACE(model == CardModel::Z410 ? "Z410" : "Z411");
        const setup::CardType cardType = cardTypeOf(model);
        const bool dual = cardType == setup::CardType::DualInput;
        // Builds an edit that sets the Card IDs and, only for "MASTER", the slider to 30 (any
        // other ID gets 10); the B side's ID is set only on the dual-input card.
        const auto setIds = [dual](std::string_view a, std::string_view b) {
            return [=](app::Program& p) {
                p.form.txt(window::names::CardId).setText(a);
                p.form.sld(window::names::VideoInvalidDuration).setValue(a == "MASTER" ? 30 : 10);
                if (dual) {
                    showInputB(p);
                    p.form.txt(window::names::InputBCardId).setText(b);
                }
            };
        };
        const Bytes file = fileOf(cardType, setIds("MASTER", "MASTER B"));
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(keep ? "--keep-card-id" : "a plain send");
            CardOptions options = cardOf(model, cardsim::currentSetupVersion(model));
            // The card starts with its own IDs and slider 10, so the slider value it ends up with
            // shows whether the file's other settings arrived.
            options.image = imageOf(cardType, setIds("RACK1 CARD7", "RACK1 CARD7B"));
            CommandLine line;
            line.files.files["/w/master.qcx"] = file;
            line.plug(options);
            std::vector<std::string_view> args = {"send", "--port", kDevice, "/w/master.qcx"};
            // The option is inserted right after the verb.
            if (keep) args.insert(args.begin() + 1, "--keep-card-id");
            EXPECT_EQ(line.run(args), 0) << line.errText();
            ASSERT_TRUE(line.card->card.receivedImage());
            Shown received(cardType, *line.card->card.receivedImage());
            EXPECT_EQ(received.text(window::names::CardId), keep ? "RACK1 CARD7" : "MASTER");
            if (dual) EXPECT_EQ(received.text(window::names::InputBCardId), keep ? "RACK1 CARD7B" : "MASTER B");
            // Every other setting is the file's.
            EXPECT_EQ(received.fixture.form().sld(window::names::VideoInvalidDuration).value(), 30);
        }
    }
}

TEST(CommandLineTest, EachTransferAddsOneJournalLine) {
    struct Row {
        std::string name;
        std::function<void(CommandLine&)> setUp;
        std::vector<std::string_view> args;
        // Each journal line split into its fields. As the rows show, the fields are: verb, the
        // port as named, the device, the card model, the serial number, the version, the file, the
        // outcome, and the messages joined by " | ".
        std::vector<std::vector<std::string>> lines;
    };
    const std::string device(kDevice);
    const std::vector<Row> rows = {
        {"get",
         [](CommandLine& line) { line.plug(cardOf(CardModel::Z410, 11)); },
         {"get", "--port", kDevice, "/w/a"},
         {{"get", device, device, "Z410QRL", "5A3431002A", "11", "/w/a.qcx", "done",
           "QRL card configuration retrieved."}}},
        {"get on the Com port the settings chose",
         [](CommandLine& line) {
             // The leading space in " 2" still selects COM2, and the journal records the port as
             // COM2.
             line.settings.values = {{"Ports/COM2", std::string(kDevice)}, {"File/Comm", " 2"}};
             line.plug(cardOf(CardModel::Z410, 11));
         },
         {"get", "/w/a"},
         {{"get", "COM2", device, "Z410QRL", "5A3431002A", "11", "/w/a.qcx", "done",
           "QRL card configuration retrieved."}}},
        {"restore by COM2",
         [](CommandLine& line) {
             line.settings.values["Ports/COM2"] = std::string(kDevice);
             line.plug(cardOf(CardModel::Z411, 3));
         },
         {"restore", "--port", "COM2"},
         {{"restore", "COM2", device, "Z411QRL-PX", "5A3431002A", "3", "-", "done", "QRL card configuration sent."}}},
        {"a file named as typed is recorded by its whole path",
         [](CommandLine& line) { line.plug(cardOf(CardModel::Z410, 11)); },
         {"get", "--port", kDevice, "a"},
         {{"get", device, device, "Z410QRL", "5A3431002A", "11", (std::filesystem::current_path() / "a.qcx").string(),
           "done", "QRL card configuration retrieved."}}},
        // The line waits for the save: it never names a file that was not written.
        {"a get whose save fails says why the file was not written",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z410, 11));
             line.files.failWrites = true;
         },
         {"get", "--port", kDevice, "/w/a"},
         {{"get", device, device, "Z410QRL", "5A3431002A", "11", "/w/a.qcx", "failed",
           "QRL card configuration retrieved. | Error during save, save aborted! | cannot write /w/a.qcx: No space "
           "left on device"}}},
        {"no card",
         [](CommandLine&) {},
         {"send", "--port", kDevice, "/w/b.qcx"},
         {{"send", device, device, "-", "-", "-", "/w/b.qcx", "failed", oneLine(app::text::kNotAnOmbrixCard)}}},
        {"verify: the send and its read-back are one outcome",
         [](CommandLine& line) {
             CardOptions options = cardOf(CardModel::Z410, 11);
             options.keepsReceived = true;
             line.plug(options);
         },
         {"send", "--verify", "--port", kDevice, "/w/b.qcx"},
         {{"send", device, device, "Z410QRL", "5A3431002A", "11", "/w/b.qcx", "verified",
           "QRL card configuration sent. | QRL card configuration retrieved."}}},
        {"verify that finds a difference",
         [](CommandLine& line) {
             CardOptions options = cardOf(CardModel::Z410, 11);
             options.keepsReceived = true;
             // Byte 40 stands for a setting the window shows.
             const std::uint8_t sent = imageOf(setup::CardType::SingleInput)[40];
             options.storesAltered = CardOptions::AlteredByte{40, static_cast<std::uint8_t>(sent ^ 0x07)};
             line.plug(options);
         },
         {"send", "--verify", "--port", kDevice, "/w/b.qcx"},
         {{"send", device, device, "Z410QRL", "5A3431002A", "11", "/w/b.qcx", "failed",
           "QRL card configuration sent. | QRL card configuration retrieved. | verify failed: 1 setting differs on "
           "the card"}}},
        {"the Card IDs kept are read back, not saved",
         [](CommandLine& line) { line.plug(cardOf(CardModel::Z410, 11)); },
         {"send", "--keep-card-id", "--port", kDevice, "/w/b.qcx"},
         {{"read-back", device, device, "Z410QRL", "5A3431002A", "11", "-", "done", "QRL card configuration retrieved."},
          {"send", device, device, "Z410QRL", "5A3431002A", "11", "/w/b.qcx", "done", "QRL card configuration sent."}}},
        {"diff of the card reads it back",
         [](CommandLine& line) { line.plug(cardOf(CardModel::Z410, 11)); },
         {"diff", "--port", kDevice, "-", "/w/b.qcx"},
         {{"read-back", device, device, "Z410QRL", "5A3431002A", "11", "-", "done", "QRL card configuration retrieved."}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandLine line;
        // Every row has /w/b.qcx; setUp may add to it.
        line.files.files["/w/b.qcx"] = fileOf(setup::CardType::SingleInput);
        row.setUp(line);
        // The status is not checked here, only what the journal received.
        line.run(row.args);
        std::vector<std::vector<std::string>> written;
        for (const std::string& entry : line.journal.lines) written.push_back(fakes::journalFields(entry));
        EXPECT_EQ(written, row.lines) << line.errText();
        // Field 7 is the outcome: no row may leave /w/a.qcx behind while its first line records
        // anything but "done".
        EXPECT_FALSE(line.files.files.contains("/w/a.qcx") && !written.empty() && written.front()[7] != "done");
    }
    // Show, diff of two files and ports transfer nothing.
    CommandLine line;
    line.files.files["/w/b.qcx"] = fileOf(setup::CardType::SingleInput);
    line.run({"show", "/w/b.qcx"});
    line.run({"diff", "/w/b.qcx", "/w/b.qcx"});
    line.run({"ports"});
    // appends counts every attempt, failed ones too, so zero means these commands never tried to
    // journal anything.
    EXPECT_EQ(line.journal.appends, 0);
}

// Ctrl+C while a send's image is on its way: what has not left is thrown away before the
// SYN, so the card hears a frame cut short and keeps its setup, and the line says so;
// once the image had left whole (the card's ACK lost), the card may have taken the setup,
// and the line, the status and the journal say that. A port that proves nothing thrown
// away (a pty, whose far end may have had the image whole at once) says the same, however
// early the stop came.
TEST(CommandLineTest, ASignalDuringASendCutsTheImageOrSaysTheCardMayHaveIt) {
    // Z410 version 11 at 1200 baud: the image's frame takes about 1.5 s, and its repeat
    // would follow a second after that.
    constexpr platform::Millis kMidImage{400};
    constexpr platform::Millis kAfterImage{1900};
    // The card acknowledged the image, and the program is closing the connection.
    constexpr platform::Millis kAcknowledged{-1};
    struct Case {
        const char* name;
        platform::Millis after;  ///< from the image's write to the signal
        bool ackLost;
        // Whether the port can prove that what it threw away never left; a pty cannot.
        bool counted;
        int status;
        std::string said;
        bool stored;
        const char* journalled;
    };
    const std::string cut = "qrl-panelsmith: " + std::string(kDevice) + ": interrupted; the setup was cut short on the line, and the card keeps "
                            "its own; the connection to the card was closed";
    const std::string whole = "qrl-panelsmith: " + std::string(kDevice) + ": interrupted; the setup had left for the card whole, and the card may "
                              "have taken it; the connection to the card was closed";
    // Only the cut-short case keeps the SIGINT status 130 and the "stopped" outcome; every case
    // where the card may have the setup gives status 3 and "unconfirmed".
    for (const Case& c : {Case{"mid-image", kMidImage, false, true, 130, cut, false, "stopped"},
                          Case{"mid-image on a pty", kMidImage, false, false, 3, whole, false, "unconfirmed"},
                          Case{"left whole", kAfterImage, true, true, 3, whole, true, "unconfirmed"},
                          Case{"left whole on a pty", kAfterImage, true, false, 3, whole, true, "unconfirmed"},
                          Case{"acknowledged", kAcknowledged, false, true, 3, whole, true, "unconfirmed"}}) {
        SCOPED_TRACE(c.name);
        CommandLine line;
        line.files.files["/w/b.qcx"] = fileOf(setup::CardType::SingleInput);
        CardOptions options = cardOf(CardModel::Z410, 11);
        // A card that stores the image takes long to write its flash; its ACK may be lost.
        options.flashResultDelay = platform::Millis{5000};
        // The ackLost cases add a DropAck fault, so the card stores the image but its
        // acknowledgement never reaches the program.
        if (c.ackLost) options.faults.push_back({cardsim::FaultKind::DropAck, 24});
        line.plug(options);
        // Set to false, the port cannot show that anything was thrown away, as on a pty.
        line.card->discardCounted = c.counted;
        std::optional<platform::Millis> imageWritten;
        std::optional<std::size_t> imageSize;
        bool pressed = false;
        const int poller = line.clock.addPoller([&] {
            // The image write is recognised as written output over 100 bytes before the card has
            // seen a close; its time and size are recorded once.
            if (!imageWritten && line.serial.written.size() > 100 && line.card->card.closes() == 0) {
                // The image is the only frame that long.
                imageWritten = line.clock.now();
                imageSize = line.serial.written.size();
            }
            // The close has started when more than the image has been written and the last written
            // byte is SYN.
            const bool closing = imageWritten && line.serial.written.size() > *imageSize &&
                                 line.serial.written.back() == link::kSyn;
            if (!pressed && imageWritten &&
                (c.after == kAcknowledged ? closing : line.clock.now() >= *imageWritten + c.after)) {
                pressed = true;
                interrupt(SIGINT);
            }
        });
        EXPECT_EQ(line.run({"send", "--port", kDevice, "/w/b.qcx"}), c.status) << line.errText();
        line.clock.removePoller(poller);
        ASSERT_TRUE(pressed);
        ASSERT_FALSE(line.err.empty());
        EXPECT_EQ(line.err.back(), c.said);
        EXPECT_EQ(line.card->card.receivedImage().has_value(), c.stored);
        // Bytes are thrown away exactly when the card ends up without the setup.
        EXPECT_EQ(line.card->discarded() > 0, !c.stored);
        // What the port holds after the card's acknowledgement is the close's.
        EXPECT_EQ(line.serial.discards, c.after == kAcknowledged ? 0 : 1);
        EXPECT_EQ(line.card->card.closes(), 1) << "the card did not hear the SYN whole";
        // The file path never reaches stdout, because the send did not finish.
        EXPECT_EQ(std::count(line.out.begin(), line.out.end(), "/w/b.qcx"), 0);
        ASSERT_EQ(line.journal.lines.size(), 1u);
        EXPECT_EQ(fakes::journalFields(line.journal.lines[0])[7], c.journalled);
    }
}

TEST(CommandLineTest, AJournalThatCannotBeWrittenStopsNoTransferAndIsSaidOnce) {
    CommandLine line;
    line.journal.fails = true;
    line.files.files["/w/b.qcx"] = fileOf(setup::CardType::SingleInput);
    line.plug(cardOf(CardModel::Z410, 11));
    // Two transfers in one run: the card's ids first, then the send.
    EXPECT_EQ(line.run({"send", "--keep-card-id", "--port", kDevice, "/w/b.qcx"}), 0) << line.errText();
    EXPECT_EQ(line.journal.appends, 2);
    EXPECT_EQ(std::count(line.err.begin(), line.err.end(),
                         "qrl-panelsmith: journal not written: /state/qrl-panelsmith/journal.log: Read-only file system"),
              1)
        << line.errText();
    // The send still succeeds: its path is on stdout and the status is 0.
    EXPECT_EQ(line.out.front(), "/w/b.qcx");
}

TEST(CommandLineTest, TheWindowsTransfersAreJournalledWithoutABox) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the journal cannot be written" : "the journal is written");
        Window window(cardOf(CardModel::Z410, 11));
        window.fixture.platform.journal.fails = fails;
        // Boxes raised before Get are skipped, so only those from the transfer itself are
        // compared.
        const std::size_t boxesBefore = window.fixture.platform.messageBox.texts().size();
        app::GetClicked(window.p());
        const std::vector<std::string> boxes = window.fixture.platform.messageBox.texts();
        // Whether or not the journal can be written, the only box is the retrieve message; a
        // journal failure raises no box in the window.
        EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end()),
                  std::vector<std::string>{app::text::kRetrieved});
        EXPECT_EQ(window.fixture.platform.journal.appends, 1);
        if (fails) continue;
        ASSERT_EQ(window.fixture.platform.journal.lines.size(), 1u);
        // A Get in the window saves no file, so the file field is "-" and the port is recorded as
        // COM1.
        EXPECT_EQ(fakes::journalFields(window.fixture.platform.journal.lines[0]),
                  (std::vector<std::string>{"get", "COM1", std::string(kDevice), "Z410QRL", "5A3431002A", "11", "-",
                                            "done", app::text::kRetrieved}));
    }
}

TEST(CommandLineTest, TheWindowsRestoreIsJournalledAsOne) {
    Window window(cardOf(CardModel::Z410, 11));
    window.fixture.platform.messageBox.answerNext(platform::MessageAnswer::Yes);
    app::cmdCommandButton_Click(window.p(), window::names::RestoreDefaultsButton.index);
    // The restore writes one line in the journal, not one for a question and another for the send.
    ASSERT_EQ(window.fixture.platform.journal.lines.size(), 1u);
    const std::vector<std::string> fields = fakes::journalFields(window.fixture.platform.journal.lines[0]);
    // Nine fields, the same shape as the command line's lines.
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0], "restore");
    EXPECT_EQ(fields[6], "-") << "the factory defaults come from no file";
    EXPECT_EQ(fields[7], "done");
}

TEST(CommandLineTest, PortsListsTheDevicesAndTheComPortsWithoutOpeningAny) {
    // A real folder is used because lookAtSystem makes the device list check real paths: a plain
    // file and a path that does not exist.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "panelsmith-ports-test";
    std::filesystem::create_directories(folder);
    const std::string plainFile = (folder / "not-a-tty").string();
    { std::ofstream(plainFile) << "x"; }
    const std::string gone = (folder / "ttyUSB9").string();
    CommandLine line;
    fakes::FakeSerialDeviceList devices;
    // With lookAtSystem set, each listed path is checked on the real file system, without being
    // opened.
    devices.lookAtSystem = true;
    line.devices = &devices;
    devices.listed = {
        {.path = gone, .description = "FT232R USB UART", .manufacturer = "FTDI", .serialNumber = "A1B2C3",
         .vendorId = 0x0403, .productId = 0x6001, .byIdLink = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0"},
        {.path = plainFile},
    };
    // COM2 is assigned to the plain file, so it shows up as assigned in the settings and not a
    // serial device.
    line.settings.values["Ports/COM2"] = plainFile;
    EXPECT_EQ(line.run({"ports"}), 0) << line.errText();
    // One line per device (path, by-id name, description with USB ids, serial number, status),
    // then one per Com port. Com 1 is the one the program chose, the first device's by-id link.
    EXPECT_EQ(line.out, (std::vector<std::string>{
                            gone + "  usb-FTDI_FT232R_A1B2C3-if00-port0  FT232R USB UART, FTDI, USB 0403:6001  serial "
                                   "A1B2C3  there is no such device; it may have been unplugged",
                            plainFile + "  -  -  serial -  this is not a serial device (not a character device)",
                            "Com 1: /dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0 (chosen by the program): there is no such device; it may have been "
                                               "unplugged",
                            "Com 2: " + plainFile + " (assigned in the settings): this is not a serial device (not a "
                                                    "character device)",
                        }));
    EXPECT_EQ(line.run({"ports", "--json"}), 0);
    ASSERT_EQ(line.out.size(), 1u);
    // The JSON form is one line, starting with the devices in the same order and fields.
    EXPECT_EQ(line.out[0].rfind(R"({"devices":[{"path":")" + gone + R"(","byId":"usb-FTDI_FT232R_A1B2C3-if00-port0",)", 0),
              0u)
        << line.out[0];
    EXPECT_NE(line.out[0].find(R"({"port":"COM2","device":")" + plainFile + R"(","assigned":true,)"), std::string::npos);
    EXPECT_TRUE(line.serial.opened.empty()) << "ports opens no device";
    // The real folder is removed so later runs start from nothing.
    std::filesystem::remove_all(folder);
}

// The share of the setup crossed, as the progress line says it ("45% (280 of 620
// bytes), 2.1 s left"), and the seconds left; nullopt for a line that tells none.
struct Share {
    int percent;
    double left;
};
// For "45% (280 of 620 bytes), 2.1 s left", the scan back from "% (" finds the start of "45", and
// ", " before " s left" marks the start of "2.1", giving {45, 2.1}. If the digits start the
// string, npos + 1 wraps to 0.
std::optional<Share> shareIn(const std::string& progress) {
    const std::size_t percent = progress.find("% (");
    const std::size_t left = progress.find(" s left");
    if (percent == std::string::npos || left == std::string::npos) return std::nullopt;
    const std::size_t digits = progress.find_last_not_of("0123456789", percent - 1) + 1;
    const std::size_t leftStart = progress.rfind(", ", left) + 2;
    return Share{std::stoi(progress.substr(digits, percent - digits)), std::stod(progress.substr(leftStart, left - leftStart))};
}

// On a local line and on a device server's a round trip away, whose line carries the
// image a while after the program wrote it.
TEST(CommandLineTest, ProgressLineTellsTheShareOfTheSetupCrossedAndWhatIsLeft) {
    // 150 ms each way puts the card a round trip away, so the image reaches the line later than
    // the program wrote it.
    constexpr std::chrono::milliseconds kNetworkDelay{150};
    for (const auto& [verb, delay] : {std::pair<std::string_view, std::chrono::milliseconds>{"get", {}},
                                      {"send", {}},
                                      {"get", kNetworkDelay},
                                      {"send", kNetworkDelay}}) {
        SCOPED_TRACE(std::string(verb) + ", " + std::to_string(delay.count()) + " ms each way");
        CommandLine line;
        line.files.files["/w/a.qcx"] = fileOf(setup::CardType::SingleInput);
        line.plug(cardOf(CardModel::Z410, 11));
        // The delay is set after plug, on the card's link, before the run starts.
        line.card->networkDelay = delay;
        std::vector<std::string> progress;
        const RunOutput output{{}, {}, [&](std::string_view text) { progress.emplace_back(text); }};
        const std::vector<std::string_view> args = {verb, "--port", kDevice, "/w/a.qcx"};
        EXPECT_EQ(run(parseArguments(args), {line.clock, line.clock, line.clock, line.settings, line.serial, line.files, line.devices},
                      output),
                  0);
        std::vector<Share> shares;
        for (const std::string& text : progress)
            if (const std::optional<Share> share = shareIn(text)) shares.push_back(*share);
        ASSERT_GE(shares.size(), 5u) << "the image takes seconds to cross at 1200 baud";
        // The percentage never falls and the seconds left never rise from one progress line to the
        // next.
        for (std::size_t n = 1; n < shares.size(); ++n) {
            EXPECT_GE(shares[n].percent, shares[n - 1].percent);
            EXPECT_LE(shares[n].left, shares[n - 1].left);
        }
        EXPECT_LT(shares.front().percent, 20);
        EXPECT_GT(shares.back().percent, 80);
        // A progress line never shows 100%: the last share stays at 99 or less until the card has
        // the setup.
        EXPECT_LE(shares.back().percent, 99) << "never all before the card has it";
    }
}

TEST(CommandLineTest, QuietSaysOnlyFailuresAndVerboseEachStageWithItsTime) {
    struct Row {
        std::string name;
        std::vector<std::string_view> args;
        bool cardAnswers;
        std::vector<std::string> said;  // the lines, the time of a stage left out
    };
    const std::string device(kDevice);
    const std::vector<Row> rows = {
        {"quiet get", {"get", "-q", "--port", kDevice, "/w/a.qcx"}, true, {}},
        {"quiet, no card", {"get", "-q", "--port", kDevice, "/w/a.qcx"}, false,
         {"qrl-panelsmith: " + device + ": " + oneLine(app::text::kNotAnOmbrixCard)}},
        {"verbose get",
         {"get", "-v", "--port", kDevice, "/w/a.qcx"},
         true,
         {device + ": connection opened on " + device + " at 9600 baud", device + ": the card names itself Z410QRL",
          device + ": its serial number is 5A3431002A", device + ": the setup is coming in",
          device + ": the setup has come in", device + ": connection closed",
          "qrl-panelsmith: QRL card configuration retrieved."}},
        {"verbose send",
         {"send", "--verbose", "--port", kDevice, "/w/a.qcx"},
         true,
         {device + ": connection opened on " + device + " at 9600 baud", device + ": the card names itself Z410QRL",
          device + ": its serial number is 5A3431002A", device + ": the card accepts the setup (version 11)",
          device + ": the setup is going out", device + ": the card has the setup", device + ": connection closed",
          "qrl-panelsmith: QRL card configuration sent."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandLine line;
        line.files.files["/w/a.qcx"] = fileOf(setup::CardType::SingleInput);
        if (row.cardAnswers) line.plug(cardOf(CardModel::Z410, 11));
        line.run(row.args);
        std::vector<std::string> said;
        for (const std::string& shown : line.err) {
            // "qrl-panelsmith: 1.2 s DEVICE: STAGE"
            const std::size_t seconds = shown.find(" s " + device + ": ");
            // "qrl-panelsmith: 1.2 s /dev/ttyUSB7: STAGE" is cut just after " s ", leaving
            // "/dev/ttyUSB7: STAGE"; lines without a time are kept whole.
            said.push_back(seconds == std::string::npos ? shown : shown.substr(seconds + 3));
        }
        EXPECT_EQ(said, row.said) << line.errText();
    }
}

TEST(CommandLineTest, ATextTheCardCannotShowNamesItsFileAndSettingAndStopsTheCommand) {
    // Byte 309 of the dual-input image is the Card ID's first letter, a byte of its own
    // (the single-input format packs its texts so that no control code fits).
    constexpr std::size_t kCardIdByte = 309;
    Bytes image = imageOf(setup::CardType::DualInput);
    // 0x07 is a control code, which the card cannot show in a text.
    image[kCardIdByte] = 0x07;
    const Bytes bell = files::encodeConfigFile(setup::CardType::DualInput, image);
    const std::string said = "qrl-panelsmith: /w/bell.qcx: Card ID (Input A): " + std::string(app::text::kInvalidCharacter);
    // show, diff and send must each refuse the file with the same single line: the file, the
    // setting and the reason.
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"show", "/w/bell.qcx"}, {"diff", "/w/plain.qcx", "/w/bell.qcx"},
          {"send", "--port", kDevice, "/w/bell.qcx"}}) {
        SCOPED_TRACE(args[0]);
        CommandLine line;
        line.files.files["/w/bell.qcx"] = bell;
        line.files.files["/w/plain.qcx"] = fileOf(setup::CardType::DualInput);
        line.plug(cardOf(CardModel::Z411, 3));
        EXPECT_EQ(line.run(args), 2) << line.errText();
        EXPECT_EQ(line.err, std::vector<std::string>{said});
        EXPECT_TRUE(line.out.empty());
        // The send stops before anything reaches the card.
        EXPECT_FALSE(line.card->card.receivedImage()) << "nothing is sent";
    }
}

TEST(CommandLineTest, AFileTheWindowRefusesIsNamedOnItsLine) {
    CommandLine line;
    // A text file, which is not a configuration file.
    line.files.files["/w/notes.txt"] = {'a', '\n'};
    line.files.files["/w/plain.qcx"] = fileOf(setup::CardType::SingleInput);
    EXPECT_EQ(line.run({"diff", "/w/plain.qcx", "/w/notes.txt"}), 2);
    // The window's load-failed text, prefixed with the file and followed by the reason in
    // brackets.
    EXPECT_EQ(line.err, std::vector<std::string>{"qrl-panelsmith: /w/notes.txt: " + std::string(app::text::kLoadFailed) +
                                                 " (it is not a QRL configuration file)"});
}

TEST(CommandLineTest, PortsShowsAComPortOnADeviceServerWithoutAskingIt) {
    CommandLine line;
    // No devices are listed, so the output ends with the Com port lines.
    fakes::FakeSerialDeviceList devices;
    line.devices = &devices;
    line.settings.values["Ports/COM2"] = "rfc2217://rack3:4001";
    EXPECT_EQ(line.run({"ports"}), 0) << line.errText();
    ASSERT_FALSE(line.out.empty());
    // A device server's port is reported as not checked, since it is never contacted.
    EXPECT_EQ(line.out.back(), "Com 2: rfc2217://rack3:4001 (assigned in the settings): a device server's port; not "
                               "checked (nothing is opened to list it)");
    EXPECT_TRUE(line.serial.opened.empty());
}

}  // namespace
}  // namespace panelsmith::cli
