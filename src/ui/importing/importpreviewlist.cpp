/*
 * Shows an import preview as a scrolling column of cards: facts about the file, two options, the
 * issues and the planned reminders. relayout() turns the preview and the current plan into m_rows,
 * sorted by y in content coordinates; painting, tooltips and switch placement use the scroll
 * offset to convert to and from the viewport. The switches are child widgets, while the rows
 * themselves are painted. Texts of planned rows are written when first needed and cached in
 * m_labels until a new plan arrives. When planning takes long, m_showsPlanning fades the old
 * results and brings up a spinner.
 */
#include "ui/importing/importpreviewlist.h"

#include "platform/foundation/utf8text.h"
#include "services/importing/importplanner.h"
#include "ui/foundation/colorscheme.h"
#include "ui/foundation/toggleswitch.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::ui {

namespace {

using Presentation = core::ImportPreviewPresentation;

constexpr int kMargin = 16; // between the window's edge and a card
constexpr int kMaxCardWidth = 680;
constexpr int kPadding = 16;    // inside a card, left and right
constexpr int kRowPadding = 10; // inside a row, top and bottom
constexpr int kLineGap = 2;
constexpr int kTopGap = 18;
constexpr int kSectionGap = 28;
constexpr int kHeaderHeight = 36;
constexpr int kBottomGap = 24;
constexpr int kRadius = 11;
constexpr int kSwitchGap = 12;
// A plan that is ready sooner than this shows neither fading nor spinner, so quick changes don't
// flicker.
constexpr int kPlanningDelayMs = 150;
constexpr int kSpinnerSpokes = 8;

using platform::toQString;

// Needs a base with a point size: a font set in pixels reports -1 there, which updateStyle
// replaces before it calls this.
QFont scaled(const QFont& base, double factor, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

int lineHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

// A check mark in a square of side `size` at `topLeft`.
void paintCheckmark(QPainter& painter, const QPointF& topLeft, double size, const QColor& color) {
    // The points are fractions of `size`, with y growing downwards: at size 10 the stroke runs
    // from (1.2, 5.5) down to (4, 8.2) and up to (9, 2.2).
    QPainterPath path;
    path.moveTo(topLeft + QPointF(0.12 * size, 0.55 * size));
    path.lineTo(topLeft + QPointF(0.40 * size, 0.82 * size));
    path.lineTo(topLeft + QPointF(0.90 * size, 0.22 * size));
    painter.save();
    painter.setPen(QPen(color, std::max(1.4, size / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// Two arrows chasing each other round a rounded rectangle: the repeat symbol.
void paintRepeat(QPainter& painter, const QPointF& topLeft, double size, const QColor& color) {
    const double w = std::max(1.2, size / 9.0);
    // Maps the unit square to the painter's coordinates, so the whole symbol scales with `size`.
    const auto p = [&](double x, double y) { return topLeft + QPointF(x * size, y * size); };
    QPainterPath path;
    // Upper arrow: up the left side, along the top to the right.
    path.moveTo(p(0.12, 0.62));
    path.lineTo(p(0.12, 0.42));
    path.quadTo(p(0.12, 0.26), p(0.28, 0.26));
    path.lineTo(p(0.84, 0.26));
    // Each arrowhead is a subpath of its own, with its tip just past the end of the shaft.
    path.moveTo(p(0.70, 0.12));
    path.lineTo(p(0.86, 0.26));
    path.lineTo(p(0.70, 0.40));
    // Lower arrow: down the right side, along the bottom to the left.
    path.moveTo(p(0.88, 0.38));
    path.lineTo(p(0.88, 0.58));
    path.quadTo(p(0.88, 0.74), p(0.72, 0.74));
    path.lineTo(p(0.16, 0.74));
    path.moveTo(p(0.30, 0.60));
    path.lineTo(p(0.14, 0.74));
    path.lineTo(p(0.30, 0.88));
    painter.save();
    painter.setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

ImportPreviewList::ImportPreviewList(const core::ImportPreview& preview,
                                     const services::ImportPlanner& planner, QWidget* parent)
    : QAbstractScrollArea(parent), m_preview(preview), m_planner(planner) {
    setObjectName(QStringLiteral("importPreviewList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(24);

    // As children of the viewport the switches are clipped to it; placeSwitches() has to move
    // them, since painting the rows elsewhere does not.
    m_skipDuplicates = new ToggleSwitch(toQString(Presentation::kSkipDuplicates), viewport());
    m_skipDuplicates->setObjectName(QStringLiteral("skipDuplicatesSwitch"));
    m_advancePastDue = new ToggleSwitch(toQString(Presentation::kAdvancePastDue), viewport());
    m_advancePastDue->setObjectName(QStringLiteral("advancePastDueSwitch"));
    m_skipDuplicates->setChecked(m_planner.skipDuplicates());
    m_advancePastDue->setChecked(m_planner.advancePastDue());

    m_planningDelay.setSingleShot(true);
    m_planningDelay.setInterval(kPlanningDelayMs);
    connect(&m_planningDelay, &QTimer::timeout, this, [this] {
        if (m_planner.isPlanning()) {
            m_showsPlanning = true;
            m_spinnerTimer.start();
            viewport()->update();
        }
    });
    m_spinnerTimer.setInterval(80);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % kSpinnerSpokes;
        viewport()->update();
    });
    // A row's labels follow the plan alone (not the width or the font): a new plan writes them again.
    connect(&m_planner, &services::ImportPlanner::planChanged, this, [this] {
        // The keys are indices into the plan's reminders, so a label kept over a new plan could
        // describe another reminder.
        m_labels.clear();
        relayout();
    });
    connect(&m_planner, &services::ImportPlanner::planningChanged, this, &ImportPreviewList::planningChanged);

    // The order matters: relayout() measures with the fonts updateStyle() sets, and
    // planningChanged() picks up a planning that was already running before the signals were
    // connected.
    updateStyle();
    relayout();
    planningChanged();
}

ImportPreviewList::~ImportPreviewList() = default;

void ImportPreviewList::updateStyle() {
    const ColorScheme scheme = ColorScheme::forPalette(QApplication::palette(this));
    m_style.background = scheme.background;
    m_style.card = scheme.card;
    m_style.separator = scheme.separator;
    m_style.primary = scheme.primary;
    m_style.secondary = scheme.secondary;
    m_style.red = scheme.red;
    m_style.orange = scheme.orange;
    QFont base = font();
    // Fonts sized in pixels have no point size to scale from, so a fixed one takes its place.
    if (base.pointSizeF() <= 0) {
        base.setPointSizeF(10.5);
    }
    m_style.body = scaled(base, 1.08);
    m_style.subheadline = scaled(base, 0.98);
    m_style.footnote = scaled(base, 0.92);
    m_style.caption = scaled(base, 0.88);
    // paintEvent() fills the background itself.
    viewport()->setAutoFillBackground(false);
}

// A viewport 1000 wide gives min(968, 680) = 680 and a left edge at 160; one 400 wide gives 368
// and a left edge at 16. Below 152 the card stays 120 wide and no longer keeps its right margin.
int ImportPreviewList::cardWidth() const {
    return std::max(120, std::min(viewport()->width() - 2 * kMargin, kMaxCardWidth));
}

int ImportPreviewList::cardLeft() const {
    return std::max(kMargin, (viewport()->width() - cardWidth()) / 2);
}

// Index 0 is the duplicates option and 1 the past-due one, the same mapping placeSwitches() uses;
// the two must agree, or a label would stand beside the wrong switch.
QString ImportPreviewList::optionText(std::size_t index) const {
    return toQString(index == 0 ? Presentation::kSkipDuplicates : Presentation::kAdvancePastDue);
}

QString ImportPreviewList::headerText(std::size_t index) const {
    if (index == 0) {
        return toQString(Presentation::kIssuesHeader);
    }
    const auto& plan = m_planner.plan();
    return plan ? toQString(Presentation::plannedHeader(*plan)) : QStringLiteral("Se importarán");
}

// Lays the rows out from their kinds: a pass over the planned reminders that reads nothing but whether
// each repeats.
void ImportPreviewList::relayout() {
    m_rows.clear();
    const auto& plan = m_planner.plan();
    if (plan) {
        m_info = Presentation::infoRows(m_preview, *plan);
    } else {
        // Until the first plan: what the file alone tells.
        m_info = {{"Archivo", m_preview.fileName},
                  {"Filas leídas", std::to_string(m_preview.result.entries.size())}};
    }
    const int body = lineHeight(m_style.body);
    const int sub = lineHeight(m_style.subheadline);
    const int caption = lineHeight(m_style.caption);
    const int width = cardWidth();
    const int textWidth = width - 2 * kPadding;

    int y = kTopGap;
    // Adds rows without gaps between them and marks the first and last, which paintCard() needs
    // for the corners and separators. A single row is both first and last; a count of zero adds
    // nothing and leaves y where it was.
    const auto addCard = [&](RowKind kind, std::size_t count, const auto& heightOf) {
        for (std::size_t i = 0; i < count; ++i) {
            const int height = heightOf(i);
            m_rows.push_back(Row{kind, i, y, height, i == 0, i + 1 == count});
            y += height;
        }
    };
    // A row outside a card: it carries neither mark and is painted without a background of its
    // own.
    const auto addLine = [&](RowKind kind, std::size_t index, int height) {
        m_rows.push_back(Row{kind, index, y, height, false, false});
        y += height;
    };

    // At least 44 high, more when the font needs it: a line of 18 gives max(44, 40) = 44, a line
    // of 26 gives 48.
    const int infoHeight = std::max(44, body + 2 * 11);
    addCard(RowKind::info, m_info.size(), [&](std::size_t) { return infoHeight; });

    y += kSectionGap;
    const int switchWidth = m_skipDuplicates->sizeHint().width();
    const QFontMetrics bodyMetrics(m_style.body);
    addCard(RowKind::option, 2, [&](std::size_t i) {
        // The wrapping width must equal the one paintRow() draws the label in: the card less its
        // padding, the switch and the gap before it. The height of 10000 only leaves the text room
        // to wrap freely.
        const QRect bounds = bodyMetrics.boundingRect(
            QRect(0, 0, textWidth - switchWidth - kSwitchGap, 10000), Qt::TextWordWrap, optionText(i));
        return std::max(48, bounds.height() + 2 * 11);
    });
    const QRect footer = QFontMetrics(m_style.footnote)
                             .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap,
                                           toQString(Presentation::kOptionsFooter));
    // The extra 14 is split by paintRow(), which starts the text 7 below the top of the row and so
    // leaves 7 under it.
    addLine(RowKind::footer, 0, footer.height() + 14);

    if (!m_preview.result.issues.empty()) {
        y += kSectionGap - 14;
        addLine(RowKind::header, 0, kHeaderHeight);
        // Has to match the lines paintIssueRow() stacks: with a body line of 18 and a caption line
        // of 15, 20 + 18 + 2 + 15 = 55.
        const int issueHeight = 2 * kRowPadding + body + kLineGap + caption;
        addCard(RowKind::issue, m_preview.result.issues.size(), [&](std::size_t) { return issueHeight; });
    }

    y += kSectionGap - 14;
    addLine(RowKind::header, 1, kHeaderHeight);
    if (plan) {
        // Has to match paintPlannedRow(): lines of 18, 16 and 15 give 20 + 18 + 2 + 16 = 56, and
        // 56 + 2 + 15 = 73 with the repeat line. That line is reserved here by repeatRule but
        // painted by repeatSummary, so the labels must have a summary just when the reminder has a
        // rule.
        const int plannedHeight = 2 * kRowPadding + body + kLineGap + sub;
        const int repeatingHeight = plannedHeight + kLineGap + caption;
        const auto& reminders = plan->reminders;
        m_rows.reserve(m_rows.size() + reminders.size());
        addCard(RowKind::planned, reminders.size(),
                [&](std::size_t i) { return reminders[i].repeatRule ? repeatingHeight : plannedHeight; });
    } else {
        addCard(RowKind::planning, 1, [&](std::size_t) { return infoHeight; });
    }
    y += kBottomGap;

    m_contentHeight = y;
    // Set before the scroll bar is updated: a bar that appears or goes changes the viewport's
    // width and can bring a resizeEvent() at once, which compares against this value to decide
    // whether to lay out again.
    m_laidOutWidth = viewport()->width();
    // The range comes before the switches, because a shorter content can pull the scroll value
    // back and placeSwitches() reads that value. m_rows must be complete by now, as a changed
    // value also runs scrollContentsBy().
    updateScrollBar();
    placeSwitches();
    viewport()->update();
}

void ImportPreviewList::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    // Content 1500 high in a viewport of 600 scrolls from 0 to 900; content that fits gives 0 to
    // 0.
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    bar->setPageStep(viewport()->height());
}

void ImportPreviewList::placeSwitches() {
    const int offset = verticalScrollBar()->value();
    for (const Row& row : m_rows) {
        if (row.kind != RowKind::option) {
            continue;
        }
        ToggleSwitch* toggle = row.index == 0 ? m_skipDuplicates : m_advancePastDue;
        const QSize size = toggle->sizeHint();
        // Row positions are in content coordinates, so the scroll offset comes off; the switch is
        // centred in the row's height, its right edge 2 pixels into the card's padding.
        toggle->setGeometry(cardLeft() + cardWidth() - kPadding - size.width() + 2,
                            row.y - offset + (row.height - size.height()) / 2, size.width(), size.height());
    }
}

void ImportPreviewList::planningChanged() {
    if (m_planner.isPlanning()) {
        // A further signal while the delay runs or the spinner shows must not start the delay
        // again; otherwise a user changing options quickly would keep pushing the spinner back.
        if (!m_planningDelay.isActive() && !m_showsPlanning) {
            m_planningDelay.start();
        }
    } else {
        // The delay is stopped as well as the spinner, so a plan finished within it never raises
        // m_showsPlanning.
        m_planningDelay.stop();
        m_spinnerTimer.stop();
        m_showsPlanning = false;
    }
    // The planner holds the truth about the options; the switches are brought into line with it
    // each time its state changes.
    m_skipDuplicates->setChecked(m_planner.skipDuplicates());
    m_advancePastDue->setChecked(m_planner.advancePastDue());
    viewport()->update();
}

void ImportPreviewList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->width() != m_laidOutWidth) {
        relayout(); // the option labels and the note wrap to the width
    } else {
        // With the width unchanged the row heights still hold; only the scroll range depends on
        // the viewport's height.
        updateScrollBar();
        placeSwitches();
    }
}

void ImportPreviewList::scrollContentsBy(int, int) {
    // The switches are real widgets and would stay where they are while the painted rows move
    // under them.
    placeSwitches();
    viewport()->update();
}

void ImportPreviewList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        // Fonts change the row heights, so the layout has to follow the style, and in this order.
        updateStyle();
        relayout();
    }
}

// Returns the labels of one planned reminder, writing them on first use, so that a long plan costs
// only the rows looked at. The reference holds until m_labels is next cleared, which another call
// can do; callers finish with it before asking for another row.
const Presentation::PlannedRow& ImportPreviewList::plannedRow(std::size_t index) const {
    if (auto found = m_labels.find(index); found != m_labels.end()) {
        return found->second;
    }
    // Labels of rows scrolled far away are written again when they come back.
    if (m_labels.size() > 4096) {
        m_labels.clear();
    }
    ++m_labelsWritten;
    // Dereferenced without a test: callers come here for rows of kind planned, and relayout()
    // makes those only when there is a plan.
    const auto& plan = *m_planner.plan();
    return m_labels
        .emplace(index, Presentation::plannedRow(plan.reminders[index], m_planner.planTime(),
                                                 *m_planner.planCalendar()))
        .first->second;
}

QColor ImportPreviewList::toneColor(Presentation::Tone tone) const {
    switch (tone) {
    case Presentation::Tone::primary:
        return m_style.primary;
    case Presentation::Tone::secondary:
        return m_style.secondary;
    case Presentation::Tone::red:
        return m_style.red;
    case Presentation::Tone::orange:
        return m_style.orange;
    }
    return m_style.secondary;
}

// While a newer plan is on its way, what follows from the plan is shown faded.
bool ImportPreviewList::fadesRow(const Row& row) const {
    if (!m_showsPlanning) {
        return false;
    }
    switch (row.kind) {
    case RowKind::info:
        // Before the first plan m_info has only rows 0 and 1, taken from the file alone; rows from
        // index 2 on appear only with a plan.
        return row.index >= 2;
    case RowKind::header:
        return row.index == 1;
    case RowKind::planned:
        return true;
    default:
        return false;
    }
}

// Describes a row as data: its whole texts, before any eliding, with the colour of each at the
// same position in `colors`. The rectangle is in content coordinates, without the scroll offset
// that paintEvent() takes off. An index past the end throws, through at().
ImportPreviewList::DrawnRow ImportPreviewList::drawnRow(std::size_t index) const {
    const Row& row = m_rows.at(index);
    DrawnRow drawn;
    drawn.kind = row.kind;
    drawn.rect = QRect(cardLeft(), row.y, cardWidth(), row.height);
    switch (row.kind) {
    case RowKind::header:
        drawn.texts = {headerText(row.index)};
        drawn.colors = {m_style.secondary};
        break;
    case RowKind::info:
        drawn.texts = {toQString(m_info[row.index].label), toQString(m_info[row.index].value)};
        drawn.colors = {m_style.primary, m_style.secondary};
        break;
    case RowKind::option:
        drawn.texts = {optionText(row.index)};
        drawn.colors = {m_style.primary};
        break;
    case RowKind::footer:
        drawn.texts = {toQString(Presentation::kOptionsFooter)};
        drawn.colors = {m_style.secondary};
        break;
    case RowKind::issue: {
        const auto issue = Presentation::issueRow(m_preview.result.issues[row.index]);
        drawn.texts = {toQString(issue.title), toQString(issue.detail)};
        drawn.colors = {m_style.primary, toneColor(issue.detailTone)};
        break;
    }
    case RowKind::planned: {
        const auto& planned = plannedRow(row.index);
        drawn.texts = {toQString(planned.title), toQString(planned.dateText)};
        drawn.colors = {m_style.primary, toneColor(planned.dateTone)};
        if (planned.repeatSummary) {
            drawn.texts.append(toQString(*planned.repeatSummary));
            drawn.colors.append(m_style.secondary);
        }
        break;
    }
    case RowKind::planning:
        break;
    }
    return drawn;
}

void ImportPreviewList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_style.background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int offset = verticalScrollBar()->value();
    // The area to paint is moved into content coordinates, where m_rows is sorted by y; a binary
    // search then finds the first row. A row from 100 to 143 has its end at 144, so for top 144
    // the search passes it and lands on the next.
    const int top = event->rect().top() + offset;
    const int bottom = event->rect().bottom() + offset;
    // The first row that reaches into the area to paint.
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), top,
                               [](int y, const Row& row) { return y < row.y + row.height; });
    // Stops at the first row below the area, so the labels of rows out of sight are not written.
    for (; it != m_rows.end() && it->y <= bottom; ++it) {
        const QRect rect(cardLeft(), it->y - offset, cardWidth(), it->height);
        // paintCard() and paintHeaderRow() leave a changed opacity behind for the row's contents;
        // restoring here keeps it from reaching the next row.
        painter.save();
        paintRow(painter, *it, rect);
        painter.restore();
    }
}

