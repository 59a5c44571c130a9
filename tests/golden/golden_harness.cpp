/*
 * Drives a program fixture on a fake platform through operator steps and writes a text record of
 * everything the program shows or sends. The constructor registers the card's port and hooks every
 * fake's callback into the log; each operator method first logs a step and then acts on the form.
 * The form's change notices are compared against snapshots, so only real changes are logged.
 * finish() lets time pass, drops the card and timers, and renders the log, end state, window and
 * controls. A plain start-up, run once in its own GoldenRun, serves as the reference the other
 * records are written against.
 */
#include "golden/golden_harness.h"

#include <cstdio>
#include <map>
#include <optional>

#include "app/program.h"
#include "cardsim/card_on_fake_port.h"
#include "fakes/program_fixture.h"
#include "link/link.h"

namespace panelsmith::golden {

namespace {

/// Files larger than this are recorded by size and checksum instead of in hex.
constexpr std::size_t kLargestDumpedFile = 4096;

// Gives the text for a close reason, "none" when there is none; "?" after the switch catches any
// value outside the listed enumerators.
std::string closeReasonName(std::optional<link::CloseReason> reason) {
    if (!reason) return "none";
    switch (*reason) {
        case link::CloseReason::TransferResult: return "transfer result";
        case link::CloseReason::GivenUp: return "given up";
        case link::CloseReason::SynReceived: return "SYN received";
        case link::CloseReason::UnknownDevice: return "unknown device";
        case link::CloseReason::NoConnection: return "no connection";
        case link::CloseReason::Normal: return "normal";
        case link::CloseReason::CtsTimeout: return "CTS time-out";
        case link::CloseReason::PortNotOpen: return "port not open";
    }
    return "?";
}

// Gives the reason's enum value, written beside its name in the end state; an absent reason gives
// 0.
int closeReasonNumber(std::optional<link::CloseReason> reason) { return reason ? static_cast<int>(*reason) : 0; }

std::string transferName(link::TransferKind kind) {
    switch (kind) {
        case link::TransferKind::None: return "none";
        case link::TransferKind::Retrieve: return "retrieve";
        case link::TransferKind::Send: return "send";
    }
    return "?";
}

// Skips zero bytes in the model's name, so a name padded with zeros prints without them.
std::string modelText(cardsim::CardModel model) {
    const auto name = cardsim::modelName(model);
    std::string text;
    for (std::uint8_t c : name)
        if (c) text += static_cast<char>(c);
    return text;
}

// Each phrase reads as a verb before the message type in faultText, as in "NAK type 5".
std::string_view faultKindText(cardsim::FaultKind kind) {
    switch (kind) {
        case cardsim::FaultKind::Nak: return "NAK";
        case cardsim::FaultKind::DropAck: return "ACK lost";
        case cardsim::FaultKind::Ignore: return "ignores";
        case cardsim::FaultKind::Withhold: return "withholds";
        case cardsim::FaultKind::Corrupt: return "spoils the check of";
        case cardsim::FaultKind::WrongSequence: return "wrong sequence on";
        case cardsim::FaultKind::WrongVersion: return "version 1 in";
        case cardsim::FaultKind::SynBefore: return "SYN before";
        case cardsim::FaultKind::StrayBefore: return "stray bytes before";
        case cardsim::FaultKind::VanishBefore: return "port vanishes before";
        case cardsim::FaultKind::QuietBefore: return "falls silent before";
        case cardsim::FaultKind::CutShort: return "cuts short";
        case cardsim::FaultKind::Reboot: return "restarts after";
    }
    return "?";
}

// For example, kind Nak, message type 5 and count 2 give "NAK type 5 2x"; a negative count reads
// "every time".
std::string faultText(const cardsim::Fault& fault) {
    const std::string type =
        fault.messageType == cardsim::kAnyMessage ? "any message" : "type " + std::to_string(fault.messageType);
    const std::string count = fault.count < 0 ? "every time" : std::to_string(fault.count) + "x";
    return std::string(faultKindText(fault.kind)) + " " + type + " " + count;
}

// Adds only the options that are set: a negative setup version, an empty image, a zero flash
// result and a zero delay are all left out. The image's version is taken from its second byte, or
// 0 for a one-byte image.
std::string describeCard(const cardsim::CardOptions& options) {
    std::string text = modelText(options.model) + " card";
    if (options.setupVersion >= 0) text += ", answers setup version " + std::to_string(options.setupVersion);
    if (!options.image.empty())
        text += ", image of " + std::to_string(options.image.size()) + " bytes, version " +
                std::to_string(options.image.size() > 1 ? options.image[1] : 0);
    if (options.flashResult != 0) text += ", flash result " + std::to_string(options.flashResult);
    if (options.sendsSerialFirst) text += ", sends its serial number first";
    if (options.flashResultDelay.count() != 0)
        text += ", flash result after " + std::to_string(options.flashResultDelay.count()) + " ms";
    for (const cardsim::Fault& fault : options.faults) text += "; fault: " + faultText(fault);
    return text;
}

/// Logs the items whose state changed (an item gone is said so), then keeps `now`.
void logChanges(Log& log, std::vector<CommandItem>& last, const std::vector<CommandItem>& now) {
    // Holds pointers into `last`, which stay valid because `last` is only reassigned at the very
    // end.
    std::map<std::string, const CommandItem*> before;
    for (const CommandItem& item : last) before[item.key] = &item;
    for (const CommandItem& item : now) {
        const auto was = before.find(item.key);
        // An item is logged when it is new or when its state or shortcut differs from before.
        if (was == before.end() || was->second->state != item.state || was->second->shortcut != item.shortcut)
            log.command(item);
        // Matched items are removed, so whatever stays in `before` has vanished from `now`.
        if (was != before.end()) before.erase(was);
    }
    for (const auto& [key, item] : before) {
        CommandItem gone = *item;
        gone.state = "gone";
        log.command(gone);
    }
    last = now;
}

// 32-bit FNV-1a, using the standard offset basis and prime; it stands in for the hex of large
// files.
std::uint32_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
    return hash;
}

/// A plain start-up, the reference the other records are written against: the
/// controls of its window, and what its start-up logged.
struct PlainStart {
    ControlState controls;
    std::string startUp;
};

const PlainStart& plainStart() {
    // Built on the first call only, by a separate GoldenRun with its own fixture, so each record
    // compares against the same start-up.
    static const PlainStart start = [] {
        GoldenRun run;
        run.start();
        return PlainStart{controlState(run.form()), run.startUpLines()};
    }();
    return start;
}

}  // namespace

