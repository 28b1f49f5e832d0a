// The window a completion celebration plays over: the open modal sheet, else the app's active window,
// else the list window while its scene is active (shown, not minimised), else none (the app is in the
// tray, and nothing is shown over another program's window).
#include "app/appcelebrationstage.h"
#include "platform/celebration/motionpreferences.h"
#include "support/eventloop.h"
#include "support/listenvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDialog>
#include <gtest/gtest.h>
#include <ostream>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

enum class Host { none, modal, active, list };

struct Case {
    const char* name;
    bool listWindowKnown;
    bool listSceneActive;
    bool activeWindow;
    bool modalSheet;
    Host expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class AppCelebrationStageTest : public ::testing::TestWithParam<Case> {
protected:
    ListEnvironment m_env{core::Date{}};
    platform::MotionPreferences m_motion{QDBusConnection(QStringLiteral("not connected")),
                                         QDBusConnection(QStringLiteral("not connected")), nullptr,
                                         platform::MotionPreferences::FirstRead::atFirstRefresh};
    app::AppCelebrationStage m_stage{*m_env.settings, m_motion};
};

} // namespace

TEST_P(AppCelebrationStageTest, hostsTheCelebrationOverTheTopmostWindowOfTheApp) {
    const Case& c = GetParam();
    // The list window itself is never shown here: only its scene says whether it may host.
    const std::unique_ptr<ui::ReminderListView> list = m_env.makeView();
    list->setSceneActive(c.listSceneActive);
    if (c.listWindowKnown) {
        m_stage.setListWindow(list.get());
    }
    QWidget other;
    if (c.activeWindow) {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(brisvel::testing::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    }
    QDialog sheet(c.activeWindow ? &other : nullptr);
    if (c.modalSheet) {
        sheet.setModal(true);
        sheet.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &sheet);
    }

    QWidget* expected = nullptr;
    switch (c.expected) {
    case Host::none:
        break;
    case Host::modal:
        expected = &sheet;
        break;
    case Host::active:
        expected = &other;
        break;
    case Host::list:
        expected = list.get();
        break;
    }
    EXPECT_EQ(m_stage.hostWindow(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, AppCelebrationStageTest,
    ::testing::Values(Case{"nothingOpen", false, false, false, false, Host::none},
                      Case{"listWindowNotBuiltYet", false, true, false, false, Host::none},
                      Case{"listWindowInTheBackground", true, false, false, false, Host::none},
                      Case{"listWindowActive", true, true, false, false, Host::list},
                      Case{"activeWindowBeforeTheList", true, true, true, false, Host::active},
                      Case{"activeWindowWithoutTheList", false, false, true, false, Host::active},
                      Case{"modalSheetBeforeAll", true, true, true, true, Host::modal},
                      Case{"modalSheetAlone", true, false, false, true, Host::modal}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });
