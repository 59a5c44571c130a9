#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/application.h"
#include "app/file_commands.h"
#include "app/link_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/texts.h"
#include "app/unattended.h"
#include "cli/console.h"
#include "cli/run_settings.h"
#include "platform/platform.h"
#include "platform/port_devices.h"
#include "window/frame.h"

namespace panelsmith::cli {

namespace {

constexpr int kTenthsPerSecond = 10;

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

/// One command on the program without its window.
class CommandRun {
public:
    CommandRun(RunPlatform platform, const RunOutput& output)
        : m_output(output),
          m_settings(platform.operatorSettings),
          m_console([this](std::string_view line) { message(line); }),
          m_services{m_console,  platform.timers, platform.clock,   platform.events, m_settings,
                     m_dialogs,  m_dialogs,       m_dialogs,        platform.serial, platform.files,
                     // The link chooses from the same list as the run, so that a run
                     // that found no device falls back to none the system left aside.
                     platform.devices},
          m_application(m_services),
          m_program(m_application.program()),
          m_devices(platform.devices),
          m_clock(platform.clock) {
        app::startUnattended(m_program);
        m_watch = platform.timers.create(kInterruptPollInterval, [this] { watch(); });
        m_watch->setEnabled(true);
    }
    ~CommandRun() {
        m_watch->setEnabled(false);
        clearProgress();
    }
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    /// The device the run uses, from --port or the settings; every port stands for it.
    void usePort(const std::optional<std::string>& port) {
        // The run's device is chosen as the window's menu chooses, without opening any:
        // the run opens its own device alone.
        if (m_devices == nullptr) {
            m_settings.usePort(runDevice(m_settings, port));
            return;
        }
        platform::SerialDeviceList& devices = *m_devices;
        m_settings.usePort(runDevice(m_settings, port, devices.devices(),
                                     [&devices](const std::string& device) { return devices.mayOpen(device); }));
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
        app::GetClicked(m_program);
        if (interrupted()) return interruptedStatus();
        if (!m_console.succeeded()) return failedTransfer();
        m_console.clear();
        // As Save As does, shortening notice included; an existing file stays as it was
        // when the save fails.
        if (!app::SaveConfigurationFile(m_program, file)) return statusOf(ExitStatus::Refused);
        if (m_output.out) m_output.out(file);
        return statusOf(ExitStatus::Done);
    }

    int send(const std::string& file) {
        if (!app::OpenConfigurationFile(m_program, file)) {
            const ExitStatus refused = m_console.failure();
            return statusOf(refused == ExitStatus::Done ? ExitStatus::Refused : refused);
        }
        m_console.clear();
        app::SendConfiguration(m_program);
        return transferStatus();
    }

    int restore() {
        app::sendCardDefaults(m_program);
        return transferStatus();
    }

private:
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
        message("qrl-panelsmith: " + std::string(stop->word) + "; the connection to the card was closed");
        return statusOf(stop->status);
    }

    void watch() {
        if (g_interrupted != 0 && !m_stopped) {
            m_stopped = true;
            m_stoppedBy = g_interrupted;
            clearProgress();
            // As the window's exit: every wait ends, the link's timers stop, the line closes.
            app::Form_Unload(m_program);
            return;
        }
        drawProgress();
    }

    // The transfer's status and its time so far, on a line of its own drawn in place.
    void drawProgress() {
        if (!m_output.progress) return;
        const std::string& shown = m_program.form.statusPanel(window::kTransferStatusPanel);
        if (shown.empty()) {
            clearProgress();
            return;
        }
        if (!m_progressSince) m_progressSince = m_clock.now();
        const long long tenths = (m_clock.now() - *m_progressSince).count() / (1000 / kTenthsPerSecond);
        m_output.progress(shown + " " + std::to_string(tenths / kTenthsPerSecond) + "." +
                          std::to_string(tenths % kTenthsPerSecond) + " s");
        m_progressShown = true;
    }

    void clearProgress() {
        m_progressSince.reset();
        if (!m_progressShown) return;
        m_progressShown = false;
        m_output.progress("");
    }

    void message(std::string_view line) {
        clearProgress();
        if (m_output.err) m_output.err(line);
    }

    const RunOutput& m_output;
    RunSettings m_settings;
    ConsoleMessageBox m_console;
    NoDialogs m_dialogs;
    platform::Services m_services;
    // The program wired as the window's is, so that the controls' events run as the
    // window shows an image.
    app::Application m_application;
    app::Program& m_program;
    platform::SerialDeviceList* m_devices;
    platform::Clock& m_clock;
    std::unique_ptr<platform::Timer> m_watch;
    bool m_stopped = false;
    int m_stoppedBy = 0;
    bool m_progressShown = false;
    std::optional<platform::Millis> m_progressSince;
};

}  // namespace

void interrupt(int signal) { g_interrupted = signal; }

bool needsCard(const Invocation& invocation) {
    return invocation.error.empty() &&
           (invocation.verb == Verb::Get || invocation.verb == Verb::Send || invocation.verb == Verb::Restore);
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
    int status = 0;
    {
        CommandRun command(platform, output);
        command.usePort(invocation.port);
        switch (invocation.verb) {
            case Verb::Get: status = command.get(invocation.file); break;
            case Verb::Send: status = command.send(invocation.file); break;
            default: status = command.restore(); break;
        }
    }
    // A Ctrl+C pressed before the run began stops it at once; one that stopped it is
    // spent with it.
    g_interrupted = 0;
    return status;
}

}  // namespace panelsmith::cli
