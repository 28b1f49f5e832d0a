/*
 * Shows the application's settings as one form and lets some rows open a further page or an editor
 * dialog. Data runs in a circle: a handler copies the stored settings, changes one value and
 * passes the copy to write; the store's change signal then calls refresh, which sets the widgets
 * from what is stored. The widgets are thus a view of the store and hold no settings of their own.
 * The form is built completely before the first refresh, because refresh uses its widgets without
 * null checks. One pushed page at most lies over the form, and back discards it.
 */
#include "ui/settings/settingsview.h"

#include "core/celebration/makecelebrationscene.h"
#include "core/settings/settingsscreen.h"
#include "platform/alarms/alarmservice.h"
#include "platform/foundation/utf8text.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/assistant/groqkeystore.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/settingsstore.h"
#include "ui/celebration/completionanimationpickerview.h"
#include "ui/editing/quickadjustgridview.h"
#include "ui/foundation/drawnicon.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/foundation/systemsettingslink.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"
#include "ui/settings/calendarsettingsview.h"
#include "ui/settings/formpage.h"
#include "ui/settings/gridcelleditor.h"
#include "ui/settings/soundpickerview.h"
#include "ui/settings/soundpreviewplayer.h"
#include "ui/settings/timeamounteditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace brisvel::ui {

namespace ss = core::settingsscreen;

namespace {

using platform::toQString;

// Fills a picker with the options and selects the one equal to `value`; none when no option is equal.
// Signals are blocked: filling never writes anything back.
template <class T> void fill(QComboBox* picker, const std::vector<ss::Option<T>>& options, const T& value) {
    const QSignalBlocker blocker(picker);
    // The items are rebuilt only when their number or a text differs. Otherwise they stay in place
    // and just the selection moves, so a refresh for an unrelated setting does not clear the list.
    bool same = picker->count() == static_cast<int>(options.size());
    for (int i = 0; same && i < picker->count(); ++i) {
        same = picker->itemText(i) == toQString(options[static_cast<std::size_t>(i)].text);
    }
    if (!same) {
        picker->clear();
        for (const auto& option : options) {
            picker->addItem(toQString(option.text));
        }
    }
    const auto index = ss::indexOf(options, value);
    // Items are added in option order, so an option's index is also the item's index. An index of
    // -1 leaves the picker without a selection.
    picker->setCurrentIndex(index ? static_cast<int>(*index) : -1);
}

// A row that pushes a screen: an icon and a label, the current value, a chevron. The icon's label is
// handed out through `iconOut` when asked, for a row whose icon follows its value.
QPushButton* linkRow(const QString& symbol, const QString& label, QLabel** value, QWidget* parent,
                     QLabel** iconOut = nullptr) {
    const ListStyle style = ListStyle::fromApplication();
    auto* row = new QPushButton(parent);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(38);
    // The button has no text of its own, as its labels are child widgets, so assistive technology
    // needs this name.
    row->setAccessibleName(label);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    auto* icon = new QLabel(row);
    // Symbols as large as the text beside them.
    const int iconSide = symbolSide(row->font(), 1.15, 18);
    icon->setPixmap(listSymbolIcon(symbol, ListStyle::reminderTint()).pixmap(iconSide, iconSide));
    auto* name = new QLabel(label, row);
    *value = new QLabel(row);
    // `value` is written without a check and must not be null, unlike `iconOut`.
    editingstyle::secondaryLabel(*value);
    auto* chevron = new QLabel(row);
    const int chevronSide = symbolSide(row->font(), 0.75, 12);
    chevron->setPixmap(
        listSymbolIcon(QStringLiteral("chevron.right"), style.secondary).pixmap(chevronSide, chevronSide));
    layout->addWidget(icon);
    layout->addWidget(name, 1);
    layout->addWidget(*value);
    layout->addWidget(chevron);
    // The labels cover the button. Letting mouse events through makes a click on the text or the
    // chevron reach the row itself.
    for (QLabel* child : {icon, name, *value, chevron}) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (iconOut != nullptr) {
        *iconOut = icon;
    }
    return row;
}

// A link row is read as its label and the value it shows.
void nameWithValue(QPushButton* row, const QString& label, const QLabel* value) {
    // A row labelled "Sonido" that shows "Radar" is read as "Sonido, Radar"; with an empty value
    // it is read as "Sonido", without a trailing comma.
    row->setAccessibleName(value->text().isEmpty() ? label : label + QStringLiteral(", ") + value->text());
}

// The guarded pointer is taken by value, so the coroutine keeps its own copy. Nothing is returned
// to the page: it follows the service's authorizationStateChanged signal. Callers may drop the
// task, since a QCoro coroutine starts at once and runs on without it.
QCoro::Task<> requestAlarmPermission(QPointer<services::AlarmSyncService> alarms) {
    if (alarms) {
        co_await alarms->requestAuthorization();
    }
}

} // namespace