void ImportPreviewList::paintCard(QPainter& painter, const Row& row, const QRect& rect) const {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style.card);
    // The stretched shape reaches kRadius into the neighbouring rows and the clip cuts that off: a
    // middle row 44 high is drawn 66 high, and only its straight sides remain.
    painter.setClipRect(rect);
    // Round only the card's outer corners: stretch the shape past the edges that continue.
    const QRect shape = rect.adjusted(0, row.firstInCard ? 0 : -kRadius, 0, row.lastInCard ? 0 : kRadius);
    painter.drawRoundedRect(shape, kRadius, kRadius);
    painter.restore();
    if (!row.lastInCard) {
        painter.save();
        painter.setPen(QPen(m_style.separator, 1));
        // QRect::bottom() is the last pixel row inside the rectangle; half a pixel further is its
        // middle, so an antialiased line of width 1 fills just that row instead of smearing over
        // two.
        const double y = rect.bottom() + 0.5;
        painter.drawLine(QPointF(rect.left() + kPadding, y), QPointF(rect.right() + 1, y));
        painter.restore();
    }
    // The card stays as it is; what it says is faded.
    if (fadesRow(row)) {
        painter.setOpacity(0.4);
    }
}

void ImportPreviewList::paintRow(QPainter& painter, const Row& row, const QRect& rect) const {
    const QRect inner = rect.adjusted(kPadding, 0, -kPadding, 0);
    switch (row.kind) {
    case RowKind::header:
        paintHeaderRow(painter, row, inner);
        break;
    case RowKind::info:
        paintCard(painter, row, rect);
        paintInfoRow(painter, row, inner);
        break;
    case RowKind::option: {
        paintCard(painter, row, rect);
        painter.setFont(m_style.body);
        painter.setPen(m_style.primary);
        const int switchWidth = m_skipDuplicates->sizeHint().width();
        // The same width relayout() measured the label with; a narrower one here could wrap to
        // more lines than the row has room for.
        painter.drawText(inner.adjusted(0, 0, -switchWidth - kSwitchGap, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, optionText(row.index));
        break;
    }
    case RowKind::footer:
        painter.setFont(m_style.footnote);
        painter.setPen(m_style.secondary);
        painter.drawText(inner.adjusted(0, 7, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         toQString(Presentation::kOptionsFooter));
        break;
    case RowKind::issue:
        paintCard(painter, row, rect);
        paintIssueRow(painter, row, rect, inner);
        break;
    case RowKind::planned:
        paintCard(painter, row, rect);
        paintPlannedRow(painter, row, rect, inner);
        break;
    case RowKind::planning:
        paintCard(painter, row, rect);
        // Until the delay has passed the card stays empty.
        if (m_showsPlanning) {
            paintSpinner(painter, QPointF(rect.center()) + QPointF(0.5, 0.5), 9);
        }
        break;
    }
}

void ImportPreviewList::paintHeaderRow(QPainter& painter, const Row& row, const QRect& inner) const {
    // A header has no card, so it sets its own fading.
    if (fadesRow(row)) {
        painter.setOpacity(0.4);
    }
    painter.setFont(m_style.footnote);
    painter.setPen(m_style.secondary);
    const QRect text = inner.adjusted(0, 0, 0, -7);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, headerText(row.index));
    // Only with an older plan still on show: before the first plan the planning row has the
    // spinner instead.
    if (row.index == 1 && (m_showsPlanning && m_planner.plan())) {
        const int width = QFontMetrics(m_style.footnote).horizontalAdvance(headerText(row.index));
        // The spinner must not be faded along with the header text.
        painter.setOpacity(1.0);
        paintSpinner(painter,
                     QPointF(text.left() + width + 14, text.bottom() - lineHeight(m_style.footnote) / 2.0),
                     6);
    }
}

void ImportPreviewList::paintInfoRow(QPainter& painter, const Row& row, const QRect& inner) const {
    painter.setFont(m_style.body);
    const QFontMetrics metrics(m_style.body);
    const QString label = toQString(m_info[row.index].label);
    painter.setPen(m_style.primary);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, label);
    // What the label leaves, less 16 between the two: in a card 680 wide, a label of 100 leaves
    // 648 - 100 - 16 = 532. Eliding in the middle keeps the end of a long file name, with its
    // extension.
    const int valueWidth = inner.width() - metrics.horizontalAdvance(label) - 16;
    painter.setPen(m_style.secondary);
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(toQString(m_info[row.index].value), Qt::ElideMiddle, valueWidth));
}

