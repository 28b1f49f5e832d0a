/*
 * Plays one sound file at a time through GStreamer on a thread of its own, so that a slow audio
 * output does not hold up the caller. The player's methods post their work to the playback
 * object's event loop, which handles it in order, and the outcome comes back as queued signals. A
 * generation number, raised by each play and stop, travels with the work and its reports, so a
 * report about a sound already replaced or stopped is dropped. The pipeline is touched only on the
 * sound thread; the playing flag, file and restart count belong to the player's side.
 */
#include "platform/alarms/gstreamersoundplayer.h"

#include <QFileInfo>
#include <QTimer>
#include <gst/gst.h>
#include <mutex>

namespace brisvel::platform {

namespace {

constexpr int kPollMilliseconds = 20;
// Replaces playbin's whole flag set, so a picture or video track in the sound file opens no
// window.
constexpr guint kPlayAudioOnly = 0x2; // GST_PLAY_FLAG_AUDIO of playbin's "flags"

// GStreamer is initialised once per process; false (with the reason) when it cannot be.
bool gstreamerReady(QString* problem) {
    static std::once_flag once;
    static bool ready = false;
    static QString why;
    // The outcome of the first call is kept for the life of the process: a failure is not retried,
    // and each later call reports the same reason.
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

// Takes ownership of the error and frees it, so callers must not use it afterwards. Null gives the
// fallback.
QString takeMessage(GError* error, const QString& fallback) {
    if (error == nullptr) {
        return fallback;
    }
    QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

} // namespace

namespace detail {

// The GStreamer side of a player, on the player's thread: one pipeline at a time, its bus read every
// 20 ms while it exists. Reports go back to the player as queued signals, tagged with the generation
// of the play() call they belong to.
class GStreamerPlayback : public QObject {
    Q_OBJECT

public:
    explicit GStreamerPlayback(QString sinkDescription) : m_sinkDescription(std::move(sinkDescription)) {
        m_poll.setInterval(kPollMilliseconds);
        connect(&m_poll, &QTimer::timeout, this, &GStreamerPlayback::readMessages);
    }
    ~GStreamerPlayback() override { release(); }

    // The result is dropped here because play() asks again and reports a failure under its own
    // generation.
    void warmUp() { gstreamerReady(nullptr); }

    void play(quint64 generation, const QString& filePath, bool loop) {
        release();
        m_generation = generation;
        m_loop = loop;
        QString problem;
        if (!gstreamerReady(&problem)) {
            emit failed(generation, problem);
            return;
        }
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        if (playbin == nullptr) {
            emit failed(generation, QStringLiteral("Falta el elemento playbin de GStreamer."));
            return;
        }
        // The factory returns a floating reference; sinking it makes it ours, to be given back by
        // release() or by the early return below.
        gst_object_ref_sink(playbin);
        gchar* uri = gst_filename_to_uri(QFile::encodeName(filePath).constData(), nullptr);
        g_object_set(playbin, "uri", uri, "flags", kPlayAudioOnly, nullptr);
        g_free(uri);
        if (!m_sinkDescription.isEmpty()) {
            GError* error = nullptr;
            GstElement* sink =
                gst_parse_bin_from_description(m_sinkDescription.toUtf8().constData(), TRUE, &error);
            // Called even when a sink was made, because the parser can set an error alongside a
            // usable bin and it still has to be freed.
            const QString why = takeMessage(error, m_sinkDescription);
            if (sink == nullptr) {
                gst_object_unref(playbin);
                emit failed(generation, why);
                return;
            }
            g_object_set(playbin, "audio-sink", sink, nullptr);
        }
        m_pipeline = playbin;
        m_poll.start();
        // May block while an audio output is opened; only this thread waits. A failure is posted on
        // the bus as an error and read below.
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        // Reports an immediate failure now instead of at the first poll.
        readMessages();
    }

    // Does nothing harmful when no pipeline exists, so it can be called at any time on the sound
    // thread. An element must reach the NULL state before its last reference goes.
    void release() {
        m_poll.stop();
        if (m_pipeline != nullptr) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }

signals:
    void failed(quint64 generation, const QString& description);
    void finished(quint64 generation);
    void restarted(quint64 generation);

private:
    void readMessages() {
        if (m_pipeline == nullptr) {
            return;
        }
        GstBus* bus = gst_element_get_bus(m_pipeline);
        const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS);
        GstMessage* message = nullptr;
        // The pipeline is checked again on each pass because handling an error or the end releases
        // it. The bus has its own reference and outlives that.
        while (m_pipeline != nullptr && (message = gst_bus_pop_filtered(bus, types)) != nullptr) {
            if (message->type == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                release();
                emit failed(m_generation, takeMessage(error, QStringLiteral("Error de sonido.")));
            } else if (!m_loop) {
                release();
                emit finished(m_generation);
            } else {
                // The flushing seek back to zero takes the pipeline out of its end-of-stream
                // state, so the same pipeline plays on without being rebuilt.
                gst_element_seek_simple(
                    m_pipeline, GST_FORMAT_TIME,
                    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
                emit restarted(m_generation);
            }
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }

    QString m_sinkDescription;
    GstElement* m_pipeline = nullptr;
    quint64 m_generation = 0;
    bool m_loop = false;
    // A child of this object, so moveToThread() takes it along and its timeouts run on the sound
    // thread.
    QTimer m_poll{this};
};

} // namespace detail

GStreamerSoundPlayer::GStreamerSoundPlayer(QString sinkDescription, QObject* parent)
    : SoundPlayer(parent), m_thread(new QThread),
      m_playback(new detail::GStreamerPlayback(std::move(sinkDescription))) {
    m_thread->setObjectName(QStringLiteral("sound"));
    m_playback->moveToThread(m_thread);
    // Sender and receiver live on different threads, so these connections are queued and the slots
    // run on the player's thread.
    connect(m_playback, &detail::GStreamerPlayback::failed, this, &GStreamerSoundPlayer::onFailed);
    connect(m_playback, &detail::GStreamerPlayback::finished, this, &GStreamerSoundPlayer::onFinished);
    connect(m_playback, &detail::GStreamerPlayback::restarted, this, &GStreamerSoundPlayer::onRestarted);
    m_thread->start();
    QMetaObject::invokeMethod(m_playback, &detail::GStreamerPlayback::warmUp, Qt::QueuedConnection);
}

GStreamerSoundPlayer::~GStreamerSoundPlayer() {
    // Queued after every earlier call, so the sound stops before the thread ends.
    detail::GStreamerPlayback* playback = m_playback;
    // The playback is deleted on its own thread because its timer must be stopped there; only then
    // is the event loop told to end.
    QMetaObject::invokeMethod(
        playback,
        [playback] {
            delete playback;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // An audio output that never answers keeps the thread busy; it is left behind (a QThread destroyed
    // while running would abort the process).
    if (m_thread->wait(2000)) {
        delete m_thread;
    } else {
        qWarning("the sound thread is still busy; leaving it");
    }
}

void GStreamerSoundPlayer::play(const QString& filePath, Repeat repeat) {
    // If sound 1 ends just as play() starts sound 2, finished(1) arrives while m_generation is 2
    // and is ignored.
    const quint64 generation = ++m_generation;
    m_restarts = 0;
    // Playing from now until a report says otherwise, whatever the outcome: one consistent story.
    m_playing = true;
    m_file = filePath;
    if (!QFileInfo(filePath).isFile()) {
        // The previous sound must still stop, although no new one will start.
        QMetaObject::invokeMethod(m_playback, &detail::GStreamerPlayback::release, Qt::QueuedConnection);
        const QString why = QStringLiteral("No existe el sonido %1.").arg(filePath);
        // Posted rather than called, so the failure arrives after play() has returned, as with
        // failures from the sound thread.
        QMetaObject::invokeMethod(
            this, [this, generation, why] { onFailed(generation, why); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        m_playback,
        [playback = m_playback, generation, filePath, loop = repeat == Repeat::loop] {
            playback->play(generation, filePath, loop);
        },
        Qt::QueuedConnection);
}

void GStreamerSoundPlayer::stop() {
    // Reports already on their way from the stopped sound no longer match, so no finished or
    // failed signal follows a stop.
    ++m_generation;
    m_playing = false;
    m_file.clear();
    QMetaObject::invokeMethod(m_playback, &detail::GStreamerPlayback::release, Qt::QueuedConnection);
}

void GStreamerSoundPlayer::onFailed(quint64 generation, const QString& description) {
    if (generation != m_generation) {
        return;
    }
    // State is cleared before the signal, so a slot that calls play() again does not have its new
    // state wiped.
    m_playing = false;
    m_file.clear();
    emit failed(description);
}

void GStreamerSoundPlayer::onFinished(quint64 generation) {
    if (generation != m_generation) {
        return;
    }
    m_playing = false;
    m_file.clear();
    emit finished();
}

void GStreamerSoundPlayer::onRestarted(quint64 generation) {
    if (generation == m_generation) {
        ++m_restarts;
    }
}

} // namespace brisvel::platform

#include "gstreamersoundplayer.moc"
