// The presenter over a host window offscreen: one show at a time, reconfigure or replace, the
// interaction modes, tap to finish, the finish callback, and the phase change that ends a blocking show.
#include "core/celebration/fireworksscene.h"
#include "core/celebration/particlecelebrationscene.h"
#include "ui/celebration/celebrationoverlay.h"
#include "ui/celebration/celebrationpresenter.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/celebration/completionanimationpickerview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel;
using core::CompletionAnimation;
using core::FireworksInteraction;

namespace {

// A stage over the test's window, in the foreground while the test says so, with the test's fireworks
// interaction and no reduced motion or power saving.
class TestStage final : public ui::CelebrationStage {
public:
    explicit TestStage(QWidget& host) : m_host(host) {}
    // A null host tells the presenter that the app is in the background. The flag is read on every
    // call, so a test can flip it between two shows without building a new presenter.
    QWidget* hostWindow() const override { return foreground ? &m_host : nullptr; }
    FireworksInteraction fireworksInteraction() const override { return interaction; }
    bool reducedMotion() override { return false; }
    bool lowPowerMode() const override { return false; }

    bool foreground = true;
    FireworksInteraction interaction = FireworksInteraction::blocksApp;

private:
    QWidget& m_host;
};

// The presenter is built with its clock off, so the tests feed the frames themselves through
// playToEnd. A show's length then counts in scene time and doesn't depend on how fast the machine
// runs.
class PresenterTest : public ::testing::Test {
protected:
    PresenterTest() : m_random(11) {
        // The host gets its size and is shown before any show starts, because the overlay's
        // geometry is later compared with the host's rectangle and the shortcut test needs a
        // window that can become active.
        m_host.resize(640, 480);
        m_host.show();
        m_presenter = std::make_unique<ui::CelebrationPresenter>(ui::CelebrationPresenter::Dependencies{
            .stage = m_stage, .random = m_random, .textures = m_textures, .runsClock = false});
    }

    // Frames at 60 Hz (scene time) with the event loop turning in between, until the overlay is gone.
    bool playToEnd(double limit = 15) {
        // With the default limit this gives at most 15 * 60 = 900 frames. The overlay is asked for
        // again on each pass, since the events handled in the previous one may have ended the show
        // and left a null pointer.
        for (int i = 0; i < limit * 60 && m_presenter->overlay() != nullptr; ++i) {
            m_presenter->overlay()->scene().frame(m_time);
            // The time is a member and runs on between calls, so a second show in the same test
            // gets its first frame at a later time, not at zero.
            m_time += 1.0 / 60;
            QApplication::processEvents();
        }
        // False means that the limit ran out with a show still up.
        return m_presenter->overlay() == nullptr;
    }

    // The order of these members matters: the stage keeps a reference to the host and so comes
    // after it, and the presenter comes after everything it was given, so that it is destroyed
    // before them.
    core::SeededRandomSource m_random;
    ui::CelebrationTextures m_textures;
    QWidget m_host;
    TestStage m_stage{m_host};
    std::unique_ptr<ui::CelebrationPresenter> m_presenter;
    double m_time = 0;
};

} // namespace

TEST_F(PresenterTest, offAndBackground_showNothing_offLeavesARunningShowAlone) {
    m_presenter->show(CompletionAnimation::off);
    EXPECT_EQ(m_presenter->overlay(), nullptr);
    m_stage.foreground = false;
    m_presenter->show(CompletionAnimation::confetti);
    EXPECT_EQ(m_presenter->overlay(), nullptr);
    m_stage.foreground = true;
    m_presenter->show(CompletionAnimation::confetti);
    // The pointer is kept to show that "off" neither ends nor replaces the running show: the same
    // overlay must come back afterwards.
    ui::CelebrationOverlay* overlay = m_presenter->overlay();
    ASSERT_NE(overlay, nullptr);
    m_presenter->show(CompletionAnimation::off);
    EXPECT_EQ(m_presenter->overlay(), overlay);
}

