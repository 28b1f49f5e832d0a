#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace brisvel::platform {

// The playing side of a sound player as the sound module offers it (see SoundModule): a plain
// interface with callbacks, so that no meta-object of ours crosses the module's edge. It is made, called
// and destroyed on one thread, the player's sound thread, and reports on that thread. Each report
// carries the generation of the `play` call it belongs to.
class SoundPlayback {
public:
    struct Callbacks {
        std::function<void(quint64 generation, const QString& description)> failed;
        std::function<void(quint64 generation)> finished;  // a sound played once has ended
        std::function<void(quint64 generation)> restarted; // a looping sound started over
    };

    SoundPlayback() = default;
    SoundPlayback(const SoundPlayback&) = delete;
    SoundPlayback& operator=(const SoundPlayback&) = delete;
    virtual ~SoundPlayback() = default;

    virtual void setCallbacks(Callbacks callbacks) = 0;
    // Readies the sound system (its plugin registry) ahead of the first sound.
    virtual void warmUp() = 0;
    // Stops what plays and starts the file, once or over and over.
    virtual void play(quint64 generation, const QString& filePath, bool loop) = 0;
    // Stops what plays; nothing more is reported for it.
    virtual void release() = 0;
};

} // namespace brisvel::platform
