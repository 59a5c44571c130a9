#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "platform/qt/qt_settings.h"

namespace panelsmith::platform::qt {
namespace {

// The store of the real program (organisation and application name), moved into a
// temporary folder.
class QtSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    QStringList storedKeys(const QString& group) {
        QSettings raw(QStringLiteral("Ombrix"), QStringLiteral("Panelsmith"));
        raw.beginGroup(group);
        return raw.childKeys();
    }
    QTemporaryDir m_dir;
};

TEST_F(QtSettingsTest, ValuesComeBackUnderAnySpellingOfTheKey) {
    {
        QtSettings settings;
        settings.write(kFileGroup, "CardType", "2");
        settings.write(kPortsGroup, "COM1", "/dev/pts/7");
    }
    QtSettings later;  // a new run reads what the last one stored
    EXPECT_EQ(later.read(kFileGroup, "CardType", "1"), "2");
    EXPECT_EQ(later.read(kFileGroup, "cardtype", "1"), "2");
    EXPECT_EQ(later.read(kFileGroup, "CARDTYPE", "1"), "2");
    EXPECT_EQ(later.read(kPortsGroup, "com1", ""), "/dev/pts/7");
    // Groups keep their values apart.
    EXPECT_EQ(later.read(kPortsGroup, "CardType", "none"), "none");
    EXPECT_EQ(later.read(kFileGroup, "Speed", "0"), "0");
}

TEST_F(QtSettingsTest, KeysKeepTheCallersSpellingAndOneValueEach) {
    QtSettings settings;
    settings.write(kFileGroup, "load", "/home/op/");
    EXPECT_EQ(storedKeys(QStringLiteral("File")), QStringList{QStringLiteral("load")});
    // Another spelling replaces the value instead of adding a second key.
    settings.write(kFileGroup, "Load", "/srv/cards/");
    EXPECT_EQ(storedKeys(QStringLiteral("File")), QStringList{QStringLiteral("Load")});
    EXPECT_EQ(settings.read(kFileGroup, "LOAD", ""), "/srv/cards/");
}

TEST_F(QtSettingsTest, TextIsStoredAsGiven) {
    QtSettings settings;
    settings.write(kFileGroup, "load", "C:\\Cards\\Studio 2\\");
    settings.write(kFileGroup, "Speed", "");
    EXPECT_EQ(settings.read(kFileGroup, "load", ""), "C:\\Cards\\Studio 2\\");
    EXPECT_EQ(settings.read(kFileGroup, "Speed", "fallback"), "");
}

}  // namespace
}  // namespace panelsmith::platform::qt
