#include "ui/list/reminderrowdelegate.h"

#include "core/list/listentry.h"
#include "core/list/sectionkind.h"
#include "core/models/reminder.h"
#include "core/models/timeamount.h"
#include "ui/list/listsymbols.h"
#include "ui/list/reminderlistmodel.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace brisvel::ui {

using Kind = core::ListEntry::Kind;

struct ReminderRowDelegate::Text {
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
};

struct ReminderRowDelegate::Layout {
    int height = 0;
    QRectF card;
    bool roundTop = false;
    bool roundBottom = false;
    bool separatorBelow = false;
    bool swipeable = false;
    double separatorInset = 0;
    std::vector<Text> texts;
    struct Icon {
        QRectF rect;
        QString symbol;
        QColor color;
        bool wiggles = false;
    };
    std::vector<Icon> icons;
    std::vector<QRectF> dots; // a calendar's colour
    QColor dotColor;
    std::vector<double> innerSeparators; // y of lines across the card
    struct Hit {
        QRectF rect;
        RowHit hit;
    };
    std::vector<Hit> hits;
    std::vector<Text> outside; // texts below the card (a banner's footer)
};

namespace {

constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

// Colour emoji fonts draw a pictograph in a box of one em, which reads smaller than the letters beside
// it; runs of emoji are drawn this much larger.
constexpr double kEmojiScale = 1.25;

bool isEmojiPart(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           c == 0x200D || c == 0xFE0F || c == 0x20E3;
}

// The runs of emoji of a text, in the larger font; empty for a text without emoji (the common case).
QList<QTextLayout::FormatRange> emojiRuns(const QString& text, const QFont& font) {
    QList<QTextLayout::FormatRange> runs;
    const QList<uint> codes = text.toUcs4();
    int position = 0; // in UTF-16 units
    for (const uint code : codes) {
        const int length = QChar::requiresSurrogates(code) ? 2 : 1;
        if (isEmojiPart(static_cast<char32_t>(code))) {
            if (!runs.isEmpty() && runs.last().start + runs.last().length == position) {
                runs.last().length += length;
            } else {
                QTextLayout::FormatRange run;
                run.start = position;
                run.length = length;
                QFont larger = font;
                larger.setPointSizeF(font.pointSizeF() * kEmojiScale);
                run.format.setFont(larger);
                runs.append(run);
            }
        }
        position += length;
    }
    return runs;
}

// A text with emoji laid out in `width`, its runs of emoji enlarged.
void layOutWithEmoji(QTextLayout& layout, const QList<QTextLayout::FormatRange>& runs, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setFormats(runs);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

QSizeF measure(const QFont& font, const QString& text, double width) {
    if (const auto runs = emojiRuns(text, font); !runs.isEmpty()) {
        QTextLayout layout(text, font);
        layOutWithEmoji(layout, runs, width);
        const QRectF bounds = layout.boundingRect();
        return {std::min(width, layout.maximumWidth()), bounds.height()};
    }
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width && !text.contains(QLatin1Char('\n'))) {
        return {metrics.horizontalAdvance(text), metrics.height()};
    }
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).size();
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QPainterPath cardPath(const QRectF& card, bool roundTop, bool roundBottom, double radius) {
    QPainterPath path;
    const double rt = roundTop ? radius : 0;
    const double rb = roundBottom ? radius : 0;
    path.moveTo(card.left() + rt, card.top());
    path.lineTo(card.right() - rt, card.top());
    path.quadTo(card.right(), card.top(), card.right(), card.top() + rt);
    path.lineTo(card.right(), card.bottom() - rb);
    path.quadTo(card.right(), card.bottom(), card.right() - rb, card.bottom());
    path.lineTo(card.left() + rb, card.bottom());
    path.quadTo(card.left(), card.bottom(), card.left(), card.bottom() - rb);
    path.lineTo(card.left(), card.top() + rt);
    path.quadTo(card.left(), card.top(), card.left() + rt, card.top());
    path.closeSubpath();
    return path;
}

} // namespace

