#pragma once

#include "platform/stores/userdefaults.h"

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace brisvel::platform {

// User defaults in an INI file written through QSettings. Every change is written to disk before the
// setter returns; the file is readable by its owner only (0600) in a folder of mode 0700.
//
// A file that cannot be read is copied aside first ("defaults.corrupt-<unix seconds>.conf", or "-1" ...
// "-5" before ".conf" when taken) and replaced by the next change only once that copy exists: until a
// copy can be made, changes live in a scratch file of this session and every change tries the copy
// again.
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

    // A copy of an unreadable file is still to be made (changes go to the scratch file meanwhile).
    bool isWaitingForCopy() const { return m_scratch != nullptr; }

    static constexpr int kCopyAttempts = 6;

private:
    void commit();
    bool copyUnreadableFile();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

} // namespace brisvel::platform
