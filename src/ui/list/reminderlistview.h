#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/list/swipeactions.h"
#include "core/models/appsettings.h"
#include "core/models/syncedcalendarevent.h"
#include "platform/foundation/continuousclock.h"
#include "ui/foundation/calendareventactions.h"
#include "ui/foundation/systemsettingslink.h"
#include "ui/list/reminderlistmodel.h"
#include "ui/list/sheetpresenter.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QToolButton;
class QMenu;

namespace brisvel::services {
class AlarmSaveWarning;
class AlarmSyncService;
class ReminderStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class AddReminderBar;
class CSVActions;
class CSVFileDialogs;
class EmptyStateView;
class ImportProgressBar;
class ReminderRowsView;
class SearchBar;
class UndoToast;
class WindowPlacement;

// The app's one root screen: the title "Recordatorios" with the "Más" menu, the list of banners, date
// sections and completed reminders (rebuilt at every wall-clock minute and on every change), the empty
// state, and at the bottom the undo banner over the add bar or the search bar. It decides which sheet is
// open (through its router) and turns the requests from outside (an alarm's "open" action, an event
// alarm's, a deep link) into sheets while the scene is active.
class ReminderListView final : public QWidget {
    Q_OBJECT

public:
    // What the screen asks of the rest of the app. The references are required; the rest may be left
    // empty.
    struct Hooks {
        // "Now" and the user's calendar: the list's minute, its days and sections, the CSV files.
        const core::CalendarContext& time;
        // "Enterado" on an event row, and the name and colour of an event row's calendar.
        CalendarEventActions& eventActions;
        // The desktop's notification settings, behind the banners' button (offered when it can open).
        SystemSettingsLink& systemSettings;
        // The undo banner's ten seconds, counted across a suspend.
        const platform::ContinuousClock& continuousClock;
        // Plays the completion animation after a completion from a row.
        std::function<void(core::CompletionAnimation)> celebrate = {};
        // Builds the sheets of the screens that live outside the list (the editor, the action sheet); a
        // null dialog, or no factory, leaves the sheet to the list's own screens and placeholders.
        SheetPresenter::Factory sheetFactory = {};
        // Whether the alarms can be saved, for its banner; null: no banner.
        services::AlarmSaveWarning* saveWarning = nullptr;
        // "Salir" (Ctrl+Q): ends the app; empty: the application's event loop ends.
        std::function<void()> quit = {};
        // For tests: the file the window's size and position are kept in (empty: the app's
        // configuration folder), the screen's available area (empty: that of the window's screen), and
        // the CSV file choosers (null: the Qt file dialogs).
        QString windowSettingsPath = {};
        std::function<QRect()> availableGeometry = {};
        std::shared_ptr<CSVFileDialogs> csvFileDialogs = {};
    };

    // The size the window asks for; it is shrunk to fit a smaller screen.
    static constexpr int kPreferredWidth = 440;
    static constexpr int kPreferredHeight = 760;
    // The width the content keeps at most, centred in a wider window.
    static constexpr int kMaxContentWidth = 720;

    ReminderListView(services::ReminderStore& store, services::SettingsStore& settings,
                     services::AlarmSyncService& alarms, Hooks hooks, QWidget* parent = nullptr);
    ~ReminderListView() override;

    // The scene became active (the window shown, not minimised) or not. Outside requests wait for it.
    void setSceneActive(bool active);
    bool isSceneActive() const;
    // A URL handed to the app; its link waits for the active scene.
    void handleOpenURL(const QString& url);
    // Sets the list's clock to the current minute (also after a resume from suspend), and dismisses the
    // undo banner when its ten seconds have passed meanwhile.
    void refreshClock();

    ReminderListModel* model() const { return m_model; }
    ReminderRowsView* rowsView() const { return m_rows; }
    SheetPresenter* sheets() const { return m_sheets; }
    UndoToast* undoToast() const { return m_toast; }
    // The bar that shows a CSV import being read, or read and waiting for the open sheet to close.
    ImportProgressBar* importProgress() const { return m_importBar; }
    AddReminderBar* addBar() const { return m_addBar; }
    SearchBar* searchBar() const { return m_searchBar; }
    EmptyStateView* emptyState() const { return m_empty; }
    QToolButton* moreButton() const { return m_more; }
    QMenu* moreMenu() const { return m_menu; }
    WindowPlacement* placement() const { return m_placement; }
    // The CSV import and export behind "Importar CSV…" and "Exportar CSV…".
    CSVActions* csvActions() const { return m_csv; }
    bool isSearching() const { return m_isSearching; }
    // Raised by one at every completion from a row (each plays the success haptic).
    int completedTrigger() const { return m_completedTrigger; }

    // Row actions, also reached from the rows' gestures.
    void completeWithCelebration(core::Uuid reminderID);
    void setSearching(bool searching);
    // "Configuración": from the "Más" menu, Ctrl+, and the tray menu.
    void openSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildBottomBar();
    void connectBars();
    void connectRows();
    void connectStores();
    void applyStyle();
    void placeColumns();
    void buildMenu();
    void updateEmptyState();
    void updateUndo();
    void updateImportProgress();
    void cancelImport();
    void placeEmptyState();
    void armMinuteTimer();
    void present(const core::ListRouter::Change& change);
    void rowClicked(int row);
    void rowLongPressed(int row);
    void rowAction(int row, core::RowAction action);
    void bannerActivated(int row);
    void openPendingOptions();
    void openPendingEvent();
    QDialog* makeSheet(const core::ListSheet& sheet, const SheetPresenter::Context& context, QWidget* parent);
    core::Date currentMinute() const;

    services::ReminderStore& m_store;
    services::SettingsStore& m_settings;
    services::AlarmSyncService& m_alarms;
    Hooks m_hooks;

    ReminderListModel* m_model = nullptr;
    ReminderRowsView* m_rows = nullptr;
    SheetPresenter* m_sheets = nullptr;
    UndoToast* m_toast = nullptr;
    ImportProgressBar* m_importBar = nullptr;
    AddReminderBar* m_addBar = nullptr;
    SearchBar* m_searchBar = nullptr;
    EmptyStateView* m_empty = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_bottom = nullptr;
    QAction* m_quit = nullptr;
    WindowPlacement* m_placement = nullptr;
    CSVActions* m_csv = nullptr;
    QTimer m_minuteTimer;
    bool m_isSearching = false;
    bool m_applyingStyle = false;
    int m_completedTrigger = 0;
};

} // namespace brisvel::ui
