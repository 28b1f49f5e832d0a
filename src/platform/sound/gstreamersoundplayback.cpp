/*
 * Plays one sound file at a time through a GStreamer playbin and reports the outcome through
 * callbacks. play() replaces the current pipeline and starts a timer, whose ticks call
 * readMessages() to turn bus messages into a failure, an end or a restart. Both the messages and
 * the callbacks are thus handled on the caller's thread, and the timer needs that thread's event
 * loop. release() stops the timer and the pipeline together, so a sound that was replaced or
 * stopped is not reported later.
 */
#include "platform/sound/gstreamersoundplayback.h"

#include <QFile>
#include <QTimer>
#include <gst/gst.h>
#include <mutex>

namespace brisvel::platform {

namespace {

constexpr int kPollMilliseconds = 20;
constexpr guint kPlayAudioOnly = 0x2; // GST_PLAY_FLAG_AUDIO of playbin's "flags"

// GStreamer is initialised once per process; false (with the reason) when it cannot be.
bool gstreamerReady(QString* problem) {
    // The reason is kept beside the result, so calls after a failed initialisation can still
    // explain it.
    static std::once_flag once;
    static bool ready = false;
    static QString why;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error) != FALSE;
        if (error != nullptr) {
            why = QString::fromUtf8(error->message);
            g_error_free(error);
        }
    });
    if (!ready && problem != nullptr) {
        *problem = why.isEmpty() ? QStringLiteral("GStreamer no está disponible.") : why;
    }
    return ready;
}

// Takes ownership of the error and frees it, so the caller must not touch it afterwards; a null
// error gives the fallback.
QString takeMessage(GError* error, const QString& fallback) {
    if (error == nullptr) {
        return fallback;
    }
    QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

// One pipeline at a time, its bus read every 20 ms while it exists.
class GStreamerSoundPlayback final : public SoundPlayback {
public:
    explicit GStreamerSoundPlayback(QString sinkDescription) : m_sinkDescription(std::move(sinkDescription)) {
        m_poll.setInterval(kPollMilliseconds);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { readMessages(); });
    }
    ~GStreamerSoundPlayback() override { release(); }

    void setCallbacks(Callbacks callbacks) override { m_callbacks = std::move(callbacks); }

    // A failure is not reported here; the next play() meets the same result and reports it with
    // its generation.
    void warmUp() override { gstreamerReady(nullptr); }

    void play(quint64 generation, const QString& filePath, bool loop) override {
        // Comes before the new generation is stored, so pending messages of the old sound are not
        // reported under the new number.
        release();
        m_generation = generation;
        m_loop = loop;
        QString problem;
        if (!gstreamerReady(&problem)) {
            fail(generation, problem);
            return;
        }
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        if (playbin == nullptr) {
            fail(generation, QStringLiteral("Falta el elemento playbin de GStreamer."));
            return;
        }
        // A new element has a floating reference; sinking it makes this object an owner, matched
        // by one unref on the failure path below or in release().
        gst_object_ref_sink(playbin);
        gchar* uri = gst_filename_to_uri(QFile::encodeName(filePath).constData(), nullptr);
        g_object_set(playbin, "uri", uri, "flags", kPlayAudioOnly, nullptr);
        g_free(uri);
        if (!m_sinkDescription.isEmpty()) {
            GError* error = nullptr;
            // TRUE exposes the unlinked pad of the description on the bin itself, which lets
            // playbin connect to it as one sink.
            GstElement* sink =
                gst_parse_bin_from_description(m_sinkDescription.toUtf8().constData(), TRUE, &error);
            // Read before the null check so that the error is freed even when a sink was made
            // despite it.
            const QString why = takeMessage(error, m_sinkDescription);
            if (sink == nullptr) {
                gst_object_unref(playbin);
                fail(generation, why);
                return;
            }
            g_object_set(playbin, "audio-sink", sink, nullptr);
        }
        m_pipeline = playbin;
        // Started before the pipeline: if the readMessages() call below finds an error, its
        // release() must be able to stop the timer.
        m_poll.start();
        // May block while an audio output is opened; only this thread waits. A failure is posted on
        // the bus as an error and read below.
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        readMessages();
    }

    void release() override {
        m_poll.stop();
        if (m_pipeline != nullptr) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }

private:
    void fail(quint64 generation, const QString& description) {
        if (m_callbacks.failed) {
            m_callbacks.failed(generation, description);
        }
    }

    void readMessages() {
        if (m_pipeline == nullptr) {
            return;
        }
        // This reference keeps the bus alive through the loop, even when a branch below releases
        // the pipeline that owned it.
        GstBus* bus = gst_element_get_bus(m_pipeline);
        const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS);
        GstMessage* message = nullptr;
        // The pipeline is checked again each round because handling a message, or a callback, may
        // have released it.
        while (m_pipeline != nullptr && (message = gst_bus_pop_filtered(bus, types)) != nullptr) {
            if (message->type == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                // Released before reporting, so a callback that calls play() at once does not have
                // its new pipeline torn down here.
                release();
                fail(m_generation, takeMessage(error, QStringLiteral("Error de sonido.")));
            } else if (!m_loop) {
                release();
                if (m_callbacks.finished) {
                    m_callbacks.finished(m_generation);
                }
            } else {
                // The same pipeline is rewound to 0 instead of rebuilt. The flush clears its
                // end-of-stream state, without which it would not play on.
                gst_element_seek_simple(
                    m_pipeline, GST_FORMAT_TIME,
                    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
                if (m_callbacks.restarted) {
                    m_callbacks.restarted(m_generation);
                }
            }
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }

    Callbacks m_callbacks;
    QString m_sinkDescription;
    GstElement* m_pipeline = nullptr;
    quint64 m_generation = 0;
    bool m_loop = false;
    QTimer m_poll;
};

} // namespace

SoundPlayback* createGStreamerSoundPlayback(const QString& sinkDescription) {
    return new GStreamerSoundPlayback(sinkDescription);
}

} // namespace brisvel::platform
