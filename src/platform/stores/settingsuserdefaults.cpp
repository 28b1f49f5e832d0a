#include "platform/stores/settingsuserdefaults.h"

#include "platform/stores/appdatafolder.h"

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
    : m_filePath(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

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
    ensurePrivateFolder(QFileInfo(m_filePath).absolutePath());
    m_settings->sync();
    if (QFile::exists(m_filePath)) {
        setModeBits(m_filePath, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace brisvel::platform
