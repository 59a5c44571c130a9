#pragma once

// Fakes of the platform interfaces: a virtual clock that drives timers and waits,
// scripted message boxes and dialogs, in-memory settings and a serial port whose far
// end is a function (the simulated card plugs in there).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace panelsmith::fakes {

using platform::Millis;

class VirtualClock;

class FakeTimer : public platform::Timer {
public:
    FakeTimer(VirtualClock& clock, Millis interval, std::function<void()> onTick);
    ~FakeTimer() override;
    void setInterval(Millis interval) override;
    Millis interval() const override { return m_interval; }
    void setEnabled(bool on) override;
    bool enabled() const override { return m_enabled; }

    Millis due() const { return m_due; }
    /// When the timer was last armed, as a count of arms on its clock: of two timers due
    /// at the same moment the one armed first fires first, whatever their addresses.
    unsigned long armed() const { return m_armed; }
    /// True while a tick of the timer is running (a wait inside it lets events run) and
    /// the timer has not been started again since: as a Qt timer, it does not tick again
    /// until that tick returns. Switched on again, or given a new interval, it is a fresh
    /// timer that may tick inside the old tick's wait.
    bool busy() const { return m_tickingStart != 0 && m_tickingStart == m_start; }
    void tick();
    /// A due time that came while the timer was busy, in the clock's event pass `pass`:
    /// that tick is left out, and the next is due an interval later, or an interval from
    /// now when that is already past.
    void skip(unsigned long pass);
    bool skippedIn(unsigned long pass) const { return m_skippedIn == pass; }

private:
    void arm();
    VirtualClock& m_clock;
    Millis m_interval;
    std::function<void()> m_onTick;
    bool m_enabled = false;
    Millis m_due{0};
    unsigned long m_armed = 0;
    unsigned long m_start = 0;         ///< counts the times the timer was started
    unsigned long m_tickingStart = 0;  ///< the start whose tick is running; 0: none
    bool* m_destroyed = nullptr;       ///< set when the timer goes during its running tick
    unsigned long m_skippedIn = 0;     ///< the event pass that last left a tick out
};

/// What a clock's events may spend before a test counts as hung: a fault that keeps a
/// wait going (a limit that moves for ever, a wait that spins) then fails its test within
/// seconds instead of running into the test runner's time-out.
struct WaitBudget {
    Millis time;  ///< virtual time
    long passes;  ///< event passes (processEvents and every round of a wait)
};

/// Virtual time. Timers tick only while events run: in processEvents and waits, as Qt's
/// timers do: a timer whose tick is still running (a wait inside it) does not tick again
/// meanwhile, and a wait does not stop at its due times.
/// Pollers are event sources (the fake serial port) run at every event pass.
class VirtualClock : public platform::Clock, public platform::TimerFactory, public platform::EventPump {
public:
    /// The budget every clock made from now on gets, and what is told when one is spent
    /// (once a clock): then the clock requests shut-down, as the program's exit does, so
    /// that every wait ends. Without a budget (the default) a clock runs as long as asked.
    static void setBudget(std::optional<WaitBudget> budget, std::function<void(const std::string&)> onSpent);

    VirtualClock();

    Millis now() const override { return m_now; }
    std::unique_ptr<platform::Timer> create(Millis interval, std::function<void()> onTick) override;

    void processEvents() override;
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
    /// Virtual time moves on in steps of a millisecond, with an event pass after each:
    /// the far end (pollers, the simulated line's timer) goes on.
    bool holdUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
    void requestShutdown() override { m_shuttingDown = true; }
    bool shuttingDown() const override { return m_shuttingDown; }

    /// Lets events run while virtual time moves forward by `span`.
    void advance(Millis span);
    /// Event sources run at every pass; returns an id for removePoller.
    int addPoller(std::function<void()> poll);
    void removePoller(int id);

    /// Number of processEvents/wait passes so far (to show that waits do not spin).
    long passes() const { return m_passes; }
    /// The intervals of the timers that are switched on, shortest first.
    std::vector<Millis> runningTimers() const;

private:
    friend class FakeTimer;
    void runPollers();
    void fireDue();
    /// The earliest due time of a timer that may tick.
    std::optional<Millis> nextDue() const;

    Millis m_now{0};
    std::set<FakeTimer*> m_timers;
    std::map<int, std::function<void()>> m_pollers;
    int m_nextPoller = 1;
    bool m_shuttingDown = false;
    long m_passes = 0;
    int m_depth = 0;
    std::optional<WaitBudget> m_budget;
    bool m_budgetSpent = false;
    void checkBudget();
    unsigned long m_arms = 0;
    unsigned long m_firePasses = 0;
};

/// Records every box and answers from a script (default: OK, or Yes for questions).
class ScriptedMessageBox : public platform::MessageBox {
public:
    struct Shown {
        std::string text;
        platform::MessageIcon icon;
        platform::MessageButtons buttons;
        std::string title;
    };
    platform::MessageAnswer show(const std::string& text, platform::MessageIcon icon, platform::MessageButtons buttons,
                                 std::string_view title) override;
    void answerNext(platform::MessageAnswer answer) { m_script.push_back(answer); }
    /// Runs inside the next box (while it is "open"), e.g. to let time pass.
    std::function<void()> whileShown;

