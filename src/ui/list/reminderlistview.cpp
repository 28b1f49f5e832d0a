#include "ui/list/reminderlistview.h"

#include "core/list/eventrowpresentation.h"
#include "core/list/listcontent.h"
#include "core/list/listscreen.h"
#include "core/models/reminder.h"
#include "platform/foundation/haptics.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "services/stores/undoablechange.h"
#include "ui/foundation/windowplacement.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/importpreviewview.h"
#include "ui/list/bottombars.h"
#include "ui/list/emptystateview.h"
#include "ui/list/importprogressbar.h"
#include "ui/list/reminderrowsview.h"
#include "ui/list/undotoast.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace brisvel::ui {

namespace {

// Asks for alarm permission; the answer reaches the banners through the service's state.
QCoro::Task<> requestAlarmAuthorization(QPointer<services::AlarmSyncService> alarms) {
    if (alarms) {
        co_await alarms->requestAuthorization();
    }
}

// Brings a bar in with a fade, as the bottom bar's parts come and go.
void fadeIn(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(350);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

ReminderListView::ReminderListView(services::ReminderStore& store, services::SettingsStore& settings,
                                   services::AlarmSyncService& alarms, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_store(store), m_settings(settings), m_alarms(alarms), m_hooks(std::move(hooks)) {
    setWindowTitle(QString::fromUtf8(core::ListScreenTexts::kTitle));
    setObjectName(QStringLiteral("reminderList"));
    setAutoFillBackground(true);

    m_model = new ReminderListModel({.store = store,
                                     .settings = settings,
                                     .time = m_hooks.time,
                                     .events = m_hooks.eventActions,
                                     .systemSettings = m_hooks.systemSettings,
                                     .alarms = &alarms,
                                     .saveWarning = m_hooks.saveWarning},
                                    currentMinute(), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    m_rows = new ReminderRowsView(m_model, this);
    layout->addWidget(m_rows, 1);
    layout->addWidget(buildBottomBar());

    // Over the list, centred in it; the banners above stay reachable.
    m_empty = new EmptyStateView(m_rows->viewport());
    m_empty->hide();
    m_rows->viewport()->installEventFilter(this);

    m_sheets = new SheetPresenter(
        this,
        [this](const core::ListSheet& sheet, const SheetPresenter::Context& context, QWidget* host) {
            QDialog* dialog = m_hooks.sheetFactory ? m_hooks.sheetFactory(sheet, context, host) : nullptr;
            return dialog != nullptr ? dialog : makeSheet(sheet, context, host);
        },
        this);
    connect(m_sheets, &SheetPresenter::completionDue, this, [this](core::Uuid id) { m_store.complete(id); });

    // The CSV import and export: a file read into a preview opens the preview sheet.
    m_csv = new CSVActions(m_store, this, {.time = m_hooks.time, .dialogs = m_hooks.csvFileDialogs}, this);
    // It comes up at once, or waits for a sheet the user opened while the file was read.
    connect(m_csv, &CSVActions::previewReady, this,
            [this](core::Uuid previewID) { present(m_sheets->router().openImportPreview(previewID)); });
    connect(m_csv, &CSVActions::importingChanged, this, &ReminderListView::updateImportProgress);
    connect(m_sheets, &SheetPresenter::changed, this, &ReminderListView::updateImportProgress);
    connect(m_importBar, &ImportProgressBar::cancelRequested, this, &ReminderListView::cancelImport);

    connectBars();
    connectRows();
    connectStores();
    applyStyle();
    // The keyboard starts in the list: arrows move through the rows at once.
    m_rows->setFocus(Qt::OtherFocusReason);

    m_minuteTimer.setSingleShot(true);
    m_minuteTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, &ReminderListView::refreshClock);
    armMinuteTimer();
    updateUndo();
    updateEmptyState();

    // Inside the screen at its first start; then where the user left it.
    m_placement =
        new WindowPlacement(this, m_hooks.windowSettingsPath, QSize(kPreferredWidth, kPreferredHeight), this);
    if (m_hooks.availableGeometry) {
        m_placement->setAvailableGeometry(m_hooks.availableGeometry);
    }
    m_placement->restore();
}

// The top bar: the "Más" menu at the leading edge, then the large title.
QWidget* ReminderListView::buildTopBar() {
    m_top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(m_top);
    topLayout->setSpacing(2);
    m_more = new QToolButton(m_top);
    m_more->setIconSize(QSize(24, 24));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setAccessibleName(QString::fromUtf8(core::ListScreenTexts::kMoreMenu));
    m_more->setToolTip(QString::fromUtf8(core::ListScreenTexts::kMoreMenu));
    m_more->setCursor(Qt::PointingHandCursor);
    m_more->setFocusPolicy(Qt::TabFocus); // a click opens the menu without leaving a focus ring
    m_menu = new QMenu(m_more);
    m_more->setMenu(m_menu);
    // "Salir" quits also where no tray keeps the app reachable; Ctrl+Q works with the menu closed.
    m_quit = new QAction(QStringLiteral("Salir"), this);
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Ctrl+, opens the settings, as on other desktop apps.
    auto* settingsShortcut = new QAction(this);
    settingsShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settingsShortcut->setShortcutContext(Qt::WindowShortcut);
    connect(settingsShortcut, &QAction::triggered, this, &ReminderListView::openSettings);
    addAction(settingsShortcut);
    m_quit->setShortcutContext(Qt::WindowShortcut);
    addAction(m_quit);
    connect(m_quit, &QAction::triggered, this, [this] {
        if (m_hooks.quit) {
            m_hooks.quit();
        } else {
            QCoreApplication::quit();
        }
    });
    connect(m_menu, &QMenu::aboutToShow, this, &ReminderListView::buildMenu);
    buildMenu();
    topLayout->addWidget(m_more, 0, Qt::AlignLeft);
    m_title = new QLabel(QString::fromUtf8(core::ListScreenTexts::kTitle), m_top);
    topLayout->addWidget(m_title);
    return m_top;
}

// The bottom bar: the undo banner over the add or search bar.
QWidget* ReminderListView::buildBottomBar() {
    m_bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(m_bottom);
    bottomLayout->setSpacing(0);
    m_importBar = new ImportProgressBar(m_bottom);
    bottomLayout->addWidget(m_importBar);
    m_toast = new UndoToast(m_hooks.continuousClock, m_bottom);
    m_toast->hide();
    bottomLayout->addWidget(m_toast);
    m_addBar = new AddReminderBar(m_bottom);
    bottomLayout->addWidget(m_addBar);
    m_searchBar = new SearchBar(m_bottom);
    m_searchBar->hide();
    bottomLayout->addWidget(m_searchBar);
    return m_bottom;
}

void ReminderListView::connectBars() {
    connect(m_addBar, &AddReminderBar::searchRequested, this, [this] { setSearching(true); });
    connect(m_addBar, &AddReminderBar::photoRequested, this,
            [this] { present(m_sheets->router().openAssistant(core::AssistantSource::photo)); });
    connect(m_addBar, &AddReminderBar::voiceRequested, this,
            [this] { present(m_sheets->router().openAssistant(core::AssistantSource::voice)); });
    connect(m_addBar, &AddReminderBar::manualRequested, this,
            [this] { present(m_sheets->router().openEditor(core::EditorTarget::newReminder())); });
    connect(m_searchBar, &SearchBar::textChanged, this, [this](const QString& text) {
        m_model->setSearchText(text);
        // Each new search text shows its results from the first match on.
        m_rows->scrollToTop();
    });
    connect(m_searchBar, &SearchBar::closeRequested, this, [this] { setSearching(false); });
    connect(m_toast, &UndoToast::undoRequested, this, [this] { m_store.undo(); });
    connect(m_toast, &UndoToast::dismissRequested, this, [this](core::Uuid id) { m_store.dismissUndo(id); });
    connect(m_empty, &EmptyStateView::importRequested, this,
            [this] { present(m_sheets->router().openImporter()); });
}

void ReminderListView::connectRows() {
    connect(m_rows, &ReminderRowsView::rowClicked, this, &ReminderListView::rowClicked);
    connect(m_rows, &ReminderRowsView::rowLongPressed, this, &ReminderListView::rowLongPressed);
    connect(m_rows, &ReminderRowsView::actionTriggered, this, &ReminderListView::rowAction);
    connect(m_rows, &ReminderRowsView::bannerActivated, this, &ReminderListView::bannerActivated);
    connect(m_rows, &ReminderRowsView::completedToggleActivated, this,
            [this] { m_model->setShowCompleted(!m_model->showCompleted()); });
    connect(m_rows, &ReminderRowsView::checklistItemToggled, this, [this](int row, core::Uuid itemID) {
        if (const core::Reminder* reminder = m_model->reminderAt(row)) {
            m_store.toggleChecklistItem(reminder->id, itemID);
        }
    });
}

void ReminderListView::connectStores() {
    connect(&m_store, &services::ReminderStore::undoableChanged, this, &ReminderListView::updateUndo);
    connect(&m_store, &services::ReminderStore::pendingOptionsReminderIDChanged, this,
            &ReminderListView::openPendingOptions);
    connect(&m_alarms, &services::AlarmSyncService::pendingOpenedEventIDChanged, this,
            &ReminderListView::openPendingEvent);
    connect(m_model, &ReminderListModel::contentRebuilt, this, &ReminderListView::updateEmptyState);
}

// The colours and fonts of the bars around the rows, from the application's palette and font; again at
// every change of either (a light/dark switch of the desktop reaches the window while it runs).
void ReminderListView::applyStyle() {
    const QScopedValueRollback<bool> applying(m_applyingStyle, true);
    const ListStyle style = ListStyle::fromApplication();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, style.background);
    setPalette(palette);
    m_more->setIcon(listSymbolIcon(QStringLiteral("ellipsis.circle"), ListStyle::reminderTint()));
    m_more->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 8px; }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }"
                                         "QToolButton:focus { border-color: %1; }")
                              .arg(style.focus.name()));
    m_title->setFont(style.largeTitle);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, style.primary);
    m_title->setPalette(titlePalette);
    placeColumns();
    update();
}