SettingsView::SettingsView(Dependencies dependencies, QWidget* parent)
    : QDialog(parent), m_deps(std::move(dependencies)) {
    setWindowTitle(QStringLiteral("Configuración"));
    sheetgeometry::fitSize(this, QSize(480, 760));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_back = new QPushButton(QStringLiteral("Configuración"));
    m_back->setIcon(listSymbolIcon(QStringLiteral("chevron.left"), ListStyle::reminderTint()));
    editingstyle::linkButton(m_back, ListStyle::reminderTint());
    // Hidden while the form is on top; push shows it and back hides it again.
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &SettingsView::back);
    m_done = new QPushButton(QStringLiteral("Listo"));
    editingstyle::linkButton(m_done, ListStyle::reminderTint(), true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    // The bar's title label is kept in m_heading, because push and back change its text as pages
    // come and go.
    layout->addWidget(FormPage::headerBar(m_back, QStringLiteral("Configuración"), m_done, this, &m_heading));
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
    buildForm();

    // Each of these signals leads to the same full refresh, so a change made elsewhere, such as a
    // permission granted outside this dialog, shows up here as well. They are connected after
    // buildForm, when the widgets that refresh touches exist.
    connect(&m_deps.settings, &services::SettingsStore::storedChanged, this, &SettingsView::refresh);
    connect(&m_deps.alarms, &services::AlarmSyncService::authorizationStateChanged, this,
            &SettingsView::refresh);
    connect(&m_deps.alarms, &services::AlarmSyncService::lastErrorChanged, this, &SettingsView::refresh);
    connect(&m_deps.calendarEvents, &services::CalendarEventSource::authorizationStatusChanged, this,
            &SettingsView::refresh);
    if (m_deps.keys != nullptr) {
        connect(m_deps.keys, &services::GroqKeyStore::hasKeyChanged, this, &SettingsView::refresh);
    }
    // The builders leave pickers unfilled, switches unset and several footers empty; this first
    // call gives them their values.
    refresh();
}

SettingsView::~SettingsView() = default;

void SettingsView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An unset hasKey means the store has not answered yet, which differs from an answer of false.
    // The flag stops a second read when the dialog is hidden and shown again while the first is
    // pending.
    if (m_deps.keys != nullptr && !m_deps.keys->hasKey().has_value() && !m_readingKey) {
        readKey(this, m_deps.keys);
    }
}

QCoro::Task<> SettingsView::readKey(QPointer<SettingsView> view, services::GroqKeyStore* keys) {
    // Set before the first suspension, while the caller's view certainly exists, so a show event
    // during the load sees it.
    view->m_readingKey = true;
    co_await keys->load(); // the row follows the store's answer
    // The dialog may have been destroyed during the load, so the guarded pointer is tested again
    // before the member is touched. `keys` is a plain pointer and has to outlive the load.
    if (view) {
        view->m_readingKey = false;
    }
}

void SettingsView::buildForm() {
    m_form = new FormPage(m_pages);
    m_pages->addWidget(m_form);
    // Sections in the order they are shown, which is also the tab order.
    buildAssistantSection(m_form);
    buildEventsSection(m_form);
    buildSoundSection(m_form);
    buildAlarmButtonsSection(m_form);
    buildFollowUpSection(m_form);
    buildSnoozeSection(m_form);
    buildQuickAdjustSection(m_form);
    buildListSection(m_form);
    buildCompletionSection(m_form);
    buildChecklistSection(m_form);
    buildPermissionSection(m_form);
    buildAboutSection(m_form);
    m_form->finish();
}

template <class Options, class Assign>
void SettingsView::writeOnPick(QComboBox* picker, Options options, Assign assign) {
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refreshing a picker does not write settings. It also comes when the current item is chosen
    // again.
    connect(picker, &QComboBox::activated, this, [this, options, assign](int index) {
        // The options are listed anew at the moment of the pick, because some depend on the
        // current settings. They must have the order refresh filled in: item 2 stands for
        // listed[2]. An index outside the list is ignored.
        const auto listed = options();
        if (index >= 0 && static_cast<std::size_t>(index) < listed.size()) {
            // The copy is taken now and not when the form is built, so a pick changes its own
            // setting and leaves later changes to others intact.
            core::AppSettings next = m_deps.settings.stored();
            assign(next, listed[static_cast<std::size_t>(index)]);
            write(next);
        }
    });
}

template <class Assign> void SettingsView::writeOnToggle(ToggleSwitch* toggle, Assign assign) {
    // Connected to clicked and not toggled: refresh calls setChecked, which emits toggled when the
    // state changes but does not emit clicked.
    connect(toggle, &QAbstractButton::clicked, this, [this, assign](bool on) {
        core::AppSettings next = m_deps.settings.stored();
        assign(next, on);
        write(next);
    });
}

