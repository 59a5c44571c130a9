#include <gtest/gtest.h>

#include <chrono>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_serial_port.h"

namespace panelsmith::platform::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

constexpr milliseconds kArrival{5000};

// A pty pair joined by socat stands in for the cable between the program and a card:
// what one end writes, the other end reads.
class QtSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_programEnd = m_dir.filePath(QStringLiteral("program")).toStdString();
        m_cardEnd = m_dir.filePath(QStringLiteral("card")).toStdString();
        m_socat.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"),
                              QStringLiteral("pty,raw,echo=0,link=%1").arg(QString::fromStdString(m_programEnd)),
                              QStringLiteral("pty,raw,echo=0,link=%1").arg(QString::fromStdString(m_cardEnd))});
        ASSERT_TRUE(m_socat.waitForStarted(5000));
        // The pair is there once socat has made both links; bytes written before it
        // starts copying wait in the pty.
        ASSERT_TRUE(m_pump.waitUntil(
            [this] {
                return QFileInfo::exists(QString::fromStdString(m_programEnd)) &&
                       QFileInfo::exists(QString::fromStdString(m_cardEnd));
            },
            kArrival));
    }
    void TearDown() override {
        m_program.close();
        m_card.close();
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.terminate();
            if (!m_socat.waitForFinished(3000)) m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }

    /// Bytes that reach `port` within the arrival time, read as its receive handler
    /// would: on every ready-read, everything waiting.
    Bytes receive(QtSerialPort& port, std::size_t count) {
        Bytes got;
        auto take = [&] {
            while (auto byte = port.readByte()) got.push_back(*byte);
        };
        port.onReadyRead = take;
        m_pump.waitUntil(
            [&] {
                take();
                return got.size() >= count;
            },
            kArrival);
        port.onReadyRead = nullptr;
        return got;
    }

    QtEventPump m_pump;
    QTemporaryDir m_dir;
    QProcess m_socat;
    std::string m_programEnd;
    std::string m_cardEnd;
    QtSerialPort m_program;
    QtSerialPort m_card;
};

Bytes frame(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

TEST_F(QtSerialPortTest, BytesCrossInBothDirectionsAtBothSpeeds) {
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    ASSERT_TRUE(m_card.open(m_cardEnd, 9600));
    EXPECT_TRUE(m_program.isOpen());
    EXPECT_EQ(m_program.baudRate(), 9600);

    const Bytes request = {0x16, 0x02, 0x15, 0x00, 0x10, 0x03, 0xFF, 0x00};
    ASSERT_TRUE(m_program.write(request));
    EXPECT_EQ(receive(m_card, request.size()), request);

    // The speed change the card asks for: the line keeps working.
    ASSERT_TRUE(m_program.setBaudRate(1200));
    ASSERT_TRUE(m_card.setBaudRate(1200));
    EXPECT_EQ(m_program.baudRate(), 1200);
    const Bytes image = frame(348, 24);
    ASSERT_TRUE(m_card.write(image));
    EXPECT_EQ(receive(m_program, image.size()), image);
    EXPECT_EQ(m_program.bytesAvailable(), 0u);
    EXPECT_FALSE(m_program.readByte().has_value());

    ASSERT_TRUE(m_program.setBaudRate(9600));
    ASSERT_TRUE(m_program.write(Bytes{0x16}));
    EXPECT_EQ(receive(m_card, 1), Bytes{0x16});
}

// The port never waits on the window's thread: a close and a speed change take effect at
// once, however much the estimate says is still on the line (the link lets the bytes
// cross first, through the event loop).
TEST_F(QtSerialPortTest, CloseAndSpeedChangeNeverWait) {
    ASSERT_TRUE(m_program.open(m_programEnd, 1200));
    ASSERT_TRUE(m_card.open(m_cardEnd, 1200));
    // Seconds of line time at 1200 baud; a pty takes it at once.
    const Bytes block = frame(1000, 3);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_program.write(block));
    ASSERT_TRUE(m_program.setBaudRate(9600));
    ASSERT_TRUE(m_program.write(block));
    m_program.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, wireTime(block.size(), 1200) / 2);
    EXPECT_FALSE(m_program.isOpen());
}

