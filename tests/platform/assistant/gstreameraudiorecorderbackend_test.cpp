/*
 * Records real clips from the monitor of a private PulseAudio sink and reads them back with
 * GStreamer's discoverer to check their format, length and permissions. A tone played into the
 * sink comes back through its monitor, so the tests decide what the recorder hears without a
 * microphone. The fixture starts the daemon and prepares the clip folder before each recording.
 * The last test covers the folder alone and needs no audio.
 */
#include "platform/assistant/dictationclipfolder.h"
#include "platform/sound/gstreameraudiorecorderbackend.h"
#include "support/eventloop.h"
#include "support/filemode.h"
#include "support/privatepulseaudio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>
#include <memory>

using brisvel::platform::DictationClipFolder;
using brisvel::platform::GStreamerAudioRecorderBackend;
using brisvel::testing::fileMode;
using brisvel::testing::PrivatePulseAudio;
using brisvel::testing::waitForEvent;

namespace {

// What a clip turned out to be, as a player reads it.
struct ClipFacts {
    // Stays false when the discoverer cannot be made or does not accept the file; the other fields
    // then keep their empty values.
    bool readable = false;
    QString container;
    QString codec;
    int rate = 0;
    int channels = 0;
    double seconds = 0.0;
};

// Gives the discoverer up to 10 s.
ClipFacts inspect(const QString& path) {
    ClipFacts facts;
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    if (discoverer == nullptr) {
        g_clear_error(&error);
        return facts;
    }
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    g_clear_error(&error);
    if (info != nullptr && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        facts.readable = true;
        // The duration is in nanoseconds: 1'000'000'000 divided by GST_SECOND gives 1.0.
        facts.seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        // The topmost stream is the container, and its caps name the file format; the audio inside
        // is listed separately.
        GstDiscovererStreamInfo* top = gst_discoverer_info_get_stream_info(info);
        if (GstCaps* caps = gst_discoverer_stream_info_get_caps(top)) {
            facts.container = QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
            gst_caps_unref(caps);
        }
        g_object_unref(top);
        GList* audio = gst_discoverer_info_get_audio_streams(info);
        if (audio != nullptr) {
            auto* stream = static_cast<GstDiscovererAudioInfo*>(audio->data);
            facts.rate = static_cast<int>(gst_discoverer_audio_info_get_sample_rate(stream));
            facts.channels = static_cast<int>(gst_discoverer_audio_info_get_channels(stream));
            if (GstCaps* caps =
                    gst_discoverer_stream_info_get_caps(reinterpret_cast<GstDiscovererStreamInfo*>(stream))) {
                const GstStructure* s = gst_caps_get_structure(caps, 0);
                // AAC and MP3 share the caps name audio/mpeg and differ in mpegversion, so the
                // number is added to the name: AAC gives audio/mpeg/4. Without the field it stays
                // 0.
                int version = 0;
                gst_structure_get_int(s, "mpegversion", &version);
                facts.codec =
                    QString::fromUtf8(gst_structure_get_name(s)) + QStringLiteral("/%1").arg(version);
                gst_caps_unref(caps);
            }
        }
        gst_discoverer_stream_info_list_free(audio);
    }
    if (info != nullptr) {
        g_object_unref(info);
    }
    g_object_unref(discoverer);
    return facts;
}

// A steady 440 Hz tone played into the null sink while it exists.
class Tone {
public:
    // The source is live, so it makes sound at the pace of the clock, as a microphone would. If
    // the pipeline cannot be built there is simply no tone.
    explicit Tone(const QString& sink) {
        const QString description =
            QStringLiteral("audiotestsrc is-live=true wave=sine freq=440 volume=0.5 ! audioconvert ! ") +
            sink;
        m_pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
        if (m_pipeline != nullptr) {
            gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        }
    }
    ~Tone() {
        if (m_pipeline != nullptr) {
            // GStreamer requires an element to be back in the NULL state before its last reference
            // goes.
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
        }
    }
    // A copy would release the same pipeline twice.
    Tone(const Tone&) = delete;
    Tone& operator=(const Tone&) = delete;

private:
    GstElement* m_pipeline = nullptr;
};

class GStreamerAudioRecorderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any other GStreamer call, including the search for missing elements.
        gst_init(nullptr, nullptr);
        const QStringList missing = GStreamerAudioRecorderBackend::missingElements();
        ASSERT_TRUE(missing.isEmpty()) << "GStreamer elements missing: " << missing.join(u' ').toStdString();
        m_pulse = std::make_unique<PrivatePulseAudio>();
        // A machine without the daemon skips the tests, while missing GStreamer elements fail
        // them.
        if (!m_pulse->isRunning()) {
            GTEST_SKIP() << "no private PulseAudio daemon: " << m_pulse->problem().toStdString();
        }
        ASSERT_TRUE(DictationClipFolder::prepare(m_dir.filePath(QStringLiteral("clips"))));
    }

    QString newClip() const {
        // Only makes up a name; the file appears when it is recorded or created.
        return DictationClipFolder::newClipPath(m_dir.filePath(QStringLiteral("clips")));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PrivatePulseAudio> m_pulse;
};

} // namespace

