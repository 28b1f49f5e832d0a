// Draws the list screen in the states worth looking at and writes each as a PNG into the folder given
// as the first argument: the empty state, a full list, a search, the undo banner, the three banners and
// a swiped row, a CSV file being read and its preview waiting for the editor; then the window on the screen,
// maximised, dark, with the keyboard's focus, and the file dialog. Run by tools/list-screenshots.sh
// (offscreen, Spanish locale, Madrid time; on an X display when one is given).
#include "core/list/listentry.h"
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "ui/foundation/qttranslations.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/csvfiledialogs.h"
#include "ui/list/bottombars.h"
#include "ui/list/reminderrowsview.h"
#include "ui/list/undotoast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace brisvel;
using testing::ListEnvironment;

namespace {

// Builds a new environment for each group of pictures, so the reminders, alarms and settings of
// one group do not leak into the next. fullList() supplies the shared reminders and the id of the
// alarm that is ringing; main then changes the store, the alarms or the view and saves after each
// change. Most pictures are grabbed from a widget after the event loop has settled, while
// saveScreen() takes the whole screen and writePixmap() an image already grabbed. desktopStates()
// runs last because it changes the palette and translations of the application itself.
QString g_folder;

// Twenty rounds of at least 10 ms each let queued events, layouts and short timers finish before a
// grab.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// Does not settle, unlike save(), so the caller can keep a state that would be over once the event
// loop runs.
void writePixmap(const QPixmap& pixmap, const char* name) {
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!pixmap.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

void save(QWidget& window, const char* name) {
    settle();
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// Each call makes a new id, so two alarms of one reminder can be told apart even though they share
// the same signature text.
core::ScheduledAlarm ring(core::Date at) {
    return core::ScheduledAlarm{core::Uuid::random(), at, "sig"};
}

// Monday 15 December 2025, 10:00 in Madrid.
std::vector<core::Reminder> fullList(const ListEnvironment& env, core::Uuid* ringingAlarm) {
    using F = core::RepeatRule::Frequency;
    // main deletes the reminder at index 5 of the store, so this list needs at least six entries.
    // The pointer for the ringing alarm is written without a check and must not be null.
    std::vector<core::Reminder> list;

    auto pill = ListEnvironment::reminder("Tomar la pastilla de la tensión", env.at(2025, 12, 15, 9, 30));
    // With the clock at 10:00 the first alarm is in the past and the second still to come. The
    // first one's id is handed back, and the callers mark it as alerting.
    pill.scheduledAlarms = {ring(env.at(2025, 12, 15, 9, 30)), ring(env.at(2025, 12, 15, 10, 30))};
    pill.repeatRule = core::RepeatRule(F::daily, 1, 9, 30, {}, 1, false, 0, 1, 1);
    *ringingAlarm = pill.scheduledAlarms[0].id;
    list.push_back(pill);

    auto call = ListEnvironment::reminder("Llamar a la señora Núñez por lo del seguro del coche",
                                          env.at(2025, 12, 14, 18, 0));
    // Rang the evening before and is not completed, so this one is overdue since yesterday.
    call.scheduledAlarms = {ring(env.at(2025, 12, 14, 18, 0))};
    list.push_back(call);

    auto shopping = ListEnvironment::reminder("Comprar para la cena 🛒🥖", env.at(2025, 12, 15, 19, 0));
    shopping.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "Pan integral", true},
                                                          {core::Uuid::random(), "Leche y café", false},
                                                          {core::Uuid::random(), "Plátanos", false}};
    shopping.scheduledAlarms = {ring(shopping.dueDate)};
    list.push_back(shopping);

    auto gym = ListEnvironment::reminder("Pagar la cuota del gimnasio", env.at(2025, 12, 16, 8, 0));
    gym.repeatRule = core::RepeatRule(F::monthly, 1, 8, 0, {}, 16, false, 0, 1, 1);
    gym.scheduledAlarms = {ring(gym.dueDate)};
    list.push_back(gym);

    auto plants = ListEnvironment::reminder("Regar las plantas del balcón", env.at(2025, 12, 18, 20, 30));
    plants.repeatRule = core::RepeatRule(F::weekly, 1, 20, 30, {2, 5}, 1, false, 0, 1, 1);
    plants.scheduledAlarms = {ring(plants.dueDate)};
    list.push_back(plants);

    // Has no alarm at all. Its title and that of the call above both contain the word the search
    // picture looks for.
    auto itv = ListEnvironment::reminder("Revisión del coche (ITV)", env.at(2026, 1, 12, 9, 0));
    list.push_back(itv);

    auto report = ListEnvironment::reminder("Enviar el informe trimestral", env.at(2025, 12, 12, 17, 0));
    // Completed this morning, while the next one was completed days ago. They give the pictures
    // with completed reminders two different completion days.
    report.completedAt = env.at(2025, 12, 15, 8, 45);
    list.push_back(report);
    auto dni = ListEnvironment::reminder("Renovar el DNI", env.at(2025, 12, 10, 9, 0));
    dni.completedAt = env.at(2025, 12, 11, 12, 5);
    list.push_back(dni);
    return list;
}

// The whole screen, window manager's frames included (under X11; offscreen: the windows alone).
void saveScreen(const char* name) {
    settle();
    QTest::qWait(300); // the window manager places and frames the window
    settle();
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // The grab can come back null when the platform does not let the screen be read. That ends the
    // program just as a failed write does.
    if (screen.isNull() || !screen.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// The desktop's side of the list: the window placed on the screen, maximised, dark, driven from the
// keyboard, and the file dialog in Spanish.
void desktopStates(QSize size) {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    core::Uuid ringing;
    env.store->setReminders(fullList(env, &ringing));
    env.alarms->setAlertingAlarmIDs({ringing});
    // Outlives both views below, which share the settings path inside it. The folder is new, so
    // the first view finds no saved window there.
    QTemporaryDir settings;
    auto hooks = env.hooks();
    hooks.windowSettingsPath = settings.filePath(QStringLiteral("window.conf"));
    {
        auto view = env.makeView(hooks);
        view->show();
        saveScreen("11-screen-first-start");
        view->showMaximized();
        saveScreen("12-maximised");
        // Leaves the maximised state before the view goes, because the next view is built with the
        // same settings path.
        view->showNormal();
        settle();
    }
    {
        auto view = env.makeView(hooks);
        view->resize(size);
        view->show();
        // The window has to be active for its rows to take the keyboard focus. The Tab reason
        // marks the focus as coming from the keyboard, and the two Down keys then move through the
        // rows.
        view->activateWindow();
        view->rowsView()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view->rowsView(), Qt::Key_Down);
        QTest::keyClick(view->rowsView(), Qt::Key_Down);
        save(*view, "13-focused-row");

        // The palette belongs to the whole application, so the original is kept and put back for
        // the file dialog. Roles not set here keep their original colours.
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x1C, 0x1C, 0x1E));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
        view->model()->setShowCompleted(true);
        // Takes the focus off the rows so that the dark picture does not carry the focus mark of
        // the previous one.
        view->rowsView()->clearFocus();
        save(*view, "14-dark");
        QApplication::setPalette(original);
        // Lets the view handle the palette change while it still exists.
        settle();
    }
    {
        // Has to come before the dialog is built, since its texts are translated as it is created.
        ui::installQtTranslations(QLocale(QLocale::Spanish, QLocale::Spain));
        QTemporaryDir folder;
        const struct {
            const char* name;
            // Sizes from 96 bytes to about 2 MB, so the size column shows different units. Only
            // the length matters: each file is filled with the letter x.
            int bytes;
        } files[] = {{"Recordatorios 2025-12-15.csv", 711},
                     {"Due export.csv", 18342},
                     {"tareas de casa.txt", 2048576},
                     {"lista.tsv", 96}};
        for (const auto& f : files) {
            QFile file(folder.filePath(QString::fromUtf8(f.name)));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray(f.bytes, 'x'));
            }
        }
        ui::QtCSVFileDialogs dialogs(folder.path());
        std::unique_ptr<QDialog> dialog(dialogs.importDialog(nullptr, {}));
        // The dialog comes back as a plain QDialog. If it is not a QFileDialog the cast gives null
        // and the detail view is skipped.
        if (auto* fileDialog = qobject_cast<QFileDialog*>(dialog.get())) {
            fileDialog->setViewMode(QFileDialog::Detail);
        }
        dialog->show();
        QTest::qWait(500); // the folder is read in the background
        save(*dialog, "15-file-dialog");
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: list_screenshots <folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    const QSize size(430, 880);

    {
        ListEnvironment env(core::Date{});
        env.clock.set(env.at(2025, 12, 15, 10, 0));
        auto view = env.makeView();
        view->resize(size);
        view->show();
        save(*view, "01-empty");
    }
    {
        ListEnvironment env(core::Date{});
        env.clock.set(env.at(2025, 12, 15, 10, 0));
        core::Uuid ringing;
        env.store->setReminders(fullList(env, &ringing));
        env.alarms->setAlertingAlarmIDs({ringing});
        // A calendar event with two rings, tomorrow.
        std::vector<core::CalendarEventAlarm> rings;
        // Both rings belong to the same event at 9:30. A lead of 10 minutes is -600 seconds and
        // fires at 9:20; a lead of 0 fires at the start.
        for (const int lead : {10, 0}) {
            core::CalendarEventAlarm alarm;
            alarm.id = core::Uuid::random();
            alarm.event.eventID = "dentista";
            alarm.event.title = "Dentista";
            alarm.event.startDate = env.at(2025, 12, 16, 9, 30);
            alarm.event.calendarID = "personal";
            alarm.leadMinutes = lead;
            alarm.fireDate = alarm.event.startDate.adding(-60.0 * lead);
            rings.push_back(alarm);
        }
        env.alarms->setScheduledEventAlarms(rings);
        platform::EventCalendar personal;
        // Must equal the calendarID of the event above, which is what ties the event to this
        // calendar's title and colour.
        personal.calendarIdentifier = QStringLiteral("personal");
        personal.title = QStringLiteral("Personal");
        personal.color = QColor(0x34, 0xAA, 0xDC).name();
        env.eventActions.calendars.push_back(personal);
        auto view = env.makeView();
        view->resize(size);
        view->show();
        view->model()->setShowCompleted(true);
        save(*view, "02-list");
        // The scroll range depends on the laid-out rows, so the maximum is read only after the
        // first save() has let the layout finish.
        view->rowsView()->verticalScrollBar()->setValue(view->rowsView()->verticalScrollBar()->maximum());
        save(*view, "03-list-bottom");

        view->rowsView()->verticalScrollBar()->setValue(0);
        view->setSearching(true);
        // Typed in capitals, while the titles have it in small letters, so the picture also shows
        // that case does not matter.
        view->searchBar()->field()->setText(QStringLiteral("COCHE"));
        save(*view, "04-search");
        view->setSearching(false);

        const auto& reminders = env.store->reminders();
        // The id is taken from the list before the deletion. Positions in reminders may differ
        // afterwards, so later code looks rows up by title.
        env.store->deleteReminders({reminders[5].id});
        save(*view, "05-undo");

        // A CSV file being read, then read while the editor is open: its preview waits for it.
        const QString csv = env.dir.filePath(QStringLiteral("Due - Recordatorios.csv"));
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("Título,Fecha límite\nRegar,2025-12-20 09:00\n");
            // Closing flushes the text to disk before the import opens the same file.
            file.close();
        }
        // No events are processed between this call and the grab, so the reading state is still
        // showing. save() would give the read time to end.
        view->csvActions()->importFile(csv);
        writePixmap(view->grab(), "16-import-reading"); // before the read can end
        view->addBar()->button(3)->click();
        // The click above opened the editor before the event loop could deliver the result, so the
        // preview has to wait, and this holds until the router has it.
        testing::waitUntil([&] { return view->sheets()->router().waitingImportPreview().has_value(); });
        save(*view, "17-import-waiting");
        // Closing the editor lets the waiting preview open once events run. The dialog found after
        // settle() is therefore the preview, and it is closed too so that the swipe pictures start
        // from the plain list.
        if (QDialog* editor = view->sheets()->dialog()) {
            editor->reject();
        }
        settle();
        if (QDialog* preview = view->sheets()->dialog()) {
            preview->reject();
        }
        settle();

        // Swiped rows: the delete side of one, then the complete side of another.
        const auto rowTitled = [&](const char* prefix) {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const auto* reminder = view->model()->reminderAt(row);
                // Rows without a reminder give null and are passed over. rfind() from position 0
                // matches only at the start of the title, and the first match wins; no match gives
                // -1.
                if (reminder != nullptr && reminder->title.rfind(prefix, 0) == 0) {
                    return row;
                }
            }
            return -1;
        };
        // Sets the offset directly on the delegate, with no gesture. Positive values uncover the
        // delete side, negative ones the complete side. The viewport has to be updated by hand to
        // repaint the row.
        view->rowsView()->rowDelegate()->setSwipe({rowTitled("Pagar"), 152.0});
        view->rowsView()->viewport()->update();
        save(*view, "06-swipe-delete-side");
        view->rowsView()->rowDelegate()->setSwipe({rowTitled("Regar"), -76.0});
        view->rowsView()->viewport()->update();
        save(*view, "07-swipe-complete-side");
        // An empty value puts the last swiped row back in its place.
        view->rowsView()->rowDelegate()->setSwipe({});
    }
    {
        ListEnvironment env(core::Date{});
        env.clock.set(env.at(2025, 12, 15, 10, 0));
        core::Uuid ringing;
        env.store->setReminders(fullList(env, &ringing));
        // The permission, the limit and the error are all set before the view is built, so its
        // first picture has the three banners together.
        env.alarms->setAuthorizationState(platform::AlarmAuthorizationState::denied);
        env.alarms->setLimitReached(true);
        env.store->setLastError(QStringLiteral("No se pudieron guardar los recordatorios."));
        auto view = env.makeView();
        view->resize(size);
        view->show();
        save(*view, "08-banners");
        // Changed while the view is open, so this picture also relies on the view following the
        // alarm state.
        env.alarms->setAuthorizationState(platform::AlarmAuthorizationState::notDetermined);
        save(*view, "09-banner-allow-alarms");
        auto stored = env.settings->stored();
        stored.ignoresSilentMode = false;
        env.settings->update(stored);
        // The limit and the error are cleared along with this, so they do not crowd out the
        // notifications banner.
        env.alarms->setNotificationsAuthorized(false);
        env.alarms->setLimitReached(false);
        env.store->setLastError(std::nullopt);
        save(*view, "10-banner-notifications");
    }
    desktopStates(size);
    return 0;
}