TEST_F(PresenterTest, sameAnimationAddsAVolley_anotherReplacesAtOnce) {
    m_presenter->show(CompletionAnimation::confetti);
    ui::CelebrationOverlay* first = m_presenter->overlay();
    // A cast to a reference throws if the scene has another type, so the test stops there. The
    // reference is read again after the second show, which works because that show keeps the
    // overlay and its scene.
    const auto& scene = dynamic_cast<const core::ParticleCelebrationScene&>(first->scene());
    // Counted before any frame is played, so the particles are those of a single volley and the
    // second show must bring exactly twice as many.
    const std::size_t one = scene.particles().size();
    m_presenter->show(CompletionAnimation::confetti);
    EXPECT_EQ(m_presenter->overlay(), first);
    EXPECT_EQ(scene.particles().size(), 2 * one);
    // The presenter's pointer alone wouldn't reveal a second overlay left under the first, so the
    // host's children are counted too.
    EXPECT_EQ(m_host.findChildren<ui::CelebrationOverlay*>().size(), 1);

    m_presenter->show(CompletionAnimation::coins);
    EXPECT_NE(m_presenter->overlay(), first);
    EXPECT_EQ(m_presenter->currentAnimation(), CompletionAnimation::coins);
    // The replaced overlay is still read here. No events are handled between the replacement and
    // this line, so a deferred delete can't have run yet.
    EXPECT_TRUE(first->isHidden());
}

TEST_F(PresenterTest, aReplacedScenesFinishDoesNotEndTheNewShow) {
    m_presenter->show(CompletionAnimation::glow);
    // Holding the shared scene keeps the glow alive after its overlay is replaced, so that its
    // finish callback can still be called below.
    auto old = m_presenter->overlay()->sharedScene();
    m_presenter->show(CompletionAnimation::hearts);
    // The old scene still reports its finish later: the hearts keep playing.
    old->onFinished();
    // The events are handled before the check, so that an end that was only queued by the old
    // scene would show up here.
    QApplication::processEvents();
    ASSERT_NE(m_presenter->overlay(), nullptr);
    EXPECT_EQ(m_presenter->currentAnimation(), CompletionAnimation::hearts);
    EXPECT_TRUE(playToEnd());
}

TEST_F(PresenterTest, particleAnimationsLetClicksThrough_neverSkip) {
    m_presenter->show(CompletionAnimation::stars);
    auto* overlay = m_presenter->overlay();
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The stage still says blocksApp, its default, so this also shows that the fireworks setting
    // has no effect on the stars.
    EXPECT_EQ(overlay->interaction(), FireworksInteraction::allowsApp);
    EXPECT_EQ(overlay->geometry(), m_host.rect());
    EXPECT_EQ(overlay->focusPolicy(), Qt::NoFocus);
}

TEST_F(PresenterTest, fireworksModes) {
    struct Case {
        FireworksInteraction mode;
        bool takesClicks;
        bool tapSkips;
    };
    // A blocking show swallows the click without skipping, tap to finish takes it and skips, and
    // allowsApp leaves the show as it was.
    for (const Case& c : {Case{FireworksInteraction::blocksApp, true, false},
                          Case{FireworksInteraction::tapToFinish, true, true},
                          Case{FireworksInteraction::allowsApp, false, false}}) {
        m_stage.interaction = c.mode;
        m_presenter->show(CompletionAnimation::fireworks);
        auto* overlay = m_presenter->overlay();
        ASSERT_NE(overlay, nullptr);
        // The attribute is the reverse of the expectation: a widget transparent for mouse events
        // takes no clicks.
        EXPECT_EQ(!overlay->testAttribute(Qt::WA_TransparentForMouseEvents), c.takesClicks);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(100, 100));
        const auto& fireworks = static_cast<const core::FireworksScene&>(overlay->scene());
        EXPECT_EQ(fireworks.isSkipping(), c.tapSkips) << static_cast<int>(c.mode);
        // Without this the next round would ask for fireworks while fireworks are running, which
        // adds to the current show instead of starting one in the new mode.
        m_presenter->dismiss();
    }
}

TEST_F(PresenterTest, blockingShowEndsWhenTheAppLeavesTheActivePhase) {
    m_stage.interaction = FireworksInteraction::allowsApp;
    m_presenter->show(CompletionAnimation::fireworks);
    m_presenter->scenePhaseChanged(core::ScenePhase::background);
    EXPECT_NE(m_presenter->overlay(), nullptr); // not blocking: plays on
    // The show that played on has to go first, so that the next one starts afresh under blocksApp.
    m_presenter->dismiss();
    m_stage.interaction = FireworksInteraction::blocksApp;
    m_presenter->show(CompletionAnimation::fireworks);
    m_presenter->scenePhaseChanged(core::ScenePhase::background);
    EXPECT_EQ(m_presenter->overlay(), nullptr);
}