void SettingsView::buildAssistantSection(FormPage* page) {
    // Headers are taken by position. The builders use indices 0 to 11 in the order buildForm calls
    // them, so a section that is moved or inserted needs the header table changed with it.
    auto assistant = page->addSection(toQString(ss::kSectionHeaders[0]), toQString(ss::kAssistantFooter));
    m_assistantRow =
        linkRow(QStringLiteral("mic"), QStringLiteral("Voz y fotos con Groq"), &m_assistantValue, page);
    // Without a factory for the assistant's page the row stays visible with its status but cannot
    // be clicked.
    m_assistantRow->setEnabled(static_cast<bool>(m_deps.assistantSettings));
    connect(m_assistantRow, &QPushButton::clicked, this, &SettingsView::openAssistant);
    assistant.rows->addWidget(m_assistantRow);
}

void SettingsView::buildEventsSection(FormPage* page) {
    auto events = page->addSection(toQString(ss::kSectionHeaders[1]), toQString(ss::kEventsFooter));
    m_calendarRow = linkRow(QStringLiteral("calendar"), QStringLiteral("Calendario"), &m_calendarValue, page);
    connect(m_calendarRow, &QPushButton::clicked, this, &SettingsView::openCalendars);
    events.rows->addWidget(m_calendarRow);
}

void SettingsView::buildSoundSection(FormPage* page) {
    // The footer's text depends on the silent-mode switch, so the label is requested empty here
    // and written by refresh.
    auto sound = page->addSection(toQString(ss::kSectionHeaders[2]), {}, true);
    m_soundRow = linkRow(QStringLiteral("alarm"), QStringLiteral("Sonido"), &m_soundValue, page);
    connect(m_soundRow, &QPushButton::clicked, this, &SettingsView::openSound);
    sound.rows->addWidget(m_soundRow);
    m_silentMode = new ToggleSwitch(QStringLiteral("Sonar aunque esté en silencio"));
    writeOnToggle(m_silentMode, [](core::AppSettings& next, bool on) { next.ignoresSilentMode = on; });
    sound.rows->addWidget(FormPage::row(QStringLiteral("Sonar aunque esté en silencio"), m_silentMode, page));
    m_soundFooter = sound.footer;
}

void SettingsView::buildAlarmButtonsSection(FormPage* page) {
    auto buttons = page->addSection(toQString(ss::kSectionHeaders[3]), {}, true);
    m_stopAction = new QComboBox;
    // Both pickers in this section build their options from the default snooze, just as refresh
    // does. The two calls have to agree, or a picked index would mean another option.
    writeOnPick(
        m_stopAction, [this] { return ss::stopActionOptions(m_deps.settings.stored().defaultSnooze); },
        [](core::AppSettings& next, const auto& option) { next.stopAction = option.value; });
    buttons.rows->addWidget(FormPage::row(QStringLiteral("Al detener"), m_stopAction, page));
    m_secondaryAction = new QComboBox;
    writeOnPick(
        m_secondaryAction,
        [this] { return ss::secondaryActionOptions(m_deps.settings.stored().defaultSnooze); },
        [](core::AppSettings& next, const auto& option) { next.secondaryAction = option.value; });
    buttons.rows->addWidget(FormPage::row(QStringLiteral("Segundo botón"), m_secondaryAction, page));
    m_buttonsFooter = buttons.footer;
}

void SettingsView::buildFollowUpSection(FormPage* page) {
    auto followUp = page->addSection(toQString(ss::kSectionHeaders[4]), {}, true);
    m_followUp = new ToggleSwitch(QStringLiteral("Volver a sonar si no la atiendo"));
    writeOnToggle(m_followUp, [](core::AppSettings& next, bool on) { next.followUp.isEnabled = on; });
    followUp.rows->addWidget(
        FormPage::row(QStringLiteral("Volver a sonar si no la atiendo"), m_followUp, page));
    m_followUpInterval = new QComboBox;
    writeOnPick(
        m_followUpInterval, [] { return ss::followUpIntervalOptions(); },
        [](core::AppSettings& next, const auto& option) { next.followUp.interval = option.value; });
    // The whole row is kept, not just the picker, so that refresh can hide the label together with
    // it while the follow-up is off.
    m_followUpIntervalRow = FormPage::row(QStringLiteral("Cada"), m_followUpInterval, page);
    followUp.rows->addWidget(m_followUpIntervalRow);
    m_followUpCount = new QComboBox;
    writeOnPick(
        m_followUpCount, [] { return ss::followUpCountOptions(); },
        [](core::AppSettings& next, const auto& option) { next.followUp.count = option.value; });
    m_followUpCountRow = FormPage::row(QStringLiteral("Hasta"), m_followUpCount, page);
    followUp.rows->addWidget(m_followUpCountRow);
    m_followUpFooter = followUp.footer;
}