GoldenRun::GoldenRun()
    : m_fixture(std::make_unique<fakes::ProgramFixture>()), m_log(m_fixture->platform.clock) {
    fakes::FakePlatform& fake = m_fixture->platform;
    fake.settings.write(platform::kPortsGroup, "COM1", kCardDevice);
    fake.settings.write(platform::kPortsGroup, "COM2", kSecondDevice);
    // Only the card's device is present on the serial side; the second port exists only in the
    // settings.
    fake.serial.devices = {kCardDevice};
    hook();
}

GoldenRun::~GoldenRun() {
    fakes::FakePlatform& fake = m_fixture->platform;
    // Every callback captures `this`, so each one is cleared before the fixture is destroyed,
    // which stops the fixture's teardown from calling into a run that is being destroyed.
    m_card.reset();
    m_timers.clear();
    m_fixture->form().onFormChanged = nullptr;
    fake.messageBox.onShown = nullptr;
    fake.messageBox.onAnswered = nullptr;
    fake.messageBox.whileShown = nullptr;
    fake.settings.onWrite = nullptr;
    fake.fileDialogs.onShown = nullptr;
    fake.serial.onPortEvent = nullptr;
    fake.serial.onDelivered = nullptr;
    fake.serial.peer = nullptr;
}

fakes::FakePlatform& GoldenRun::platform() { return m_fixture->platform; }

const window::Form& GoldenRun::form() const { return m_fixture->p().form; }

