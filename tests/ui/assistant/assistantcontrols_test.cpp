/*
 * Checks the dictation and assistant controls one by one. The geometry, colour and time-text
 * functions are called directly as statics, while the stateful widgets are built over a real
 * DictationSession whose microphone, transcriber and settings link are fakes. A test sets a field
 * on a fake, clicks a button or runs a session task, and reads the widget back. Session work
 * started by a click goes on in the event loop, so those tests wait for a phase or a delivered
 * text before they compare.
 */
#include "services/assistant/dictationsession.h"
#include "support/eventloop.h"
#include "support/fakeassistantservice.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakesystemsettingslink.h"
#include "support/faketranscriber.h"
#include "support/runtask.h"
#include "ui/assistant/assistantsetupprompt.h"
#include "ui/assistant/dictationerrorview.h"
#include "ui/assistant/dictationrow.h"
#include "ui/assistant/elapsedtext.h"
#include "ui/assistant/levelindicator.h"
#include "ui/assistant/processbutton.h"
#include "ui/assistant/recordbutton.h"
#include "ui/look/editingstyle.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace brisvel;
namespace bt = brisvel::testing;
using services::DictationSession;
using Phase = services::DictationSession::Phase;

namespace {

// A dictation session over a fake microphone and a fake transcriber.
struct SessionFixture {
    // The lambda keeps a pointer to this fixture and forwards to the transcriber member, so a text
    // or failure set by a test later on still reaches a session built earlier. A fixture must
    // therefore stay where it was constructed.
    SessionFixture() {
        assistant.transcriber = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
    }
    QTemporaryDir dir;
    core::FixedClock clock{core::Date{800000000.0}};
    // Backends are made over this one state, so a test can refuse the permission or stop the
    // recorder without holding the backend itself.
    bt::FakeAudioRecorderBackend::State mic;
    bt::FakeTranscriber transcriber;
    bt::FakeAssistantService assistant;
    // Stays below the members it uses: members are initialised in declaration order, and
    // dir.path() is read right here.
    services::DictationEnvironment environment{
        .makeBackend = [this] { return std::make_unique<bt::FakeAudioRecorderBackend>(mic); },
        .clipFolder = dir.path(),
        .clock = clock,
        .assistant = assistant,
    };
    bt::FakeSystemSettingsLink soundSettings;
};

} // namespace

TEST(RecordButton, haloAndDiscFollowThePhaseAndLevel) {
    struct Case {
        Phase phase;
        double level;
        double halo;
        bool enabled;
        const char* label;
    };
    // The level counts only while recording. Levels 0.7 when idle and 0.5 when transcribing both
    // leave the halo at 120, whereas recording goes from 150 at level 0 to 217.5 at level 1.
    // Transcribing also shares the idle label but is the one disabled case.
    const Case cases[] = {
        {Phase::idle, 0.7, 120.0, true, "Empezar a grabar"},
        {Phase::recording, 0.0, 150.0, true, "Terminar de grabar"},
        {Phase::recording, 1.0, 217.5, true, "Terminar de grabar"},
        {Phase::transcribing, 0.5, 120.0, false, "Empezar a grabar"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ui::RecordButton::haloDiameter(c.phase, c.level), c.halo);
        ui::RecordButton button;
        button.setPhase(c.phase);
        button.setLevel(c.level);
        EXPECT_EQ(button.isEnabled(), c.enabled);
        EXPECT_EQ(button.accessibleName(), QString::fromUtf8(c.label));
    }
    // Only the relation between the colours is fixed, not their values: recording stands out, and
    // transcribing looks like idle.
    EXPECT_NE(ui::RecordButton::discColor(Phase::recording), ui::RecordButton::discColor(Phase::idle));
    EXPECT_EQ(ui::RecordButton::discColor(Phase::idle), ui::RecordButton::discColor(Phase::transcribing));
}

TEST(LevelIndicator, barsLieBetween6And24Points) {
    const std::vector<double> weights = ui::LevelIndicator::rowWeights();
    // At silence the weight makes no difference: the floor of 6 holds for the whole row.
    for (const double weight : weights) {
        EXPECT_DOUBLE_EQ(ui::LevelIndicator::barHeight(weight, 0.0), 6.0);
    }
    EXPECT_DOUBLE_EQ(ui::LevelIndicator::barHeight(1.0, 1.0), 24.0);
    // Shows the cap. Weight 0.55 rises 12.87 above the floor; growing in proportion, 0.8 would
    // rise 18.72 and reach 24.72, yet the result stops at 24.
    EXPECT_DOUBLE_EQ(ui::LevelIndicator::barHeight(0.8, 1.0), 24.0);
    EXPECT_NEAR(ui::LevelIndicator::barHeight(0.55, 1.0), 18.87, 1e-9);
    ui::LevelIndicator indicator(weights);
    // Five bars 4 wide with four gaps of 3 make 32, and the height is that of the tallest bar.
    EXPECT_EQ(indicator.sizeHint(), QSize(5 * 4 + 4 * 3, 24));
}