void SettingsView::buildSnoozeSection(FormPage* page) {
    auto snooze = page->addSection(toQString(ss::kSectionHeaders[5]), toQString(ss::kSnoozeFooter));
    m_defaultSnooze = new QComboBox;
    // These options are plain amounts, not value and text pairs, so the assignment takes the
    // amount itself. Refresh pairs the same sorted list with texts for display, which keeps the
    // indices equal.
    writeOnPick(
        m_defaultSnooze, [this] { return ss::sortedSnoozeOptions(m_deps.settings.stored()); },
        [](core::AppSettings& next, const core::TimeAmount& amount) { next.defaultSnooze = amount; });
    snooze.rows->addWidget(FormPage::row(QStringLiteral("Posponer por defecto"), m_defaultSnooze, page));
    // The options' own rows, filled by refreshSnoozeRows.
    m_snoozeRowsBox = new QWidget(page);
    m_snoozeRows = new QVBoxLayout(m_snoozeRowsBox);
    m_snoozeRows->setContentsMargins(0, 0, 0, 0);
    m_snoozeRows->setSpacing(2);
    snooze.rows->addWidget(m_snoozeRowsBox);
    m_addSnooze = new QPushButton(QStringLiteral("Agregar opción"), page);
    m_addSnooze->setIcon(listSymbolIcon(QStringLiteral("plus"), ListStyle::reminderTint()));
    editingstyle::linkButton(m_addSnooze, ListStyle::reminderTint());
    connect(m_addSnooze, &QPushButton::clicked, this, &SettingsView::addSnoozeOption);
    snooze.rows->addWidget(m_addSnooze, 0, Qt::AlignLeft);
    m_restoreSnooze = new QPushButton(QStringLiteral("Restaurar opciones"), page);
    editingstyle::linkButton(m_restoreSnooze, ListStyle::reminderTint());
    connect(m_restoreSnooze, &QPushButton::clicked, this,
            [this] { write(ss::restoringSnoozeOptions(m_deps.settings.stored())); });
    snooze.rows->addWidget(m_restoreSnooze, 0, Qt::AlignLeft);
}

void SettingsView::buildQuickAdjustSection(FormPage* page) {
    auto grid = page->addSection(toQString(ss::kSectionHeaders[6]), {}, true);
    // The cell passed by the grid is ignored: editCell reads it again from the store by its
    // position. The grid given here is only a first value, replaced by each refresh.
    m_grid = new QuickAdjustGridView(
        m_deps.settings.stored().quickAdjustGrid,
        [this](int row, int column, const core::QuickAdjustGrid::Cell&) {
            editCell({row, column});
        },
        page);
    grid.rows->addSpacing(4);
    grid.rows->addWidget(m_grid);
    grid.rows->addSpacing(4);
    m_restoreGrid = new QPushButton(QStringLiteral("Restaurar matriz"), page);
    editingstyle::linkButton(m_restoreGrid, ListStyle::reminderTint());
    connect(m_restoreGrid, &QPushButton::clicked, this,
            [this] { write(ss::restoringQuickAdjustGrid(m_deps.settings.stored())); });
    grid.rows->addWidget(m_restoreGrid, 0, Qt::AlignLeft);
    m_overdueBase = new QComboBox;
    writeOnPick(
        m_overdueBase, [] { return ss::overdueAdditionOptions(); },
        [](core::AppSettings& next, const auto& option) { next.overdueAdditionBase = option.value; });
    grid.rows->addWidget(FormPage::row(QStringLiteral("Sumar a un vencido"), m_overdueBase, page));
    m_gridFooter = grid.footer;
}

void SettingsView::buildListSection(FormPage* page) {
    auto list = page->addSection(toQString(ss::kSectionHeaders[7]), toQString(ss::kListFooter));
    m_swipeDirection = new QComboBox;
    writeOnPick(
        m_swipeDirection, [] { return ss::swipeDirectionOptions(); },
        [](core::AppSettings& next, const auto& option) { next.swipeCompleteDirection = option.value; });
    list.rows->addWidget(FormPage::row(QStringLiteral("Completar deslizando"), m_swipeDirection, page));
}

void SettingsView::buildCompletionSection(FormPage* page) {
    auto completion = page->addSection(toQString(ss::kSectionHeaders[8]), {}, true);
    // Its icon is the chosen animation's own (set by refresh).
    m_animationRow = linkRow(QStringLiteral("checkmark.circle"), QStringLiteral("Animación"),
                             &m_animationValue, page, &m_animationIcon);
    connect(m_animationRow, &QPushButton::clicked, this, &SettingsView::openAnimation);
    completion.rows->addWidget(m_animationRow);
    m_fireworks = new QComboBox;
    // The interactions are listed in the same fixed order that refreshCompletion uses to fill this
    // picker.
    writeOnPick(
        m_fireworks, [] { return core::allFireworksInteractions; },
        [](core::AppSettings& next, core::FireworksInteraction interaction) {
            next.fireworksInteraction = interaction;
        });
    // Kept as a row so that refreshCompletion can take it away for an animation to which the
    // choice does not apply.
    m_fireworksRow = FormPage::row(QStringLiteral("Mientras se ven"), m_fireworks, page);
    completion.rows->addWidget(m_fireworksRow);
    m_completionFooter = completion.footer;
}

