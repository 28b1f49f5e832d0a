#pragma once

#include "platform/alarms/soundplayer.h"

#include <QThread>

namespace brisvel::platform {

class SoundModule;

namespace detail {
class PlaybackHost;
}

// The sound player of the desktop: the sound module's playback (a GStreamer playbin per sound, playing
// to the desktop's audio output).
//
// Everything of the module (loading it, loading its plugin registry, opening an audio output, which may
// block when an audio server does not answer) runs on a thread of the player's own, in the order the
// calls were made; the caller's thread never waits for it. The module is loaded at the first `play`, or
// earlier by `prepare`; a sound asked for meanwhile starts as soon as it is loaded. Without the module
// every `play` fails with the module's load error. A looping sound starts over at its end.
class ModuleSoundPlayer final : public SoundPlayer {
    Q_OBJECT

public:
    // `sinkDescription`: the audio output as a gst-launch description ("fakesink sync=true" in tests);
    // empty: the desktop's own (autoaudiosink). `module` outlives the player.
    explicit ModuleSoundPlayer(SoundModule& module, QString sinkDescription = {}, QObject* parent = nullptr);
    ~ModuleSoundPlayer() override;

    // Loads the module and readies its sound system on the player's thread, ahead of the first sound.
    void prepare();

    void play(const QString& filePath, Repeat repeat) override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    QString currentFile() const override { return m_playing ? m_file : QString(); }

    // How many times the looping sound has started over (for tests).
    int restarts() const { return m_restarts; }

private:
    void onFailed(quint64 generation, const QString& description);
    void onFinished(quint64 generation);
    void onRestarted(quint64 generation);

    quint64 m_generation = 0; // one per play(); reports of earlier sounds are ignored
    bool m_playing = false;
    QString m_file;
    int m_restarts = 0;
    QThread* m_thread;            // owned; left running at exit when an audio output hangs
    detail::PlaybackHost* m_host; // lives in m_thread
};

} // namespace brisvel::platform
