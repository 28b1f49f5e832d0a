// The states a new user met in their first hour, drawn for tools/usability-screenshots.sh: the editor
// with a blank title (light and dark), the assistant's setup prompt, a sheet opened from a notification,
// a search after scrolling, the settings sheet on a 1366 x 768 screen and the notification-mode list with
// 30 reminders over the limit. Run under X11 (xcb) for the whole-screen pictures.
#include "support/darkpalette.h"
#include "support/listenvironment.h"
#include "ui/assistant/assistantsetupprompt.h"
#include "ui/editing/remindereditorview.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/list/bottombars.h"
#include "ui/list/reminderrowsview.h"
#include "ui/list/sheetpresenter.h"
#include "ui/settings/settingsfixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

// Set once in main before the first scene runs; write() builds each path from it.
QString g_folder;

// Runs the event loop ten times without sleeping, which is enough for queued events and layout but
// not for effects that need real time. Callers that depend on timers add a QTest::qWait.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
    }
}

// A null picture, as a screen grab can give where the platform does not support it, counts as a
// failure. Exiting with 1 here ends the whole run, so later scenes are not drawn.
void write(const QPixmap& picture, const char* name) {
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// Renders the widget itself, so separate windows such as an open sheet are not in the picture;
// saveScreen() is for those.
void save(QWidget& widget, const char* name) {
    settle();
    write(widget.grab(), name);
}

void saveScreen(const char* name) {
    settle();
    // The window system maps and paints windows in its own time, so real time must pass; the
    // second settle() then handles what arrived meanwhile.
    QTest::qWait(300);
    settle();
    write(QGuiApplication::primaryScreen()->grabWindow(0), name);
}

// The palette belongs to the whole application, so a scene that turns it dark must turn it back
// before the next one.
void setDark(bool dark) {
    const QPalette standard = QApplication::style()->standardPalette();
    QApplication::setPalette(dark ? brisvel::testing::darkPalette(standard) : standard);
}

void editorWithABlankTitle(bool dark) {
    setDark(dark);
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    ui::ReminderEditorView::Dependencies deps{
        .store = *env.store, .settings = *env.settings, .time = env.time, .note = env.noteDependencies()};
    ui::ReminderEditorView editor(core::EditorTarget::newReminder(), std::nullopt, deps);
    editor.show();
    settle();
    // Nothing is typed first, so the shortcut arrives while the title is still blank.
    QTest::keyClick(editor.titleEdit(), Qt::Key_Return, Qt::ControlModifier);
    save(editor, dark ? "01-editor-blank-title-dark" : "01-editor-blank-title-light");
    setDark(false);
}

void assistantPrompt(bool dark) {
    setDark(dark);
    ui::AssistantSetupPrompt prompt;
    QPalette palette = prompt.palette();
    prompt.setAutoFillBackground(true);
    prompt.setPalette(palette);
    prompt.resize(440, 520);
    prompt.show();
    save(prompt, dark ? "02-assistant-prompt-dark" : "02-assistant-prompt-light");
    setDark(false);
}

// Eight reminders a day, hourly from 11:00 to 18:00: index 7 is 15 December at 18:00, index 8 is
// 16 December at 11:00. The day is not carried into the next month, so count must stay at 136 or
// below.
std::vector<core::Reminder> numbered(const ListEnvironment& env, int count) {
    std::vector<core::Reminder> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(ListEnvironment::reminder("Tarea " + std::to_string(i + 1),
                                                 env.at(2025, 12, 15 + i / 8, 11 + i % 8, 0)));
    }
    return list;
}

void sheetFromANotification() {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    env.store->setReminders(numbered(env, 6));
    auto view = env.makeView();
    view->setGeometry(880, 60, 430, 640);
    view->show();
    settle();
    // To the tray; the notification's "Abrir app" brings the window back and asks for the sheet.
    view->hide();
    view->setSceneActive(false);
    // Set while the window is hidden and inactive, so the request is already waiting when the
    // scene becomes active again.
    env.store->setPendingOptionsReminderID(env.store->reminders().front().id);
    view->show();
    view->setSceneActive(true);
    saveScreen("03-sheet-from-notification");
    if (QDialog* sheet = view->sheets()->dialog()) {
        sheet->reject();
    }
    settle();
}

void searchAfterScrolling() {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    env.store->setReminders(numbered(env, 40));
    auto view = env.makeView();
    view->resize(430, 640);
    view->show();
    settle();
    // The maximum depends on the laid-out rows, hence the settle() before it is read.
    view->rowsView()->verticalScrollBar()->setValue(view->rowsView()->verticalScrollBar()->maximum());
    settle();
    view->setSearching(true);
    // This text is contained in 11 of the 40 titles: number 1 and numbers 10 to 19.
    QTest::keyClicks(view->searchBar()->field(), QStringLiteral("Tarea 1"));
    QTest::qWait(500); // the search bar's fade
    save(*view, "04-search-after-scrolling");
}

void settingsSheet() {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    env.store->setReminders(numbered(env, 6));
    auto view = env.makeView();
    view->show();
    settle();
    brisvel::testing::SettingsFixture fixture;
    auto* sheet = new ui::SettingsView(fixture.viewDependencies(), view.get());
    // Flags and modality are set before the sheet is shown, because changing flags hides a visible
    // widget and modality only takes effect on showing.
    sheet->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    sheet->setWindowModality(Qt::WindowModal);
    ui::sheetgeometry::place(sheet);
    // open() returns at once, unlike exec(), so the picture can be taken while the sheet is up.
    sheet->open();
    saveScreen("05-settings-1366x768");
    sheet->reject();
    // Deleted by hand because the fixture is destroyed before the view; left to its parent, the
    // sheet would outlive the source of its dependencies.
    delete sheet;
}

void notificationModeList() {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    auto list = numbered(env, 30);
    // 64 notifications: five reminders with their follow-ups; the others come in later passes.
    for (int i = 0; i < 5; ++i) {
        // Only the first five, due from 11:00 to 15:00, get a recorded alarm; the other 25 keep
        // none.
        list[static_cast<std::size_t>(i)].scheduledAlarms = {
            core::ScheduledAlarm{core::Uuid::random(), list[static_cast<std::size_t>(i)].dueDate, "sig"}};
    }
    env.store->setReminders(list);
    auto stored = env.settings->stored();
    stored.ignoresSilentMode = false;
    env.settings->update(stored);
    // The limit is switched on directly, before the view is built, so the first painting already
    // has it.
    env.alarms->setLimitReached(true);
    auto view = env.makeView();
    view->resize(430, 880);
    view->show();
    save(*view, "06-notification-mode-30");
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: usability_screenshots <folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    // Saving a pixmap does not create folders, so this must come before the first scene.
    QDir().mkpath(g_folder);
    editorWithABlankTitle(false);
    editorWithABlankTitle(true);
    assistantPrompt(false);
    assistantPrompt(true);
    sheetFromANotification();
    searchAfterScrolling();
    settingsSheet();
    notificationModeList();
    return 0;
}