void ReminderListView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The application's palette or font changed (a light/dark switch of the desktop); the window's own
    // changes made here are passed by.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) && !m_applyingStyle) {
        applyStyle();
    }
}

void ReminderListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeColumns();
}

// The bars keep the rows' readable width, centred, however wide the window is.
void ReminderListView::placeColumns() {
    const ListStyle style = ListStyle::fromApplication();
    const int extra = std::max(0, (width() - kMaxContentWidth) / 2);
    m_top->layout()->setContentsMargins(extra + style.margin + 4, 8, extra + style.margin, 4);
    m_bottom->layout()->setContentsMargins(extra, 4, extra, 4);
}

ReminderListView::~ReminderListView() {
    // The sheets and the import go down with the window's children, after this part of it: what they
    // report on the way must not reach it.
    m_sheets->disconnect(this);
    m_csv->disconnect(this);
}

// The start of the current minute; or now itself when an open reminder fell due since the minute began
// (a snoozed reminder keeps its seconds), so that it is overdue at its due time, not a minute later.
core::Date ReminderListView::currentMinute() const {
    const core::Date now = m_hooks.time.now();
    const core::Date minute = core::Date::fromUnix(std::floor(now.unixSeconds() / 60.0) * 60.0);
    for (const core::Reminder& reminder : *m_store.shownSnapshot()) {
        if (!reminder.completedAt && minute < reminder.dueDate && !(now < reminder.dueDate)) {
            return now;
        }
    }
    return minute;
}