void GoldenRun::hook() {
    fakes::FakePlatform& fake = m_fixture->platform;
    app::Program& program = m_fixture->p();

    fake.messageBox.onShown = [this](const fakes::ScriptedMessageBox::Shown& box) {
        m_log.add("box " + std::string(iconName(box.icon)) + ", " + std::string(buttonsName(box.buttons)) + ", title " +
                  quoted(box.title) + ":\n" + quoted(box.text));
    };
    fake.messageBox.onAnswered = [this](platform::MessageAnswer answer) {
        m_log.add("box answered " + std::string(answerName(answer)));
    };
    fake.settings.onWrite = [this](const std::string& key, const std::string& value) {
        m_log.add("setting " + key + " = " + quoted(value));
    };
    // Save dialogs also log the proposed name and suffix; a dialog with no answer is logged as
    // cancelled.
    fake.fileDialogs.onShown = [this, &fake](std::string_view dialog, const std::optional<std::string>& answer) {
        std::string text = std::string(dialog) + " dialog, filter " + quoted(fake.fileDialogs.lastFilter);
        if (dialog == "save")
            text += ", proposing " + quoted(fake.fileDialogs.lastProposedName) + ", suffix " +
                    quoted(fake.fileDialogs.lastDefaultSuffix);
        text += answer ? " -> " + quoted(*answer) : " -> cancelled";
        m_log.add(text);
    };
    fake.serial.onPortEvent = [this](const std::string& event) { m_log.add("port " + event); };
    fake.serial.onDelivered = [this, &fake](std::span<const std::uint8_t> bytes) {
        // What arrives while the port is closed never reaches the program.
        if (fake.serial.isOpen()) m_log.addBytes(">program  ", bytes);
    };
    // Installs the recorder of the program's outgoing bytes as the serial peer.
    listen();

    const window::Form& shownForm = program.form;
    // These snapshots of the shown window are the baseline that formChanged compares against, so
    // start-up logs only changes.
    m_menus = menuState(shownForm);
    m_toolbar = toolbarState(shownForm);
    m_status1 = shownForm.statusPanel(1);
    m_status2 = shownForm.statusPanel(2);
    m_tabs = tabState(shownForm);
    m_shown = shownForm.shown();
    m_splash = program.splash.visible;
    m_about = program.about.visible;
    m_fixture->form().onFormChanged = [this](window::FormPart part) { formChanged(part); };
}

void GoldenRun::listen() {
    // Logs each write with its baud rate. plugCard and unplugCard call this again to restore the
    // recorder around a card.
    m_fixture->platform.serial.peer = [this](std::span<const std::uint8_t> bytes, int baud) {
        m_log.addBytes("program>  ", bytes, "(" + std::to_string(baud) + " baud)");
    };
}

void GoldenRun::formChanged(window::FormPart part) {
    const app::Program& program = m_fixture->p();
    const window::Form& shownForm = program.form;
    // Each part is compared with its own snapshot, and the snapshot is updated only when something
    // is logged.
    switch (part) {
        case window::FormPart::StatusBar:
            if (shownForm.statusPanel(1) != m_status1) {
                m_status1 = shownForm.statusPanel(1);
                m_log.add("status 1 " + quoted(m_status1));
            }
            if (shownForm.statusPanel(2) != m_status2) {
                m_status2 = shownForm.statusPanel(2);
                m_log.add("status 2 " + quoted(m_status2));
            }
            break;
        // Menus and toolbar are compared item by item, so one changed item logs one line, not the
        // whole menu.
        case window::FormPart::Menus: logChanges(m_log, m_menus, menuState(shownForm)); break;
        case window::FormPart::Toolbar: logChanges(m_log, m_toolbar, toolbarState(shownForm)); break;
        case window::FormPart::Tabs:
            if (tabState(shownForm) != m_tabs) {
                m_tabs = tabState(shownForm);
                m_log.add("tab control " + m_tabs);
            }
            break;
        case window::FormPart::Window:
            if (shownForm.shown() != m_shown) {
                m_shown = shownForm.shown();
                m_log.add(m_shown ? "window shown" : "window hidden");
            }
            break;
        case window::FormPart::Forms:
            if (program.splash.visible != m_splash) {
                m_splash = program.splash.visible;
                m_log.add(m_splash ? "splash shown" : "splash closed");
            }
            if (program.about.visible != m_about) {
                m_about = program.about.visible;
                m_log.add(m_about ? "About shown" : "About closed");
            }
            break;
    }
}

void GoldenRun::step(const std::string& label) { m_log.step(label); }

void GoldenRun::start() {
    m_startStep = m_log.step("start-up");
    m_fixture->start();
}

// Empty when start() was never called, so no step was marked as the start-up.
std::string GoldenRun::startUpLines() const { return m_startStep ? m_log.stepLines(*m_startStep) : std::string(); }

std::string GoldenRun::sharedStartUp() {
    return "# " + std::string(kSharedStartUpName) +
           ": the plain start-up. The records whose start-up went the same way refer to it; times count from\n"
           "# their \"> start-up\" step.\n\n" + plainStart().startUp;
}

