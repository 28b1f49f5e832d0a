#pragma once

#include "platform/alarms/soundplayer.h"

#include <QStringList>

namespace brisvel::testing {

// A sound player that plays nothing: it records what it was asked, and tests end or break sounds.
class FakeSoundPlayer final : public platform::SoundPlayer {
    Q_OBJECT

public:
    void play(const QString& filePath, Repeat repeat) override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    QString currentFile() const override { return m_playing ? m_file : QString(); }

    Repeat currentRepeat() const { return m_repeat; }
    // Every call in order: "play <file> once", "play <file> loop", "stop".
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // The played-once sound ends / playback breaks, as a real player would report it.
    void finish();
    void breakDown(const QString& description);

private:
    bool m_playing = false;
    QString m_file;
    Repeat m_repeat = Repeat::once;
    QStringList m_calls;
};

} // namespace brisvel::testing