// At the start of the next minute, or earlier at the due time of an open reminder within it.
void ReminderListView::armMinuteTimer() {
    const core::Date now = m_hooks.time.now();
    const double unix = now.unixSeconds();
    double untilNext = (std::floor(unix / 60.0) + 1.0) * 60.0 - unix;
    for (const core::Reminder& reminder : *m_store.shownSnapshot()) {
        if (!reminder.completedAt && now < reminder.dueDate) {
            untilNext = std::min(untilNext, reminder.dueDate.unixSeconds() - unix);
        }
    }
    m_minuteTimer.start(static_cast<int>(std::ceil(untilNext * 1000.0)) + 5);
}

void ReminderListView::refreshClock() {
    m_model->setNow(currentMinute());
    armMinuteTimer();
    // After a resume the undo banner's timer has not counted the suspend: its deadline is looked at now.
    m_toast->checkTimer();
}

void ReminderListView::buildMenu() {
    m_menu->clear();
    const ListStyle style = ListStyle::fromApplication();
    for (const core::MoreMenuEntry& entry :
         core::moreMenuEntries(!m_store.shownSnapshot()->empty(), m_model->hasCompletedReminders())) {
        QAction* action = m_menu->addAction(listSymbolIcon(QString::fromStdString(entry.symbol),
                                                           entry.isDestructive ? style.red : style.primary),
                                            QString::fromStdString(entry.label));
        const auto kind = entry.action;
        connect(action, &QAction::triggered, this, [this, kind] {
            switch (kind) {
            case core::MoreMenuEntry::Action::importCSV:
                present(m_sheets->router().openImporter());
                break;
            case core::MoreMenuEntry::Action::exportCSV:
                m_csv->exportCSV();
                break;
            case core::MoreMenuEntry::Action::settings:
                openSettings();
                break;
            case core::MoreMenuEntry::Action::deleteCompleted:
                m_store.deleteCompleted();
                break;
            }
        });
    }
    m_menu->addSeparator();
    m_menu->addAction(m_quit);
}