ReminderRowDelegate::ReminderRowDelegate(const ReminderListModel* model, QAbstractItemView* view)
    : QStyledItemDelegate(view), m_model(model), m_view(view), m_style(ListStyle::fromApplication()) {}

void ReminderRowDelegate::setStyle(const ListStyle& style) {
    m_style = style;
    m_heights.clear();
}

int ReminderRowDelegate::viewportWidth() const {
    return std::max(240, m_view->viewport()->width());
}

std::vector<core::RowActionButton> ReminderRowDelegate::swipeGroup(int row, double offset) const {
    if (offset == 0.0) {
        return {};
    }
    const core::SwipeEdge edge = offset < 0 ? core::SwipeEdge::trailing : core::SwipeEdge::leading;
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        // The role of "Completar" only decides the animation; it is computed when the row is completed.
        return core::reminderSwipeActions(*reminder, m_model->swipeDirection(), false).group(edge);
    }
    if (const core::SyncedCalendarEvent* event = m_model->eventAt(row)) {
        return core::eventSwipeActions(*event, m_model->now(), m_model->ringsAcknowledgedAtStart())
            .group(edge);
    }
    return {};
}

// Builds a row's layout top to bottom: texts and labels (a symbol before a text) in the card's column.
struct ReminderRowDelegate::Builder {
    const ListStyle& s;
    Layout& out;
    double top;
    double left;      // the card's left edge
    double cardWidth; // the card's width
    double x0;        // the text column's left edge
    double contentRight;

    // A wrapped text; returns its height.
    double text(double x, double y, double width, const QString& content, const QFont& font,
                const QColor& color) const {
        const QSizeF size = measure(font, content, width);
        out.texts.push_back({QRectF(x, y, width, size.height()), content, font, color});
        return size.height();
    }
    // A symbol and a wrapped text after it; returns the height.
    double label(double y, double width, const QString& symbol, const QString& content, const QFont& font,
                 const QColor& color) const {
        const QFontMetricsF metrics(font);
        const double iconSide = std::round(metrics.height() * 0.82);
        const double gap = 6;
        out.icons.push_back(
            {QRectF(x0, y + (metrics.height() - iconSide) / 2, iconSide, iconSide), symbol, color});
        return text(x0 + iconSide + gap, y, width - iconSide - gap, content, font, color);
    }
    void hit(const QRectF& rect, RowHit::Kind kind) const {
        RowHit found;
        found.kind = kind;
        out.hits.push_back({rect, found});
    }
    // Ends a row at `y`: the height is whole pixels, and the card reaches the row's bottom so that
    // stacked rows of one card leave no seam between them.
    void finish(double y, double cardTop) const {
        out.height = static_cast<int>(std::ceil(y - top));
        out.card = QRectF(left, cardTop, cardWidth, top + out.height - cardTop);
    }
};

ReminderRowDelegate::Layout ReminderRowDelegate::layout(const QRect& rowRect, int row) const {
    const ListStyle& s = m_style;
    Layout out;
    // The cards keep a readable width, centred, however wide the window is.
    const double cardWidth = std::min<double>(rowRect.width() - 2.0 * s.margin, kMaxCardWidth);
    const double left = rowRect.left() + std::max<double>(s.margin, (rowRect.width() - cardWidth) / 2.0);
    const Builder b{s,
                    out,
                    static_cast<double>(rowRect.top()),
                    left,
                    cardWidth,
                    left + s.padding,
                    left + cardWidth - s.padding};
    switch (m_model->entry(row).kind) {
    case Kind::sectionHeader:
        layoutHeader(b, row);
        break;
    case Kind::banner:
        layoutBanner(b, row);
        break;
    case Kind::completedToggle:
        layoutToggle(b, row);
        break;
    case Kind::item:
    case Kind::completedItem:
        if (m_model->eventAt(row) != nullptr) {
            layoutEvent(b, row);
        } else {
            layoutReminder(b, row);
        }
        break;
    }
    return out;
}