TEST(ElapsedText, showsWholeMinutesAndSeconds) {
    const core::Date start{1000.0};
    // Fractions are cut, not rounded (59.9 gives 0:59), a start in the future counts as zero, and
    // minutes run on past the hour: 3725 is 62 × 60 + 5, so 62:05.
    const std::pair<double, const char*> cases[] = {
        {59.9, "0:59"}, {61.0, "1:01"}, {600.0, "10:00"}, {-5.0, "0:00"}, {3725.0, "62:05"}};
    for (const auto& [elapsed, text] : cases) {
        EXPECT_EQ(ui::ElapsedText::format(start, start.adding(elapsed)), QString::fromUtf8(text)) << elapsed;
    }
    EXPECT_EQ(ui::ElapsedText::format(std::nullopt, start), QStringLiteral("0:00"));
    core::FixedClock clock{start};
    ui::ElapsedText label(clock);
    label.setSince(start);
    clock.advance(61.0);
    // Ticking by hand after moving the fixed clock avoids waiting a real minute.
    label.tick();
    EXPECT_EQ(label.text(), QStringLiteral("1:01"));
}

TEST(DictationErrorView, offersOneRemedyWithSettingsFirst) {
    SessionFixture f;
    DictationSession session(f.environment);
    // The view is built before anything fails, so what follows also proves that it keeps up with
    // the session. The buttons are asked isHidden() because the view is never shown, and
    // isVisible() would be false for them in either case.
    ui::DictationErrorView view(session, QStringLiteral("x"), {}, f.soundSettings);
    EXPECT_TRUE(view.settingsButton()->isHidden());
    EXPECT_TRUE(view.retryButton()->isHidden());

    // A failed transcription keeps its clip: retry is offered.
    f.transcriber.failure = "Sin conexión.";
    bt::runTask(session.start());
    bt::runTask(session.finish());
    EXPECT_TRUE(view.settingsButton()->isHidden());
    EXPECT_FALSE(view.retryButton()->isHidden());

    // The microphone refused as well: only the settings.
    f.mic.permission = false;
    // The transcriber's failure is still set here, so both remedies could apply; the missing
    // permission wins, since a retry would not give the microphone back.
    bt::runTask(session.start());
    ASSERT_TRUE(session.needsMicrophonePermission());
    EXPECT_FALSE(view.settingsButton()->isHidden());
    EXPECT_TRUE(view.retryButton()->isHidden());
    view.settingsButton()->click();
    EXPECT_EQ(f.soundSettings.opened, 1);

    // Settings that cannot be opened are not offered.
    f.soundSettings.available = false;
    // A new message makes the view decide again which buttons to offer, and this time the link
    // reports that it cannot open.
    view.setError(QStringLiteral("y"));
    EXPECT_TRUE(view.settingsButton()->isHidden());
}

TEST(DictationErrorView, retryHandsTheTranscriptOn) {
    SessionFixture f;
    DictationSession session(f.environment);
    QStringList texts;
    ui::DictationErrorView view(
        session, QStringLiteral("x"), [&texts](const QString& t) { texts << t; }, f.soundSettings);
    f.transcriber.failure = "Sin conexión.";
    bt::runTask(session.start());
    bt::runTask(session.finish());
    // The failure is lifted without a new recording, so the text that arrives can only come from
    // the clip kept after the first attempt.
    f.transcriber.failure.reset();
    f.transcriber.text = "leche";
    view.retryButton()->click();
    bt::waitUntil([&] { return !texts.isEmpty(); });
    // Comparing the whole list also proves that the transcript was handed on just once.
    EXPECT_EQ(texts, QStringList{QStringLiteral("leche")});
}