void ReminderListView::updateEmptyState() {
    const bool empty =
        core::showsEmptyState(m_store.shownSnapshot()->size(), m_alarms.scheduledEventAlarms().size());
    m_empty->setVisible(empty);
    if (empty) {
        placeEmptyState();
        m_empty->raise();
    }
}

void ReminderListView::placeEmptyState() {
    const QRect area = m_rows->viewport()->rect();
    const int width = std::min(area.width() - 32, 360);
    const int height =
        m_empty->heightForWidth(width) > 0 ? m_empty->heightForWidth(width) : m_empty->sizeHint().height();
    m_empty->setGeometry(QRect(area.center().x() - width / 2, area.center().y() - height / 2, width, height));
}

bool ReminderListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_rows->viewport() && event->type() == QEvent::Resize && !m_empty->isHidden()) {
        placeEmptyState();
    }
    return QWidget::eventFilter(watched, event);
}

void ReminderListView::updateUndo() {
    const auto& change = m_store.undoable();
    if (change) {
        const bool appearing = m_toast->isHidden();
        m_toast->setChange(change->id, change->message);
        m_toast->show();
        if (appearing && isVisible()) {
            fadeIn(m_toast);
        }
    } else {
        m_toast->setChange(std::nullopt, {});
        m_toast->hide();
    }
}

void ReminderListView::updateImportProgress() {
    if (m_csv->isImporting()) {
        m_importBar->showReading(m_csv->importingFileName());
    } else if (const auto waiting = m_sheets->router().waitingImportPreview()) {
        m_importBar->showWaiting(m_csv->previewFileName(waiting->id));
    } else {
        m_importBar->clear();
    }
}

// "Cancelar" of the import bar: the file being read, or its preview waiting, is dropped.
void ReminderListView::cancelImport() {
    m_csv->cancelPendingImport();
    m_sheets->router().dropWaitingImportPreview();
    updateImportProgress();
}

void ReminderListView::setSearching(bool searching) {
    if (searching == m_isSearching) {
        return;
    }
    m_isSearching = searching;
    if (!searching) {
        // Closing the search empties it.
        m_searchBar->setText({});
        m_model->setSearchText({});
    }
    const bool searchHadFocus = m_searchBar->isAncestorOf(QApplication::focusWidget());
    m_addBar->setVisible(!searching);
    m_searchBar->setVisible(searching);
    fadeIn(searching ? static_cast<QWidget*>(m_searchBar) : m_addBar);
    if (!searching && searchHadFocus) {
        // The keyboard goes back to the rows it searched, not to the next button in the window.
        m_rows->setFocus(Qt::OtherFocusReason);
    }
}

void ReminderListView::openSettings() {
    present(m_sheets->router().openSettings());
}

void ReminderListView::present(const core::ListRouter::Change& change) {
    m_sheets->apply(change);
}

void ReminderListView::rowClicked(int row) {
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        present(m_sheets->router().openEditor(core::EditorTarget::edit(reminder->id)));
    } else if (const core::SyncedCalendarEvent* event = m_model->eventAt(row)) {
        present(m_sheets->router().openEvent(*event));
    }
}