void SettingsView::buildChecklistSection(FormPage* page) {
    auto checklist = page->addSection(toQString(ss::kSectionHeaders[9]), {}, true);
    m_checklist = new ToggleSwitch(QStringLiteral("Guardar casillas automáticamente"));
    // The footer below explains the state of this switch, so refresh rewrites it along with the
    // check mark.
    writeOnToggle(m_checklist, [](core::AppSettings& next, bool on) { next.autoSavesChecklist = on; });
    checklist.rows->addWidget(
        FormPage::row(QStringLiteral("Guardar casillas automáticamente"), m_checklist, page));
    m_checklistFooter = checklist.footer;
}

void SettingsView::buildPermissionSection(FormPage* page) {
    auto permission = page->addSection(toQString(ss::kSectionHeaders[10]));
    m_permissionRequest = new QPushButton(QStringLiteral("Permitir alarmas"), page);
    editingstyle::linkButton(m_permissionRequest, ListStyle::reminderTint());
    connect(m_permissionRequest, &QPushButton::clicked, this,
            [this] { requestAlarmPermission(QPointer<services::AlarmSyncService>(&m_deps.alarms)); });
    permission.rows->addWidget(m_permissionRequest, 0, Qt::AlignLeft);
    m_permissionState = new QLabel(page);
    // Rich text is needed for the coloured mark that refreshPermission puts in. shownTexts also
    // relies on this format to know that it should read the accessible name.
    m_permissionState->setTextFormat(Qt::RichText);
    permission.rows->addWidget(m_permissionState);
    m_permissionSettings = new QPushButton(QStringLiteral("Abrir Configuración"), page);
    editingstyle::linkButton(m_permissionSettings, ListStyle::reminderTint());
    connect(m_permissionSettings, &QPushButton::clicked, this, [this] { m_deps.systemSettings.open(); });
    permission.rows->addWidget(m_permissionSettings, 0, Qt::AlignLeft);
    // Starts empty and is filled and shown by refreshPermission when the service reports an error.
    m_permissionError = FormPage::note({}, page);
    permission.rows->addWidget(m_permissionError);
}

void SettingsView::buildAboutSection(FormPage* page) {
    auto about = page->addSection(toQString(ss::kSectionHeaders[11]));
    // The name, version and build number are fixed when the view is made, so this text is set once
    // and refresh leaves it alone.
    auto* build = new QLabel(toQString(ss::buildLabel(m_deps.buildName, m_deps.version, m_deps.build)));
    build->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editingstyle::secondaryLabel(build);
    about.rows->addWidget(FormPage::row(QStringLiteral("Build"), build, page));
}

// The handlers in this class store their changes through here. No widget is touched: the store's
// storedChanged signal brings refresh, which shows what was really stored.
void SettingsView::write(const core::AppSettings& next) {
    m_deps.settings.update(next);
}

// Sets the form from the store, the key store, the alarm service and the calendar source. It runs
// after a change in any of them and on return from a pushed page, so it must not write settings
// itself.
void SettingsView::refresh() {
    const core::AppSettings& s = m_deps.settings.stored();

    // Without a key store the status is that of a missing key (false), not that of a key still to
    // be read (unset).
    m_assistantValue->setText(toQString(
        ss::assistantStatus(m_deps.keys != nullptr ? m_deps.keys->hasKey() : std::optional<bool>(false))));
    // The summary needs both the number of chosen calendars and full access: calendars may still
    // be stored as chosen after access is gone.
    m_calendarValue->setText(toQString(ss::calendarSummary(
        s.calendarAlarms.calendarIDs.size(),
        m_deps.calendarEvents.authorizationStatus() == platform::EventAuthorizationStatus::fullAccess)));

    m_soundValue->setText(toQString(core::title(s.sound)));
    // Naming comes after the value labels are set, since the names are composed from the text
    // those labels show.
    nameWithValue(m_assistantRow, QStringLiteral("Voz y fotos con Groq"), m_assistantValue);
    nameWithValue(m_calendarRow, QStringLiteral("Calendario"), m_calendarValue);
    nameWithValue(m_soundRow, QStringLiteral("Sonido"), m_soundValue);
    {
        // setChecked emits toggled when the state changes; the blocker keeps this programmatic
        // change silent, and the braces end it before the footer is set.
        const QSignalBlocker blocker(m_silentMode);
        m_silentMode->setChecked(s.ignoresSilentMode);
    }
    m_soundFooter->setText(toQString(ss::soundFooter(s.ignoresSilentMode)));

    fill(m_stopAction, ss::stopActionOptions(s.defaultSnooze), s.stopAction);
    fill(m_secondaryAction, ss::secondaryActionOptions(s.defaultSnooze), s.secondaryAction);
    m_buttonsFooter->setText(toQString(ss::alarmButtonsFooter(s.defaultSnooze)));

    {
        const QSignalBlocker blocker(m_followUp);
        m_followUp->setChecked(s.followUp.isEnabled);
    }
    // The rows are hidden while the follow-up is off, but the pickers are filled regardless, so
    // they show the stored values as soon as it is turned on.
    m_followUpIntervalRow->setVisible(s.followUp.isEnabled);
    m_followUpCountRow->setVisible(s.followUp.isEnabled);
    fill(m_followUpInterval, ss::followUpIntervalOptions(), s.followUp.interval);
    fill(m_followUpCount, ss::followUpCountOptions(), s.followUp.count);
    m_followUpFooter->setText(toQString(ss::followUpFooter(s.followUp)));

    std::vector<ss::Option<core::TimeAmount>> snoozeOptions;
    // The amounts are paired with their texts in sorted order, the order in which the picker's
    // handler looks them up.
    for (const core::TimeAmount& amount : ss::sortedSnoozeOptions(s)) {
        snoozeOptions.push_back({amount, ss::amountText(amount)});
    }
    fill(m_defaultSnooze, snoozeOptions, s.defaultSnooze);
    // Rebuilt after the picker because a change of default also moves the mark among the option
    // rows.
    refreshSnoozeRows();

    m_grid->setGrid(s.quickAdjustGrid);
    fill(m_overdueBase, ss::overdueAdditionOptions(), s.overdueAdditionBase);
    m_gridFooter->setText(toQString(ss::quickAdjustFooter(s.overdueAdditionBase)));

    fill(m_swipeDirection, ss::swipeDirectionOptions(), s.swipeCompleteDirection);

    refreshCompletion(s);

    {
        const QSignalBlocker blocker(m_checklist);
        m_checklist->setChecked(s.autoSavesChecklist);
    }
    m_checklistFooter->setText(toQString(ss::checklistFooter(s.autoSavesChecklist)));

    refreshPermission();

    // An open sound page has its own selection and must follow the store too. The cast gives null
    // for another kind of page and when none is pushed, and the step is skipped.
    if (auto* picker = qobject_cast<SoundPickerView*>(m_pushed.data())) {
        picker->setSelection(s.sound);
    }
}

