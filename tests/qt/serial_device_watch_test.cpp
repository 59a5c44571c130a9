#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "fakes/pty_helpers.h"
#include "platform/qt/qt_serial_devices.h"

namespace panelsmith::platform::qt {
namespace {

TEST(DeviceEventTest, OnlyTtysWithHardwarePluggedInOrPulledOutCount) {
    struct Row {
        DeviceEvent event;
        bool counts;
    };
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0";
    for (const Row& row : {Row{{"add", usb}, true}, Row{{"remove", usb}, true},
                           Row{{"add", "/devices/platform/serial8250/tty/ttyS4"}, true},
                           Row{{"change", usb}, false}, Row{{"bind", usb}, false},
                           Row{{"add", "/devices/virtual/tty/tty63"}, false}, Row{{"add", ""}, false}})
        EXPECT_EQ(announcesSerialDevice(row.event), row.counts) << row.event.action << " " << row.event.devPath;
}

// Events the test writes into a pipe, one a line: "ACTION DEVPATH".
class PipeEvents final : public DeviceEventSource {
public:
    PipeEvents() {
        if (::pipe2(m_ends, O_CLOEXEC | O_NONBLOCK) != 0) m_ends[0] = m_ends[1] = -1;
    }
    ~PipeEvents() override {
        for (int end : m_ends)
            if (end >= 0) ::close(end);
    }
    PipeEvents(const PipeEvents&) = delete;
    PipeEvents& operator=(const PipeEvents&) = delete;

    int descriptor() const override { return m_ends[0]; }
    std::optional<DeviceEvent> next() override {
        char chunk[256];
        for (ssize_t got; (got = ::read(m_ends[0], chunk, sizeof chunk)) > 0;) m_pending.append(chunk, got);
        const std::size_t end = m_pending.find('\n');
        if (end == std::string::npos) return std::nullopt;
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        ++*m_read;
        const std::size_t space = line.find(' ');
        return DeviceEvent{line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)};
    }
    bool send(const std::string& lines) const {
        return ::write(m_ends[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    }
    /// Where the count of events read is kept (the watcher owns the source).
    int* m_read = nullptr;

private:
    int m_ends[2];
    std::string m_pending;
};

// Runs the event loop until `done` or a limit far beyond any wait of the watcher's own.
template <class Done>
bool runUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    constexpr int kLimitMs = 30000;
    while (!done() && clock.elapsed() < kLimitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(DeviceWatcherTest, TellsOnceForABurstOfAdaptersAndNeverForOtherTtys) {
    int read = 0;
    int told = 0;
    auto events = std::make_unique<PipeEvents>();
    PipeEvents& pipe = *events;
    ASSERT_GE(pipe.descriptor(), 0);
    pipe.m_read = &read;
    DeviceWatcher watcher(std::move(events), [&] { ++told; });

    // A virtual console and a change of an adapter's settings: read, and not told.
    ASSERT_TRUE(pipe.send("add /devices/virtual/tty/tty9\nchange /devices/pci0/usb1/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0\n"));
    ASSERT_TRUE(runUntil([&] { return read == 2; }));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2 * DeviceWatcher::kSettleMilliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(told, 0);

    // A four-port adapter plugged in: one word for the four.
    std::string burst;
    for (int port = 0; port < 4; ++port)
        burst += "add /devices/pci0/usb1/1-2/1-2:1." + std::to_string(port) + "/ttyUSB" + std::to_string(port + 1) +
                 "/tty/ttyUSB" + std::to_string(port + 1) + "\n";
    ASSERT_TRUE(pipe.send(burst));
    ASSERT_TRUE(runUntil([&] { return told > 0; }));
    EXPECT_EQ(read, 6);
    EXPECT_EQ(told, 1);

    // Pulled out again: told again.
    ASSERT_TRUE(pipe.send("remove /devices/pci0/usb1/1-2/1-2:1.0/ttyUSB1/tty/ttyUSB1\n"));
    ASSERT_TRUE(runUntil([&] { return told > 1; }));
    EXPECT_EQ(told, 2);
}

// The look that runs on a thread of its own says what the plain look says, for each
// device in the order given: a free line, one another process holds, one that is gone.
TEST(DeviceListLookTest, SaysWhatThePlainLookSaysForTheWholeList) {
    fakes::PtyPair free;
    fakes::PtyPair held;
    ASSERT_FALSE(free.slave().empty());
    ASSERT_FALSE(held.slave().empty());
    fakes::ExclusiveHolder holder(held.slave());
    ASSERT_TRUE(holder.holding());
    const std::vector<std::string> devices = {free.slave(), held.slave(), "/dev/no-such-port"};
    QtSerialDeviceList list;
    const std::vector<PortFault> looked = list.look(devices);
    ASSERT_EQ(looked.size(), devices.size());
    EXPECT_EQ(looked[0].kind, PortFaultKind::None);
    EXPECT_EQ(looked[1].kind, PortFaultKind::InUse);
    EXPECT_EQ(looked[1].holders, (std::vector<PortHolder>{{holder.pid(), "port-holder"}}));
    EXPECT_EQ(looked[2].kind, PortFaultKind::NoSuchDevice);
    EXPECT_EQ(looked, lookAtDevices(devices));
}

}  // namespace
}  // namespace panelsmith::platform::qt