    /// Observers for recordings: a box as it opens, and the answer it closes with.
    std::function<void(const Shown&)> onShown;
    std::function<void(platform::MessageAnswer)> onAnswered;

    std::vector<Shown> shown;
    std::vector<std::string> texts() const;

private:
    std::deque<platform::MessageAnswer> m_script;
};

class MemorySettings : public platform::Settings {
public:
    std::string read(std::string_view group, std::string_view key, std::string_view fallback) const override;
    void write(std::string_view group, std::string_view key, std::string_view value) override;
    /// The stored value with the spelling it was written with, or nullopt.
    std::optional<std::string> stored(std::string_view group, std::string_view key) const;
    std::map<std::string, std::string> values;  // "group/key" as written
    /// Observer for recordings: every write, as "group/key" and the value.
    std::function<void(const std::string& key, const std::string& value)> onWrite;
};

class FakeFileDialogs : public platform::FileDialogs {
public:
    std::optional<std::string> openFile(const std::string& filter, const std::string& folder) override;
    std::optional<std::string> saveFile(const std::string& filter, const std::string& proposedName,
                                        const std::string& defaultSuffix, const std::string& folder) override;
    std::optional<std::string> nextOpen;  ///< nullopt = cancel
    std::optional<std::string> nextSave;  ///< nullopt = cancel
    std::string lastFilter;
    std::string lastProposedName;
    std::string lastDefaultSuffix;
    std::string lastFolder;  ///< the folder the last dialog started in
    int opens = 0;
    int saves = 0;
    /// Observer for recordings: "open" or "save" as the dialog is shown, with the path
    /// it answers (nullopt = cancel).
    std::function<void(std::string_view dialog, const std::optional<std::string>& answer)> onShown;
};

class FakeColourDialog : public platform::ColourDialog {
public:
    std::uint32_t choose(std::uint32_t seed) override;
    std::optional<std::uint32_t> next;  ///< nullopt = cancel
    std::optional<std::uint32_t> lastSeed;
};

class FakeLauncher : public platform::ProgramLauncher {
public:
    bool startSystemInformation() override {
        ++starts;
        return available;
    }
    bool available = false;
    int starts = 0;
};

/// A serial port whose far end is `peer`: every write is handed to it, and it answers
/// with `deliver`. Received bytes raise onReadyRead during event passes, once per pass
/// while bytes are waiting and the handler is not running.
class FakeSerialPort : public platform::SerialPort {
public:
    explicit FakeSerialPort(VirtualClock& clock);
    ~FakeSerialPort() override;

    bool open(const std::string& device, int baud) override;
    platform::PortFault openFault() const override { return m_fault; }
    platform::PortFault lossFault() const override { return loss; }
    void close() override;
    bool isOpen() const override { return m_open; }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    std::size_t bytesAvailable() override {
        if (onBytesAvailable) onBytesAvailable(m_input.size());
        return m_input.size();
    }
    std::size_t bytesToWrite() override { return 0; }
    std::size_t bytesQueuedBySystem() override { return m_open && systemQueue ? systemQueue() : 0; }
    std::size_t discardOutput() override {
        if (!m_open) return 0;
        ++discards;
        if (onPortEvent) onPortEvent("discard output");
        return discard ? discard() : 0;
    }
    std::optional<std::uint8_t> readByte() override;
    bool write(std::span<const std::uint8_t> bytes) override;

    /// Bytes from the far end; they arrive at the next event pass.
    void deliver(std::span<const std::uint8_t> bytes);
    /// The far end: sees every byte written, with the port's speed at the time.
    std::function<void(std::span<const std::uint8_t>, int baud)> peer;
    /// The system's output queue as whoever models the line reports it (bytes written
    /// that have not yet left); none when unset.
    std::function<std::size_t()> systemQueue;
    /// Throws away what has not yet left, as whoever models the line does it; returns
    /// what the port would prove it threw away. Nothing is queued when unset.
    std::function<std::size_t()> discard;
    /// Calls of discardOutput on the open port.
    int discards = 0;
    /// Called as bytesAvailable() is asked, with what waits; may deliver more, as a real
    /// port reads in what has come when asked.
    std::function<void(std::size_t waiting)> onBytesAvailable;
    /// Devices that exist; open fails for others (no such device). Empty = every device exists.
    std::set<std::string> devices;
    /// Devices whose open fails with the given reason.
    std::map<std::string, platform::PortFault> faults;
    /// What a look at `name` sees without opening it: no such device where an open would
    /// find none, the reason an open would give where a look sees it too (permission, a
    /// holder or a lock, no terminal), else nothing wrong.
    platform::PortFault seenWithoutOpening(const std::string& name) const;
    /// Why the port closed by itself, as a port that knows it says (a device server that
    /// dropped the connection); none by default.
    platform::PortFault loss;
    /// Makes the port vanish: reads and writes fail from now on.
    void vanish();
    /// The vanished device is back (opens work again).
    void reappear() { m_vanished = false; }
    /// Observers for recordings: what happens to the port ("open /dev/card at 9600",
    /// "close", "baud 1200", ...) and the bytes from the far end as they arrive.
    std::function<void(const std::string& event)> onPortEvent;
    std::function<void(std::span<const std::uint8_t> bytes)> onDelivered;