// "Al completar un recordatorio": the animation's row with its own icon, and the fireworks' row when the
// animation has fireworks.
void SettingsView::refreshCompletion(const core::AppSettings& s) {
    m_animationValue->setText(toQString(core::title(s.completionAnimation)));
    nameWithValue(m_animationRow, QStringLiteral("Animación"), m_animationValue);
    // The property remembers which animation the icon was drawn for, so it is rendered again only
    // when the symbol name changes and not on every refresh. On the first call the property is
    // unset and the drawing happens.
    if (m_animationIcon->property("symbolName").toString() !=
        toQString(core::symbolName(s.completionAnimation))) {
        // Scaled to fit 36 by 36 pixels and marked with a ratio of 2, the icon takes up at most 18
        // by 18 logical units and stays sharp on a dense screen.
        QPixmap icon = completionAnimationIcon(s.completionAnimation, m_deps.textures)
                           .scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.setDevicePixelRatio(2);
        m_animationIcon->setPixmap(icon);
        m_animationIcon->setProperty("symbolName", toQString(core::symbolName(s.completionAnimation)));
    }
    std::vector<ss::Option<core::FireworksInteraction>> interactions;
    interactions.reserve(core::allFireworksInteractions.size());
    for (const auto interaction : core::allFireworksInteractions) {
        interactions.push_back({interaction, std::string(core::title(interaction))});
    }
    fill(m_fireworks, interactions, s.fireworksInteraction);
    // The stored interaction is kept while the row is hidden and is selected again when an
    // animation with the choice returns.
    m_fireworksRow->setVisible(ss::showsFireworksInteraction(s.completionAnimation));
    m_completionFooter->setText(toQString(ss::completionFooter(s.completionAnimation)));
}

// "Permiso de alarmas": the request, the state, the way to the system settings and the last error, each
// shown only when it applies.
void SettingsView::refreshPermission() {
    const ListStyle style = ListStyle::fromApplication();
    // Starting from denied, the denied case below has nothing to assign, and a state that matches
    // no case would be treated the same way.
    ss::AlarmPermission permission = ss::AlarmPermission::denied;
    switch (m_deps.alarms.authorizationState()) {
    case platform::AlarmAuthorizationState::notDetermined:
        permission = ss::AlarmPermission::notDetermined;
        break;
    case platform::AlarmAuthorizationState::authorized:
        permission = ss::AlarmPermission::authorized;
        break;
    case platform::AlarmAuthorizationState::denied:
        break;
    }
    std::optional<std::string> lastError;
    if (m_deps.alarms.lastError()) {
        lastError = m_deps.alarms.lastError()->toStdString();
    }
    // Which rows appear is decided in one place from the state and the error; the code below only
    // carries out the result.
    const ss::AlarmPermissionRows rows = ss::alarmPermissionRows(permission, lastError);
    m_permissionRequest->setVisible(rows.offersRequest);
    m_permissionState->setVisible(rows.state.has_value());
    if (rows.state) {
        const bool good = permission == ss::AlarmPermission::authorized;
        const QString state = toQString(*rows.state);
        // The state is escaped because the label reads its text as HTML: "A < B" has to arrive as
        // "A &lt; B". The arguments are given in one arg call, which replaces the markers in a
        // single pass, so a "%1" within the state would be left as it is.
        m_permissionState->setText(QStringLiteral("<span style=\"color:%1\">%2 %3</span>")
                                       .arg((good ? style.green : style.red).name(),
                                            good ? QStringLiteral("✓") : QStringLiteral("✕"),
                                            state.toHtmlEscaped()));
        // The accessible name is the bare state, without the span and the mark.
        m_permissionState->setAccessibleName(state);
    }
    m_permissionSettings->setVisible(rows.offersSettings);
    m_permissionError->setVisible(rows.error.has_value());
    // Without an error the text is emptied as well, so an old message does not linger in the
    // hidden label.
    m_permissionError->setText(rows.error ? toQString(*rows.error) : QString());
}

