/*
 * Clicks rows of the sound picker and checks what is played, what is reported as chosen and when a
 * preview ends. Time moves only when a test advances the manual sleeper, and the fake player tells
 * which file is playing, so nothing is heard and no test waits. A temporary folder stands in for
 * the app's sounds and the desktop's sound theme.
 */
#include "platform/alarms/soundlibrary.h"
#include "support/fakesoundplayer.h"
#include "support/manualsleeper.h"
#include "ui/settings/soundpickerview.h"
#include "ui/settings/soundpreviewplayer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using core::AlarmSound;

namespace {

class SoundPickerTest : public ::testing::Test {
protected:
    SoundPickerTest() {
        const QString sounds = m_dir.filePath(QStringLiteral("sounds"));
        const QString theme = m_dir.filePath(QStringLiteral("data/sounds/freedesktop/stereo"));
        QDir().mkpath(sounds);
        QDir().mkpath(theme);
        // The files stay empty, as the tests need only their paths. There is none for the marimba,
        // which the missing-file case below relies on.
        for (const QString& name :
             {QStringLiteral("campana.wav"), QStringLiteral("pulso.wav"), QStringLiteral("silencio.wav")}) {
            QFile file(sounds + QLatin1Char('/') + name);
            // EXPECT rather than ASSERT, because an ASSERT returns from the function on failure,
            // which does not compile in a constructor.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile alarm(theme + QStringLiteral("/alarm-clock-elapsed.oga"));
        EXPECT_TRUE(alarm.open(QIODevice::WriteOnly));
        m_library = std::make_unique<platform::SoundLibrary>(
            QStringList{sounds}, QStringList{m_dir.filePath(QStringLiteral("data"))});
    }
    // The preview player belongs to the view, while the fake player, library and sleeper stay with
    // the fixture, so tests can still inspect them. Choices are collected in m_stored in click
    // order; opening with a selection adds nothing to it.
    std::unique_ptr<ui::SoundPickerView> open(AlarmSound selection) {
        auto player = std::make_unique<ui::SoundPreviewPlayer>(m_player, *m_library, m_sleeper);
        auto view = std::make_unique<ui::SoundPickerView>(selection, std::move(player));
        QObject::connect(view.get(), &ui::SoundPickerView::soundChosen,
                         [this](AlarmSound sound) { m_stored.push_back(sound); });
        view->show();
        return view;
    }
    QString file(const char* name) const {
        return m_dir.filePath(QStringLiteral("sounds/")) + QLatin1String(name);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<platform::SoundLibrary> m_library;
    FakeSoundPlayer m_player; // the picker's own player, not the alarms'
    std::shared_ptr<ManualSleeper> m_sleeper = std::make_shared<ManualSleeper>();
    std::vector<AlarmSound> m_stored;
};

TEST_F(SoundPickerTest, aLaterPreviewIsNeverCutShortByAnEarlierTimer) {
    auto view = open(AlarmSound::bell);
    view->rowButton(AlarmSound::bell)->click();
    // The bell starts at 0 ms and would end at 4000; the pulse starts at 2000 and ends at 6000.
    // The steps below reach 4500, where only the bell's time is up, and then 6000.
    m_sleeper->advance(std::chrono::milliseconds(2000));
    view->rowButton(AlarmSound::pulse)->click();
    EXPECT_EQ(m_player.currentFile(), file("pulso.wav"));
    m_sleeper->advance(std::chrono::milliseconds(2500)); // the bell's four seconds are over
    EXPECT_EQ(m_player.currentFile(), file("pulso.wav"));
    m_sleeper->advance(std::chrono::milliseconds(1500)); // the pulse's are
    EXPECT_FALSE(m_player.isPlaying());
    // The bell was already selected when it was clicked, yet it is reported: each click on a row
    // counts as a choice.
    EXPECT_EQ(m_stored, (std::vector<AlarmSound>{AlarmSound::bell, AlarmSound::pulse}));
    EXPECT_EQ(view->selection(), AlarmSound::pulse);
}

TEST_F(SoundPickerTest, systemPlaysTheDesktopAlarmAndSilentPlaysNothing) {
    auto view = open(AlarmSound::bell);
    view->rowButton(AlarmSound::bell)->click();
    view->rowButton(AlarmSound::system)->click();
    EXPECT_TRUE(m_player.currentFile().endsWith(QStringLiteral("alarm-clock-elapsed.oga")));
    // The bell's timer is still asleep although its preview was replaced, so when it wakes it must
    // not stop whatever is playing by then.
    EXPECT_EQ(m_sleeper->sleeping(), 1) << "only the bell's timer; the system sound plays to its end";

    view->rowButton(AlarmSound::silent)->click();
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(view->selection(), AlarmSound::silent);

    // A sound whose file is missing is still chosen.
    view->rowButton(AlarmSound::marimba)->click();
    // Nothing was playing before the click either, so this shows that the missing file started
    // nothing, while the choice is still passed on below.
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(m_stored.back(), AlarmSound::marimba);
}

TEST_F(SoundPickerTest, leavingTheScreenStopsThePreview) {
    auto view = open(AlarmSound::bell);
    view->rowButton(AlarmSound::bell)->click(); // the selected row plays again
    ASSERT_TRUE(m_player.isPlaying());
    // Hiding is enough: the view still exists here, so the preview cannot depend on its
    // destruction to stop.
    view->hide();
    EXPECT_FALSE(m_player.isPlaying());
}

} // namespace
