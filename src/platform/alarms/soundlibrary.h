#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace brisvel::platform {

// Finds the sound files the app plays: its own six WAV files, and the desktop's default sounds of the
// freedesktop sound theme.
class SoundLibrary {
public:
    // The app's own sounds, in the order of the settings.
    static const QStringList kFileNames;

    // `appSoundFolders`: folders searched in order for the app's own sounds. `dataFolders`: the XDG data
    // folders whose "sounds/freedesktop/stereo/" holds the desktop's sound theme.
    SoundLibrary(QStringList appSoundFolders, QStringList dataFolders);

    // The installed app's library: "<prefix>/share/brisvel-reminders/sounds" beside the executable,
    // the XDG data folders' "brisvel-reminders/sounds", then the source tree (to run from a build).
    static SoundLibrary standard();

    // The file of one of the app's sounds ("campana.wav"); absent when it is not found.
    std::optional<QString> appSound(const QString& fileName) const;
    // The theme's sound with the name ("alarm-clock-elapsed"), in any of the theme's formats.
    std::optional<QString> themeSound(const QString& name) const;

    // What a ringing alarm plays: the named app sound; absent name: the desktop's alarm sound (the
    // theme's "alarm-clock-elapsed", else its "bell"), else "campana.wav". Empty when nothing is found.
    QString alarmSound(const std::optional<QString>& fileName) const;
    // What a notification plays: the named app sound; absent name: the theme's "message-new-instant",
    // else its "bell", else "campana.wav". Empty when nothing is found.
    QString notificationSound(const std::optional<QString>& fileName) const;

private:
    QString withDefault(const std::optional<QString>& fileName, const QStringList& themeNames) const;

    QStringList m_appSoundFolders;
    QStringList m_dataFolders;
};

} // namespace brisvel::platform
