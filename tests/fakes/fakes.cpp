/*
 * Holds the fakes that the tests put in place of the platform layer. VirtualClock owns simulated
 * time: FakeTimers join its set when built and leave it when destroyed, and pollers (such as each
 * FakeSerialPort's receive check) run in every event pass before the due timers fire. waitUntil,
 * holdUntil and advance move the clock forward between passes. An optional wait budget, set for
 * all clocks built afterwards, ends every wait with a shut-down request once time or passes run
 * over it. The other fakes (message boxes, settings, files, dialogs, serial device list) record
 * each call and return preset answers.
 */
#include "fakes/fakes.h"

#include <algorithm>
#include <cctype>

namespace panelsmith::fakes {

// The timer joins the clock's set at once, so fireDue and nextDue see it from birth, though only
// enabled timers fire.
FakeTimer::FakeTimer(VirtualClock& clock, Millis interval, std::function<void()> onTick)
    : m_clock(clock), m_interval(interval), m_onTick(std::move(onTick)) {
    m_clock.m_timers.insert(this);
}

// If the timer is destroyed inside its own tick callback, this flag tells tick() to return without
// touching its members.
FakeTimer::~FakeTimer() {
    if (m_destroyed) *m_destroyed = true;
    m_clock.m_timers.erase(this);
}

void FakeTimer::arm() {
    m_due = m_clock.now() + m_interval;
    // The arm counter is shared by the whole clock, so each arming gets a distinct order and
    // timers due at the same moment fire in the order they were armed.
    m_armed = ++m_clock.m_arms;
}

// A running timer restarts under the new interval: it is due at now plus the new interval, and its
// start count goes up.
void FakeTimer::setInterval(Millis interval) {
    m_interval = interval;
    if (m_enabled) {
        ++m_start;
        arm();
    }
}

// Disabling keeps the old due time. Enabling always restarts from now, so at 100 ms with an
// interval of 50 the timer is due at 150.
void FakeTimer::setEnabled(bool on) {
    m_enabled = on;
    if (on) {
        ++m_start;
        arm();
    }
}

void FakeTimer::tick() {
    // The next period is set before the callback runs, so a callback that stops or re-times the
    // timer overrides it.
    arm();
    // A tick inside this one (the timer started again meanwhile) keeps its own marks.
    const unsigned long outerStart = m_tickingStart;
    bool* const outerDestroyed = m_destroyed;
    bool destroyed = false;
    // Records which start this tick runs under.
    m_tickingStart = m_start;
    // If the callback deletes the timer, the destructor sets this local through the pointer.
    m_destroyed = &destroyed;
    if (m_onTick) m_onTick();
    // The object is gone: leave at once, and pass the news to any enclosing tick, which must not
    // touch members either.
    if (destroyed) {
        if (outerDestroyed) *outerDestroyed = true;
        return;
    }
    m_tickingStart = outerStart;
    m_destroyed = outerDestroyed;
}

// Moves the due time on by one interval, or to now plus an interval if that is still past. For
// example, with interval 10, due 20 and now 55, the timer becomes due at 65, so a long-busy timer
// builds up no backlog. The pass mark keeps fireDue from choosing it again in this pass.
void FakeTimer::skip(unsigned long pass) {
    const Millis now = m_clock.now();
    m_due += m_interval;
    if (m_due < now) m_due = now + m_interval;
    m_armed = ++m_clock.m_arms;
    m_skippedIn = pass;
}

namespace {
/// The budget for clocks made from now on, and its report; set from the static
/// initialisers of test programs, so kept where no initialiser of this file can undo it.
struct BudgetSetting {
    std::optional<WaitBudget> budget;
    std::function<void(const std::string&)> onSpent;
};
// The function-local static is built on first call, so setBudget works from whichever static
// initialiser runs first.
BudgetSetting& budgetSetting() {
    static BudgetSetting setting;
    return setting;
}
}  // namespace

// Only clocks constructed after this call take the budget; each clock copies it when it is built.
void VirtualClock::setBudget(std::optional<WaitBudget> budget, std::function<void(const std::string&)> onSpent) {
    budgetSetting() = {budget, std::move(onSpent)};
}

VirtualClock::VirtualClock() : m_budget(budgetSetting().budget) {}

// Spends the budget at most once per clock, as soon as either limit is passed. With 1000 ms and 50
// passes, the 51st pass spends it even at 10 ms.
void VirtualClock::checkBudget() {
    if (!m_budget || m_budgetSpent) return;
    if (m_now <= m_budget->time && m_passes <= m_budget->passes) return;
    m_budgetSpent = true;
    const std::string what = "the waits spent " + std::to_string(m_now.count()) + " ms of virtual time in " +
                             std::to_string(m_passes) + " event passes, over the budget of " +
                             std::to_string(m_budget->time.count()) + " ms and " + std::to_string(m_budget->passes) +
                             " passes: every wait is ended by a shut-down request";
    if (budgetSetting().onSpent) budgetSetting().onSpent(what);
    // From here on, waitUntil returns at its shut-down checks instead of running more passes.
    requestShutdown();
}

std::unique_ptr<platform::Timer> VirtualClock::create(Millis interval, std::function<void()> onTick) {
    return std::make_unique<FakeTimer>(*this, interval, std::move(onTick));
}

void VirtualClock::runPollers() {
    // Copy: a poller may add or remove pollers.
    std::vector<std::function<void()>> pollers;
    for (auto& [id, poll] : m_pollers) pollers.push_back(poll);
    for (auto& poll : pollers) poll();
}

void VirtualClock::fireDue() {
    // Fire each timer that is due now, earliest first and of those due together the one
    // armed first; a tick may switch others off. A busy timer's due time passes without
    // a tick, once a pass.
    const unsigned long pass = ++m_firePasses;
    const auto before = [](const FakeTimer* a, const FakeTimer* b) {
        return a->due() < b->due() || (a->due() == b->due() && a->armed() < b->armed());
    };
    // The choice is made again after every fire, since a tick may enable, disable, re-arm or
    // destroy other timers. tick() re-arms the fired timer and skip() marks the skipped one for
    // this pass, so neither is chosen again unless it is still due.
    for (;;) {
        FakeTimer* next = nullptr;
        for (FakeTimer* timer : m_timers)
            if (timer->enabled() && timer->due() <= m_now && !timer->skippedIn(pass) && (!next || before(timer, next)))
                next = timer;
        if (!next) return;
        if (next->busy())
            next->skip(pass);
        else
            next->tick();
    }
}

// Sorted so tests can compare the running intervals whatever order the timers were made in.
std::vector<Millis> VirtualClock::runningTimers() const {
    std::vector<Millis> out;
    for (const FakeTimer* timer : m_timers)
        if (timer->enabled()) out.push_back(timer->interval());
    std::sort(out.begin(), out.end());
    return out;
}

// Busy timers are left out because they will not tick when their time comes.
std::optional<Millis> VirtualClock::nextDue() const {
    std::optional<Millis> due;
    for (const FakeTimer* timer : m_timers)
        if (timer->enabled() && !timer->busy() && (!due || timer->due() < *due)) due = timer->due();
    return due;
}

// m_depth counts nested passes, since a handler run inside a pass may itself wait and so run
// passes.
void VirtualClock::processEvents() {
    ++m_passes;
    checkBudget();
    ++m_depth;
    runPollers();
    fireDue();
    --m_depth;
}

// Time jumps to the earlier of the next due timer and the deadline, never backwards. With timeout
// 500 and a timer due at 120, the next pass runs at 120. After shut-down no more passes run, and
// the result is just done().
bool VirtualClock::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const Millis deadline = m_now + timeout;
    for (;;) {
        if (m_shuttingDown) return done();
        processEvents();
        if (done()) return true;
        if (m_shuttingDown) return false;
        if (m_now >= deadline) return false;
        // Time moves on to the next timer or the deadline; bytes delivered during this
        // pass come in at the next pass.
        const auto due = nextDue();
        m_now = std::max(m_now, due ? std::min(*due, deadline) : deadline);
    }
}