TEST_F(PresenterTest, everyShowEndsByItself_andTheOverlayGoes) {
    for (const auto animation : core::allCompletionAnimations) {
        if (animation == CompletionAnimation::off) {
            continue;
        }
        m_presenter->show(animation);
        ASSERT_NE(m_presenter->overlay(), nullptr);
        EXPECT_TRUE(playToEnd()) << core::toRaw(animation);
        // Outside a running event loop, processEvents leaves deferred deletes waiting, so they are
        // delivered by hand here; a null receiver means those of all objects. Otherwise the ended
        // overlay would still be found among the host's children.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_host.findChildren<ui::CelebrationOverlay*>().isEmpty());
    }
}

TEST(CompletionAnimationPicker, clickSelectsAndPreviews_oneRowMarked) {
    std::vector<CompletionAnimation> previews;
    // Declared before the picker, which draws from it, and so destroyed after it.
    ui::CelebrationTextures textures;
    ui::CompletionAnimationPickerView picker(CompletionAnimation::fireworks, textures);
    QObject::connect(&picker, &ui::CompletionAnimationPickerView::previewRequested,
                     [&](CompletionAnimation animation) { previews.push_back(animation); });
    EXPECT_GT(textures.cachedCount(), 0); // the icons are drawn from the textures it was given
    picker.resize(420, 800);
    picker.show();
    // Counts the ticks that can be seen, not those that merely exist, so a row may keep a hidden
    // tick. This is also why the picker is shown first: a label in a hidden window is never
    // visible.
    const auto markedRows = [&picker] {
        int marked = 0;
        for (const auto animation : core::allCompletionAnimations) {
            const auto marks = picker.rowButton(animation)->findChildren<QLabel*>();
            for (QLabel* label : marks) {
                marked += label->text() == QStringLiteral("✓") && label->isVisible() ? 1 : 0;
            }
        }
        return marked;
    };
    EXPECT_EQ(markedRows(), 1);
    picker.rowButton(CompletionAnimation::hearts)->click();
    // The row is already selected by now, and a click on it must still ask for a preview; the list
    // below therefore holds hearts twice.
    picker.rowButton(CompletionAnimation::hearts)->click();
    picker.rowButton(CompletionAnimation::off)->click();
    EXPECT_EQ(picker.selection(), CompletionAnimation::off);
    EXPECT_EQ(previews,
              (std::vector<CompletionAnimation>{CompletionAnimation::hearts, CompletionAnimation::hearts,
                                                CompletionAnimation::off}));
    EXPECT_EQ(markedRows(), 1);
    // The tick is only visual, so the selected row has to say its state in the accessible name as
    // well.
    EXPECT_TRUE(picker.rowButton(CompletionAnimation::off)
                    ->accessibleName()
                    .endsWith(QStringLiteral("seleccionada")));
}

// While a show blocks the app, the window's shortcuts do not act (Ctrl+N would open the editor under
// it); under "Tocar para terminar" a key ends the show as a click does.
TEST_F(PresenterTest, aBlockingShowHoldsBackShortcutsAndAKeyEndsATapToFinishShow) {
    int opened = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &m_host);
    QObject::connect(shortcut, &QShortcut::activated, [&opened] { ++opened; });
    // A shortcut made with the default context acts only while its window is active, so without
    // this the first key press would count nothing.
    QApplication::setActiveWindow(&m_host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    QTest::keyClick(&m_host, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(opened, 1); // no show: the shortcut acts

    for (const FireworksInteraction mode :
         {FireworksInteraction::blocksApp, FireworksInteraction::tapToFinish}) {
        m_stage.interaction = mode;
        m_presenter->show(CompletionAnimation::fireworks);
        ASSERT_NE(m_presenter->overlay(), nullptr);
        // The key goes to the host, not to the overlay, as it would with the focus left in the
        // window. The count must stay at 1 in both modes.
        QTest::keyClick(&m_host, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(opened, 1) << static_cast<int>(mode);
        const auto& fireworks = static_cast<const core::FireworksScene&>(m_presenter->overlay()->scene());
        // The very key press that was held back from the shortcut is the one that ends the tap to
        // finish show; the blocking show ignores it.
        EXPECT_EQ(fireworks.isSkipping(), mode == FireworksInteraction::tapToFinish);
        m_presenter->dismiss();
    }
    // Deleted here and not left to the host, which outlives this function, because the connected
    // lambda refers to the local counter.
    delete shortcut;
}
