#include "platform/qt/qt_settings.h"

#include <QSettings>

namespace panelsmith::platform::qt {

namespace {

QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

}  // namespace

QtSettings::QtSettings() : m_store(std::make_unique<QSettings>(QStringLiteral("Ombrix"), QStringLiteral("Panelsmith"))) {}

QtSettings::QtSettings(const QString& iniFile) : m_store(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QtSettings::~QtSettings() = default;

std::string QtSettings::read(std::string_view group, std::string_view key, std::string_view fallback) const {
    m_store->beginGroup(text(group));
    const QString wanted = text(key);
    std::string result(fallback);
    for (const QString& stored : m_store->childKeys()) {
        if (stored.compare(wanted, Qt::CaseInsensitive) == 0) {
            result = m_store->value(stored).toString().toStdString();
            break;
        }
    }
    m_store->endGroup();
    return result;
}

void QtSettings::write(std::string_view group, std::string_view key, std::string_view value) {
    m_store->beginGroup(text(group));
    const QString wanted = text(key);
    // One value per key whatever its spelling: another spelling of the same key goes.
    for (const QString& stored : m_store->childKeys())
        if (stored != wanted && stored.compare(wanted, Qt::CaseInsensitive) == 0) m_store->remove(stored);
    m_store->setValue(wanted, text(value));
    m_store->endGroup();
    m_store->sync();
}

}  // namespace panelsmith::platform::qt