// Unlike waitUntil, done() is checked before any pass, and time moves in 1 ms steps, so a timeout
// of 5 allows at most five passes.
bool VirtualClock::holdUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const Millis deadline = m_now + timeout;
    for (;;) {
        if (done()) return true;
        if (m_now >= deadline) return false;
        // Time goes on a millisecond at a time, and the world with it (the simulated
        // line is a timer of this clock too); the program's own timers are off by now.
        m_now += Millis{1};
        processEvents();
    }
}

// Each timer due up to the target fires at its own due time, then the clock lands on the target
// for one last pass. From 0 with span 100 and a 30 ms timer, passes run at 0, 30, 60, 90 and 100.
void VirtualClock::advance(Millis span) {
    const Millis target = m_now + span;
    for (;;) {
        processEvents();
        const auto due = nextDue();
        if (!due || *due > target) break;
        m_now = std::max(m_now, *due);
    }
    m_now = std::max(m_now, target);
    processEvents();
}

// Ids come from a counter and are never reused, so removing one poller cannot remove another.
int VirtualClock::addPoller(std::function<void()> poll) {
    const int id = m_nextPoller++;
    m_pollers[id] = std::move(poll);
    return id;
}

void VirtualClock::removePoller(int id) { m_pollers.erase(id); }

platform::MessageAnswer ScriptedMessageBox::show(const std::string& text, platform::MessageIcon icon,
                                                 platform::MessageButtons buttons, std::string_view title) {
    // The box is recorded before any callback runs, so onShown and whileShown already find it in
    // shown.
    shown.push_back({text, icon, buttons, std::string(title)});
    if (onShown) onShown(shown.back());
    if (whileShown) {
        // whileShown is cleared before it runs, so a box shown from inside it does not run it a
        // second time.
        auto run = std::move(whileShown);
        whileShown = nullptr;
        run();
    }
    // With no scripted answer left, a YesNo box gets Yes and any other box gets Ok; scripted
    // answers are used in order, whatever the buttons.
    auto answer = buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
    if (!m_script.empty()) {
        answer = m_script.front();
        m_script.pop_front();
    }
    if (onAnswered) onAnswered(answer);
    return answer;
}

