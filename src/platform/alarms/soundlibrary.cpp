/*
 * Turns a sound choice into an absolute file path by looking at the disk on each call. A named
 * choice is looked up in the app's folders alone; an absent one tries theme names in the data
 * folders, then the app's default sound. Folders are searched in order and the first existing file
 * wins. An empty string means that nothing was found.
 */
#include "platform/alarms/soundlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brisvel::platform {

// Also the list of names appSound accepts: a file missing here is not found even when installed.
const QStringList SoundLibrary::kFileNames{
    QStringLiteral("campana.wav"), QStringLiteral("despertador.wav"), QStringLiteral("ascendente.wav"),
    QStringLiteral("marimba.wav"), QStringLiteral("pulso.wav"),       QStringLiteral("silencio.wav"),
};

namespace {
// Must stay in kFileNames, or the last fallback in withDefault would give an empty path.
const QString kDefaultAppSound = QStringLiteral("campana.wav");
} // namespace

SoundLibrary::SoundLibrary(QStringList appSoundFolders, QStringList dataFolders)
    : m_appSoundFolders(std::move(appSoundFolders)), m_dataFolders(std::move(dataFolders)) {}

SoundLibrary SoundLibrary::standard() {
    QStringList folders;
    // applicationDirPath needs the application object; without one, this folder is left out.
    if (QCoreApplication::instance() != nullptr) {
        folders.append(QDir(QCoreApplication::applicationDirPath())
                           .filePath(QStringLiteral("../share/brisvel-reminders/sounds")));
    }
    const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& folder : data) {
        folders.append(QDir(folder).filePath(QStringLiteral("brisvel-reminders/sounds")));
    }
#ifdef BRISVEL_SOURCE_SOUNDS_DIR
    folders.append(QStringLiteral(BRISVEL_SOURCE_SOUNDS_DIR));
#endif
    // The data folders go in bare, since themeSound adds the theme's subfolder itself.
    return SoundLibrary(folders, data);
}

std::optional<QString> SoundLibrary::appSound(const QString& fileName) const {
    // Only the file names the app ships: a name from outside cannot walk to other files.
    if (!kFileNames.contains(fileName)) {
        return std::nullopt;
    }
    for (const QString& folder : m_appSoundFolders) {
        const QFileInfo file(QDir(folder).filePath(fileName));
        if (file.isFile()) {
            return file.absoluteFilePath();
        }
    }
    return std::nullopt;
}

std::optional<QString> SoundLibrary::themeSound(const QString& name) const {
    for (const QString& folder : m_dataFolders) {
        const QDir stereo(QDir(folder).filePath(QStringLiteral("sounds/freedesktop/stereo")));
        // Folder order outranks format: a ".wav" in the first folder wins over an ".oga" in the
        // second.
        for (const char* extension : {".oga", ".ogg", ".wav"}) {
            const QFileInfo file(stereo.filePath(name + QLatin1String(extension)));
            if (file.isFile()) {
                return file.absoluteFilePath();
            }
        }
    }
    return std::nullopt;
}

QString SoundLibrary::alarmSound(const std::optional<QString>& fileName) const {
    return withDefault(fileName, {QStringLiteral("alarm-clock-elapsed"), QStringLiteral("bell")});
}

QString SoundLibrary::notificationSound(const std::optional<QString>& fileName) const {
    return withDefault(fileName, {QStringLiteral("message-new-instant"), QStringLiteral("bell")});
}

QString SoundLibrary::withDefault(const std::optional<QString>& fileName,
                                  const QStringList& themeNames) const {
    if (fileName) {
        // A named sound that is missing gives an empty path, with no fallback to the theme.
        return appSound(*fileName).value_or(QString());
    }
    // Name order outranks folder order: "alarm-clock-elapsed" in the last folder wins over "bell"
    // in the first.
    for (const QString& name : themeNames) {
        if (auto path = themeSound(name)) {
            return *path;
        }
    }
    return appSound(kDefaultAppSound).value_or(QString());
}

} // namespace brisvel::platform
