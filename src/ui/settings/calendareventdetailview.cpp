/*
 * Shows one calendar event in a dialog whose sections are built once, in the constructor. After
 * that, only "Enterado" and its footer follow the clock: a timer that re-arms itself for each new
 * minute has them read the time again. A click on "Enterado" starts a coroutine that waits for the
 * confirmation and then closes the dialog, with m_acknowledging holding the button disabled in the
 * meantime. Notes become escaped rich text with anchors, and a click on an anchor comes back
 * through openLink, which checks the scheme before it passes the address on.
 */
#include "ui/settings/calendareventdetailview.h"

#include "core/foundation/dateformat.h"
#include "core/foundation/hostenvironment.h"
#include "core/list/datelabels.h"
#include "core/list/eventrowpresentation.h"
#include "core/settings/eventdetail.h"
#include "core/settings/linkdetector.h"
#include "platform/calendar/eventstore.h"
#include "platform/foundation/utf8text.h"
#include "ui/foundation/calendareventactions.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"
#include "ui/settings/formpage.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace brisvel::ui {

namespace {

using platform::toQString;

// Plain text is forced because a QLabel guesses the format by default: a title such as "<b>x</b>"
// would be rendered in bold instead of being shown as it is written.
QLabel* selectable(const QString& value, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// An allow list, so an address with another scheme, such as "file", or with none at all is turned
// down. Each new kind of link has to be added here before openLink will open it.
bool isOpenableLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
                             scheme == QStringLiteral("mailto"));
}

// The title's font, also the relative date's: the headline a fifth larger.
QFont titleFont() {
    QFont font = ListStyle::fromApplication().headline;
    font.setPointSizeF(font.pointSizeF() * 1.2);
    return font;
}

} // namespace

// Walks the notes from left to right: the text before a link is escaped, the link becomes an
// anchor, and "at" moves to the link's end. In a note of 15 bytes with a link at 4 to 10, the
// pieces are 0 to 4, the anchor, and 10 to 15. This needs the links in ascending order and without
// overlaps.
QString CalendarEventDetailView::linkifiedText(const QString& notes) {
    const QByteArray bytes = notes.toUtf8();
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const QString blue = QColor(Qt::blue).name();
    QString html;
    std::size_t at = 0;
    // Slices are cut from the UTF-8 bytes, not from the QString, because the link positions are
    // byte offsets into the view. In "Año x" the x is at byte 5 but at character 4, so mixing the
    // two would shift every link after an accented letter.
    const auto plain = [&](std::size_t from, std::size_t to) {
        return QString::fromUtf8(bytes.constData() + from, static_cast<qsizetype>(to - from)).toHtmlEscaped();
    };
    for (const core::TextLink& link : core::findLinks(view)) {
        html += plain(at, link.begin);
        const QUrl url(QString::fromStdString(link.url), QUrl::TolerantMode);
        // All three values go into one arg call, which replaces the placeholders in a single pass.
        // With chained calls, a "%2F" inside the encoded address would be taken for the
        // placeholder %2. The target comes from link.url, while the visible words are the note's
        // own, so the two may differ.
        html +=
            QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
                .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), blue, plain(link.begin, link.end));
        at = link.end;
    }
    html += plain(at, view.size());
    // Rich text treats a line feed as a mere space, hence the tags. They go in after the escaping,
    // which would otherwise turn them into visible text.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// The event is the dialog's own, but the dependencies hold references to the actions and the time
