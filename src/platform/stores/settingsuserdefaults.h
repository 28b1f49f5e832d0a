#pragma once

#include "platform/stores/userdefaults.h"

#include <QSettings>
#include <memory>

namespace brisvel::platform {

// User defaults in an INI file written through QSettings. Every change is written to disk before the
// setter returns; the file is readable by its owner only (0600) in a folder of mode 0700.
class SettingsUserDefaults final : public UserDefaults {
public:
    explicit SettingsUserDefaults(const QString& filePath);

    // "defaults.conf" in the app's folder of the XDG config location (~/.config/<app>/).
    static QString standardFilePath();

    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    std::optional<double> number(const QString& key) const override;
    void setNumber(const QString& key, double value) override;
    void removeValue(const QString& key) override;

    const QString& filePath() const { return m_filePath; }

private:
    void commit();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace brisvel::platform