void GoldenRun::clickMenu(window::MenuItem item) {
    const window::Menu menu = window::menuItemRow(item).menu;
    step("menu " + std::string(menuName(menu)) + " > " + plainCaption(form().menuItem(item).caption));
    m_fixture->form().operatorClickMenu(item);
}

void GoldenRun::clickToolbar(window::ToolbarButton button) {
    const window::ToolbarButtonRow& row = window::toolbarButtonRow(button);
    step("toolbar " + std::to_string(row.number) + " " + std::string(row.key));
    m_fixture->form().operatorClickToolbar(button);
}

// The caption is read before the click, so the step shows what the operator saw.
void GoldenRun::clickCommand(int index) {
    step("click " + nameInRecord(window::Kind::Command, index) + " " +
         quoted(form().control(window::Kind::Command, index).caption()));
    m_fixture->form().operatorClickCommand(index);
}

void GoldenRun::setSlider(int index, int value) {
    step("set " + nameInRecord(window::Kind::Slider, index) + " to " + std::to_string(value));
    m_fixture->form().operatorSetSlider(index, value);
}

void GoldenRun::setCheck(int index, int value) {
    step("set " + nameInRecord(window::Kind::Check, index) + " to " + std::to_string(value));
    m_fixture->form().operatorSetCheck(index, value);
}

void GoldenRun::clickOption(int index) {
    step("click " + nameInRecord(window::Kind::Option, index));
    m_fixture->form().operatorClickOption(index);
}

void GoldenRun::selectCombo(int index, int listIndex) {
    step("choose item " + std::to_string(listIndex) + " of " + nameInRecord(window::Kind::Combo, index));
    m_fixture->form().operatorSelectCombo(index, listIndex);
}

void GoldenRun::setText(int index, std::string_view text) {
    step("type " + quoted(text) + " into " + nameInRecord(window::Kind::Text, index));
    m_fixture->form().operatorSetText(index, text);
}

void GoldenRun::selectPage(int page) {
    step("select page " + std::to_string(page) + " " + quoted(form().pageCaption(page)));
    m_fixture->form().operatorSelectPage(page);
}

void GoldenRun::closeWindow() {
    step("close the window");
    m_fixture->form().operatorClose();
}

void GoldenRun::wait(Millis span) {
    step("wait " + std::to_string(span.count()) + " ms");
    m_fixture->platform.clock.advance(span);
}

// The timer object exists only once create returns, so the tick reaches it through a shared slot
// that is filled right after.
void GoldenRun::after(Millis delay, std::string label, std::function<void()> action) {
    // The timer switches itself off at its tick: it runs once.
    auto self = std::make_shared<platform::Timer*>(nullptr);
    auto timer = m_fixture->platform.clock.create(delay, [this, self, label = std::move(label), action = std::move(action)] {
        (*self)->setEnabled(false);
        step(label);
        action();
    });
    *self = timer.get();
    timer->setEnabled(true);
    // Kept alive here until finish() or destruction, so the timer can still tick after this call
    // returns.
    m_timers.push_back(std::move(timer));
}

void GoldenRun::whileNextBoxShown(std::string label, std::function<void()> action) {
    // Replaces any earlier action: only the latest one set runs while a box is shown.
    m_fixture->platform.messageBox.whileShown = [this, label = std::move(label), action = std::move(action)] {
        step(label);
        action();
    };
}

cardsim::Card& GoldenRun::plugCard(cardsim::CardOptions options) {
    fakes::FakePlatform& fake = m_fixture->platform;
    const std::string description = describeCard(options);
    m_card.reset();  // the old card lets go of the line first
    // The card listens behind the recorder of the program's bytes.
    listen();
    step("plug in " + description);
    // The card is attached with an instant line, so its bytes carry no transmission delay.
    m_card = std::make_unique<cardsim::testing::CardOnFakePort>(fake.serial, fake.clock, std::move(options),
                                                                 cardsim::testing::Line::Instant);
    m_card->card.onTranscript = [this, &fake](const cardsim::TranscriptEntry& entry) {
        // Offers and repeats into a closed port are not part of the program's story.
        if (entry.direction == cardsim::Direction::ToProgram && !entry.bytes.empty() && !fake.serial.isOpen()) return;
        m_log.add(std::string(entry.direction == cardsim::Direction::ToCard ? "card got: " : "card: ") + entry.note);
    };
    return m_card->card;
}

