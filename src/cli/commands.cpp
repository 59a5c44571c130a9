#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <system_error>

#include "app/application.h"
#include "app/file_commands.h"
#include "app/link_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/texts.h"
#include "app/unattended.h"
#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/events.h"
#include "app/journal.h"
#include "app/port_texts.h"
#include "cli/console.h"
#include "cli/ports.h"
#include "cli/progress.h"
#include "cli/records.h"
#include "cli/run_settings.h"
#include "files/config_file.h"
#include "files/qrl_file.h"
#include "platform/platform.h"
#include "platform/port_devices.h"
#include "window/accessibility.h"
#include "window/control_names.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/settings_text.h"

namespace panelsmith::cli {

namespace {

constexpr int kTenthsPerSecond = 10;
/// How often a verbose run looks for the dialogue's next stage: its times are this
/// close to the truth.
constexpr platform::Millis kStagePollInterval{20};

/// The signal that stopped the run; 0 while none has.
volatile std::sig_atomic_t g_interrupted = 0;

/// What a run stopped by a signal says, and its status.
struct Stop {
    int signal;
    ExitStatus status;
    std::string_view word;
};
constexpr std::array kStops = {Stop{SIGINT, ExitStatus::Interrupted, "interrupted"},
                               Stop{SIGTERM, ExitStatus::Terminated, "terminated"},
                               Stop{SIGHUP, ExitStatus::HungUp, "hung up"}};

/// What a send stopped on its way says of the card's setup.
constexpr std::string_view kLeftWhole = "the setup had left for the card whole, and the card may have taken it";
constexpr std::string_view kCutShort = "the setup was cut short on the line, and the card keeps its own";

// A run has no window to ask the operator anything in: every dialog is cancelled.
class NoDialogs final : public platform::FileDialogs, public platform::ColourDialog, public platform::ProgramLauncher {
public:
    std::optional<std::string> openFile(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const std::string&, const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
    std::uint32_t choose(std::uint32_t seed) override { return seed; }
    bool startSystemInformation() override { return false; }
};

int statusOf(ExitStatus value) { return static_cast<int>(value); }

// A time as the run's lines say it: "12.3 s".
std::string secondsText(platform::Millis time) {
    const long long tenths = time.count() / (1000 / kTenthsPerSecond);
    return std::to_string(tenths / kTenthsPerSecond) + "." + std::to_string(tenths % kTenthsPerSecond) + " s";
}

// The journal of a run: a line it cannot write is said once on stderr, and the
// transfer goes on.
class RunJournal final : public platform::Journal {
public:
    RunJournal(platform::Journal* journal, std::function<void(std::string_view)> say)
        : m_journal(journal), m_say(std::move(say)) {}
    bool append(std::string_view entry) override {
        if (m_journal == nullptr) return true;
        if (m_journal->append(entry)) return true;
        if (!m_said && m_say) m_say("qrl-panelsmith: " + m_journal->lastError());
        m_said = true;
        return false;
    }
    const std::string& lastError() const override {
        static const std::string none;
        return m_journal == nullptr ? none : m_journal->lastError();
    }

private:
    platform::Journal* m_journal;
    std::function<void(std::string_view)> m_say;
    bool m_said = false;
};

// The machine's devices as a run's link sees them: none listed (the run maps both Com
// ports to its own device), its device looked at as the machine's list looks (off the
// run's thread where the list does so).
class RunDeviceLooks final : public platform::SerialDeviceList {
public:
    explicit RunDeviceLooks(platform::SerialDeviceList& machine) : m_machine(machine) {}
    std::vector<platform::SerialDevice> devices() override { return {}; }
    bool mayOpen(const std::string& device) override { return m_machine.mayOpen(device); }
    std::vector<platform::PortFault> look(std::span<const std::string> devices) override {
        return m_machine.look(devices);
    }

private:
    platform::SerialDeviceList& m_machine;
};

// The Card ID texts a card keeps as its own when a setup is cloned onto it.
constexpr std::array kCardIdTexts = {window::names::CardId, window::names::InputBCardId};

std::string cardTypeName(setup::CardType cardType) {
    return app::modelNameText(cardType == setup::CardType::DualInput ? app::kZ411Name : app::kZ410Name);
}

/// One command on the program without its window.
class CommandRun {
public:
    CommandRun(RunPlatform platform, const RunOutput& output, const Invocation& invocation)
        : m_output(output),
          m_quiet(invocation.quiet),
          m_verbose(invocation.verbose),
          m_settings(platform.operatorSettings),
          m_console([this](std::string_view line) { message(line); }),
          m_looks(platform.devices != nullptr ? std::make_unique<RunDeviceLooks>(*platform.devices) : nullptr),
          m_services{m_console,  platform.timers, platform.clock,   platform.events, m_settings,
                     m_dialogs,  m_dialogs,       m_dialogs,        platform.serial, platform.files,
                     // The run maps both Com ports to its own device (usePort): the
                     // link lists none of the machine's, and looks at that device alone.
                     m_looks.get()},
          m_application(m_services),
          m_program(m_application.program()),
          m_devices(platform.devices),
          m_files(platform.files),
          m_clock(platform.clock),
          m_journal(platform.journal, [this](std::string_view line) { message(line); }) {
        m_services.journal = &m_journal;
        m_console.setQuiet(m_quiet);
        m_console.setFailureWords([this](const std::string& text) { return failureWords(text); });
        app::startUnattended(m_program);
        m_started = m_clock.now();
        m_watch = platform.timers.create(m_verbose ? kStagePollInterval : kInterruptPollInterval, [this] { watch(); });
        m_watch->setEnabled(true);
    }
    ~CommandRun() {
        // Whatever way the run ended, a held line is not lost.
        app::releaseHeldJournal(m_program);
        m_watch->setEnabled(false);
        clearProgress();
    }
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    /// The device the run uses, from --port or the settings; every port stands for it.
    void usePort(const std::optional<std::string>& port) {
        const int comPort = runComPort(m_settings, port);
        // The journal names the port as the operator gave it, or the Com port chosen.
        m_program.state.journalPort = port ? *port : "COM" + std::to_string(comPort);
        // The run's device is chosen as the window's menu chooses, without opening any:
        // the run opens its own device alone. A device named as it stands needs no look
        // at the machine's others.
        if (m_devices == nullptr || namesDevice(port)) {
            m_device = runDevice(m_settings, port);
        } else {
            platform::SerialDeviceList& devices = *m_devices;
            m_device = runDevice(m_settings, port, devices.devices(),
                                 [&devices](const std::string& device) { return devices.mayOpen(device); });
        }
        m_settings.usePort(m_device, comPort);
        // A Com port is named with the device it stands for; a device as given.
        m_place = m_program.state.journalPort == m_device ? m_device : m_program.state.journalPort + " (" + m_device + ")";
    }