void ReminderRowDelegate::layoutHeader(const Builder& b, int row) const {
    const ListStyle& s = b.s;
    const auto header = core::sectionHeader(m_model->content().sections[m_model->entry(row).section].kind);
    QFont font = s.subheadline;
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    b.out.height = s.headerHeight;
    b.out.texts.push_back(
        {QRectF(b.x0, b.top + s.headerHeight - metrics.height() - 6, b.cardWidth, metrics.height()),
         QString::fromUtf8(header.text.data(), static_cast<int>(header.text.size())), font,
         header.isAlert ? s.red : s.secondary});
}

void ReminderRowDelegate::layoutBanner(const Builder& b, int row) const {
    const ListStyle& s = b.s;
    Layout& out = b.out;
    const core::StatusBanner& banner = *m_model->bannerAt(row);
    const double cardTop = b.top + s.sectionGap;
    const double width = b.contentRight - b.x0;
    double y = cardTop + s.rowPadding;
    const QFont& titleFont = banner.isFootnote ? s.footnote : s.body;
    const QColor titleColor = banner.isAlert         ? s.red
                              : banner.titleIsButton ? ListStyle::reminderTint()
                                                     : s.primary;
    y += b.label(y, width, qs(banner.symbol), qs(banner.title), titleFont, titleColor);
    y += s.rowPadding;
    if (banner.titleIsButton) {
        b.hit(QRectF(b.left, cardTop, b.cardWidth, y - cardTop), RowHit::Kind::bannerAction);
    }
    if (!banner.detail.empty()) {
        out.innerSeparators.push_back(y);
        y += s.rowPadding;
        y += b.text(b.x0, y, width, qs(banner.detail), s.footnote, s.secondary);
        y += s.rowPadding;
    }
    if (!banner.buttonText.empty()) {
        out.innerSeparators.push_back(y);
        const double buttonTop = y;
        y += s.rowPadding;
        y += b.text(b.x0, y, width, qs(banner.buttonText), s.body, ListStyle::reminderTint());
        y += s.rowPadding;
        b.hit(QRectF(b.left, buttonTop, b.cardWidth, y - buttonTop), RowHit::Kind::bannerAction);
    }
    out.card = QRectF(b.left, cardTop, b.cardWidth, y - cardTop);
    out.roundTop = out.roundBottom = true;
    if (!banner.footer.empty()) {
        y += 6;
        const QSizeF size = measure(s.footnote, qs(banner.footer), width);
        out.outside.push_back(
            {QRectF(b.x0, y, width, size.height()), qs(banner.footer), s.footnote, s.secondary});
        y += size.height();
    }
    out.height = static_cast<int>(std::ceil(y - b.top));
}

void ReminderRowDelegate::layoutToggle(const Builder& b, int row) const {
    const ListStyle& s = b.s;
    Layout& out = b.out;
    const double cardTop = b.top + s.sectionGap;
    double y = cardTop + s.rowPadding + 2;
    const auto toggle = core::completedToggle(m_model->showCompleted(), m_model->content().completed.size());
    y += b.label(y, b.contentRight - b.x0, qs(toggle.symbol), qs(toggle.text), s.body,
                 ListStyle::reminderTint());
    y += s.rowPadding + 2;
    out.roundTop = true;
    out.roundBottom = m_model->isLastInCard(row);
    out.separatorBelow = !out.roundBottom;
    out.separatorInset = s.padding;
    b.finish(y, cardTop);
    b.hit(out.card, RowHit::Kind::toggle);
}