std::vector<std::string> ScriptedMessageBox::texts() const {
    std::vector<std::string> out;
    for (const auto& box : shown) out.push_back(box.text);
    return out;
}

namespace {
std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps bytes above 0x7F out of tolower's undefined negative range.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

// Group and key are matched as one "group/key" name, ignoring ASCII case, so "Ports/COM1" also
// finds "ports/com1".
std::string MemorySettings::read(std::string_view group, std::string_view key, std::string_view fallback) const {
    const std::string wanted = lowered(std::string(group) + "/" + std::string(key));
    for (const auto& [name, value] : values)
        if (lowered(name) == wanted) return value;
    return std::string(fallback);
}

void MemorySettings::write(std::string_view group, std::string_view key, std::string_view value) {
    const std::string wanted = lowered(std::string(group) + "/" + std::string(key));
    // An entry that differs only in case is removed first, so a key never holds two spellings; the
    // spelling just written is the one kept.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (lowered(it->first) == wanted) {
            values.erase(it);
            break;
        }
    values[std::string(group) + "/" + std::string(key)] = std::string(value);
    if (onWrite) onWrite(std::string(group) + "/" + std::string(key), std::string(value));
}

// Unlike read, the lookup is exact-case and has no fallback, so a test can tell a value never
// written from a default.
std::optional<std::string> MemorySettings::stored(std::string_view group, std::string_view key) const {
    auto it = values.find(std::string(group) + "/" + std::string(key));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// nextOpen is not consumed: every open gets the same answer until a test changes it.
std::optional<std::string> FakeFileDialogs::openFile(const std::string& filter, const std::string& folder) {
    ++opens;
    lastFilter = filter;
    lastFolder = folder;
    if (onShown) onShown("open", nextOpen);
    return nextOpen;
}

std::optional<std::string> FakeFileDialogs::saveFile(const std::string& filter, const std::string& proposedName,
                                                     const std::string& defaultSuffix, const std::string& folder) {
    ++saves;
    lastFilter = filter;
    lastFolder = folder;
    lastProposedName = proposedName;
    lastDefaultSuffix = defaultSuffix;
    if (onShown) onShown("save", nextSave);
    return nextSave;
}

std::uint32_t FakeColourDialog::choose(std::uint32_t seed) {
    lastSeed = seed;
    // With no preset colour, the seed comes back unchanged.
    return next.value_or(seed);
}

// An unreadable path fails even if a file is stored there, and a file of exactly maxBytes is still
// read.
platform::ReadResult MemoryFileStore::readAll(const std::string& path, std::size_t maxBytes) {
    if (unreadable.contains(path)) return {platform::ReadStatus::Failed, {}};
    auto it = files.find(path);
    if (it == files.end()) return {platform::ReadStatus::NotFound, {}};
    if (it->second.size() > maxBytes) return {platform::ReadStatus::TooLarge, {}};
    return {platform::ReadStatus::Ok, it->second};
}

bool MemoryFileStore::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    // A failing write leaves the stored file as it was.
    if (failWrites) return false;
    files[path].assign(bytes.begin(), bytes.end());
    return true;
}

