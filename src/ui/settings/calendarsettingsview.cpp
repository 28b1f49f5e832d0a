/*
 * Lets the user grant access to the calendars and set which of them ring, how early, and whether
 * confirmed events ring again at their start. The settings store holds the truth: a control writes
 * a changed copy of the stored settings, and when the store signals a change, the stored values
 * are put back into the controls. Signals from the store and from the calendar source all lead to
 * rebuild, which either refreshes the present page or replaces it. build creates controls without
 * their values, so showSettings has to follow it.
 */
#include "ui/settings/calendarsettingsview.h"

#include "core/settings/calendarsettings.h"
#include "platform/foundation/utf8text.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/settingsstore.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"
#include "ui/settings/formpage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorotask.h>

namespace brisvel::ui {

namespace {

using platform::EventAuthorizationStatus;

using platform::toQString;

// Each status other than the two named counts as refused, so one added to the enum later gives no
// access until it is given a case here.
core::calendarsettings::Access accessOf(EventAuthorizationStatus status) {
    switch (status) {
    case EventAuthorizationStatus::notDetermined:
        return core::calendarsettings::Access::notDetermined;
    case EventAuthorizationStatus::fullAccess:
        return core::calendarsettings::Access::granted;
    default:
        return core::calendarsettings::Access::refused;
    }
}

// The colour and the tick or cross exist only in the markup. The bare value is therefore set as
// the accessible name, which screen readers use and shownTexts prefers. The value is escaped
// because it is placed inside that markup.
QLabel* stateLabel(const QString& value, bool good, QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    const QColor color = good ? style.green : style.red;
    auto* label = new QLabel(parent);
    label->setText(
        QStringLiteral("<span style=\"color:%1\">%2 %3</span>")
            .arg(color.name(), good ? QStringLiteral("✓") : QStringLiteral("✕"), value.toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setAccessibleName(value);
    return label;
}

// The outcome is not read here: a new status or error reaches the view through the source's
// signals, which call rebuild. The source is not used after the wait, so one null test at the
// start is enough.
QCoro::Task<> askForAccess(QPointer<services::CalendarEventSource> calendars, bool again) {
    if (!calendars) {
        co_return;
    }
    if (again) {
        co_await calendars->requestAccessAgain();
    } else {
        co_await calendars->requestAccess();
    }
}

} // namespace

// Both services are kept as references and must outlive the view.
CalendarSettingsView::CalendarSettingsView(services::SettingsStore& settings,
                                           services::CalendarEventSource& calendars, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_calendars(calendars) {
    setWindowTitle(QStringLiteral("Calendario"));
    // The layout has to exist before the first rebuild, because build adds the page to layout()
    // without a null check.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&calendars, &services::CalendarEventSource::authorizationStatusChanged, this,
            &CalendarSettingsView::rebuild);
    connect(&calendars, &services::CalendarEventSource::calendarsChanged, this,
            &CalendarSettingsView::rebuild);
    connect(&calendars, &services::CalendarEventSource::lastErrorChanged, this,
            &CalendarSettingsView::rebuild);
    connect(&settings, &services::SettingsStore::storedChanged, this, &CalendarSettingsView::rebuild);
    rebuild();
}

// Runs at each showing of the widget, not just the first, so the calendars are read again whenever
// the user returns. startObservingStoreChanges must therefore put up with repeated calls.
void CalendarSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startObserving();
}

void CalendarSettingsView::startObserving() {
    m_calendars.refresh();
    m_calendars.startObservingStoreChanges();
}

void CalendarSettingsView::rebuild() {
    namespace cs = core::calendarsettings;
    std::optional<std::string> lastError;
    if (m_calendars.lastError()) {
        lastError = m_calendars.lastError()->toStdString();
    }
    // The comparison below uses these derived rows, not the raw status. Two statuses that both map
    // to refused and carry the same error thus do not replace the page, while a change in the rows
    // does.
    const cs::AccessRows access = cs::accessRows(accessOf(m_calendars.authorizationStatus()), lastError);
    // A change of the settings only (a calendar chosen, a lead time picked) updates the rows in place:
    // the page keeps its scroll position and the focus. The page is built anew only when what it lists
    // changes.
    if (m_page != nullptr && m_shownAccess == access && m_shownCalendars == m_calendars.calendars()) {
        showSettings();
        return;
    }
    build(access);
    showSettings();
}

void CalendarSettingsView::build(const core::calendarsettings::AccessRows& access) {
    namespace cs = core::calendarsettings;
    // The old page may hold the button whose click led here: it goes once the click is over.
    if (m_page != nullptr) {
        // Hiding takes the old page out of the layout's space at once. It stays alive until the
        // event loop deletes it, so for a moment both pages are children of this view.
        m_page->hide();
        m_page->deleteLater();
    }
    // All control pointers are cleared first, because the sections below are conditional. A
    // pointer that is not set again, such as m_leadTime after access is lost, would otherwise
    // point into the deleted page; showSettings and the accessors rely on null meaning "not
    // shown".
    m_request = nullptr;
    m_askAgain = nullptr;
    m_leadTime = nullptr;
    m_startRing = nullptr;
    m_calendarRows.clear();
    // Records what this page is built from, for the next call of rebuild to compare with. Before
    // the first build the optional is empty and equals no rows.
    m_shownAccess = access;
    m_shownCalendars = m_calendars.calendars();
    m_page = new FormPage(this);
    layout()->addWidget(m_page);

    const FormPage::Section accessSection = m_page->addSection({}, toQString(cs::accessFooter()));
    if (access.offersRequest) {
        m_request = new QPushButton(QStringLiteral("Permitir acceso a los calendarios"), m_page);
        editingstyle::linkButton(m_request, ListStyle::reminderTint());
        connect(m_request, &QPushButton::clicked, this,
                [this] { askForAccess(QPointer<services::CalendarEventSource>(&m_calendars), false); });
        accessSection.rows->addWidget(m_request, 0, Qt::AlignLeft);
    }
    if (access.state) {
        // showsSettings also picks the look of the state: a green tick when the settings are
        // listed below, a red cross when they are not.
        accessSection.rows->addWidget(
            stateLabel(QString::fromStdString(*access.state), access.showsSettings, m_page));
    }
    if (access.offersAskingAgain) {
        // The desktop has no per-app permission page: the app asks its own question again.
        m_askAgain = new QPushButton(QStringLiteral("Abrir Configuración"), m_page);
        editingstyle::linkButton(m_askAgain, ListStyle::reminderTint());
        connect(m_askAgain, &QPushButton::clicked, this,
                [this] { askForAccess(QPointer<services::CalendarEventSource>(&m_calendars), true); });
        accessSection.rows->addWidget(m_askAgain, 0, Qt::AlignLeft);
    }
    if (access.error) {
        accessSection.rows->addWidget(FormPage::note(QString::fromStdString(*access.error), m_page));
    }

    if (access.showsSettings) {
        const FormPage::Section lead = m_page->addSection({}, toQString(cs::kLeadTimeFooter));
        m_leadTime = new QComboBox;
        const std::vector<std::int64_t> options = cs::leadTimeOptions();
        // Items are added in the order of the options, so item i stands for options[i]. Both the
        // slot below and showSettings depend on this match.
        for (const std::int64_t minutes : options) {
            m_leadTime->addItem(QString::fromStdString(cs::leadTimeLabel(minutes)),
                                QVariant::fromValue(minutes));
        }
        // "activated" is emitted for a choice by the user, not for setCurrentIndex. With
        // currentIndexChanged, showing the stored value would itself trigger a write to the store.
        connect(m_leadTime, &QComboBox::activated, this, [this, options](int index) {
            if (index < 0 || static_cast<std::size_t>(index) >= options.size()) {
                return;
            }
            // The settings are read at the moment of the choice, not when the page was built. Only
            // one field of the copy changes, so whatever was stored elsewhere in the meantime is
            // kept.
            core::AppSettings next = m_settings.stored();
            next.calendarAlarms.leadMinutes = options[static_cast<std::size_t>(index)];
            m_settings.update(next);
        });
        lead.rows->addWidget(FormPage::row(QStringLiteral("Sonar"), m_leadTime, m_page));

        const FormPage::Section startRing = m_page->addSection({}, toQString(cs::kStartRingFooter));
        m_startRing = new ToggleSwitch(QStringLiteral("Sonar a la hora aunque ya esté confirmado"));
        // "clicked" for the same reason: setChecked in showSettings emits toggled but not clicked,
        // so displaying a value does not write it back.
        connect(m_startRing, &QAbstractButton::clicked, this, [this](bool checked) {
            core::AppSettings next = m_settings.stored();
            next.calendarAlarms.ringsAcknowledgedAtStart = checked;
            m_settings.update(next);
        });
        startRing.rows->addWidget(
            FormPage::row(QStringLiteral("Sonar a la hora aunque ya esté confirmado"), m_startRing, m_page));

        const QList<platform::EventCalendar>& calendars = m_calendars.calendars();
        if (calendars.isEmpty()) {
            const FormPage::Section none = m_page->addSection({});
            none.rows->addWidget(FormPage::note(toQString(cs::kNoCalendars), m_page));
        }
        // Grouping works by position: sources[i] is the account title of calendars[i], and a group
        // lists such indexes. A group holding 0 and 2 shows the first and the third calendar.
        // Skipping a calendar in this loop would shift all later indexes.
        std::vector<std::string> sources;
        sources.reserve(static_cast<std::size_t>(calendars.size()));
        for (const platform::EventCalendar& calendar : calendars) {
            sources.push_back(calendar.sourceTitle.toStdString());
        }
        for (const cs::CalendarGroup& group : cs::calendarGroups(sources)) {
            const FormPage::Section section = m_page->addSection(QString::fromStdString(group.source));
            for (const std::size_t index : group.calendars) {
                const platform::EventCalendar& calendar = calendars[static_cast<qsizetype>(index)];
                auto* row = new QPushButton(m_page);
                row->setFlat(true);
                row->setCursor(Qt::PointingHandCursor);
                // The button has no text of its own, and its size hint does not take the layout
                // inside it into account, so the height is given here.
                row->setMinimumHeight(36);
                // calendarRow finds the row by this object name, so it has to remain the bare
                // identifier.
                row->setObjectName(calendar.calendarIdentifier);
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(4, 2, 4, 2);
                rowLayout->addWidget(FormPage::colorDot(calendar.color, 12, row));
                auto* title = new QLabel(calendar.title, row);
                rowLayout->addWidget(title, 1);
                auto* mark = new QLabel(row);
                mark->setPixmap(
                    listSymbolIcon(QStringLiteral("checkmark"), ListStyle::reminderTint()).pixmap(16, 16));
                rowLayout->addWidget(mark);
                // Lets clicks on the labels reach the button beneath, so the whole row reacts. The
                // loop must come after the labels are created, since it covers just those already
                // in the row.
                for (QWidget* child : row->findChildren<QLabel*>()) {
                    child->setAttribute(Qt::WA_TransparentForMouseEvents);
                }
                // A copy for the lambda, which lives as long as the row, whereas "calendar" refers
                // into a list that may be replaced before the click.
                const QString identifier = calendar.calendarIdentifier;
                connect(row, &QPushButton::clicked, this, [this, identifier] { toggleCalendar(identifier); });
                section.rows->addWidget(row);
                // The mark has no state yet; showSettings shows or hides it from the stored
                // identifiers.
                m_calendarRows.push_back({row, mark, calendar.title, calendar.calendarIdentifier});
            }
        }
    }
    m_page->finish();
}

// Shows the stored calendar-alarm settings in the controls there are.
void CalendarSettingsView::showSettings() {
    namespace cs = core::calendarsettings;
    const core::CalendarAlarmSettings& stored = m_settings.stored().calendarAlarms;
    if (m_leadTime != nullptr) {
        // A stored lead that is no option shows no choice, and is never written back by the picker.
        const std::vector<std::int64_t> options = cs::leadTimeOptions();
        const auto found = std::find(options.begin(), options.end(), stored.leadMinutes);
        // If the options were 0, 5 and 10, a stored 5 would select index 1, and a stored 7 would
        // give -1, which leaves the box without a current item.
        m_leadTime->setCurrentIndex(found == options.end() ? -1 : static_cast<int>(found - options.begin()));
    }
    if (m_startRing != nullptr) {
        m_startRing->setChecked(stored.ringsAcknowledgedAtStart);
    }
    for (const CalendarRow& row : m_calendarRows) {
        const bool selected = std::find(stored.calendarIDs.begin(), stored.calendarIDs.end(),
                                        row.identifier.toStdString()) != stored.calendarIDs.end();
        row.mark->setVisible(selected);
        // The mark is only a picture and the button has no text, so the accessible name has to
        // carry both the title and the selection.
        row.button->setAccessibleName(selected ? row.title + QStringLiteral(", seleccionado") : row.title);
    }
}

// Works from the stored list, not from the mark on screen, and leaves the row alone. The mark
// follows when the store signals the change and showSettings runs.
void CalendarSettingsView::toggleCalendar(const QString& identifier) {
    core::AppSettings next = m_settings.stored();
    next.calendarAlarms.calendarIDs =
        core::calendarsettings::togglingCalendar(next.calendarAlarms.calendarIDs, identifier.toStdString());
    m_settings.update(next);
}

// Searches only the current page, so a row of a replaced page that still awaits deletion is not
// found. Gives null for an unknown identifier or when the calendars are not listed.
QAbstractButton* CalendarSettingsView::calendarRow(const QString& identifier) const {
    return m_page != nullptr ? m_page->findChild<QPushButton*>(identifier) : nullptr;
}

QStringList CalendarSettingsView::shownTexts() const {
    QStringList texts;
    if (m_page == nullptr) {
        return texts;
    }
    for (const QWidget* widget : m_page->findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label != nullptr && !label->text().isEmpty()) {
            // The accessible name comes first so that the state label is listed without its
            // markup. Calendar rows are listed by their title labels, because the row buttons have
            // no text; marks are skipped for the same reason, so the list does not tell which
            // calendars are selected.
            texts.append(label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget);
                   button != nullptr && !button->text().isEmpty()) {
            texts.append(button->text());
        }
    }
    return texts;
}

} // namespace brisvel::ui