void ImportPreviewList::paintIssueRow(QPainter& painter, const Row& row, const QRect& rect,
                                      const QRect& inner) const {
    const auto issue = Presentation::issueRow(m_preview.result.issues[row.index]);
    const int body = lineHeight(m_style.body);
    QRect line(inner.left(), rect.top() + kRowPadding, inner.width(), body);
    painter.setFont(m_style.body);
    painter.setPen(m_style.primary);
    painter.drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_style.body).elidedText(toQString(issue.title), Qt::ElideRight, line.width()));
    // bottom() is the last pixel row of the line above, hence the + 1 before the gap.
    line = QRect(inner.left(), line.bottom() + 1 + kLineGap, inner.width(), lineHeight(m_style.caption));
    painter.setFont(m_style.caption);
    painter.setPen(toneColor(issue.detailTone));
    painter.drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_style.caption).elidedText(toQString(issue.detail), Qt::ElideRight, line.width()));
}

void ImportPreviewList::paintPlannedRow(QPainter& painter, const Row& row, const QRect& rect,
                                        const QRect& inner) const {
    const auto& planned = plannedRow(row.index);
    QRect line(inner.left(), rect.top() + kRowPadding, inner.width(), lineHeight(m_style.body));
    painter.setFont(m_style.body);
    painter.setPen(m_style.primary);
    painter.drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_style.body).elidedText(toQString(planned.title), Qt::ElideRight, line.width()));

    const int sub = lineHeight(m_style.subheadline);
    line = QRect(inner.left(), line.bottom() + 1 + kLineGap, inner.width(), sub);
    const QColor dateColor = toneColor(planned.dateTone);
    int textLeft = line.left();
    if (planned.completed) {
        const double size = sub * 0.72;
        paintCheckmark(painter, QPointF(line.left(), line.top() + (sub - size) / 2.0), size, dateColor);
        textLeft += static_cast<int>(size) + 5;
    }
    painter.setFont(m_style.subheadline);
    painter.setPen(dateColor);
    const QRect dateRect(textLeft, line.top(), line.right() - textLeft, sub);
    painter.drawText(dateRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(m_style.subheadline)
                         .elidedText(toQString(planned.dateText), Qt::ElideRight, dateRect.width()));

    if (planned.repeatSummary) {
        const int caption = lineHeight(m_style.caption);
        line = QRect(inner.left(), line.bottom() + 1 + kLineGap, inner.width(), caption);
        // A caption line of 15 gives a symbol of 12; the summary then starts 17 further right and
        // is 17 narrower, so it elides before the card's padding.
        const double size = caption * 0.8;
        paintRepeat(painter, QPointF(line.left(), line.top() + (caption - size) / 2.0), size,
                    m_style.secondary);
        const QRect summary(line.left() + static_cast<int>(size) + 5, line.top(),
                            line.width() - static_cast<int>(size) - 5, caption);
        painter.setFont(m_style.caption);
        painter.setPen(m_style.secondary);
        painter.drawText(summary, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(m_style.caption)
                             .elidedText(toQString(*planned.repeatSummary), Qt::ElideRight, summary.width()));
    }
}