// What reminder and event rows share: the card's corners, the separator, and the room at the top.
double ReminderRowDelegate::beginItem(const Builder& b, int row) const {
    Layout& out = b.out;
    out.swipeable = true;
    out.roundTop = m_model->isFirstInCard(row);
    out.roundBottom = m_model->isLastInCard(row);
    out.separatorBelow = !out.roundBottom;
    out.separatorInset = b.s.padding;
    return b.top + b.s.rowPadding + 2;
}

double ReminderRowDelegate::ringingBadge(const Builder& b, double y, bool ringing, const QColor& tint) const {
    const double badgeSide = std::round(QFontMetricsF(b.s.body).height() * 1.3);
    if (!ringing) {
        return 0;
    }
    b.out.icons.push_back({QRectF(b.contentRight - badgeSide, y, badgeSide, badgeSide),
                           QString::fromLatin1(core::ReminderRowPresentation::kRingingSymbol), tint, true});
    return badgeSide + 12;
}

void ReminderRowDelegate::layoutEvent(const Builder& b, int row) const {
    const ListStyle& s = b.s;
    Layout& out = b.out;
    double y = beginItem(b, row);
    const auto& p = m_model->eventPresentation(row);
    const double width = b.contentRight - b.x0 - ringingBadge(b, y, p.isRinging, ListStyle::eventTint());
    y += b.text(b.x0, y, width, qs(p.title), s.body, s.primary);
    y += 4;
    y += b.label(y, width, QStringLiteral("calendar"), qs(p.dateText), s.subheadline, s.secondary);
    y += 4;
    if (const auto calendarInfo = m_model->eventCalendar(row)) {
        const QFontMetricsF metrics(s.caption);
        out.dots.push_back(QRectF(b.x0, y + (metrics.height() - 8) / 2, 8, 8));
        out.dotColor = calendarInfo->color.isValid() ? calendarInfo->color : s.gray;
        y += b.text(b.x0 + 14, y, width - 14, calendarInfo->title + QStringLiteral(" · ") + qs(p.ringsText),
                    s.caption, s.secondary);
    } else {
        y += b.text(b.x0, y, width, qs(p.ringsText), s.caption, s.secondary);
    }
    b.finish(y + s.rowPadding + 2, b.top);
    // The body last in the list of hits is matched last: the checkboxes take precedence.
    b.hit(out.card, RowHit::Kind::row);
}

void ReminderRowDelegate::layoutReminder(const Builder& b, int row) const {
    const ListStyle& s = b.s;
    Layout& out = b.out;
    double y = beginItem(b, row);
    const auto& p = m_model->reminderPresentation(row);
    const double width = b.contentRight - b.x0 - ringingBadge(b, y, p.isRinging, ListStyle::reminderTint());
    QFont titleFont = s.body;
    titleFont.setStrikeOut(p.isCompleted);
    y += b.text(b.x0, y, width, qs(p.title), titleFont, p.isCompleted ? s.secondary : s.primary);
    if (!p.checklist.empty()) {
        y += 4;
        for (std::size_t i = 0; i < p.checklist.size(); ++i) {
            const auto& item = p.checklist[i];
            QFont font = s.subheadline;
            font.setStrikeOut(item.isDone);
            const QColor color = item.isDone ? s.secondary : s.primary;
            const double lineTop = y;
            y += b.label(y, width, QLatin1String(item.isDone ? "checkmark.square.fill" : "square"),
                         qs(item.title), font, color);
            RowHit hit;
            hit.kind = RowHit::Kind::checklistItem;
            hit.itemID = item.id;
            // The checkbox's label: icon and text, with a little room around them.
            const double textRight =
                out.texts.back().rect.left() + measure(font, qs(item.title), width).width();
            out.hits.push_back({QRectF(b.x0 - 6, lineTop - 1, textRight - b.x0 + 12, y - lineTop + 2), hit});
            if (i + 1 < p.checklist.size()) {
                y += 2;
            }
        }
    }
    for (const core::RowCaption& caption : p.status) {
        y += 4;
        y += b.label(y, width, qs(caption.symbol), qs(caption.text), s.subheadline, s.color(caption.style));
    }
    if (p.repeat) {
        y += 4;
        y += b.label(y, width, qs(p.repeat->symbol), qs(p.repeat->text), s.caption, s.secondary);
    }
    b.finish(y + s.rowPadding + 2, b.top);
    b.hit(out.card, RowHit::Kind::row);
}

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int row = index.row();
    const int width = viewportWidth();
    // Reminder and event rows are measured once for their content; the rest every time (they are few).
    std::size_t stamp = 0;
    QString key;
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        stamp = m_model->heightStamp(*reminder);
        key = QString::fromLatin1(reminder->id.toString().c_str());
    } else if (const core::SyncedCalendarEvent* event = m_model->eventAt(row)) {
        stamp = m_model->heightStamp(*event);
        key = QString::fromStdString(event->id());
    }
    if (!key.isEmpty()) {
        key += QLatin1Char(row == m_model->rowCount() - 1 ? 'l' : '-');
        const auto it = m_heights.constFind(key);
        if (it != m_heights.constEnd() && it->width == width && it->stamp == stamp) {
            return {width, it->height};
        }
    }
    int height = layout(QRect(0, 0, width, 0), row).height;
    // Room under the last card, so it does not touch the bottom bar.
    if (row == m_model->rowCount() - 1) {
        height += m_style.margin;
    }
    if (!key.isEmpty()) {
        if (m_heights.size() > 50000) {
            m_heights.clear();
        }
        m_heights.insert(key, Height{width, stamp, height});
    }
    return {width, height};
}