FakeSerialPort::FakeSerialPort(VirtualClock& clock) : m_clock(clock) {
    // The poller lets the clock raise this port's receive event in each pass; the destructor
    // removes it, so the clock never calls into a destroyed port.
    m_poller = m_clock.addPoller([this] { poll(); });
}

FakeSerialPort::~FakeSerialPort() { m_clock.removePoller(m_poller); }

// Each device gives one fault, in the order given. A preset look wins, then the real system if
// lookAtSystem is set, and otherwise the device counts as present if it matches a listed path or
// by-id link. A present device gets a default-constructed fault.
std::vector<platform::PortFault> FakeSerialDeviceList::look(std::span<const std::string> devices) {
    ++lookings;
    std::vector<platform::PortFault> faults;
    for (const std::string& device : devices) {
        looked.push_back(device);
        if (const auto given = looks.find(device); given != looks.end()) {
            faults.push_back(given->second);
        } else if (lookAtSystem) {
            faults.push_back(platform::lookAtDevice(device));
        } else {
            const bool present = std::ranges::any_of(listed, [&](const platform::SerialDevice& d) {
                return d.path == device || (!d.byIdLink.empty() && d.byIdLink == device);
            });
            platform::PortFault fault;
            if (!present && unlisted) {
                fault = unlisted(device);
            } else if (!present) {
                fault.kind = platform::PortFaultKind::NoSuchDevice;
            }
            faults.push_back(fault);
        }
    }
    return faults;
}

// Gives a listed device the description, maker and USB vendor and product ids of one common
// adapter, with the given path and by-id link.
platform::SerialDevice usbAdapter(std::string path, std::string byIdLink) {
    platform::SerialDevice device;
    device.path = std::move(path);
    device.description = "FT232R USB UART";
    device.manufacturer = "FTDI";
    device.vendorId = 0x0403;
    device.productId = 0x6001;
    device.byIdLink = std::move(byIdLink);
    return device;
}

bool FakeSerialPort::open(const std::string& name, int baud) {
    const auto tell = [this](const std::string& event) {
        if (onPortEvent) onPortEvent(event);
    };
    // Clearing the fault first means a successful open leaves no fault from an earlier try. Every
    // try goes into attempted, and only successes go into opened.
    m_fault = {};
    attempted.push_back(name);
    if (m_open) {
        tell("open " + name + " refused: already open");
        m_fault.kind = platform::PortFaultKind::InUse;
        m_fault.systemText = "Device or resource busy";
        return false;
    }
    // An empty devices set means any name exists.
    if (m_vanished || (!devices.empty() && !devices.contains(name))) {
        tell("open " + name + " failed");
        m_fault.kind = platform::PortFaultKind::NoSuchDevice;
        m_fault.systemText = "No such file or directory";
        return false;
    }
    if (const auto refused = faults.find(name); refused != faults.end()) {
        tell("open " + name + " failed");
        m_fault = refused->second;
        return false;
    }
    m_open = true;
    m_baud = baud;
    // Bytes left from an earlier session are dropped, so they never reach the new one.
    m_input.clear();
    device = name;
    opened.push_back(name);
    tell("open " + name + " at " + std::to_string(baud));
    return true;
}