    int get(std::string file) {
        std::error_code error;
        if (std::filesystem::is_directory(file, error)) {
            message("qrl-panelsmith: cannot save to " + file + ": it is a folder");
            return statusOf(ExitStatus::Refused);
        }
        // As the Save As dialog does, a name typed without an extension gets the
        // configuration file's.
        const std::size_t slash = file.find_last_of('/');
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        if (file.find('.', nameStart) == std::string::npos) file += std::string(".") + app::text::kConfigFileSuffix;
        // The folder is looked at before the card is asked: a setup retrieved that
        // cannot be kept is a transfer lost.
        if (const std::string why = m_files.whyUnwritable(file); !why.empty()) {
            message("qrl-panelsmith: cannot save to " + file + ": " + why);
            return statusOf(ExitStatus::Refused);
        }
        m_program.state.journalFile = file;
        // The journal's line waits for the save: it says what became of the file, not
        // only of the transfer.
        m_program.state.holdJournal = true;
        app::GetClicked(m_program);
        if (interrupted()) {
            app::releaseHeldJournal(m_program, app::JournalOutcome::Stopped);
            return interruptedStatus();
        }
        if (!m_console.succeeded()) {
            app::releaseHeldJournal(m_program);
            printCard();
            return failedTransfer();
        }
        m_console.clear();
        // As Save As does, shortening notice included; an existing file stays as it was
        // when the save fails.
        m_file = file;
        const bool saved = app::SaveConfigurationFile(m_program, file);
        m_file.clear();
        if (!saved) {
            // The window's words first, then what the system said of the write.
            const std::string why = m_files.writeFailure();
            const std::string cannot = why.empty() ? std::string() : "cannot write " + file + ": " + why;
            app::releaseHeldJournal(m_program, app::JournalOutcome::Failed, cannot);
            if (!cannot.empty()) message("qrl-panelsmith: " + cannot);
            return statusOf(ExitStatus::Refused);
        }
        app::releaseHeldJournal(m_program);
        out(file);
        printCard();
        return statusOf(ExitStatus::Done);
    }