// After the card is gone, listen() installs the program's byte recorder as the peer again.
void GoldenRun::unplugCard() {
    step("unplug the card");
    m_card.reset();
    listen();
}

void GoldenRun::plugTalker(Bytes chatter, Millis every) {
    fakes::FakePlatform& fake = m_fixture->platform;
    step("plug in another device: sends " + hex(chatter) + " every " + std::to_string(every.count()) + " ms");
    // Keeps repeating until finish() or destruction clears the timers, and delivers only while the
    // port is open.
    auto timer = fake.clock.create(every, [&fake, chatter = std::move(chatter)] {
        if (fake.serial.isOpen()) fake.serial.deliver(chatter);
    });
    timer->setEnabled(true);
    m_timers.push_back(std::move(timer));
}

std::string GoldenRun::finish(ControlsRecord controls, Millis settle) {
    step("let " + std::to_string(settle.count()) + " ms pass");
    m_fixture->platform.clock.advance(settle);
    // Card and timers are dropped before the record is built, so nothing runs while the state is
    // read.
    m_card.reset();
    m_timers.clear();

    // When the start-up matches the reference line for line, the run log names the shared record's
    // file in place of repeating those lines.
    const bool plain = startUpLines() == plainStart().startUp;
    std::string out = "== run\n" + (plain ? m_log.text(m_startStep, "as in " + std::string(kSharedStartUpName) + ".txt")
                                           : m_log.text());
    out += "\n== end state\n" + endState();
    out += "\n== window\n" + describeWindow(form());
    // Whole lists every control; otherwise only the differences from the plain start-up's controls
    // are written.
    if (controls == ControlsRecord::Whole) {
        out += "\n== controls (all)\n" + describeControls(controlState(form()));
    } else {
        out += "\n== controls (what differs from the window after a plain start-up)\n" +
               controlDifferences(plainStart().controls, controlState(form()));
    }
    return out;
}

std::string GoldenRun::endState() {
    const app::Program& program = m_fixture->p();
    const fakes::FakePlatform& fake = m_fixture->platform;
    const app::ProgramState& state = program.state;
    std::string out;
    out += std::string("program ") + (program.ended() ? "ended" : "running") + "\n";
    out += "file name " + quoted(state.fileName) + ", QRL file " + (state.fileIsQrl ? "yes" : "no") + "\n";
    // The card name's bytes are copied as they are into the quoted text.
    out += "card name " + quoted(std::string(state.cardName.begin(), state.cardName.end())) + "\n";
    out += "setup versions Z410 " + std::to_string(state.setupVersionZ410) + ", Z411 " +
           std::to_string(state.setupVersionZ411) + "\n";
    out += "transfer running " + transferName(program.link.session.transfer.kind) + "\n";
    out += "last close reason " + std::to_string(closeReasonNumber(program.link.session.lastCloseReason)) + " " +
           closeReasonName(program.link.session.lastCloseReason) + "\n";
    out += std::string("port ") + (fake.serial.isOpen() ? "open" : "closed") + ", " +
           std::to_string(fake.serial.baudRate()) + " baud\n";
    std::string timers;
    // Lists the interval of each running timer, separated by commas, or "none" when no timer runs.
    for (Millis interval : fake.clock.runningTimers())
        timers += (timers.empty() ? "" : ", ") + std::to_string(interval.count()) + " ms";
    out += "timers running " + (timers.empty() ? std::string("none") : timers) + "\n";

    out += "\n== setup image (" + std::to_string(state.transSetup.size()) + " bytes)\n" + hexDump(state.transSetup, "");

    out += "\n== settings\n";
    for (const auto& [key, value] : fake.settings.values) out += key + " = " + quoted(value) + "\n";

    out += "\n== files\n";
    if (fake.files.files.empty()) out += "(none)\n";
    for (const auto& [path, bytes] : fake.files.files) {
        out += path + " (" + std::to_string(bytes.size()) + " bytes)\n";
        // A file above 4096 bytes gets one line with its FNV-1a checksum in eight hex digits;
        // smaller files are dumped in full, indented by two spaces.
        if (bytes.size() > kLargestDumpedFile) {
            char sum[32];
            std::snprintf(sum, sizeof sum, "  checksum %08X\n", static_cast<unsigned>(fnv1a(bytes)));
            out += sum;
        } else {
            out += hexDump(bytes, "  ");
        }
    }
    return out;
}

}  // namespace panelsmith::golden
