/*
 * Turns playback into bookkeeping: play and stop log the call and change the state, while finish
 * and breakDown change the state without logging.
 */
#include "support/fakesoundplayer.h"

namespace brisvel::testing {

void FakeSoundPlayer::play(const QString& filePath, Repeat repeat) {
    m_calls.append(
        QStringLiteral("play %1 %2")
            .arg(filePath, repeat == Repeat::loop ? QStringLiteral("loop") : QStringLiteral("once")));
    m_playing = true;
    m_file = filePath;
    m_repeat = repeat;
}

void FakeSoundPlayer::stop() {
    m_calls.append(QStringLiteral("stop"));
    m_playing = false;
    m_file.clear();
}

void FakeSoundPlayer::finish() {
    // Cleared before the signal, so a directly connected slot already sees isPlaying as false.
    m_playing = false;
    m_file.clear();
    emit finished();
}

void FakeSoundPlayer::breakDown(const QString& description) {
    m_playing = false;
    m_file.clear();
    emit failed(description);
}

} // namespace brisvel::testing