    int send(const std::string& file, bool verify, bool keepCardId) {
        if (!open(file)) return openFailure();
        m_program.state.journalFile = file;
        if (keepCardId) {
            // The card's own texts first; then the file again, with them in place.
            readBack();
            if (interrupted()) return interruptedStatus();
            if (!m_console.succeeded()) {
                printCard();
                return failedTransfer();
            }
            std::vector<std::pair<window::ControlId, std::string>> kept;
            for (window::ControlId id : kCardIdTexts)
                if (m_program.form.has(id)) kept.emplace_back(id, m_program.form.txt(id).text());
            if (!open(file)) return openFailure();
            for (const auto& [id, text] : kept) m_program.form.txt(id).setText(text);
        }
        // A verified send is one outcome: the send's line waits for the comparison.
        m_program.state.holdJournal = verify;
        app::SendConfiguration(m_program);
        const int status = transferStatus();
        if (status == statusOf(ExitStatus::Done)) out(file);
        printCard();
        if (status != statusOf(ExitStatus::Done) || !verify) {
            app::releaseHeldJournal(m_program);
            return status;
        }
        return verifySend();
    }

    int restore() {
        app::sendCardDefaults(m_program);
        const int status = transferStatus();
        printCard();
        return status;
    }

    int show(const std::string& file, bool json) {
        if (!open(file)) return openFailure();
        const std::vector<window::SettingText> settings = collectSettings();
        if (json) {
            const app::Bytes& image = m_program.state.transSetup;
            out(settingsJson(cardTypeName(shownCardType()), image.size() > 1 ? image[1] : -1, settings));
        } else {
            for (const std::string& line : settingLines(settings)) out(line);
        }
        return statusOf(ExitStatus::Done);
    }

    /// diff: 0 none differ, 1 some do, 2 for trouble (a failed retrieve included).
    int diff(const Invocation& invocation) {
        constexpr int kTrouble = static_cast<int>(ExitStatus::Refused);
        struct Side {
            std::string name;
            setup::CardType cardType = setup::CardType::None;
            std::vector<window::SettingText> settings;
        };
        std::array<Side, 2> sides;
        const std::array<std::string, 2> given = {invocation.file, invocation.otherFile};
        // The card first, as it is the side that can fail for reasons of its own.
        std::array<std::size_t, 2> order = {0, 1};
        if (given[1] == kCardSide) order = {1, 0};
        for (std::size_t n : order) {
            if (given[n] == kCardSide) {
                sides[n].name = "the card on " + m_device;
                readBack();
                if (interrupted()) return interruptedStatus();
                if (!m_console.succeeded()) return kTrouble;
                m_console.clear();
            } else {
                sides[n].name = given[n];
                if (!open(given[n])) return kTrouble;
            }
            sides[n].cardType = shownCardType();
            sides[n].settings = collectSettings();
        }
        if (sides[0].cardType != sides[1].cardType) {
            message("qrl-panelsmith: " + sides[0].name + " is a " + cardTypeName(sides[0].cardType) +
                    " configuration and " + sides[1].name + " a " + cardTypeName(sides[1].cardType) +
                    " one: diff compares configurations of one card type");
            return kTrouble;
        }
        const std::vector<Difference> found = differences(sides[0].settings, sides[1].settings);
        if (invocation.json) {
            out(differencesJson(cardTypeName(sides[0].cardType), found));
        } else {
            for (const Difference& difference : found) out(differenceLine(difference));
        }
        return found.empty() ? statusOf(ExitStatus::Done) : statusOf(ExitStatus::CardFailed);
    }

private:
    void out(std::string_view line) {
        if (m_output.out) m_output.out(line);
    }

    /// File > Open of `file`, the boxes cleared after it; false when it was refused.
    bool open(const std::string& file) {
        // A file that is not there is said so, not taken for a damaged one, and one the
        // system would not let be read (a folder, no permission, a name too long) is said
        // in the system's words, where the window calls it corrupt.
        const platform::ReadResult read = m_files.readAll(file, files::kMaxConfigFileBytes);
        if (read.status == platform::ReadStatus::NotFound) {
            message("qrl-panelsmith: cannot open " + file + ": no such file");
            return false;
        }
        if (read.status == platform::ReadStatus::Failed && !read.why.empty()) {
            message("qrl-panelsmith: cannot open " + file + ": " + read.why);
            return false;
        }
        m_file = file;
        const bool opened = app::OpenConfigurationFile(m_program, file);
        m_file.clear();
        // A text that lost characters the card cannot show is no longer the file's
        // setup: nothing is shown, compared or sent from it.
        if (!opened || m_console.failure() != ExitStatus::Done) return false;
        m_console.clear();
        return true;
    }

