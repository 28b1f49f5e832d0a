#pragma once

#include "core/models/appsettings.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace brisvel::platform {
class Sleeper;
class SoundLibrary;
class SoundPlayer;
} // namespace brisvel::platform

namespace brisvel::ui {

// Plays the short preview of an alarm sound in the sound picker, on a player of its own: the app's
// alarm player is shared by the alarm window and notifications, and a preview there would silence a
// ringing alarm. A preview stops after four seconds, at the next preview, or at `stop`.
class SoundPreviewPlayer final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPreviewLength{4000};

    // `player` must not be the player of ringing alarms; `sleeper` times the automatic stop.
    SoundPreviewPlayer(platform::SoundPlayer& player, const platform::SoundLibrary& sounds,
                       std::shared_ptr<platform::Sleeper> sleeper, QObject* parent = nullptr);
    ~SoundPreviewPlayer() override;

    // Stops any preview, then plays the sound: the desktop's alarm sound for `system` (once, to its end),
    // nothing for `silent` or a missing file, else the app's file for four seconds.
    void play(core::AlarmSound sound);
    void stop();

private:
    friend struct SoundPreviewStop;
    void stopIf(std::uint64_t generation);

    platform::SoundPlayer& m_player;
    const platform::SoundLibrary& m_sounds;
    std::shared_ptr<platform::Sleeper> m_sleeper;
    std::uint64_t m_generation = 0; // raised by every play and stop: an older timer finds it changed
};

} // namespace brisvel::ui