// A missing device is reported as open would report it, but a preset fault is passed on only for
// the kinds listed; any other preset kind gives a default fault. Whether the port is open plays no
// part.
platform::PortFault FakeSerialPort::seenWithoutOpening(const std::string& name) const {
    platform::PortFault fault;
    if (m_vanished || (!devices.empty() && !devices.contains(name))) {
        fault.kind = platform::PortFaultKind::NoSuchDevice;
        fault.systemText = "No such file or directory";
        return fault;
    }
    using Kind = platform::PortFaultKind;
    const auto refused = faults.find(name);
    if (refused == faults.end()) return fault;
    switch (refused->second.kind) {
        case Kind::PermissionDenied:
        case Kind::InUse:
        case Kind::StaleLock:
        case Kind::NoSuchDevice:
        case Kind::NotSerial: return refused->second;
        default: return fault;
    }
}

void FakeSerialPort::close() {
    // Closing a closed port does nothing and is not counted.
    if (!m_open) return;
    m_open = false;
    ++closes;
    m_input.clear();
    if (onPortEvent) onPortEvent("close");
}

bool FakeSerialPort::setBaudRate(int baud) {
    if (!m_open || m_vanished) {
        if (onPortEvent) onPortEvent("baud " + std::to_string(baud) + " failed");
        return false;
    }
    m_baud = baud;
    if (onPortEvent) onPortEvent("baud " + std::to_string(baud));
    return true;
}

// After this, reads give nothing, writes and baud changes fail and opens fail as NoSuchDevice,
// although the port still counts as open.
void FakeSerialPort::vanish() {
    m_vanished = true;
    if (onPortEvent) onPortEvent("vanishes");
}

std::optional<std::uint8_t> FakeSerialPort::readByte() {
    if (!m_open || m_vanished || m_input.empty()) return std::nullopt;
    const std::uint8_t byte = m_input.front();
    m_input.pop_front();
    return byte;
}

bool FakeSerialPort::write(std::span<const std::uint8_t> bytes) {
    if (!m_open || m_vanished) {
        if (onPortEvent) onPortEvent("write of " + std::to_string(bytes.size()) + " bytes failed");
        return false;
    }
    // Every byte written is kept in written, and peer receives it with the current baud so a
    // simulated device can answer through deliver.
    written.insert(written.end(), bytes.begin(), bytes.end());
    if (peer) peer(bytes, m_baud);
    return true;
}

void FakeSerialPort::deliver(std::span<const std::uint8_t> bytes) {
    if (onDelivered) onDelivered(bytes);
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    // Bytes delivered while the handler runs are queued but raise no event of their own.
    if (!m_inHandler) m_newData = true;
}

void FakeSerialPort::poll() {
    // Like a real port: one receive event for bytes that arrived, none for bytes that
    // arrived while the handler (or a wait inside it) was running.
    if (!m_open || m_vanished || !m_newData || m_inHandler || !onReadyRead) return;
    // The flag is cleared before the handler runs, and m_inHandler stops bytes delivered during it
    // from setting it again.
    m_newData = false;
    m_inHandler = true;
    onReadyRead();
    m_inHandler = false;
}

// Splits on every tab and keeps empty fields, so n tabs give n+1 fields: "a\t\tb" gives "a", ""
// and "b", and a line with no tab gives one field.
std::vector<std::string> journalFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        fields.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

}  // namespace panelsmith::fakes