    int openFailure() const {
        const ExitStatus refused = m_console.failure();
        return statusOf(refused == ExitStatus::Done ? ExitStatus::Refused : refused);
    }

    setup::CardType shownCardType() const { return window::shownLayoutCardType(m_program.form); }

    /// What the card said of itself in the last transfer, on a line of its own: nothing
    /// when it never named itself.
    void printCard() {
        const link::CardIdentity& card = m_program.link.session.transfer.card;
        const std::string model = app::modelNameText(card.modelName);
        if (model.empty()) return;
        const std::string serial = app::serialNumberText(card.serialNumber);
        out("card " + oneLineField(model) + " serial " + (serial.empty() ? "-" : serial) + " version " +
            (card.setupVersion ? std::to_string(*card.setupVersion) : "-"));
    }

    /// Every setting the window shows, both inputs of the dual-input card: the common
    /// settings and input A's, then input B's.
    std::vector<window::SettingText> collectSettings() {
        window::Form& form = m_program.form;
        const std::vector<int>& frames = m_program.state.lookupTables.framesTable;
        if (shownCardType() != setup::CardType::DualInput) return window::shownSettings(form, frames);
        app::cmdCommandButton_Click(m_program, window::names::InputAButton.index);
        std::vector<window::SettingText> settings = window::shownSettings(form, frames);
        app::cmdCommandButton_Click(m_program, window::names::InputBButton.index);
        for (window::SettingText& setting : window::shownSettings(form, frames))
            if (!window::commonToBothInputs(form, setting.control.kind, setting.control.index))
                settings.push_back(std::move(setting));
        app::cmdCommandButton_Click(m_program, window::names::InputAButton.index);
        std::stable_sort(settings.begin(), settings.end(),
                         [](const window::SettingText& a, const window::SettingText& b) { return a.page < b.page; });
        return settings;
    }

    /// After a send: the card's setup retrieved and compared, setting by setting, with
    /// the image that was delivered.
    int verifySend() {
        const app::Bytes sent = m_program.link.session.transfer.imageDelivered;
        const setup::CardType cardType = shownCardType();
        if (app::showImageAs(m_program, cardType, sent) != setup::ImageResult::Ok) {
            app::releaseHeldJournal(m_program, std::nullopt, "not verified: the sent setup could not be shown");
            return failedTransfer();
        }
        const std::vector<window::SettingText> expected = collectSettings();
        m_console.clear();
        readBack();
        if (interrupted()) {
            app::releaseHeldJournal(m_program);
            return interruptedStatus();
        }
        if (!m_console.succeeded()) {
            app::releaseHeldJournal(m_program, std::nullopt, "not verified: the card's setup could not be read back");
            return failedTransfer();
        }
        const std::vector<Difference> found = differences(expected, collectSettings());
        if (found.empty()) {
            app::releaseHeldJournal(m_program, app::JournalOutcome::Verified);
            notice("qrl-panelsmith: " + m_place + ": verified: the card holds every setting as sent.");
            return statusOf(ExitStatus::Done);
        }
        const std::string differ = std::to_string(found.size()) + (found.size() == 1 ? " setting differs" : " settings differ");
        app::releaseHeldJournal(m_program, app::JournalOutcome::Failed, "verify failed: " + differ + " on the card");
        message("qrl-panelsmith: " + m_place + ": verify failed: " + differ + " on the card (sent -> on the card):");
        for (const Difference& difference : found) message("qrl-panelsmith:   " + differenceLine(difference));
        return statusOf(ExitStatus::CardFailed);
    }

    /// Retrieves the card's setup only to read it (diff, verify, the Card IDs kept): the
    /// journal says so, and names no file.
    void readBack() {
        m_program.state.journalKind = app::JournalKind::ReadBack;
        app::GetClicked(m_program);
        m_program.state.journalKind = app::JournalKind::AsTransferred;
    }

    int transferStatus() {
        if (interrupted()) return interruptedStatus();
        return m_console.succeeded() ? statusOf(ExitStatus::Done) : failedTransfer();
    }

    int failedTransfer() const {
        const ExitStatus failure = m_console.failure();
        // A transfer that ended without a word failed on the line.
        return statusOf(failure == ExitStatus::Done ? ExitStatus::CardFailed : failure);
    }

    bool interrupted() const { return m_stopped || g_interrupted != 0; }