TEST_F(GStreamerAudioRecorderBackendTest, theLimitEndsA16kHzMonoAacClipOfThatLength) {
    const Tone tone(m_pulse->sinkOutput());
    GStreamerAudioRecorderBackend backend(m_pulse->monitorSource());
    const QString clip = newClip();
    ASSERT_TRUE(backend.record(clip, 1.0));
    EXPECT_TRUE(backend.isRecording());
    // The mode is checked during the recording and again after it, so the clip is private from the
    // start and finishing it does not loosen that.
    EXPECT_EQ(fileMode(clip), 0600);
    // Nobody calls stop() here: reaching the 1.0 s limit must end the recording.
    waitForEvent([&] { return !backend.isRecording(); });

    const ClipFacts facts = inspect(clip);
    ASSERT_TRUE(facts.readable);
    EXPECT_EQ(facts.container, QStringLiteral("video/quicktime"));
    EXPECT_EQ(facts.codec, QStringLiteral("audio/mpeg/4"));
    EXPECT_EQ(facts.rate, 16000);
    EXPECT_EQ(facts.channels, 1);
    // AAC packs 1024 samples to a frame, 64 ms at 16 kHz, and 1.0 s is not a whole number of
    // frames; the tolerance covers about two.
    EXPECT_NEAR(facts.seconds, 1.0, 0.15);
    EXPECT_EQ(fileMode(clip), 0600);
}

TEST_F(GStreamerAudioRecorderBackendTest, theMeterFollowsTheInputAndStopLeavesAReadableFile) {
    GStreamerAudioRecorderBackend backend(m_pulse->monitorSource());
    const QString clip = newClip();
    // The limit is far out of reach, so it is stop() that ends this clip.
    ASSERT_TRUE(backend.record(clip, 600.0));
    // Silence first: the monitor of an idle sink.
    waitForEvent([&] { return backend.averagePower() < -50.0 || !backend.isRecording(); });
    ASSERT_TRUE(backend.isRecording());
    {
        const Tone tone(m_pulse->sinkOutput());
        // A sine of amplitude 0.5 has an average level of about -9 dB, well over this mark, while
        // silence lies below -50; the gap leaves room for the meter to settle.
        waitForEvent([&] { return backend.averagePower() > -30.0 || !backend.isRecording(); });
        EXPECT_TRUE(backend.isRecording());
    }
    backend.stop();
    EXPECT_FALSE(backend.isRecording());
    // Read straight after stop() without running the event loop, so stop() must return with the
    // file already complete.
    const ClipFacts facts = inspect(clip);
    EXPECT_TRUE(facts.readable);
    EXPECT_GT(facts.seconds, 0.0);
    EXPECT_LT(facts.seconds, 600.0);
}

TEST_F(GStreamerAudioRecorderBackendTest, refusesToStartWithoutAnInputOrAWritableFile) {
    // Each case breaks one thing and leaves the rest usable: the server, the device or the folder.
    struct Case {
        const char* name;
        QString source;
        QString file;
    };
    const Case cases[] = {
        {"no audio server", QStringLiteral("pulsesrc server=unix:") + m_dir.filePath(QStringLiteral("none")),
         newClip()},
        {"no such device", QStringLiteral("pulsesrc device=nosuchdevice server=") + m_pulse->server(),
         newClip()},
        {"folder missing", m_pulse->monitorSource(), m_dir.filePath(QStringLiteral("missing/dictado-X.m4a"))},
    };
    for (const Case& c : cases) {
        GStreamerAudioRecorderBackend backend(c.source);
        // The failure must come back from record() itself, since no event loop runs here to
        // deliver it later.
        EXPECT_FALSE(backend.record(c.file, 600.0)) << c.name;
        EXPECT_FALSE(backend.isRecording()) << c.name;
        backend.stop(); // harmless when idle
    }
}

TEST(DictationClipFolder, prepareMakesTheFolderPrivateAndDeletesOnlyStaleClips) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cache/dictation"));
    // Neither cache nor dictation exists yet, so the parent folder has to be created too.
    ASSERT_TRUE(DictationClipFolder::prepare(folder));
    EXPECT_EQ(fileMode(folder), 0700);

    const QString stale = DictationClipFolder::newClipPath(folder);
    ASSERT_TRUE(DictationClipFolder::createPrivateFile(stale));
    EXPECT_EQ(fileMode(stale), 0600);
    EXPECT_FALSE(DictationClipFolder::createPrivateFile(stale)) << "an existing clip is never reused";
    // A file that is not a clip, to show that cleaning does not empty the folder.
    const QString other = QDir(folder).filePath(QStringLiteral("notes.txt"));
    QFile(other).open(QIODevice::WriteOnly);
    // Opens the folder to others, mode 0705, so the second prepare() has to tighten one that
    // already exists.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);

    ASSERT_TRUE(DictationClipFolder::prepare(folder));
    // The clip was made a moment ago, so age does not save it: a clip present when the folder is
    // prepared counts as left over.
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_TRUE(QFileInfo(stale).fileName().startsWith(QStringLiteral("dictado-")));
    // Names differ even when asked for back to back with no file created in between.
    EXPECT_NE(DictationClipFolder::newClipPath(folder), DictationClipFolder::newClipPath(folder));
}
