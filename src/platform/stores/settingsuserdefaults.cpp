#include "platform/stores/settingsuserdefaults.h"

#include "platform/foundation/logger.h"
#include "platform/stores/appdatafolder.h"
#include "platform/stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>

namespace brisvel::platform {

namespace {
// Keys are stored as given; QSettings would otherwise read "/" as a group separator.
QString settingsKey(const QString& key) {
    QString escaped = key;
    escaped.replace(u'/', u'\\');
    return escaped;
}

// Whether a value read back from the file is of a kind this class writes: bytes, or a number (the INI
// format reads numbers back as text).
bool decodes(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QByteArray:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    case QMetaType::QString: {
        bool ok = false;
        value.toString().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}
} // namespace

SettingsUserDefaults::SettingsUserDefaults(const QString& filePath, const core::Clock& clock, Logger* logger)
    : m_filePath(filePath), m_clock(clock), m_logger(logger),
      m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    if (!QFile::exists(m_filePath)) {
        return;
    }
    // QSettings reads the file at its first look at the values: the status says nothing before.
    const QStringList keys = m_settings->allKeys();
    if (m_settings->status() != QSettings::NoError) {
        setAsideDamagedFile(QStringLiteral("el archivo no tiene el formato esperado"), QString());
        return;
    }
    const bool allDecode = std::all_of(
        keys.begin(), keys.end(), [this](const QString& key) { return decodes(m_settings->value(key)); });
    if (!allDecode) {
        setAsideDamagedFile(QStringLiteral("un valor guardado no es ni datos ni un número"), QString());
    }
}

// From now on this session works on the values that decode (less `undecodableKey`), in a scratch file,
// until a copy of the file is kept and the next change replaces it.
void SettingsUserDefaults::setAsideDamagedFile(const QString& problem, const QString& undecodableKey) {
    if (m_damaged) {
        if (!undecodableKey.isEmpty()) {
            m_settings->remove(undecodableKey); // the copy made already holds it
        }
        return;
    }
    m_damaged = true;
    auto scratch = std::make_unique<QTemporaryDir>();
    auto kept =
        std::make_unique<QSettings>(scratch->filePath(QStringLiteral("defaults.conf")), QSettings::IniFormat);
    for (const QString& key : m_settings->allKeys()) {
        const QVariant value = m_settings->value(key);
        if (key != undecodableKey && decodes(value)) {
            kept->setValue(key, value);
        }
    }
    m_scratch = std::move(scratch);
    m_settings = std::move(kept);

    const std::optional<QString> copy = copyDamagedFile();
    m_copied = copy.has_value();
    if (m_logger == nullptr) {
        return;
    }
    if (copy) {
        m_logger->error(u"No se pudo leer la configuración guardada en %{public}s (%{public}s); se guardó "
                        u"una copia en %{public}s y se usan los valores que sí se leyeron.",
                        {m_filePath, problem, *copy});
    } else {
        m_logger->error(u"No se pudo leer la configuración guardada en %{public}s (%{public}s) ni guardar "
                        u"una copia; el archivo se conserva tal cual mientras no se pueda copiar.",
                        {m_filePath, problem});
    }
}

void SettingsUserDefaults::reportUndecodable(const QString& key, const QString& problem) {
    setAsideDamagedFile(QStringLiteral("%1: %2").arg(key, problem), settingsKey(key));
}

// Copies the damaged file aside under the first free name: the copy's path when made, or the empty
// path when nothing is left to copy; absent when no copy could be made.
std::optional<QString> SettingsUserDefaults::copyDamagedFile() {
    if (!QFile::exists(m_filePath)) {
        return QString();
    }
    const QFileInfo info(m_filePath);
    const QString stem =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".corrupt-") +
                            QString::number(static_cast<qint64>(m_clock.now().unixSeconds())));
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt);
        const QString copy = stem + suffix + QStringLiteral(".conf");
        if (AtomicFile::copy(m_filePath, copy)) {
            return copy;
        }
    }
    return std::nullopt;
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
    if (m_damaged && !m_copied) {
        m_copied = copyDamagedFile().has_value();
    }
    if (m_scratch && m_copied) {
        // The copy is kept: the values of this session replace the damaged file from now on.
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