    int interruptedStatus() {
        const int signal = m_stoppedBy != 0 ? m_stoppedBy : static_cast<int>(g_interrupted);
        const auto* stop = std::ranges::find(kStops, signal, &Stop::signal);
        if (stop == kStops.end()) stop = kStops.begin();
        const link::StoppedImage image = m_program.link.session.transfer.stoppedImage;
        const std::string_view what = image == link::StoppedImage::MayBeTaken ? kLeftWhole
                                      : image == link::StoppedImage::Cut      ? kCutShort
                                                                              : std::string_view{};
        // A stop while the port was still being opened (a device server's name being
        // looked up, its connection being made) had no connection to close.
        const std::string_view closed = m_connectedAtStop ? "; the connection to the card was closed" : "";
        const std::string place = m_place.empty() ? std::string{} : m_place + ": ";
        message("qrl-panelsmith: " + place + std::string(stop->word) + (what.empty() ? "" : "; ") + std::string(what) +
                std::string(closed));
        return statusOf(image == link::StoppedImage::MayBeTaken ? ExitStatus::MayHaveSent : stop->status);
    }

    void watch() {
        if (g_interrupted != 0 && !m_stopped) {
            m_stopped = true;
            m_stoppedBy = g_interrupted;
            m_connectedAtStop = m_program.link.svc.serial.isOpen();
            clearProgress();
            // As the window's exit: every wait ends, the link's timers stop, the line closes.
            app::Form_Unload(m_program);
            return;
        }
        if (m_verbose) tellStages();
        drawProgress();
    }

    // Each stage of the dialogue reached since the last look, with the run's time.
    void tellStages() {
        m_tellingStages = true;
        for (const std::string& stage : m_stages.reached(m_program))
            message("qrl-panelsmith: " + secondsText(m_clock.now() - m_started) + " " + m_place + ": " + stage);
        m_tellingStages = false;
    }

    // The transfer's status, how much of the setup has crossed and what is left, and its
    // time so far, on a line of its own drawn in place.
    void drawProgress() {
        if (!m_output.progress || m_quiet) return;
        const std::string& shown = m_program.form.statusPanel(window::kTransferStatusPanel);
        if (shown.empty()) {
            clearProgress();
            return;
        }
        if (!m_progressSince) m_progressSince = m_clock.now();
        const std::string crossing = m_crossing.text(m_program, m_clock.now());
        m_output.progress(shown + " " + (crossing.empty() ? "" : crossing + "; ") +
                          secondsText(m_clock.now() - *m_progressSince));
        m_progressShown = true;
    }

    void clearProgress() {
        m_progressSince.reset();
        if (!m_progressShown) return;
        m_progressShown = false;
        m_output.progress("");
    }

    /// A failure box on its line: where it happened first (the port or server of a
    /// transfer, the file being opened), unless its text names it already. The boxes that
    /// say no port is free and that the port closed lead with the run's port as the
    /// operator named it and why it cannot be used (never "Com 1" for a --port device);
    /// the first box's own words follow only where they are true of that port.
    std::string failureWords(const std::string& text) const {
        const std::string line = oneLine(text);
        const std::string& place = m_file.empty() ? m_place : m_file;
        if (place.empty()) return line;
        if (!m_file.empty() && text == app::text::kInvalidCharacter) return place + ": " + invalidTextLabel() + ": " + line;
        if (!m_file.empty() && text == app::text::kLoadFailed && !files::isConfigurationFile(m_files, place))
            return place + ": " + line + " (it is not a QRL configuration file)";
        const link::ComPortChoice& ports = m_program.link.session.ports;
        const auto chosen = static_cast<std::size_t>(ports.comPort);
        if (m_file.empty() && text.starts_with(app::text::kNoComPort) && chosen < ports.faults.size() &&
            (ports.faults[chosen].failed() || m_device.empty())) {
            if (m_device.empty())
                return oneLine(app::comPortLine(ports.comPort, m_device, ports.faults[chosen])) + "  " +
                       oneLine(app::text::kNoComPort);
            const std::string why = place + ": " + oneLine(app::portFaultText(ports.faults[chosen]));
            return app::noComPortWordsFit(m_device, ports.faults[chosen]) ? why + "  " + oneLine(app::text::kNoComPort)
                                                                           : why;
        }
        if (m_file.empty() && text.starts_with(app::text::kPortUnexpectedlyClosed) && chosen < ports.faults.size() &&
            ports.faults[chosen].failed() && !m_device.empty())
            return place + ": " + oneLine(app::portFaultText(ports.faults[chosen])) + "  " +
                   oneLine(app::text::kPortUnexpectedlyClosed);
        if (line.find(place) != std::string::npos) return line;
        return place + ": " + line;
    }

