#pragma once

#include <QObject>
#include <QString>

namespace brisvel::platform {

// Plays one sound file at a time: once (a preview, a notification) or over and over (a ringing alarm)
// until stopped. Never blocks the caller: a missing or broken audio output is reported by `failed`,
// and the caller carries on without sound.
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    enum class Repeat { once, loop };

    using QObject::QObject;
    ~SoundPlayer() override;

    // Stops what plays and starts the file.
    virtual void play(const QString& filePath, Repeat repeat) = 0;
    virtual void stop() = 0;
    // Between play and stop, or until a played-once sound ended or playback failed.
    virtual bool isPlaying() const = 0;
    // The file played now (empty when nothing plays).
    virtual QString currentFile() const = 0;

signals:
    // A sound played once has ended.
    void finished();
    // The sound could not be played (missing file, no audio output...); nothing plays now.
    void failed(const QString& description);
};

} // namespace brisvel::platform
