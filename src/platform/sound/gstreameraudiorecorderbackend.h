#pragma once

#include "platform/assistant/audiorecorderbackend.h"

#include <atomic>
#include <cstdint>

// GStreamer's own type name, declared so the header need not include GStreamer.
using GstElement = struct _GstElement; // NOLINT(bugprone-reserved-identifier)

namespace brisvel::platform {

// The microphone of the desktop as a GStreamer pipeline: source → audioconvert → audioresample →
// 16 kHz mono → level (every 60 ms) → avenc_aac → mp4mux → filesink. The permission is always
// granted (the desktop has no such prompt).
//
// Stopping sends end-of-stream and waits for it, at most a few seconds, before the pipeline is
// released: the MP4 index is written at end-of-stream, and a file without it cannot be read. The
// limit ends the stream the same way, at the first meter reading past it.
class GStreamerAudioRecorderBackend final : public AudioRecorderBackend {
public:
    // `sourceDescription`: the input as a gst-launch description, written by the program itself
    // ("pulsesrc server=... device=..." in tests); empty: the desktop's default input (pulsesrc).
    explicit GStreamerAudioRecorderBackend(QString sourceDescription = {});
    ~GStreamerAudioRecorderBackend() override;
    GStreamerAudioRecorderBackend(const GStreamerAudioRecorderBackend&) = delete;
    GStreamerAudioRecorderBackend& operator=(const GStreamerAudioRecorderBackend&) = delete;

    QCoro::Task<bool> requestRecordPermission() override;
    bool record(const QString& filePath, double limitSeconds) override;
    bool isRecording() override;
    double averagePower() override;
    void stop() override;

    // The elements the pipeline needs that this machine lacks, by factory name; empty when none.
    static QStringList missingElements();

private:
    // Reads the pipeline's pending messages: the level, an error, the end of the stream.
    void readMessages();
    // Ends the stream, waits for its end (bounded) and releases the pipeline.
    void finish();
    void release();

    QString m_sourceDescription;
    GstElement* m_pipeline = nullptr;
    double m_power = -160.0;
    bool m_running = false;
    // Written by the streaming thread's probe, read on the main thread.
    std::atomic<bool> m_limitReached{false};
    std::atomic<std::uint64_t> m_limitNanoseconds{0};
    std::atomic<std::int64_t> m_firstTimestamp{-1};
};

} // namespace brisvel::platform