QRect ReminderRowDelegate::cardRect(const QRect& rowRect, int row) const {
    return layout(rowRect, row).card.toAlignedRect();
}

void ReminderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int row = index.row();
    const Layout l = layout(option.rect, row);
    ++m_paintedRows;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (m_swipe.row == row && m_swipe.offset != 0.0 && l.swipeable) {
        paintSwipe(*painter, l, row);
    } else {
        paintLayout(*painter, l, row);
    }
    painter->restore();
}

void ReminderRowDelegate::paintLayout(QPainter& painter, const Layout& l, int row) const {
    const ListStyle& s = m_style;
    if (!l.card.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(row == m_pressedRow && l.swipeable ? s.cardPressed : s.card);
        painter.drawPath(cardPath(l.card, l.roundTop, l.roundBottom, s.radius));
        painter.setPen(QPen(s.separator, 0.8));
        for (const double y : l.innerSeparators) {
            painter.drawLine(QPointF(l.card.left() + s.padding, y), QPointF(l.card.right(), y));
        }
        if (l.separatorBelow) {
            const double y = l.card.bottom() - 0.4;
            painter.drawLine(QPointF(l.card.left() + l.separatorInset, y), QPointF(l.card.right(), y));
        }
    }
    for (const auto& icon : l.icons) {
        if (icon.wiggles && m_wiggle != 0.0) {
            painter.save();
            painter.translate(icon.rect.center());
            painter.rotate(m_wiggle);
            painter.translate(-icon.rect.center());
            paintListSymbol(painter, icon.rect, icon.symbol, icon.color);
            painter.restore();
        } else {
            paintListSymbol(painter, icon.rect, icon.symbol, icon.color);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(l.dotColor);
    for (const QRectF& dot : l.dots) {
        painter.drawEllipse(dot);
    }
    for (const auto* texts : {&l.texts, &l.outside}) {
        for (const Text& text : *texts) {
            painter.setFont(text.font);
            painter.setPen(text.color);
            if (const auto runs = emojiRuns(text.text, text.font); !runs.isEmpty()) {
                QTextLayout layout(text.text, text.font);
                layOutWithEmoji(layout, runs, text.rect.width());
                layout.draw(&painter, text.rect.topLeft());
            } else {
                painter.drawText(text.rect, kWrap, text.text);
            }
        }
    }
    if (row == m_focusRow && !l.card.isNull()) {
        // The keyboard's row: a ring inside its part of the card.
        painter.setPen(QPen(s.focus, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(
            cardPath(l.card.adjusted(1.5, 1.5, -1.5, -1.5), l.roundTop, l.roundBottom, s.radius - 1.5));
    }
}

namespace {

// The rectangles of the revealed buttons, nearest the edge first.
std::vector<QRectF> swipeButtonRects(const QRectF& card, double offset, std::size_t count) {
    std::vector<QRectF> rects;
    if (count == 0) {
        return rects;
    }
    const double revealed = std::min(std::abs(offset), card.width());
    const bool full = revealed > card.width() * 0.5;
    const double each = revealed / static_cast<double>(count);
    double edge = offset < 0 ? card.right() : card.left();
    for (std::size_t i = 0; i < count; ++i) {
        const double width = full ? (i == 0 ? revealed : 0.0) : each;
        if (offset < 0) {
            rects.emplace_back(edge - width, card.top(), width, card.height());
            edge -= width;
        } else {
            rects.emplace_back(edge, card.top(), width, card.height());
            edge += width;
        }
    }
    return rects;
}

} // namespace

void ReminderRowDelegate::paintSwipe(QPainter& painter, const Layout& l, int row) const {
    const ListStyle& s = m_style;
    const QPainterPath clip = cardPath(l.card, l.roundTop, l.roundBottom, s.radius);
    painter.setClipPath(clip);
    painter.fillRect(l.card, s.card);
    const auto group = swipeGroup(row, m_swipe.offset);
    const auto rects = swipeButtonRects(l.card, m_swipe.offset, group.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        const QRectF& rect = rects[i];
        if (rect.width() <= 0.5) {
            continue;
        }
        painter.fillRect(rect, s.color(group[i].tint));
        const QColor foreground = group[i].isEnabled ? QColor(Qt::white) : QColor(255, 255, 255, 150);
        const QFontMetricsF metrics(s.caption);
        const double iconSide = 20;
        const double blockHeight = iconSide + 4 + metrics.height();
        const double y = rect.center().y() - blockHeight / 2;
        // The label stays next to the row while the button grows.
        const double centreX = m_swipe.offset < 0
                                   ? std::max(rect.center().x(), rect.left() + s.swipeButtonWidth / 2.0)
                                   : std::min(rect.center().x(), rect.right() - s.swipeButtonWidth / 2.0);
        paintListSymbol(painter, QRectF(centreX - iconSide / 2, y, iconSide, iconSide), qs(group[i].symbol),
                        foreground);
        painter.setFont(s.caption);
        painter.setPen(foreground);
        painter.drawText(QRectF(centreX - s.swipeButtonWidth / 2.0, y + iconSide + 4, s.swipeButtonWidth,
                                metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, qs(group[i].label));
    }
    painter.translate(m_swipe.offset, 0);
    Layout moved = l;
    moved.roundTop = moved.roundBottom = false;
    moved.separatorBelow = false;
    paintLayout(painter, moved, row);
}

RowHit ReminderRowDelegate::hitTest(const QRect& rowRect, int row, const QPoint& point) const {
    const Layout l = layout(rowRect, row);
    if (m_swipe.row == row && m_swipe.offset != 0.0 && l.swipeable) {
        const auto group = swipeGroup(row, m_swipe.offset);
        const auto rects = swipeButtonRects(l.card, m_swipe.offset, group.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].contains(point)) {
                RowHit hit;
                hit.kind = RowHit::Kind::swipeButton;
                hit.buttonIndex = static_cast<int>(i);
                return hit;
            }
        }
        return l.card.contains(point) ? RowHit{RowHit::Kind::row, {}, -1} : RowHit{};
    }
    for (const auto& hit : l.hits) {
        if (hit.rect.contains(point)) {
            return hit.hit;
        }
    }
    return {};
}

} // namespace brisvel::ui
