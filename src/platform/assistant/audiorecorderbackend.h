#pragma once

#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

// The microphone: records one clip at a time into a compressed audio file (16 kHz mono AAC in MP4)
// and reports the input's loudness. Used on the main thread only.
class AudioRecorderBackend {
public:
    virtual ~AudioRecorderBackend() = default;

    // Whether the app may use the microphone.
    virtual QCoro::Task<bool> requestRecordPermission() = 0;
    // Starts recording into a new file at `filePath` that ends by itself after `limitSeconds` of audio.
    // False when no input device or no encoder is available or the file cannot be written; nothing is
    // left running then.
    virtual bool record(const QString& filePath, double limitSeconds) = 0;
    // Whether the current recording still runs: false before `record`, after `stop`, and once the
    // recording ended by itself (its limit reached or its input lost), its file then complete.
    virtual bool isRecording() = 0;
    // The average power of the input over the last metering period, in decibels below full scale
    // (0 is the loudest; silence is far below -50).
    virtual double averagePower() = 0;
    // Ends the current recording; when it returns, the file is complete and closed. Nothing when idle.
    virtual void stop() = 0;
    // Why recording cannot work at all, in Spanish, when the backend knows (its installation lacks a
    // part); empty otherwise.
    virtual QString problem() const { return {}; }
};

} // namespace brisvel::platform