void ReminderListView::rowLongPressed(int row) {
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        present(m_sheets->router().openActionSheet(reminder->id));
    }
}

void ReminderListView::completeWithCelebration(core::Uuid reminderID) {
    m_store.complete(reminderID);
    ++m_completedTrigger;
    platform::playSuccessHaptic();
    if (m_hooks.celebrate) {
        m_hooks.celebrate(m_settings.stored().completionAnimation);
    }
}

void ReminderListView::rowAction(int row, core::RowAction action) {
    if (const core::SyncedCalendarEvent* event = m_model->eventAt(row)) {
        if (action == core::RowAction::acknowledge) {
            // The confirmation runs on its own; nothing waits for it.
            m_hooks.eventActions.acknowledge(event->event);
        }
        return;
    }
    const core::Reminder* reminder = m_model->reminderAt(row);
    if (reminder == nullptr) {
        return;
    }
    const core::Uuid id = reminder->id;
    switch (action) {
    case core::RowAction::complete:
        completeWithCelebration(id);
        break;
    case core::RowAction::remove:
        m_store.deleteReminders({id});
        break;
    case core::RowAction::postpone:
        present(m_sheets->router().openActionSheet(id));
        break;
    case core::RowAction::markPending:
        m_store.markPending(id);
        break;
    case core::RowAction::edit:
        present(m_sheets->router().openEditor(core::EditorTarget::edit(id)));
        break;
    case core::RowAction::acknowledge:
        break;
    }
}

void ReminderListView::bannerActivated(int row) {
    const core::StatusBanner* banner = m_model->bannerAt(row);
    if (banner == nullptr) {
        return;
    }
    switch (banner->action) {
    case core::StatusBanner::Action::requestAlarmAuthorization:
        requestAlarmAuthorization(QPointer<services::AlarmSyncService>(&m_alarms));
        break;
    case core::StatusBanner::Action::openSystemSettings:
        m_hooks.systemSettings.open();
        break;
    case core::StatusBanner::Action::none:
        break;
    }
}

void ReminderListView::setSceneActive(bool active) {
    if (active && m_sheets->router().pendingDeepLink() == core::DeepLink::home) {
        m_csv->cancelPendingImport(); // "home" closes the import preview, also one still being read
    }
    present(m_sheets->router().setSceneActive(active));
    if (active) {
        openPendingOptions();
        openPendingEvent();
    }
}

bool ReminderListView::isSceneActive() const {
    return m_sheets->router().isSceneActive();
}

void ReminderListView::handleOpenURL(const QString& url) {
    if (isSceneActive() && core::deepLinkFromUrl(url.toStdString()) == core::DeepLink::home) {
        m_csv->cancelPendingImport(); // "home" closes the import preview, also one still being read
    }
    present(m_sheets->router().handleOpenURL(url.toStdString()));
}

void ReminderListView::openPendingOptions() {
    const auto pending = m_store.pendingOptionsReminderID();
    if (!pending || !isSceneActive()) {
        return;
    }
    m_store.setPendingOptionsReminderID(std::nullopt);
    present(m_sheets->router().openPendingOptions(*pending));
}

void ReminderListView::openPendingEvent() {
    const auto pending = m_alarms.pendingOpenedEventID();
    if (!pending || !isSceneActive()) {
        return;
    }
    m_alarms.setPendingOpenedEventID(std::nullopt);
    present(m_sheets->router().openPendingEvent(core::syncedEvent(
        *pending, m_alarms.scheduledEventAlarms(), m_hooks.time.now(), m_alarms.alertingAlarmIDs())));
}

QDialog* ReminderListView::makeSheet(const core::ListSheet& sheet, const SheetPresenter::Context&,
                                     QWidget* parent) {
    if (std::holds_alternative<core::ImporterSheet>(sheet)) {
        return m_csv->makeImporter(parent);
    }
    if (const auto* preview = std::get_if<core::ImportPreviewSheet>(&sheet)) {
        return m_csv->makePreview(preview->id, parent);
    }
    return nullptr;
}

} // namespace brisvel::ui
