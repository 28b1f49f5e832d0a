/*
 * Plays one preview at a time and ends it with a timer that is never cancelled, only outdated.
 * play first calls stop, which raises m_generation, then starts the sound and hands the current
 * number to a coroutine that calls stopIf when it wakes.
 */
#include "ui/settings/soundpreviewplayer.h"

#include "platform/alarms/soundlibrary.h"
#include "platform/alarms/soundplayer.h"
#include "platform/foundation/sleeper.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace brisvel::ui {

struct SoundPreviewStop {
    // Ends the preview `generation` after its length, unless another play or a stop came first.
    static QCoro::Task<> after(QPointer<SoundPreviewPlayer> owner, std::shared_ptr<platform::Sleeper> sleeper,
                               std::uint64_t generation) {
        co_await sleeper->sleep(SoundPreviewPlayer::kPreviewLength);
        // The owner may be destroyed during the sleep; the QPointer is null then.
        if (owner) {
            owner->stopIf(generation);
        }
    }
};

SoundPreviewPlayer::SoundPreviewPlayer(platform::SoundPlayer& player, const platform::SoundLibrary& sounds,
                                       std::shared_ptr<platform::Sleeper> sleeper, QObject* parent)
    : QObject(parent), m_player(player), m_sounds(sounds), m_sleeper(std::move(sleeper)) {}

SoundPreviewPlayer::~SoundPreviewPlayer() {
    stop();
}

void SoundPreviewPlayer::play(core::AlarmSound sound) {
    stop();
    if (sound == core::AlarmSound::system) {
        const QString file = m_sounds.alarmSound(std::nullopt);
        if (!file.isEmpty()) {
            m_player.play(file, platform::SoundPlayer::Repeat::once);
        }
        return;
    }
    const auto name = core::fileName(sound);
    if (!name || sound == core::AlarmSound::silent) {
        return;
    }
    const auto file =
        m_sounds.appSound(QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size())));
    if (!file) {
        return;
    }
    m_player.play(*file, platform::SoundPlayer::Repeat::once);
    SoundPreviewStop::after(QPointer<SoundPreviewPlayer>(this), m_sleeper, m_generation);
}

void SoundPreviewPlayer::stop() {
    ++m_generation;
    if (m_player.isPlaying()) {
        m_player.stop();
    }
}

void SoundPreviewPlayer::stopIf(std::uint64_t generation) {
    // Example: a first play starts its timer with 1, and a second play raises the count to 2. The
    // first timer wakes with 1 and leaves the second sound playing.
    if (generation == m_generation) {
        stop();
    }
}

} // namespace brisvel::ui
