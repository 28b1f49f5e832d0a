#include "platform/stores/settingsuserdefaults.h"

#include "platform/stores/appdatafolder.h"
#include "platform/stores/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QStandardPaths>
#include <QVariant>

namespace brisvel::platform {

namespace {
// Keys are stored as given; QSettings would otherwise read "/" as a group separator.
QString settingsKey(const QString& key) {
    QString escaped = key;
    escaped.replace(u'/', u'\\');
    return escaped;
}
} // namespace

SettingsUserDefaults::SettingsUserDefaults(const QString& filePath)
    : m_filePath(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    if (!QFile::exists(m_filePath) || m_settings->status() == QSettings::NoError) {
        return;
    }
    if (copyUnreadableFile()) {
        return;
    }
    // Kept as it is: this session's changes go to a scratch file until the copy can be made.
    m_scratch = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<QSettings>(m_scratch->filePath(QStringLiteral("defaults.conf")),
                                             QSettings::IniFormat);
}

// Copies the unreadable file aside under the first free name; true when made (or nothing is left to
// copy).
bool SettingsUserDefaults::copyUnreadableFile() {
    if (!QFile::exists(m_filePath)) {
        return true;
    }
    const QFileInfo info(m_filePath);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".corrupt-") +
                                             QString::number(QDateTime::currentSecsSinceEpoch()));
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt);
        if (AtomicFile::copy(m_filePath, stem + suffix + QStringLiteral(".conf"))) {
            return true;
        }
    }
    return false;
}

QString SettingsUserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/defaults.conf");
}

std::optional<QByteArray> SettingsUserDefaults::data(const QString& key) const {
    const QVariant value = m_settings->value(settingsKey(key));
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value.toByteArray();
}

void SettingsUserDefaults::setData(const QString& key, const QByteArray& value) {
    m_settings->setValue(settingsKey(key), value);
    commit();
}

std::optional<double> SettingsUserDefaults::number(const QString& key) const {
    const QVariant value = m_settings->value(settingsKey(key));
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    case QMetaType::QString: {
        // The INI format reads numbers back as text.
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void SettingsUserDefaults::setNumber(const QString& key, double value) {
    m_settings->setValue(settingsKey(key), value);
    commit();
}

void SettingsUserDefaults::removeValue(const QString& key) {
    m_settings->remove(settingsKey(key));
    commit();
}

void SettingsUserDefaults::commit() {
    if (m_scratch && copyUnreadableFile()) {
        // The copy is made: this session's values replace the unreadable file from now on.
        auto settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
        settings->clear();
        for (const QString& key : m_settings->allKeys()) {
            settings->setValue(key, m_settings->value(key));
        }
        m_settings = std::move(settings);
        m_scratch.reset();
    }
    if (m_scratch) {
        m_settings->sync();
        return;
    }
    ensurePrivateFolder(QFileInfo(m_filePath).absolutePath());
    m_settings->sync();
    if (QFile::exists(m_filePath)) {
        setModeBits(m_filePath, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace brisvel::platform