    std::vector<std::uint8_t> written;  ///< everything ever written
    std::vector<std::string> opened;    ///< devices opened, in order
    std::vector<std::string> attempted;  ///< every device an open was asked of, opened or not
    int closes = 0;
    std::string device;

private:
    void poll();
    VirtualClock& m_clock;
    int m_poller = 0;
    bool m_open = false;
    bool m_vanished = false;
    bool m_inHandler = false;
    bool m_newData = false;
    int m_baud = 9600;
    std::deque<std::uint8_t> m_input;
    platform::PortFault m_fault;
};

/// A USB serial adapter as the system lists it (an FT232R), with its by-id link if given.
platform::SerialDevice usbAdapter(std::string path, std::string byIdLink = {});

/// The machine's serial devices, as a test lists them, with what the system says of each
/// and a monitor the test drives.
class FakeSerialDeviceList : public platform::SerialDeviceList {
public:
    std::vector<platform::SerialDevice> devices() override {
        ++listings;
        return listed;
    }
    void watch(std::function<void()> changed) override { m_changed = std::move(changed); }
    bool mayOpen(const std::string& device) override { return !forbidden.contains(device); }
    /// `looks[device]` where the test gave one; else the real look at the device where
    /// `lookAtSystem` (a test's own ptys); else nothing wrong with a listed device (by its
    /// path or by-id link), and for any other what `unlisted` sees (no such device where
    /// it is unset).
    std::vector<platform::PortFault> look(std::span<const std::string> devices) override;

    /// Devices plugged in or pulled out: the list becomes `now` and the watcher is told.
    void change(std::vector<platform::SerialDevice> now) {
        listed = std::move(now);
        if (m_changed) m_changed();
    }
    bool watched() const { return static_cast<bool>(m_changed); }

    std::vector<platform::SerialDevice> listed;
    int listings = 0;
    /// Devices the user may not open.
    std::set<std::string> forbidden;
    std::map<std::string, platform::PortFault> looks;
    bool lookAtSystem = false;
    /// What a look sees of a device the list does not have (FakePlatform: the serial
    /// port's own devices, seenWithoutOpening).
    std::function<platform::PortFault(const std::string& device)> unlisted;
    /// Every device looked at, in order.
    std::vector<std::string> looked;
    /// How many looks were asked for (each of any number of devices).
    int lookings = 0;

private:
    std::function<void()> m_changed;
};

/// Files in memory; writes can be made to fail (the old content then stays).
class MemoryFileStore : public platform::FileStore {
public:
    platform::ReadResult readAll(const std::string& path, std::size_t maxBytes) override;
    bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool exists(const std::string& path) override { return files.contains(path); }
    std::string writeFailure() const override { return failWrites ? failureText : std::string(); }
    std::string whyUnwritable(const std::string& path) override {
        return path.starts_with(unwritableFolder + "/") && !unwritableFolder.empty() ? unwritableFolder + ": " + failureText
                                                                                      : std::string();
    }
    std::map<std::string, std::vector<std::uint8_t>> files;
    bool failWrites = false;
    /// What the system says of a failed write, and of a folder that cannot be written.
    std::string failureText = "No space left on device";
    /// A folder whose files cannot be written (whyUnwritable names it); empty: none.
    std::string unwritableFolder;
    std::set<std::string> unreadable;
};

/// A journal that keeps its lines (without the time); it can be made to fail.
class RecordingJournal : public platform::Journal {
public:
    bool append(std::string_view entry) override {
        ++appends;
        if (fails) {
            m_error = "journal not written: /state/qrl-panelsmith/journal.log: Read-only file system";
            return false;
        }
        m_error.clear();
        lines.emplace_back(entry);
        return true;
    }
    const std::string& lastError() const override { return m_error; }
    std::vector<std::string> lines;
    int appends = 0;
    bool fails = false;

private:
    std::string m_error;
};

/// The fields of a journal line (without its time): split at its tabs.
std::vector<std::string> journalFields(const std::string& line);

/// All fakes together, as the program's services.
struct FakePlatform {
    VirtualClock clock;
    ScriptedMessageBox messageBox;
    MemorySettings settings;
    FakeFileDialogs fileDialogs;
    FakeColourDialog colourDialog;
    FakeLauncher launcher;
    FakeSerialPort serial{clock};
    MemoryFileStore files;
    FakeSerialDeviceList serialDevices;
    RecordingJournal journal;
    platform::Services services{messageBox, clock,  clock, clock,           settings, fileDialogs, colourDialog,
                                launcher,   serial, files, &serialDevices, &journal};

    FakePlatform() {
        serialDevices.unlisted = [this](const std::string& device) { return serial.seenWithoutOpening(device); };
    }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;
};

}  // namespace panelsmith::fakes
