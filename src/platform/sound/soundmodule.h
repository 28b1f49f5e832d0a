#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class QLibrary;

namespace brisvel::platform {

class AudioRecorderBackend;
class Logger;
class SoundPlayback;

// The functions the sound module exports, by these names: a new object the caller owns.
using SoundPlaybackFactory = SoundPlayback* (*)(const QString& sinkDescription);
inline constexpr const char* kSoundPlaybackFactoryName = "brisvel_create_sound_playback";
using AudioRecorderFactory = AudioRecorderBackend* (*)(const QString& sourceDescription);
inline constexpr const char* kAudioRecorderFactoryName = "brisvel_create_audio_recorder";

// The sound module (GStreamer and the libraries it brings: alarm sounds and voice recording), loaded the
// first time a sound or a recording needs it rather than at every start. The module is looked for in
// the folders given, in order, and loaded once per object, from whichever thread asks first (the
// others wait for that load). When it cannot be loaded, the reason is logged once and kept: players
// report it as their failure, recorders refuse to record and say why in Spanish.
class SoundModule {
public:
    static constexpr const char* kModuleName = "brisvel-sound";

    // `logger` (may be null) hears why the module could not be loaded.
    explicit SoundModule(QStringList folders, Logger* logger = nullptr);
    ~SoundModule();
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    // The folders of this installation: next to the executable (a build tree), then the app's library
    // folder of the install layout.
    static QStringList standardFolders();

    // Loads the module if not tried yet. True when its functions are at hand.
    bool load();
    // Whether the module has been loaded (false before the first need, and when it could not be).
    bool isLoaded() const;
    // Why the module could not be loaded, in Spanish, to follow "Sin sonido: " or "No se pudo empezar a
    // grabar: " (empty when it was loaded, or was not tried yet).
    QString loadError() const;

    // A playback of the module (loading it if needed); null when the module cannot be loaded.
    std::unique_ptr<SoundPlayback> makePlayback(const QString& sinkDescription);
    // A recorder of the module (loading it if needed); when the module cannot be loaded, a recorder
    // that refuses to record and gives loadError() as its problem.
    std::unique_ptr<AudioRecorderBackend> makeRecorder(const QString& sourceDescription = {});

private:
    QStringList m_folders;
    Logger* m_logger;
    mutable std::mutex m_mutex;
    bool m_tried = false;
    QString m_loadError;
    std::shared_ptr<QLibrary> m_library; // never unloaded: objects it made may outlive this
    SoundPlaybackFactory m_makePlayback = nullptr;
    AudioRecorderFactory m_makeRecorder = nullptr;
};

} // namespace brisvel::platform