// context, so both must outlive the dialog.
CalendarEventDetailView::CalendarEventDetailView(core::SyncedCalendarEvent event, Dependencies dependencies,
                                                 QWidget* parent)
    : QDialog(parent), m_event(std::move(event)), m_dependencies(std::move(dependencies)) {
    if (!m_dependencies.openUrl) {
        m_dependencies.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    setWindowTitle(QStringLiteral("Evento"));
    sheetgeometry::fitSize(this, QSize(460, 640));
    // One reading of the clock for every text of the screen.
    const core::Calendar calendar = m_dependencies.time.calendar();
    const core::Date now = m_dependencies.time.now();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* close = new QPushButton(QStringLiteral("Cerrar"));
    editingstyle::linkButton(close, ListStyle::reminderTint());
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(FormPage::headerBar(close, QStringLiteral("Evento"), nullptr, this));
    auto* page = new FormPage(this);
    layout->addWidget(page, 1);

    // Sections in the order they are shown, which is also the tab order.
    addTitleSection(page);
    addDateSection(page, now, calendar);
    addAcknowledgeSection(page);
    addLocationSection(page);
    addNotesSection(page);
    addAlarmsSection(page);
    addOpenCalendarSection(page);
    page->finish();

    // Must come after addAcknowledgeSection, since refreshNow writes through m_acknowledge and
    // m_footer without a null check.
    refreshNow();
    // At the start of every minute of the clock, so that "Enterado" and its footer change at the event's
    // start by themselves.
    m_minuteTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which is 3 seconds on a full
    // minute. A tick that came early would read the old minute and leave the button as it was
    // until the next one.
    m_minuteTimer.setTimerType(Qt::PreciseTimer);
    // Each wait is worked out anew from the clock instead of repeating a fixed 60 seconds, so
    // delays do not add up and a changed system time is picked up at the next tick.
    connect(&m_minuteTimer, &QTimer::timeout, this, [this] {
        refreshNow();
        armMinuteTimer();
    });
    armMinuteTimer();
}

void CalendarEventDetailView::addTitleSection(FormPage* page) {
    const FormPage::Section titleSection = page->addSection({});
    QLabel* title = selectable(QString::fromStdString(core::eventDisplayTitle(m_event.event)), page);
    title->setFont(titleFont());
    titleSection.rows->addWidget(title);
}

// "Fecha": when it starts, when it ends and for how long, and its calendar.
void CalendarEventDetailView::addDateSection(FormPage* page, const core::Date& now,
                                             const core::Calendar& calendar) {
    const core::CalendarEventSnapshot& snapshot = m_event.event;
    const FormPage::Section date = page->addSection(QStringLiteral("Fecha"));
    auto* relative =
        new QLabel(QString::fromStdString(core::relativeDateText(snapshot.startDate, now, calendar)), page);
    relative->setFont(titleFont());
    date.rows->addWidget(relative);
    QLabel* full = FormPage::note(QString::fromStdString(core::fullDateTimeText(snapshot.startDate)), page);
    date.rows->addWidget(full);
    // The duration row depends on the end text: an event for which endText gives nothing shows
    // neither row. If only the duration is absent, its row stays with an empty value.
    if (const auto end = core::eventdetail::endText(snapshot, now, calendar)) {
        date.rows->addWidget(FormPage::separator(page));
        date.rows->addWidget(
            FormPage::row(QStringLiteral("Termina"), new QLabel(QString::fromStdString(*end)), page));
        date.rows->addWidget(
            FormPage::row(QStringLiteral("Duración"),
                          new QLabel(QString::fromStdString(
                              core::eventdetail::durationText(snapshot).value_or(std::string()))),
                          page));
    }
    // When the event's calendar is not found, the row is left out together with its separator.
    if (const auto found = m_dependencies.actions.calendar(snapshot.calendarID)) {
        auto* value = new QWidget;
        auto* valueLayout = new QHBoxLayout(value);
        valueLayout->setContentsMargins(0, 0, 0, 0);
        valueLayout->setSpacing(6);
        valueLayout->addWidget(FormPage::colorDot(found->color, 10, value));
        valueLayout->addWidget(new QLabel(found->title, value));
        value->setAccessibleName(found->title);
        date.rows->addWidget(FormPage::separator(page));
        date.rows->addWidget(FormPage::row(QStringLiteral("Calendario"), value, page));
    }
}

// "Enterado" and its footer, both following the clock (set by refreshNow).
void CalendarEventDetailView::addAcknowledgeSection(FormPage* page) {
    // The footer has no text yet because the text depends on the clock. Its label is kept in
    // m_footer, and refreshNow fills it in.
    const FormPage::Section confirm = page->addSection({}, {}, true);
    m_acknowledge = new QPushButton(QStringLiteral("Enterado"), page);
    editingstyle::linkButton(m_acknowledge, ListStyle::eventTint(), true);
    // While it waits for the event's start it reads as unavailable.
    QPalette waiting = m_acknowledge->palette();
    // Starts from the palette the button has after linkButton and changes only the Disabled group,
    // so the colour of the enabled button is untouched.
    waiting.setColor(QPalette::Disabled, QPalette::ButtonText, ListStyle::fromApplication().secondary);
    m_acknowledge->setPalette(waiting);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without its handle. It gets a QPointer instead of "this" because the dialog may be deleted
    // before it ends.
    connect(m_acknowledge, &QPushButton::clicked, this,
            [this] { acknowledgeAndClose(QPointer<CalendarEventDetailView>(this)); });
    confirm.rows->addWidget(m_acknowledge, 0, Qt::AlignLeft);
    m_footer = confirm.footer;
}

void CalendarEventDetailView::addLocationSection(FormPage* page) {
    if (m_event.event.location) {
        const FormPage::Section location = page->addSection(QStringLiteral("Ubicación"));
        location.rows->addWidget(selectable(QString::fromStdString(*m_event.event.location), page));
    }
}

void CalendarEventDetailView::addNotesSection(FormPage* page) {
    // Without notes there is no section and m_notes stays null, which notesLabel then returns.
    if (m_event.event.notes) {
        const FormPage::Section notes = page->addSection(QStringLiteral("Notas"));
        m_notes = new QLabel(page);
        m_notes->setWordWrap(true);
        m_notes->setTextFormat(Qt::RichText);
        m_notes->setText(linkifiedText(QString::fromStdString(*m_event.event.notes)));
        // Links open only through openLink, never by the label itself.
        m_notes->setOpenExternalLinks(false);
        // This call replaces the whole set of flags, so the link flags have to be named again
        // beside the selection flags. Without them linkActivated would not be emitted.
        m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                         Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(m_notes, &QLabel::linkActivated, this, &CalendarEventDetailView::openLink);
        notes.rows->addWidget(m_notes);
    }
}

// "Alarmas": one row per alarm, its fire time and its state.
void CalendarEventDetailView::addAlarmsSection(FormPage* page) {
    // An event without alarms still gets this section with its header and footer; the loop then
    // adds no rows.
    const FormPage::Section alarms =
        page->addSection(QStringLiteral("Alarmas"), toQString(core::eventdetail::kAlarmsFooter));
    for (const core::CalendarEventAlarm& alarm : m_event.alarms) {
        auto* label = new QWidget;
        auto* labelLayout = new QHBoxLayout(label);
        labelLayout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(label);
        icon->setPixmap(
            listSymbolIcon(QStringLiteral("alarm"), ListStyle::fromApplication().primary).pixmap(16, 16));
        labelLayout->addWidget(icon);
        labelLayout->addWidget(
            new QLabel(QString::fromStdString(core::eventdetail::fireTimeText(alarm)), label));
        labelLayout->addStretch(1);
        auto* row = new QWidget(page);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        rowLayout->addWidget(label, 1);
        auto* state = new QLabel(QString::fromStdString(core::eventdetail::alarmStateText(alarm)), row);
        editingstyle::secondaryLabel(state);
        rowLayout->addWidget(state);
        alarms.rows->addWidget(row);
    }
}

void CalendarEventDetailView::addOpenCalendarSection(FormPage* page) {
    // Asked once, while the dialog is being built. If the answer is no, m_openCalendar stays null,
    // and a later change does not make the button appear.
    if (m_dependencies.actions.canOpenCalendarApp()) {
        const FormPage::Section open = page->addSection({});
        m_openCalendar = new QPushButton(QStringLiteral("Abrir en tu aplicación de calendario"), page);
        m_openCalendar->setIcon(listSymbolIcon(QStringLiteral("calendar"), ListStyle::reminderTint()));
        editingstyle::linkButton(m_openCalendar, ListStyle::reminderTint());
        connect(m_openCalendar, &QPushButton::clicked, this,
                [this] { m_dependencies.actions.openCalendarApp(); });
        open.rows->addWidget(m_openCalendar, 0, Qt::AlignLeft);
    }
}

// The next tick falls on the start of the next minute of the clock.
void CalendarEventDetailView::armMinuteTimer() {
    // fmod keeps the sign of its first operand, so times before the reference need the correction
    // below. At 130.25 the minute is 10.25 seconds old and the wait is 49750 ms; at -10 the
    // remainder -10 becomes 50 and the wait is 10000 ms. Exactly on a minute the wait is a full
    // 60000 ms. The reference itself must fall on a whole minute.
    const double intoMinute = std::fmod(m_dependencies.time.now().secondsSinceReference, 60.0);
    const double untilNext = 60.0 - (intoMinute < 0 ? intoMinute + 60.0 : intoMinute);
    // Rounded up, because a wait cut to whole milliseconds could end just before the minute and
    // read the old time.
    m_minuteTimer.start(static_cast<int>(std::ceil(untilNext * 1000.0)));
}

void CalendarEventDetailView::refreshNow() {
    const core::Date now = m_dependencies.time.now();
    // Without the m_acknowledging test, a minute tick during a running confirmation would enable
    // the button again.
    m_acknowledge->setEnabled(!m_acknowledging && core::eventdetail::canAcknowledge(m_event, now));
    m_footer->setText(QString::fromStdString(core::eventdetail::confirmationFooter(m_event, now)));
}

// The strict parse fits what linkifiedText writes, which is an already encoded address. A link
// that does not parse or has a scheme not on the list is ignored without a message.
void CalendarEventDetailView::openLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (isOpenableLink(url) && m_dependencies.openUrl) {
        m_dependencies.openUrl(url);
    }
}