void ImportPreviewList::paintSpinner(QPainter& painter, const QPointF& centre, double radius) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kSpinnerSpokes; ++i) {
        // Spoke 0 points straight up and the others follow clockwise: spoke 2 has angle π/2 and
        // direction (1, 0), to the right.
        const double angle = 2.0 * std::numbers::pi * i / kSpinnerSpokes;
        // How many steps ago the spinner was at this spoke. Adding kSpinnerSpokes keeps the value
        // from going negative, since % keeps the sign: at step 2, spoke 2 has age 0 and is opaque,
        // spoke 1 has age 1, and spoke 3 has (2 - 3 + 8) % 8 = 7 and the faintest alpha, 0.2.
        const int age = (m_spinnerStep - i + kSpinnerSpokes) % kSpinnerSpokes;
        QColor color = m_style.secondary;
        color.setAlphaF(static_cast<float>(1.0 - 0.8 * age / (kSpinnerSpokes - 1)));
        painter.setPen(QPen(color, std::max(1.5, radius / 4.0), Qt::SolidLine, Qt::RoundCap));
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * (radius * 0.45), centre + direction * radius);
    }
    painter.restore();
}

bool ImportPreviewList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The whole text of a row whose title or message is cut short.
        const auto* help = static_cast<QHelpEvent*>(event);
        const int y = help->pos().y() + verticalScrollBar()->value();
        const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), y, [](int value, const Row& row) {
            return value < row.y + row.height;
        });
        // Between cards the search returns the row after the gap; the test on its y rules that
        // out, so no tooltip appears there.
        if (it != m_rows.end() && it->y <= y &&
            (it->kind == RowKind::planned || it->kind == RowKind::issue)) {
            const DrawnRow drawn = drawnRow(static_cast<std::size_t>(it - m_rows.begin()));
            const int room = cardWidth() - 2 * kPadding;
            const bool planned = it->kind == RowKind::planned;
            // Compares the whole texts with the room they are painted in, less 20 for a symbol
            // before the date or the repeat summary. value() gives an empty string for a text that
            // isn't there, so an issue's third comparison is false.
            const bool cut =
                QFontMetrics(m_style.body).horizontalAdvance(drawn.texts.value(0)) > room ||
                QFontMetrics(planned ? m_style.subheadline : m_style.caption)
                        .horizontalAdvance(drawn.texts.value(1)) > room - (planned ? 20 : 0) ||
                QFontMetrics(m_style.caption).horizontalAdvance(drawn.texts.value(2)) > room - 20;
            if (cut) {
                // As escaped rich text: a title is the user's words, never markup.
                QStringList lines;
                for (const QString& text : drawn.texts) {
                    lines.append(text.toHtmlEscaped());
                }
                QToolTip::showText(help->globalPos(),
                                   QStringLiteral("<qt>%1</qt>").arg(lines.join(QStringLiteral("<br>"))),
                                   viewport());
                return true;
            }
        }
        // Ends a tooltip left over from another row. Returning true keeps the base class from
        // handling the event as well.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace brisvel::ui