void SettingsView::refreshSnoozeRows() {
    // The old rows may hold the button whose click led here: they go once the click is over.
    while (QLayoutItem* item = m_snoozeRows->takeAt(0)) {
        // takeAt gives up the layout item but not its widget, which still belongs to the box. Both
        // have to be dealt with: the widget here, the item below.
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden at once; otherwise it
            // would stay visible next to the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const core::AppSettings& s = m_deps.settings.stored();
    const std::vector<core::TimeAmount> listed = ss::sortedSnoozeOptions(s);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        auto* row = new QWidget(m_snoozeRowsBox);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->addWidget(new QLabel(toQString(ss::snoozeRowText(listed[i])), row), 1);
        if (listed[i] == s.defaultSnooze) {
            QLabel* mark = FormPage::note(QStringLiteral("Por defecto"), row);
            // The note comes with the footnote font and word wrap. Both are overridden so that the
            // mark stays small and on one line beside the amount.
            mark->setFont(ListStyle::fromApplication().caption);
            mark->setWordWrap(false);
            layout->addWidget(mark);
        }
        auto* remove = new QPushButton(row);
        // snoozeRemoveButtons looks the button up by this name, so the two strings have to match.
        remove->setObjectName(QStringLiteral("removeSnoozeOption"));
        remove->setIcon(listSymbolIcon(QStringLiteral("trash"), ListStyle::fromApplication().red));
        remove->setFlat(true);
        remove->setToolTip(QStringLiteral("Quitar"));
        remove->setAccessibleName(QStringLiteral("Quitar ") + toQString(ss::amountText(listed[i])));
        // The captured index is a position in the sorted list as shown, for instance 0 for the
        // first row. It stays right because a stored change rebuilds the rows with new indices.
        // When deletingSnoozeOptions returns nothing, the settings are left unchanged.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            if (auto next = ss::deletingSnoozeOptions(m_deps.settings.stored(), {i})) {
                write(*next);
            }
        });
        layout->addWidget(remove);
        m_snoozeRows->addWidget(row);
    }
}

QList<QPushButton*> SettingsView::snoozeRemoveButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_snoozeRows->count(); ++i) {
        // Goes through the layout and not the box's children, because removed rows remain children
        // until their deferred deletion but are no longer in the layout. The buttons thus come in
        // the order shown.
        if (QWidget* row = m_snoozeRows->itemAt(i)->widget()) {
            buttons.append(row->findChild<QPushButton*>(QStringLiteral("removeSnoozeOption")));
        }
    }
    return buttons;
}

void SettingsView::push(QWidget* page, const QString& title) {
    // Going back first discards a page that is still open, so pages do not pile up. It also resets
    // the heading and hides the back button, which is why both are set after it.
    back();
    m_pushed = page;
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    m_heading->setText(title);
    m_back->show();
}

void SettingsView::back() {
    if (m_pushed) {
        // removeWidget only takes the page out of the stack; it remains a child and has to be
        // hidden and deleted separately. The deletion is deferred because the call may come from a
        // signal of the page itself.
        m_pages->removeWidget(m_pushed);
        m_pushed->hide();
        m_pushed->deleteLater();
        // Cleared before the refresh below, so that refresh does not hand a selection to the page
        // on its way out.
        m_pushed = nullptr;
    }
    // This part also runs when no page was pushed, so the call is harmless on the form: the same
    // page, heading and hidden button are set again.
    m_pages->setCurrentWidget(m_form);
    m_heading->setText(QStringLiteral("Configuración"));
    m_back->hide();
    refresh();
}

QWidget* SettingsView::currentPage() const {
    return m_pages->currentWidget();
}

void SettingsView::openAssistant() {
    if (m_deps.assistantSettings) {
        // The page is made with the stack as its parent. Its window title, when it has one,
        // becomes the heading, so the factory must set it before returning and must not return
        // null.
        QWidget* page = m_deps.assistantSettings(m_pages);
        push(page,
             page->windowTitle().isEmpty() ? QStringLiteral("Voz y fotos con Groq") : page->windowTitle());
    }
}

