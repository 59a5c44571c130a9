#include "platform/qt/qt_dialogs.h"

#include <array>
#include <string_view>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>

namespace panelsmith::platform::qt {

namespace {

QWidget* owner() {
    QWidget* widget = QApplication::activeModalWidget();
    return widget ? widget : QApplication::activeWindow();
}

QString text(const std::string& value) { return QString::fromStdString(value); }

constexpr std::uint32_t kColourMask = 0xFFFFFFu;

QColor toQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

std::uint32_t fromQColor(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) + 256u * static_cast<std::uint32_t>(colour.green()) +
           65536u * static_cast<std::uint32_t>(colour.blue());
}

// System-information programs of the common Linux desktops, in order of preference.
constexpr std::array<std::string_view, 6> kSystemInformationPrograms = {
    "hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor", "lshw-gtk", "xfce4-taskmanager",
};

}  // namespace

std::optional<std::string> QtFileDialogs::openFile(const std::string& filter) {
    QFileDialog dialog(owner());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(text(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtFileDialogs::saveFile(const std::string& filter, const std::string& proposedName,
                                                   const std::string& defaultSuffix) {
    QFileDialog dialog(owner());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(text(filter));
    dialog.setDefaultSuffix(text(defaultSuffix));
    dialog.selectFile(text(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::uint32_t QtColourDialog::choose(std::uint32_t seed) {
    // A seed that is no RGB colour (the system button face) shows as the palette's.
    const QColor start = seed > kColourMask ? QApplication::palette().color(QPalette::Button) : toQColor(seed);
    QColorDialog dialog(start, owner());
    dialog.setCurrentColor(start);
    if (dialog.exec() != QDialog::Accepted) return seed;
    const QColor chosen = dialog.selectedColor();
    return chosen.isValid() ? fromQColor(chosen) : seed;
}

bool QtLauncher::startSystemInformation() {
    for (std::string_view name : kSystemInformationPrograms) {
        const QString path =
            QStandardPaths::findExecutable(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (path.isEmpty()) continue;
        if (QProcess::startDetached(path, {})) return true;
    }
    return false;
}

}  // namespace panelsmith::platform::qt
