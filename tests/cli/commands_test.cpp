// The commands on the platform fakes against the simulated card: each does what the
// window's commands do, says it in the boxes' words, ends with its status, and leaves
// the operator's settings alone.

#include "cli/commands.h"

#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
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

namespace panelsmith::cli {
namespace {

using cardsim::CardModel;
using cardsim::CardOptions;
using cardsim::testing::Break;
using cardsim::testing::CardOnFakePort;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kDevice = "/dev/ttyUSB7";

setup::CardType typeOf(CardModel model) {
    return model == CardModel::Z411 ? setup::CardType::DualInput : setup::CardType::SingleInput;
}

Bytes windowDefaults(CardModel model, int version);

/// A card of `model` answering `version`, serving the window's defaults as that
/// version holds them.
CardOptions cardOf(CardModel model, int version, bool servesImage = true) {
    CardOptions options;
    options.model = model;
    options.setupVersion = version;
    if (servesImage) options.image = windowDefaults(model, version);
    return options;
}

/// The command line on the fakes: the operator's settings, files and the card.
struct CommandLine {
    fakes::VirtualClock clock;
    fakes::FakeSerialPort serial{clock};
    fakes::MemorySettings settings;
    fakes::MemoryFileStore files;
    /// The machine's devices, where a test lists them.
    fakes::FakeSerialDeviceList* devices = nullptr;
    std::unique_ptr<CardOnFakePort> card;
    std::vector<std::string> out;
    std::vector<std::string> err;

    void plug(CardOptions options, cardsim::testing::Line how = cardsim::testing::Line::Paced) {
        card = std::make_unique<CardOnFakePort>(serial, clock, std::move(options), how);
    }

    int run(std::vector<std::string_view> args) {
        out.clear();
        err.clear();
        const RunOutput output{[this](std::string_view line) { out.emplace_back(line); },
                               [this](std::string_view line) { err.emplace_back(line); }, {}};
        const auto before = settings.values;
        const int status =
            cli::run(parseArguments(args), {clock, clock, clock, settings, serial, files, devices}, output);
        EXPECT_EQ(settings.values, before) << "the run wrote to the operator's settings";
        EXPECT_FALSE(serial.isOpen()) << "the run left the port open";
        for (const std::string& opened : serial.opened) EXPECT_EQ(opened, kDevice) << "the run opened another device";
        return status;
    }
    bool said(std::string_view text) const {
        const std::string line = "qrl-panelsmith: " + oneLine(text);
        for (const std::string& shown : err)
            if (shown == line) return true;
        return false;
    }
    std::string errText() const {
        std::string all;
        for (const std::string& line : err) all += line + "\n";
        return all;
    }
};

/// The window doing the same on the same card: the reference for every byte.
struct Window {
    fakes::ProgramFixture fixture;
    std::unique_ptr<CardOnFakePort> card;

    explicit Window(CardOptions options, setup::CardType stored = setup::CardType::SingleInput) {
        fixture.platform.settings.write(platform::kPortsGroup, "COM1", kDevice);
        fixture.platform.settings.write(platform::kFileGroup, "CardType", std::to_string(static_cast<int>(stored)));
        fixture.start();
        card = std::make_unique<CardOnFakePort>(fixture.platform.serial, fixture.platform.clock, std::move(options));
    }
    app::Program& p() { return fixture.p(); }
    Bytes file(const std::string& path) { return fixture.platform.files.files.at(path); }
};

/// The factory defaults as the window's restore sends them to a card of `model` that
/// takes `version`.
Bytes windowDefaults(CardModel model, int version) {
    Window window(cardOf(model, version, false), typeOf(model));
    window.fixture.platform.messageBox.answerNext(platform::MessageAnswer::Yes);
    app::cmdCommandButton_Click(window.p(), window::names::RestoreDefaultsButton.index);
    return window.card->card.receivedImage().value_or(Bytes{});
}

/// The factory defaults of `cardType` with a setting of the operator's, so that sending
/// the defaults instead would show.
Bytes editedDefaults(setup::CardType cardType) {
    fakes::ProgramFixture fixture;
    fixture.p().state.buildNewestVersions();
    fixture.showDefaults(cardType);
    fixture.form().sld(window::names::VideoInvalidDuration).setValue(25);
    EXPECT_EQ(app::CopyGUIToTS(fixture.p()), setup::ImageResult::Ok);
    return fixture.p().state.transSetup;
}

struct Transfer {
    CardModel model;
    int version;
};

const Transfer kTransfers[] = {
    {CardModel::Z410, 11}, {CardModel::Z410, 10}, {CardModel::Z411, 3}, {CardModel::Z411, 2}};

std::string nameOf(const Transfer& transfer) {
    return std::string(transfer.model == CardModel::Z410 ? "Z410" : "Z411") + " version " +
           std::to_string(transfer.version);
}

TEST(CommandLineTest, GetSavesTheFileTheWindowSavesAfterGetAndSaveAs) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(nameOf(transfer));
        Window window(cardOf(transfer.model, transfer.version));
        app::GetClicked(window.p());
        window.fixture.platform.fileDialogs.nextSave = "/w/card.qcx";
        app::SaveFileToDisk(window.p());