TEST(DictationRow, followsTheSessionAndFinishesAtTheLimit) {
    SessionFixture f;
    DictationSession session(f.environment);
    QStringList texts;
    ui::DictationRow row(
        session, QStringLiteral("Dictar indicaciones"), [&texts](const QString& t) { texts << t; }, f.clock,
        f.soundSettings);
    // Form 0 is the resting row with its start button, form 1 the one shown while recording.
    EXPECT_EQ(row.currentForm(), 0);
    EXPECT_EQ(row.startButton()->text(), QStringLiteral("Dictar indicaciones"));
    EXPECT_TRUE(row.errorView()->isHidden());

    row.startButton()->click();
    bt::waitUntil([&] { return session.phase() == Phase::recording; });
    EXPECT_EQ(row.currentForm(), 1);

    // The recorder stops by itself at its limit: the row finishes as "Listo" would.
    f.transcriber.text = "comprar pan";
    f.mic.running = false;
    // Clearing the running flag tells nobody; the recorder notices that its backend has stopped
    // when the meter is updated.
    session.recorder().updateMeter();
    bt::waitUntil([&] { return !texts.isEmpty(); });
    EXPECT_EQ(texts, QStringList{QStringLiteral("comprar pan")});
    EXPECT_EQ(row.currentForm(), 0);

    // Discarding a recording delivers nothing and shows no error.
    row.startButton()->click();
    bt::waitUntil([&] { return session.phase() == Phase::recording; });
    row.discardButton()->click();
    // Read without waiting: discarding has to bring the resting form back before the click
    // returns.
    EXPECT_EQ(row.currentForm(), 0);
    EXPECT_TRUE(row.errorView()->isHidden());
    // The one text is still "comprar pan" from the first recording.
    EXPECT_EQ(texts.size(), 1);
}

TEST(DictationRow, showsTheSessionsErrorWhenIdle) {
    SessionFixture f;
    // A transcript of blanks alone counts as nothing heard and ends in an error instead of an
    // empty text.
    f.transcriber.text = "   ";
    DictationSession session(f.environment);
    ui::DictationRow row(session, QStringLiteral("Dictar"), {}, f.clock, f.soundSettings);
    row.startButton()->click();
    bt::waitUntil([&] { return session.phase() == Phase::recording; });
    row.doneButton()->click();
    // The session was idle at the beginning too; having waited for the recording phase first, idle
    // now means that the transcription is over.
    bt::waitUntil([&] { return session.phase() == Phase::idle; });
    EXPECT_FALSE(row.errorView()->isHidden());
    EXPECT_EQ(row.errorView()->messageLabel()->text(),
              QStringLiteral("No se escuchó nada en la grabación. Intenta de nuevo."));
}

TEST(ProcessButton, cannotBePressedWhileProcessing) {
    ui::ProcessButton button;
    EXPECT_EQ(button.text(), QStringLiteral("Crear recordatorios"));
    EXPECT_TRUE(button.isEnabled());
    button.setProcessing(true);
    EXPECT_FALSE(button.isEnabled());
    // Trimmed so that padding around the words does not matter to the comparison.
    EXPECT_EQ(button.text().trimmed(), QStringLiteral("Creando recordatorios…"));
    button.setProcessing(false);
    EXPECT_TRUE(button.isEnabled());
}

namespace {

// The colour most of an image is painted in.
QRgb dominant(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

} // namespace

// The setup prompt's "Agregar clave": the whole text, readable on its fill (4.5:1), light and dark.
TEST(AssistantSetupPromptTest, theMainButtonIsReadableAndWhole) {
    for (const bool dark : {false, true}) {
        // The palette belongs to the whole application, so it is put back at the end of each pass
        // for the tests that follow.
        const QPalette saved = QApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Window, dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xF2, 0xF2, 0xF7));
        QApplication::setPalette(palette);
        ui::AssistantSetupPrompt prompt;
        prompt.resize(440, 600);
        prompt.show();
        // Lets the layout and the first paint happen; the width and the grabbed picture are read
        // afterwards.
        QApplication::processEvents();
        auto* button = prompt.findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Agregar clave"));
        // Room for the full text plus 12 pixels, so the label is neither cut nor squeezed against
        // the edge.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 12);
        // A format without alpha makes equal colours equal numbers, which the counting in
        // dominant() relies on.
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor fill = QColor::fromRgb(dominant(image));
        // The text: the pixel farthest in lightness from the fill.
        QColor text = fill;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = QColor::fromRgb(image.pixel(x, y));
                // Smoothed glyph edges lie between the two colours, so the pixel farthest from the
                // fill is the one nearest the true text colour. If no text were drawn, text would
                // stay equal to fill and the contrast check would fail.
                if (std::abs(pixel.lightness() - fill.lightness()) >
                    std::abs(text.lightness() - fill.lightness())) {
                    text = pixel;
                }
            }
        }
        EXPECT_GE(ui::editingstyle::contrastRatio(text, fill), ui::editingstyle::kReadableContrast)
            << (dark ? "dark " : "light ") << fill.name().toStdString() << " " << text.name().toStdString();
        QApplication::setPalette(saved);
    }
}
