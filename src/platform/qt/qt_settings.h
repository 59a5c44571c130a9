#pragma once

#include <memory>

#include <QString>

#include "platform/settings.h"

class QSettings;

namespace panelsmith::platform::qt {

/// The per-user settings in QSettings, organisation "Ombrix", application "Panelsmith".
/// Each settings group is a QSettings group; values are text.
class QtSettings final : public Settings {
public:
    QtSettings();
    /// Settings in an INI file of the caller's choice (tests).
    explicit QtSettings(const QString& iniFile);
    ~QtSettings() override;

    std::string read(std::string_view group, std::string_view key, std::string_view fallback) const override;
    void write(std::string_view group, std::string_view key, std::string_view value) override;

private:
    std::unique_ptr<QSettings> m_store;
};

}  // namespace panelsmith::platform::qt