// What a caller does before closing: wait through the event loop until the port has
// handed everything to the system; then nothing written is lost.
TEST_F(QtSerialPortTest, WhatLeftThePortBeforeTheCloseArrives) {
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    ASSERT_TRUE(m_card.open(m_cardEnd, 9600));
    // The card reads as the bytes come, so the line never stalls however much is sent; and
    // the block is far more than the two ptys and socat hold between them, so part of it
    // is always still queued in the port after the write, however quickly socat copies.
    Bytes got;
    m_card.onReadyRead = [&] {
        while (auto byte = m_card.readByte()) got.push_back(*byte);
    };
    const Bytes block = frame(1 << 20, 1);
    ASSERT_TRUE(m_program.write(block));
    ASSERT_GT(m_program.bytesToWrite(), 0u);
    ASSERT_TRUE(m_pump.waitUntil([this] { return m_program.bytesToWrite() == 0; }, milliseconds(30000)));
    m_program.close();
    EXPECT_FALSE(m_program.isOpen());
    m_pump.waitUntil([&] { return got.size() >= block.size(); }, kArrival);
    m_card.onReadyRead = nullptr;
    EXPECT_EQ(got.size(), block.size());
    EXPECT_TRUE(got == block);
}

TEST_F(QtSerialPortTest, OpenClearsStaleInput) {
    ASSERT_TRUE(m_card.open(m_cardEnd, 9600));
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    ASSERT_TRUE(m_card.write(Bytes{1, 2, 3}));
    ASSERT_EQ(receive(m_program, 3), (Bytes{1, 2, 3}));
    ASSERT_TRUE(m_card.write(Bytes{7, 7}));
    // Let the stale bytes arrive, then open again: the new connection starts empty.
    m_pump.waitUntil([] { return false; }, milliseconds(200));
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    ASSERT_TRUE(m_card.write(Bytes{9}));
    EXPECT_EQ(receive(m_program, 1), Bytes{9});
}

TEST_F(QtSerialPortTest, ClosedAndMissingPortsFailQuietly) {
    EXPECT_FALSE(m_program.open(m_dir.filePath(QStringLiteral("nothing")).toStdString(), 9600));
    EXPECT_FALSE(m_program.isOpen());
    EXPECT_FALSE(m_program.write(Bytes{1}));
    EXPECT_FALSE(m_program.readByte().has_value());
    EXPECT_FALSE(m_program.setBaudRate(1200));
    EXPECT_EQ(m_program.bytesAvailable(), 0u);
    EXPECT_EQ(m_program.bytesToWrite(), 0u);
    m_program.close();  // harmless
}

TEST_F(QtSerialPortTest, APortThatVanishesIsClosedAndLaterCallsFail) {
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    m_program.onReadyRead = [this] {
        while (m_program.readByte()) {
        }
    };
    // The cable is pulled: the far end of the pty pair goes away.
    m_socat.kill();
    m_socat.waitForFinished(3000);
    // The hang-up closes the port (left open, it would report the failure at every
    // event pass); calls after it fail like calls on any closed port.
    EXPECT_TRUE(m_pump.waitUntil([this] { return !m_program.isOpen(); }, milliseconds(3000)));
    EXPECT_FALSE(m_program.write(Bytes{1, 2, 3}));
    EXPECT_FALSE(m_program.readByte().has_value());
    EXPECT_FALSE(m_program.setBaudRate(1200));
    m_program.close();
    EXPECT_FALSE(m_program.isOpen());
    EXPECT_FALSE(m_program.write(Bytes{1}));
    m_program.onReadyRead = nullptr;
}

}  // namespace
}  // namespace panelsmith::platform::qt
