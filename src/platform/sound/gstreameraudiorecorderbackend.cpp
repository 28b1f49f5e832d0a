/*
 * Captures sound into an MP4 file through a GStreamer pipeline built anew for each recording.
 * record() assembles and starts it; after that nothing here runs on a timer, and the caller's
 * isRecording() and averagePower() calls drain the message bus through readMessages(), which keeps
 * the latest level and notices a failure. A probe on the streaming thread compares the recorded
 * time with the limit and raises an atomic flag, which isRecording() acts on. An orderly end goes
 * through finish(), so that the file is completed, while a failure goes straight to release(),
 * where a started pipeline is freed.
 */
#include "platform/sound/gstreameraudiorecorderbackend.h"

#include "platform/assistant/dictationclipfolder.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>
#include <mutex>
#include <optional>

namespace brisvel::platform {

namespace {

constexpr GstClockTime kMeterInterval = 60 * GST_MSECOND;
// The longest that finish() blocks its caller while the file is completed.
constexpr GstClockTime kEndOfStreamWait = 5 * GST_SECOND;
// A pipeline still changing state after this long counts as started; record() gives up on an
// outright failure alone.
constexpr GstClockTime kStartWait = 3 * GST_SECOND;
constexpr int kBitrate = 32000; // a medium quality for 16 kHz speech
constexpr double kSilence = -160.0;

// Initialises GStreamer on the first call and repeats that answer afterwards, so a failed start is
// not tried again. Concurrent callers wait in call_once until the result is set.
bool gstreamerReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error) != FALSE;
        if (error != nullptr) {
            g_error_free(error);
        }
    });
    return ready;
}

// The average power of the first channel in a "level" message, when the message is one.
std::optional<double> levelOf(GstMessage* message) {
    const GstStructure* structure = gst_message_get_structure(message);
    // Other elements may post element messages on the same bus; the structure's name tells them
    // apart.
    if (structure == nullptr || !gst_structure_has_name(structure, "level")) {
        return std::nullopt;
    }
    const GValue* rms = gst_structure_get_value(structure, "rms");
    if (rms == nullptr) {
        return std::nullopt;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const auto* values = static_cast<const GValueArray*>(g_value_get_boxed(rms));
    if (values == nullptr || values->n_values == 0 || !G_VALUE_HOLDS_DOUBLE(&values->values[0])) {
        return std::nullopt;
    }
    // Digital silence measures minus infinity decibels, which becomes -160 below so that callers
    // get a number they can compute with.
    const double power = g_value_get_double(&values->values[0]);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return std::isfinite(power) ? power : kSilence;
}

} // namespace

GStreamerAudioRecorderBackend::GStreamerAudioRecorderBackend(QString sourceDescription)
    : m_sourceDescription(sourceDescription.isEmpty() ? QStringLiteral("pulsesrc")
                                                      : std::move(sourceDescription)) {}

// A recording still under way is ended in order, so its file stays readable; this can block for as
// long as finish() waits.
GStreamerAudioRecorderBackend::~GStreamerAudioRecorderBackend() {
    stop();
}

QCoro::Task<bool> GStreamerAudioRecorderBackend::requestRecordPermission() {
    co_return true;
}