    /// The setting whose text lost characters, as the window labels it.
    std::string invalidTextLabel() const {
        const window::ControlId id{window::Kind::Text, m_program.state.invalidCharacterIn};
        for (const window::SettingText& setting :
             window::shownSettings(m_program.form, m_program.state.lookupTables.framesTable))
            if (setting.control == id) return setting.label;
        return std::string(window::nameOf(id.kind, id.index));
    }

    void message(std::string_view line) {
        if (m_verbose && !m_tellingStages) tellStages();
        clearProgress();
        if (m_output.err) m_output.err(line);
    }

    /// A line that says no failure: left out when the run is quiet.
    void notice(std::string_view line) {
        if (!m_quiet) message(line);
    }

    const RunOutput& m_output;
    bool m_quiet;
    bool m_verbose;
    DialogueStages m_stages;
    SetupCrossing m_crossing;
    bool m_tellingStages = false;
    /// Where the run's transfers happen, as its messages name it (usePort).
    std::string m_place;
    /// While a file is opened or saved: its name, which the file's failures name.
    std::string m_file;
    platform::Millis m_started{0};
    RunSettings m_settings;
    ConsoleMessageBox m_console;
    NoDialogs m_dialogs;
    std::unique_ptr<RunDeviceLooks> m_looks;
    platform::Services m_services;
    // The program wired as the window's is, so that the controls' events run as the
    // window shows an image.
    app::Application m_application;
    app::Program& m_program;
    platform::SerialDeviceList* m_devices;
    platform::FileStore& m_files;
    platform::Clock& m_clock;
    RunJournal m_journal;
    std::unique_ptr<platform::Timer> m_watch;
    /// The device the run uses (usePort).
    std::string m_device;
    bool m_stopped = false;
    int m_stoppedBy = 0;
    /// The port was open when the signal came: the stop closed a connection.
    bool m_connectedAtStop = false;
    bool m_progressShown = false;
    std::optional<platform::Millis> m_progressSince;
};

}  // namespace

void interrupt(int signal) { g_interrupted = signal; }

bool needsCard(const Invocation& invocation) {
    switch (invocation.verb) {
        case Verb::Get:
        case Verb::Send:
        case Verb::Restore:
        case Verb::Show:
        case Verb::Diff:
        case Verb::Ports: return invocation.error.empty();
        default: return false;
    }
}

bool gaveResult(const Invocation& invocation, int status) {
    return status == statusOf(ExitStatus::Done) ||
           (invocation.verb == Verb::Diff && invocation.error.empty() && status == statusOf(ExitStatus::CardFailed));
}

int answer(const Invocation& invocation, const RunOutput& output) {
    if (!invocation.error.empty()) {
        if (output.err) output.err("qrl-panelsmith: " + invocation.error + " (see qrl-panelsmith --help)");
        return statusOf(ExitStatus::Refused);
    }
    const std::string text = invocation.verb == Verb::Version ? versionText() : usageText(invocation.helpVerb);
    std::string_view rest = text;
    while (!rest.empty() && output.out) {
        const std::size_t end = rest.find('\n');
        output.out(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return statusOf(ExitStatus::Done);
}

int run(const Invocation& invocation, RunPlatform platform, const RunOutput& output) {
    if (!needsCard(invocation)) return answer(invocation, output);
    if (invocation.verb == Verb::Ports)
        return listPorts(invocation.json, platform.operatorSettings, platform.devices, output.out);
    int status = 0;
    {
        CommandRun command(platform, output, invocation);
        const bool cardSide = invocation.file == kCardSide || invocation.otherFile == kCardSide;
        if (invocation.verb != Verb::Show && (invocation.verb != Verb::Diff || cardSide)) command.usePort(invocation.port);
        switch (invocation.verb) {
            case Verb::Get: status = command.get(invocation.file); break;
            case Verb::Send: status = command.send(invocation.file, invocation.verify, invocation.keepCardId); break;
            case Verb::Show: status = command.show(invocation.file, invocation.json); break;
            case Verb::Diff: status = command.diff(invocation); break;
            default: status = command.restore(); break;
        }
    }
    // A Ctrl+C pressed before the run began stops it at once; one that stopped it is
    // spent with it.
    g_interrupted = 0;
    return status;
}

}  // namespace panelsmith::cli