        CommandLine line;
        line.plug(cardOf(transfer.model, transfer.version));
        EXPECT_EQ(line.run({"get", "--port", kDevice, "/w/card.qcx"}), 0) << line.errText();
        ASSERT_TRUE(line.files.files.contains("/w/card.qcx"));
        EXPECT_EQ(line.files.files.at("/w/card.qcx"), window.file("/w/card.qcx"));
        EXPECT_EQ(line.out, std::vector<std::string>{"/w/card.qcx"});
        EXPECT_TRUE(line.said(app::text::kRetrieved)) << line.errText();
    }
}

TEST(CommandLineTest, SendDeliversWhatTheWindowSendsAfterOpen) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(nameOf(transfer));
        const setup::CardType cardType =
            transfer.model == CardModel::Z410 ? setup::CardType::SingleInput : setup::CardType::DualInput;
        const Bytes file = files::encodeConfigFile(cardType, editedDefaults(cardType));

        Window window(cardOf(transfer.model, transfer.version));
        window.fixture.platform.files.files["/w/rack.qcx"] = file;
        window.fixture.platform.fileDialogs.nextOpen = "/w/rack.qcx";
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
        ASSERT_TRUE(line.card->card.receivedImage());
        EXPECT_EQ(*line.card->card.receivedImage(), *window.card->card.receivedImage());
        EXPECT_TRUE(line.out.empty());
    }
}

TEST(CommandLineTest, RestoreSendsTheDefaultsOfTheTypeTheCardNames) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(nameOf(transfer));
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
        line.settings.values["File/CardType"] = std::to_string(static_cast<int>(other));
        line.plug(cardOf(transfer.model, transfer.version));
        EXPECT_EQ(line.run({"restore", "--port", kDevice}), 0) << line.errText();
        ASSERT_TRUE(line.card->card.receivedImage());
        EXPECT_EQ(*line.card->card.receivedImage(), *window.card->card.receivedImage());
        EXPECT_FALSE(line.said(app::text::kRestoreQuestion)) << "the command is the answer";
    }
}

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
        EXPECT_FALSE(line.serial.opened.empty());
    }
}

// A machine whose one serial port carries the kernel's console, beside one with no UART
// behind it: a run without a port of its own opens neither and says why.
TEST(CommandLineTest, ARunOpensNoDeviceTheSystemLeftAside) {
    CommandLine line;
    fakes::FakeSerialDeviceList devices;
    devices.listed = {{.path = "/dev/ttyS0", .uartType = 4, .console = true}, {.path = "/dev/ttyS1", .uartType = 0}};
    line.devices = &devices;
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"get", "/w/a.qcx"}, {"restore", "--port", "COM2"}}) {
        line.serial.attempted.clear();
        EXPECT_EQ(line.run(args), 1);
        EXPECT_TRUE(line.serial.attempted.empty()) << line.serial.attempted.front();
        EXPECT_NE(line.errText().find("Com 1: no serial device was found"), std::string::npos) << line.errText();
    }
}

TEST(CommandLineTest, EachFailureEndsWithItsStatusAndLeavesTheFileAlone) {
    const Bytes old = {'o', 'l', 'd'};
    struct Row {
        std::string name;
        std::function<void(CommandLine&)> setUp;
        std::vector<std::string_view> args;
        int status;
        std::string said;
    };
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
             line.files.files["/w/b.qcx"] = dualFile;
         },
         {"send", "--port", kDevice, "/w/b.qcx"},
         1,
         app::text::kNotSentZ411Only},
        {"the card fails to write its flash",
         [&](CommandLine& line) {
             CardOptions options = cardOf(CardModel::Z410, 11);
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
         std::string(app::text::kCorruptFile) + "/w/missing.qcx"},
        {"a damaged file",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z410, 11));
             line.files.files["/w/b.qcx"] = {'Q', 'C', 'F', 0, 1};
         },
         {"send", "--port", kDevice, "/w/b.qcx"},
         2,
         std::string(app::text::kCorruptFile) + "/w/b.qcx"},
        {"a file that cannot be written",
         [](CommandLine& line) {
             line.plug(cardOf(CardModel::Z410, 11));
             line.files.failWrites = true;
         },
         {"get", "--port", kDevice, "/w/a.qcx"},
         2,
         app::text::kSaveFailed},
        {"a usage error", [](CommandLine&) {}, {"get", "--port", kDevice}, 2, "get: FILE is missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandLine line;
        line.files.files["/w/a.qcx"] = old;
        row.setUp(line);
        EXPECT_EQ(line.run(row.args), row.status) << line.errText();
        EXPECT_NE(line.errText().find(oneLine(row.said)), std::string::npos) << line.errText();
        EXPECT_EQ(line.files.files.at("/w/a.qcx"), old);
        EXPECT_TRUE(line.out.empty());
    }
}

