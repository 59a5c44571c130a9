#include "platform/qt/qt_dialogs.h"

#include <array>
#include <string_view>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>

#include "platform/qt/qt_dialog_place.h"

namespace panelsmith::platform::qt {

namespace {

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

// The folder a file dialog starts in: the one given where it exists, else the home folder
// (a folder recorded on another machine, or since removed, is no place to start, nor is
// whatever folder the program happened to be started from).
QString startFolder(const std::string& folder) {
    const QString given = text(folder);
    return !given.isEmpty() && QDir(given).exists() ? given : QDir::homePath();
}

std::optional<std::string> runFileDialog(QFileDialog& dialog, const std::string& filter, const std::string& folder,
                                         const std::string& proposedName = {}) {
    dialog.setNameFilter(text(filter));
    dialog.setDirectory(startFolder(folder));
    // After the folder: a name alone is taken in the folder shown.
    if (!proposedName.empty()) dialog.selectFile(text(proposedName));
    // A native dialog sizes itself; Qt's own takes its size hint, which at a large scale
    // is more than a small screen has (its lists shrink well below it).
    fitDialog(dialog, dialog.sizeHint(), dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::openFile(const std::string& filter, const std::string& folder) {
    QFileDialog dialog(dialogOwner());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, filter, folder);
}

std::optional<std::string> QtFileDialogs::saveFile(const std::string& filter, const std::string& proposedName,
                                                   const std::string& defaultSuffix, const std::string& folder) {
    QFileDialog dialog(dialogOwner());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(text(defaultSuffix));
    return runFileDialog(dialog, filter, folder, proposedName);
}

std::uint32_t QtColourDialog::choose(std::uint32_t seed) {
    // A seed that is no RGB colour (the system button face) shows as the palette's.
    const QColor start = seed > kColourMask ? QApplication::palette().color(QPalette::Button) : toQColor(seed);
    // Qt's colour dialog has one fixed size, larger than a small screen at a large scale:
    // it is laid into a dialog of the program's that scrolls it where it does not fit.
    QDialog host(dialogOwner());
    auto* picker = new QColorDialog(start);
    picker->setWindowFlags(Qt::Widget);
    picker->setOption(QColorDialog::DontUseNativeDialog);
    picker->setCurrentColor(start);
    host.setWindowTitle(picker->windowTitle());
    const QSize whole = scrollWhereTooSmall(host, picker);
    QObject::connect(picker, &QDialog::finished, &host, &QDialog::done);
    fitDialog(host, whole, host.parentWidget());
    if (host.exec() != QDialog::Accepted) return seed;
    const QColor chosen = picker->selectedColor();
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
