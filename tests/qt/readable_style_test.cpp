#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "ui/contrast.h"
#include "ui/readable_style.h"

namespace panelsmith::ui {
namespace {

std::string nameOf(const QColor& colour) { return colour.name().toStdString(); }

TEST(ContrastTest, AsTheGuidelinesReckonIt) {
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},  // the guidelines' own grey, just enough for text
        {QColor(0x1B, 0x1E, 0x20), QColor(0x2A, 0x2E, 0x32), 1.22},  // Breeze Dark's field on its window
    };
    for (const auto& c : cases) EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01) << nameOf(c.a) << " on " << nameOf(c.b);
}

TEST(ContrastTest, AColourMovesTowardsAnotherJustFarEnoughToStandOut) {
    const QColor window(0xEF, 0xEF, 0xEF);
    const QColor tab(0xDD, 0xDD, 0xDD);
    const QColor backgrounds[] = {window, tab};
    // Far enough already: kept.
    EXPECT_EQ(standingOut(Qt::black, Qt::white, backgrounds, kLeastTextContrast), QColor(Qt::black));
    // Not far enough: the first colour on the way that is, against the nearer background.
    const QColor grey(0xBE, 0xBE, 0xBE);
    const QColor moved = standingOut(grey, Qt::black, backgrounds, kLeastTextContrast);
    EXPECT_GE(contrast(moved, tab), kLeastTextContrast) << nameOf(moved);
    EXPECT_LT(contrast(moved.lighter(103), tab), kLeastTextContrast) << nameOf(moved) << " went further than it had to";
    EXPECT_EQ(moved.red(), moved.blue()) << nameOf(moved) << " left the way from grey to black";
    // Nothing on the way stands out so far: as far as it goes.
    const QColor light(0xF4, 0xF4, 0xF4);
    EXPECT_EQ(standingOut(grey, light, backgrounds, kLeastTextContrast), light);
}

// The palette KDE's theme makes of Breeze Dark (its kdeglobals, as Qt reads it): the
// disabled texts in the button colour made twice as light, #626c76, 2.6:1 on the window.
QPalette breezeDark() {
    QPalette dark(QColor(0x31, 0x36, 0x3B), QColor(0x2A, 0x2E, 0x32));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::WindowText, QColor(0xFC, 0xFC, 0xFC));
        dark.setColor(group, QPalette::Text, QColor(0xFC, 0xFC, 0xFC));
        dark.setColor(group, QPalette::ButtonText, QColor(0xFC, 0xFC, 0xFC));
        dark.setColor(group, QPalette::Base, QColor(0x1B, 0x1E, 0x20));
    }
    const QColor disabled(0x62, 0x6C, 0x76);
    const QColor button(0x31, 0x36, 0x3B);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, disabled);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(QPalette::Disabled, role, button);
    return dark;
}

// The style makes a disabled control's text read on every background it may lie on, the
// enabled window's included, on Fusion's own light palette and on a dark desktop's; it
// stays apart from the enabled text's colour.
TEST(ReadableStyleTest, DisabledTextReadsOnLightAndDarkPalettes) {
    ReadableStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"Fusion's", style.standardPalette()}, {"Breeze Dark", breezeDark()}};
    const struct {
        QPalette::ColorRole text, background;
    } pairs[] = {{QPalette::WindowText, QPalette::Window}, {QPalette::WindowText, QPalette::Button},
                 {QPalette::Text, QPalette::Base},         {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [name, given] : palettes) {
        SCOPED_TRACE(name);
        QPalette palette = given;
        ASSERT_LT(contrast(given.color(QPalette::Disabled, QPalette::WindowText), given.color(QPalette::Window)),
                  kLeastTextContrast)
            << "nothing to mend";
        style.polish(palette);
        for (const auto& pair : pairs) {
            const QColor text = palette.color(QPalette::Disabled, pair.text);
            EXPECT_NE(text, palette.color(QPalette::Active, pair.text));
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const QColor background = palette.color(group, pair.background);
                EXPECT_GE(contrast(text, background), kLeastTextContrast) << nameOf(text) << " on " << nameOf(background);
            }
        }
    }
}

}  // namespace
}  // namespace panelsmith::ui
