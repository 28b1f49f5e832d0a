#pragma once

#include "core/foundation/clock.h"
#include "platform/stores/userdefaults.h"

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace brisvel::platform {

class Logger;

// User defaults in an INI file written through QSettings. Every change is written to disk before the
// setter returns; the file is readable by its owner only (0600) in a folder of mode 0700.
//
// A damaged file (one QSettings cannot parse, a stored value that is neither bytes nor a number, or a
// value its reader reports as undecodable) is copied aside first ("defaults.corrupt-<unix seconds>.conf",
// or "-1" ... "-5" before ".conf" when taken) and replaced by the next change only once that copy exists.
// Until then this session works on the values that still decode, kept in a scratch file, and every
// change tries the copy again; the first change after the copy writes those values and the change. The
// damage is logged once.
class SettingsUserDefaults final : public UserDefaults {
public:
    // `clock` dates the copy of a damaged file.
    SettingsUserDefaults(const QString& filePath, const core::Clock& clock, Logger* logger = nullptr);

    // "defaults.conf" in the app's folder of the XDG config location (~/.config/<app>/).
    static QString standardFilePath();

    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    std::optional<double> number(const QString& key) const override;
    void setNumber(const QString& key, double value) override;
    void removeValue(const QString& key) override;
    void reportUndecodable(const QString& key, const QString& problem) override;

    const QString& filePath() const { return m_filePath; }

    // A copy of a damaged file is still to be made (changes go to the scratch file meanwhile).
    bool isWaitingForCopy() const { return m_damaged && !m_copied; }

    static constexpr int kCopyAttempts = 6;

private:
    void setAsideDamagedFile(const QString& problem, const QString& undecodableKey);
    void commit();
    std::optional<QString> copyDamagedFile();

    QString m_filePath;
    const core::Clock& m_clock;
    Logger* m_logger;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_scratch; // while the damaged file is not yet replaced
    bool m_damaged = false;
    bool m_copied = false;
};

} // namespace brisvel::platform
