#include <gtest/gtest.h>

#include "ui/style_choice.h"

namespace panelsmith::ui {
namespace {

TEST(StyleChoiceTest, AStyleChosenAndAvailableIsTakenElseFusion) {
    const QStringList available = {QStringLiteral("Windows"), QStringLiteral("Fusion")};
    const struct {
        const char* chosen;
        const char* overridden;
        const char* style;
    } kCases[] = {
        {"", "", "Fusion"},                // the desktop's default is not the window's
        {"windows", "", "Windows"},        // -style, in any case
        {"", "WINDOWS", "Windows"},        // QT_STYLE_OVERRIDE
        {"Fusion", "Windows", "Fusion"},   // -style before the variable
        {"kvantum", "", "Fusion"},         // a style Qt lacks: Qt warns, the window keeps Fusion
        {"kvantum", "Windows", "Fusion"},  // ...even with another in the variable
        {"", "gtk2", "Fusion"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(windowStyle(QString::fromLatin1(c.chosen), QString::fromLatin1(c.overridden), available),
                  QString::fromLatin1(c.style))
            << c.chosen << "/" << c.overridden;
}

}  // namespace
}  // namespace panelsmith::ui