// Static, so that nothing after the wait can use "this" by accident. The flag is tested and set
// before the first suspension, so a second call while one is running returns at once.
QCoro::Task<> CalendarEventDetailView::acknowledgeAndClose(QPointer<CalendarEventDetailView> view) {
    if (!view || view->m_acknowledging) {
        co_return;
    }
    view->m_acknowledging = true;
    view->m_acknowledge->setEnabled(false);
    // Copied into the coroutine before the wait, because m_event goes away with the dialog.
    const core::CalendarEventSnapshot event = view->m_event.event;
    // The actions outlive the sheet, which may close while the confirmation runs.
    CalendarEventActions& actions = view->m_dependencies.actions;
    co_await actions.acknowledge(event);
    // The QPointer is tested again because it turns null if the dialog was deleted during the
    // wait; the confirmation has then run all the same.
    if (view) {
        view->accept();
    }
}

QStringList CalendarEventDetailView::shownTexts() const {
    QStringList texts;
    for (const QWidget* widget : findChildren<QWidget*>()) {
        // isHidden and not isVisible: the children of a dialog that has not been opened are not
        // visible, yet they do not count as hidden, so the texts can be read before the dialog is
        // shown.
        if (widget->isHidden()) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label != nullptr && !label->text().isEmpty()) {
            // A rich-text label is listed by its accessible name so that no markup gets into the
            // list. A label without such a name adds an empty string, which removeAll takes out
            // below.
            texts.append(label->textFormat() == Qt::RichText ? label->accessibleName() : label->text());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget);
                   button != nullptr && !button->text().isEmpty()) {
            texts.append(button->text());
        }
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace brisvel::ui