QStringList GStreamerAudioRecorderBackend::missingElements() {
    QStringList missing;
    // Factories cannot be looked up before GStreamer is initialised, so its failure is reported as
    // a single entry.
    if (!gstreamerReady()) {
        return {QStringLiteral("gstreamer")};
    }
    // The source element is not in this list, as its description can vary; one that cannot be
    // created shows up in record() when the description is parsed.
    for (const char* name : {"audioconvert", "audioresample", "level", "avenc_aac", "mp4mux", "filesink"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (factory == nullptr) {
            missing << QString::fromLatin1(name);
        } else {
            gst_object_unref(factory);
        }
    }
    return missing;
}

bool GStreamerAudioRecorderBackend::record(const QString& filePath, double limitSeconds) {
    // Comes before the checks, so a recording under way ends even when this call is then refused.
    stop();
    // Written as a negation so that a NaN limit is refused along with zero and negative ones.
    if (!missingElements().isEmpty() || !(limitSeconds > 0)) {
        return false;
    }
    // The file exists, user-only, before the sink opens it (the sink keeps its mode).
    if (!QFile::exists(filePath) && !DictationClipFolder::createPrivateFile(filePath)) {
        return false;
    }
    // Only the program's own source description is parsed; the path is set as a property, never
    // written into the description.
    const QString description =
        m_sourceDescription +
        QStringLiteral(" ! audioconvert ! audioresample ! audio/x-raw,rate=16000,channels=1"
                       " ! level name=meter post-messages=true ! avenc_aac name=encoder"
                       " ! mp4mux ! filesink name=out");
    GError* error = nullptr;
    // Parsing can report an error and still return a partly built pipeline, so both results are
    // examined and the partial one is freed.
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error != nullptr) {
        g_error_free(error);
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return false;
    }
    if (pipeline == nullptr) {
        return false;
    }
    m_pipeline = pipeline;
    // Each lookup by name returns a new reference, given back once the properties and the probe
    // are set.
    GstElement* meter = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "meter");
    GstElement* encoder = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "encoder");
    GstElement* out = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "out");
    g_object_set(meter, "interval", kMeterInterval, nullptr);
    g_object_set(encoder, "bitrate", kBitrate, nullptr);
    g_object_set(out, "location", QFile::encodeName(filePath).constData(), nullptr);

    // Buffers past the limit are dropped and the limit is noted; the main thread then ends the stream.
    m_limitReached = false;
    m_firstTimestamp = -1;
    // In nanoseconds, the unit of buffer timestamps: 1.5 seconds become 1,500,000,000. The three
    // probe variables are set before the pipeline starts, since the streaming thread reads them
    // from the first buffer on.
    m_limitNanoseconds = static_cast<std::uint64_t>(limitSeconds * static_cast<double>(GST_SECOND));
    // On the meter's output, a dropped buffer has already been measured but does not reach the
    // encoder. The probe sees buffers only, so the end-of-stream event still passes once the limit
    // is reached.
    GstPad* pad = gst_element_get_static_pad(meter, "src");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo* info, gpointer self) -> GstPadProbeReturn {
            auto* backend = static_cast<GStreamerAudioRecorderBackend*>(self);
            GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            if (buffer == nullptr || !GST_BUFFER_PTS_IS_VALID(buffer)) {
                return GST_PAD_PROBE_OK;
            }
            const auto pts = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer));
            std::int64_t first = backend->m_firstTimestamp.load();
            // -1 means no buffer yet. The first timestamp becomes the zero point, because a stream
            // need not start at 0; the reload picks up whichever value was stored.
            if (first < 0) {
                backend->m_firstTimestamp.compare_exchange_strong(first, pts);
                first = backend->m_firstTimestamp.load();
            }
            const GstClockTime duration =
                GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
            // The buffer's end counts, not its start. With a limit of 2 s and a first timestamp of
            // 5 s, a buffer at 6.95 s lasting 0.1 s ends at 2.05 s and is dropped whole. Once the
            // flag is up, later buffers are dropped whatever their time.
            const auto end = static_cast<std::uint64_t>(std::max<std::int64_t>(pts - first, 0)) + duration;
            if (backend->m_limitReached.load() || end > backend->m_limitNanoseconds.load()) {
                backend->m_limitReached = true;
                return GST_PAD_PROBE_DROP;
            }
            return GST_PAD_PROBE_OK;
        },
        this, nullptr);
    gst_object_unref(pad);
    gst_object_unref(meter);
    gst_object_unref(encoder);
    gst_object_unref(out);

    m_power = kSilence;
    // Set before starting, because readMessages() does nothing while this is false; release()
    // clears it if the start fails.
    m_running = true;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(pipeline, nullptr, nullptr, kStartWait) == GST_STATE_CHANGE_FAILURE) {
        release();
        return false;
    }
    // An error posted during the start is found here, in which case the pipeline is already
    // released and the result is false.
    readMessages();
    return m_running;
}

// Besides answering, this is where the limit takes effect: the flag only stops data, and the file
// is completed when this call, or stop(), reaches finish(). That call can therefore block for a
// few seconds.
bool GStreamerAudioRecorderBackend::isRecording() {
    readMessages();
    if (m_running && m_limitReached) {
        finish();
    }
    return m_running;
}

double GStreamerAudioRecorderBackend::averagePower() {
    readMessages();
    return m_running ? m_power : kSilence;
}

void GStreamerAudioRecorderBackend::stop() {
    if (m_pipeline == nullptr) {
        return;
    }
    if (m_running) {
        finish();
    }
    release();
}

// Empties the bus without waiting. Of several level messages the last one wins, and after an error
// or an end the power is reset by release().
void GStreamerAudioRecorderBackend::readMessages() {
    if (m_pipeline == nullptr || !m_running) {
        return;
    }
    GstBus* bus = gst_element_get_bus(m_pipeline);
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ELEMENT | GST_MESSAGE_ERROR | GST_MESSAGE_EOS);
    while (GstMessage* message = gst_bus_pop_filtered(bus, types)) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
            if (const std::optional<double> power = levelOf(message)) {
                m_power = *power;
            }
        } else {
            // An error (the input lost, the disk full) or an unexpected end: the recording is over.
            m_running = false;
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    if (!m_running) {
        release();
    }
}

void GStreamerAudioRecorderBackend::finish() {
    m_running = false;
    if (m_pipeline == nullptr) {
        return;
    }
    // The event makes the source end its stream, and the end travels through encoder and muxer to
    // the sink, which reports it on the bus.
    gst_element_send_event(m_pipeline, gst_event_new_eos());
    GstBus* bus = gst_element_get_bus(m_pipeline);
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS);
    // An error also ends the wait, and a timeout gives null; the pipeline is released in all three
    // cases.
    if (GstMessage* message = gst_bus_timed_pop_filtered(bus, kEndOfStreamWait, types)) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    release();
}

// Can be called repeatedly: without a pipeline it just resets the state. An element must reach the
// NULL state before its last reference goes, so that its threads and devices are shut down first.
void GStreamerAudioRecorderBackend::release() {
    m_running = false;
    m_power = kSilence;
    if (m_pipeline != nullptr) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
}

} // namespace brisvel::platform