void SettingsView::openCalendars() {
    // This page gets the settings store itself instead of reporting back through a signal, unlike
    // the sound and animation pages.
    push(new CalendarSettingsView(m_deps.settings, m_deps.calendarEvents, m_pages),
         QStringLiteral("Calendario"));
}

void SettingsView::openSound() {
    // The preview is optional: without a factory the picker receives a null player.
    auto player = m_deps.soundPreview ? m_deps.soundPreview() : nullptr;
    auto* picker = new SoundPickerView(m_deps.settings.stored().sound, std::move(player), m_pages);
    // The choice is stored at once while the page stays open. The refresh that follows passes the
    // stored sound back to the picker.
    connect(picker, &SoundPickerView::soundChosen, this, [this](core::AlarmSound sound) {
        core::AppSettings next = m_deps.settings.stored();
        next.sound = sound;
        write(next);
    });
    push(picker, QStringLiteral("Sonido"));
}

void SettingsView::openAnimation() {
    auto* picker = new CompletionAnimationPickerView(m_deps.settings.stored().completionAnimation,
                                                     m_deps.textures, m_pages);
    connect(picker, &CompletionAnimationPickerView::selectionChanged, this,
            [this](core::CompletionAnimation animation) {
                core::AppSettings next = m_deps.settings.stored();
                next.completionAnimation = animation;
                write(next);
            });
    // A preview only runs the callback, if there is one, and leaves the stored animation as it is;
    // the selection signal above is what stores a choice.
    connect(picker, &CompletionAnimationPickerView::previewRequested, this,
            [this](core::CompletionAnimation animation) {
                if (m_deps.previewAnimation) {
                    m_deps.previewAnimation(animation);
                }
            });
    push(picker, QStringLiteral("Animación al completar"));
}

void SettingsView::editCell(core::GridCellPosition position) {
    // The same member guards editCell and addSnoozeOption, so neither opens a second dialog while
    // one is up.
    if (m_editor) {
        return;
    }
    const auto rows = m_deps.settings.stored().quickAdjustGrid.rows();
    // The matrix is indexed with rows 0 to 2 and columns 0 to 3. A position outside, such as row
    // 3, returns here before the unchecked access below.
    if (position.row < 0 || position.row > 2 || position.column < 0 || position.column > 3) {
        return;
    }
    const core::QuickAdjustGrid::Cell cell =
        rows[static_cast<std::size_t>(position.row)][static_cast<std::size_t>(position.column)];
    auto* editor = new GridCellEditor(position, cell, this);
    connect(editor, &GridCellEditor::cellSaved, this,
            [this, position](const core::QuickAdjustGrid::Cell& edited) {
                // Only the column is passed on. The edited cell keeps its kind, so settingCell has
                // the kind and the column to go by, without the row. The settings are read at the
                // moment of saving, so changes made while the editor was open are kept.
                write(ss::settingCell(m_deps.settings.stored(), edited, position.column));
            });
    // open returns immediately, so the dialog outlives this method and has to delete itself when
    // it is closed.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    m_editor = editor;
    editor->open();
}

void SettingsView::addSnoozeOption() {
    if (m_editor) {
        return;
    }
    // The editor starts at 15 minutes. Its callback adds the amount to the settings stored at that
    // moment, and the refresh that follows brings the new row.
    auto* editor = new TimeAmountEditor(
        QStringLiteral("Nueva opción"), core::settingseditors::snoozeOptionUnits(),
        core::TimeAmount{15, core::TimeAmount::Unit::minute},
        [this](core::TimeAmount amount) { write(ss::addingSnoozeOption(m_deps.settings.stored(), amount)); },
        this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    m_editor = editor;
    editor->open();
}

QStringList SettingsView::shownTexts() const {
    QStringList texts;
    for (const QWidget* widget : m_form->findChildren<QWidget*>()) {
        // Visibility is asked relative to the form: rows hidden by refresh are left out, while the
        // rest still count when the form itself lies behind a pushed page or the dialog is not
        // shown.
        if (!widget->isVisibleTo(m_form)) {
            continue;
        }
        // Labels that hold only a picture have no text and add nothing. The same goes for link
        // rows, which are buttons without text: their name and value come from their child labels.
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label != nullptr && !label->text().isEmpty()) {
            // For rich text the accessible name is used, so the permission state appears as plain
            // words and not as markup.
            texts.append(label->textFormat() == Qt::RichText ? label->accessibleName() : label->text());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget);
                   button != nullptr && !button->text().isEmpty()) {
            texts.append(button->text());
        } else if (const auto* picker = qobject_cast<const QComboBox*>(widget)) {
            // The picker contributes its selected item only, and an empty string when nothing is
            // selected.
            texts.append(picker->currentText());
        }
    }
    return texts;
}

} // namespace brisvel::ui