TEST(CommandLineTest, GetGivesANameWithoutExtensionTheFilesAsSaveAsDoes) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
    EXPECT_EQ(line.run({"get", "--port", kDevice, "/w/rack.2/card"}), 0) << line.errText();
    EXPECT_TRUE(line.files.files.contains("/w/rack.2/card.qcx"));
    EXPECT_EQ(line.out, std::vector<std::string>{"/w/rack.2/card.qcx"});
}

TEST(CommandLineTest, GetIntoAFolderTouchesNoCard) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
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
    for (const Case& c : {Case{SIGINT, 130, "qrl-panelsmith: interrupted; the connection to the card was closed"},
                          Case{SIGTERM, 143, "qrl-panelsmith: terminated; the connection to the card was closed"},
                          Case{SIGHUP, 129, "qrl-panelsmith: hung up; the connection to the card was closed"}}) {
        for (const std::string_view verb : {"get", "restore"}) {
            SCOPED_TRACE(std::string(verb) + " " + c.said);
            CommandLine line;
            line.plug(cardOf(CardModel::Z411, 3));
            bool pressed = false;
            const int poller = line.clock.addPoller([&] {
                if (!pressed && line.card->crossed() > 150) {
                    pressed = true;
                    interrupt(c.signal);
                }
            });
            std::vector<std::string_view> args = {verb, "--port", kDevice};
            if (verb == "get") args.push_back("/w/a.qcx");
            EXPECT_EQ(line.run(args), c.status) << line.errText();
            line.clock.removePoller(poller);
            EXPECT_TRUE(pressed);
            EXPECT_FALSE(line.files.files.contains("/w/a.qcx"));
            ASSERT_FALSE(line.err.empty());
            EXPECT_EQ(line.err.back(), c.said);
            EXPECT_FALSE(line.card->card.receivedImage());
            EXPECT_EQ(line.card->card.closes(), 1) << "the card did not hear the SYN whole";
            EXPECT_FALSE(line.serial.isOpen());
        }
    }
}

TEST(CommandLineTest, InterruptBeforeTheRunStopsItAtOnceAndIsSpent) {
    CommandLine line;
    line.plug(cardOf(CardModel::Z410, 11));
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
    const RunOutput output{{}, [&](std::string_view text) { stream.emplace_back(text); },
                           [&](std::string_view text) { stream.push_back("progress:" + std::string(text)); }};
    const std::vector<std::string_view> args = {"get", "--port", kDevice, "/w/a.qcx"};
    EXPECT_EQ(run(parseArguments(args), {line.clock, line.clock, line.clock, line.settings, line.serial, line.files},
                  output),
              0);
    ASSERT_GE(stream.size(), 3u);
    EXPECT_EQ(stream.front().rfind("progress:Retrieving card configuration... 0.", 0), 0u) << stream.front();
    EXPECT_EQ(stream.back(), "qrl-panelsmith: QRL card configuration retrieved.");
    EXPECT_EQ(stream[stream.size() - 2], "progress:") << "the line is cleared before the message";
    EXPECT_GT(stream.size(), 30u) << "the line is drawn again while the image crosses";
}

TEST(CommandLineTest, HelpAndVersionNeedNoPlatform) {
    std::vector<std::string> out;
    const RunOutput output{[&](std::string_view text) { out.emplace_back(text); }, {}, {}};
    EXPECT_EQ(answer(parseArguments(std::vector<std::string_view>{"--version"}), output), 0);
    EXPECT_EQ(out, std::vector<std::string>{versionText().substr(0, versionText().size() - 1)});
    out.clear();
    EXPECT_EQ(answer(parseArguments(std::vector<std::string_view>{"send", "--help"}), output), 0);
    EXPECT_EQ(out.front(), "usage: qrl-panelsmith send [--port DEVICE] FILE");
}

}  // namespace
}  // namespace panelsmith::cli
