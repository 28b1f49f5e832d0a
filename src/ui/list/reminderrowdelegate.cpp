#include "ui/list/reminderrowdelegate.h"

#include "core/list/listentry.h"
#include "core/list/sectionkind.h"
#include "core/models/reminder.h"
#include "core/models/timeamount.h"
#include "platform/foundation/utf8text.h"
#include "ui/list/reminderlistmodel.h"
#include "ui/look/listsymbols.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>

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
    // How much narrower the texts could be and still each keep to one line; none when a text wraps, as
    // the height then holds at this width only.
    double slack = std::numeric_limits<double>::infinity();
    bool wraps = false;
    void measured(bool oneLine, double natural, double width) {
        if (oneLine) {
            slack = std::min(slack, width - natural);
        } else {
            wraps = true;
        }
    }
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

// A text measured for a row: its size, and whether it is one line (then `size.width()` is its natural
// width, at most the width it was given).
struct Measured {
    QSizeF size;
    bool oneLine = false;
};

// The advances of the Latin characters of one font, looked up once each: the width of a line of such
// characters is the sum of their advances, up to kerning, which `plainWidth` leaves a margin for.
class LatinAdvances {
public:
    explicit LatinAdvances(const QFont& font)
        : m_font(font), m_metrics(font), m_lineHeight(m_metrics.height()) {
        m_advances.fill(kUnknown);
    }
    const QFont& font() const { return m_font; }
    const QFontMetricsF& metrics() const { return m_metrics; }
    double lineHeight() const { return m_lineHeight; }

    // The width of `text` on one line when every character of it is a printable Latin character that the
    // font itself draws (no fallback font, which may have other line heights); -1 otherwise.
    double plainWidth(const QString& text) {
        double width = 0;
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            if (unit < 0x20 || unit >= kLimit) {
                return -1;
            }
            float& advance = m_advances[unit];
            if (advance == kUnknown) {
                advance = m_metrics.inFont(c) ? static_cast<float>(m_metrics.horizontalAdvance(c)) : kMissing;
            }
            if (advance < 0) {
                return -1;
            }
            width += advance;
        }
        return width;
    }

    // An estimate of the width of a UTF-8 text on one line: its Latin characters by their advances, any
    // other character as a wide one (a quarter more than an em). `plain` tells whether every character
    // was of the table; `emoji` whether the text has emoji.
    double estimatedWidth(std::string_view text, bool* plain, bool* emoji) {
        double width = 0;
        *plain = true;
        *emoji = false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t length = text.size();
        for (std::size_t i = 0; i < length;) {
            char32_t c = bytes[i];
            std::size_t units = 1;
            if (c >= 0xF0 && i + 3 < length) {
                c = ((c & 0x07U) << 18) | ((bytes[i + 1] & 0x3FU) << 12) | ((bytes[i + 2] & 0x3FU) << 6) |
                    (bytes[i + 3] & 0x3FU);
                units = 4;
            } else if (c >= 0xE0 && i + 2 < length) {
                c = ((c & 0x0FU) << 12) | ((bytes[i + 1] & 0x3FU) << 6) | (bytes[i + 2] & 0x3FU);
                units = 3;
            } else if (c >= 0xC0 && i + 1 < length) {
                c = ((c & 0x1FU) << 6) | (bytes[i + 1] & 0x3FU);
                units = 2;
            }
            i += units;
            if (c >= 0x20 && c < kLimit) {
                float& advance = m_advances[c];
                if (advance == kUnknown) {
                    const QChar qc(static_cast<char16_t>(c));
                    advance =
                        m_metrics.inFont(qc) ? static_cast<float>(m_metrics.horizontalAdvance(qc)) : kMissing;
                }
                if (advance >= 0) {
                    width += advance;
                    continue;
                }
            }
            *plain = false;
            *emoji = *emoji || isEmojiPart(c);
            width += m_lineHeight * kEmojiScale;
        }
        return width;
    }

    // The height of one line of a text with emoji, once one has been laid out; the font's line else.
    double emojiLineHeight() const { return std::max(m_emojiLine, m_lineHeight); }
    void noteEmojiLine(double height) { m_emojiLine = std::max(m_emojiLine, height); }

private:
    static constexpr char16_t kLimit = 0x370; // Latin, IPA, modifier letters, combining marks
    static constexpr float kUnknown = -2.0F;
    static constexpr float kMissing = -1.0F;
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_lineHeight;
    std::array<float, kLimit> m_advances{};
    double m_emojiLine = 0;
};

LatinAdvances& latinAdvances(const QFont& font) {
    // The list uses a handful of fonts; a change of style brings new ones.
    static std::vector<std::unique_ptr<LatinAdvances>> tables;
    for (const auto& table : tables) {
        if (table->font() == font) {
            return *table;
        }
    }
    if (tables.size() >= 16) {
        tables.erase(tables.begin());
    }
    tables.push_back(std::make_unique<LatinAdvances>(font));
    return *tables.back();
}

// A text laid out in `width`, wrapped at word boundaries. A line of Latin characters that surely fits
// (its advances summed with room for kerning) is measured without shaping it; any other text is shaped.
Measured measure(const QFont& font, const QString& text, double width) {
    LatinAdvances& advances = latinAdvances(font);
    if (const double plain = advances.plainWidth(text); plain >= 0 && plain * 1.03 + 2.0 <= width) {
        return {{plain * 1.03 + 2.0, advances.lineHeight()}, true};
    }
    if (const auto runs = emojiRuns(text, font); !runs.isEmpty()) {
        QTextLayout layout(text, font);
        layOutWithEmoji(layout, runs, width);
        const QRectF bounds = layout.boundingRect();
        const bool oneLine = layout.lineCount() == 1 && layout.lineAt(0).naturalTextWidth() <= width;
        if (oneLine) {
            advances.noteEmojiLine(bounds.height());
        }
        return {{std::min(width, layout.maximumWidth()), bounds.height()}, oneLine};
    }
    const QFontMetricsF& metrics = advances.metrics();
    const double natural = metrics.horizontalAdvance(text);
    if (natural <= width && !text.contains(QLatin1Char('\n'))) {
        return {{natural, metrics.height()}, true};
    }
    return {metrics.boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).size(), false};
}

// The height of a UTF-8 text in `width` without laying it out: exact for a line of Latin characters that
// surely fits (as `measure` gives it), otherwise an estimate from its advances; `exact` turns false then.
double estimateHeight(const QFont& font, std::string_view text, double width, bool& exact) {
    LatinAdvances& advances = latinAdvances(font);
    bool plain = false;
    bool emoji = false;
    const double natural = advances.estimatedWidth(text, &plain, &emoji);
    if (plain && natural * 1.03 + 2.0 <= width) {
        return advances.lineHeight();
    }
    exact = false;
    const double lines = std::max(1.0, std::ceil(natural / std::max(1.0, width)));
    return lines * (emoji ? advances.emojiLineHeight() : advances.lineHeight());
}

using platform::toQString;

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
    m_scrollBarExtent = m_view->verticalScrollBar()->sizeHint().width();
    clearSizeCache();
}

// The width the rows are laid out at: the viewport's with the scroll bar shown, whether it is or not, so
// that the scroll bar coming or going does not measure every row again.
int ReminderRowDelegate::layoutWidth() const {
    return std::max(240, m_view->contentsRect().width() - m_scrollBarExtent);
}

std::vector<core::RowActionButton> ReminderRowDelegate::swipeGroup(int row, double offset) const {
    if (offset == 0.0) {
        return {};
    }
    const core::SwipeEdge edge = offset < 0 ? core::SwipeEdge::trailing : core::SwipeEdge::leading;
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        return core::reminderSwipeActions(*reminder, m_model->swipeDirection(),
                                          m_model->completionMovesSection(*reminder))
            .group(edge);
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
    bool measuring; // for the height only: what the row shows is computed, not kept

    // A wrapped text; returns its height.
    double text(double x, double y, double width, const QString& content, const QFont& font,
                const QColor& color) const {
        const Measured measured = measure(font, content, width);
        out.measured(measured.oneLine, measured.size.width(), width);
        out.texts.push_back({QRectF(x, y, width, measured.size.height()), content, font, color});
        return measured.size.height();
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

ReminderRowDelegate::Layout ReminderRowDelegate::layout(const QRect& rowRect, int row, bool measuring) const {
    const ListStyle& s = m_style;
    Layout out;
    // The cards keep a readable width, centred, however wide the window is, and the same width with the
    // scroll bar as without it.
    const double cardWidth =
        std::min<double>(std::min(rowRect.width(), layoutWidth()) - 2.0 * s.margin, kMaxCardWidth);
    const double left = rowRect.left() + std::max<double>(s.margin, (rowRect.width() - cardWidth) / 2.0);
    const Builder b{s,
                    out,
                    static_cast<double>(rowRect.top()),
                    left,
                    cardWidth,
                    left + s.padding,
                    left + cardWidth - s.padding,
                    measuring};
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
    y += b.label(y, width, toQString(banner.symbol), toQString(banner.title), titleFont, titleColor);
    y += s.rowPadding;
    if (banner.titleIsButton) {
        b.hit(QRectF(b.left, cardTop, b.cardWidth, y - cardTop), RowHit::Kind::bannerAction);
    }
    if (!banner.detail.empty()) {
        out.innerSeparators.push_back(y);
        y += s.rowPadding;
        y += b.text(b.x0, y, width, toQString(banner.detail), s.footnote, s.secondary);
        y += s.rowPadding;
    }
    if (!banner.buttonText.empty()) {
        out.innerSeparators.push_back(y);
        const double buttonTop = y;
        y += s.rowPadding;
        y += b.text(b.x0, y, width, toQString(banner.buttonText), s.body, ListStyle::reminderTint());
        y += s.rowPadding;
        b.hit(QRectF(b.left, buttonTop, b.cardWidth, y - buttonTop), RowHit::Kind::bannerAction);
    }
    out.card = QRectF(b.left, cardTop, b.cardWidth, y - cardTop);
    out.roundTop = out.roundBottom = true;
    if (!banner.footer.empty()) {
        y += 6;
        const QSizeF size = measure(s.footnote, toQString(banner.footer), width).size;
        out.outside.push_back(
            {QRectF(b.x0, y, width, size.height()), toQString(banner.footer), s.footnote, s.secondary});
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
    y += b.label(y, b.contentRight - b.x0, toQString(toggle.symbol), toQString(toggle.text), s.body,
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
    y += b.text(b.x0, y, width, toQString(p.title), s.body, s.primary);
    y += 4;
    y += b.label(y, width, QStringLiteral("calendar"), toQString(p.dateText), s.subheadline, s.secondary);
    y += 4;
    if (const auto calendarInfo = m_model->eventCalendar(row)) {
        const QFontMetricsF metrics(s.caption);
        out.dots.push_back(QRectF(b.x0, y + (metrics.height() - 8) / 2, 8, 8));
        out.dotColor = calendarInfo->color.isValid() ? calendarInfo->color : s.gray;
        y += b.text(b.x0 + 14, y, width - 14,
                    calendarInfo->title + QStringLiteral(" · ") + toQString(p.ringsText), s.caption,
                    s.secondary);
    } else {
        y += b.text(b.x0, y, width, toQString(p.ringsText), s.caption, s.secondary);
    }
    b.finish(y + s.rowPadding + 2, b.top);
    // The body last in the list of hits is matched last: the checkboxes take precedence.
    b.hit(out.card, RowHit::Kind::row);
}

void ReminderRowDelegate::layoutReminder(const Builder& b, int row) const {
    const ListStyle& s = b.s;
    Layout& out = b.out;
    double y = beginItem(b, row);
    // Measured, the row's presentation is made and dropped: a long list keeps only the painted rows'.
    std::optional<core::ReminderRowPresentation> made;
    if (b.measuring) {
        const core::Reminder& reminder = *m_model->reminderAt(row);
        made = core::presentReminderRow(reminder, m_model->now(), m_model->calendar(),
                                        m_model->isRinging(reminder));
    }
    const core::ReminderRowPresentation& p = made ? *made : m_model->reminderPresentation(row);
    const double width = b.contentRight - b.x0 - ringingBadge(b, y, p.isRinging, ListStyle::reminderTint());
    QFont titleFont = s.body;
    titleFont.setStrikeOut(p.isCompleted);
    y += b.text(b.x0, y, width, toQString(p.title), titleFont, p.isCompleted ? s.secondary : s.primary);
    if (!p.checklist.empty()) {
        y += 4;
        for (std::size_t i = 0; i < p.checklist.size(); ++i) {
            const auto& item = p.checklist[i];
            QFont font = s.subheadline;
            font.setStrikeOut(item.isDone);
            const QColor color = item.isDone ? s.secondary : s.primary;
            const double lineTop = y;
            y += b.label(y, width, QLatin1String(item.isDone ? "checkmark.square.fill" : "square"),
                         toQString(item.title), font, color);
            RowHit hit;
            hit.kind = RowHit::Kind::checklistItem;
            hit.itemID = item.id;
            // The checkbox's label: icon and text, with a little room around them.
            const double textRight =
                out.texts.back().rect.left() + measure(font, toQString(item.title), width).size.width();
            out.hits.push_back({QRectF(b.x0 - 6, lineTop - 1, textRight - b.x0 + 12, y - lineTop + 2), hit});
            if (i + 1 < p.checklist.size()) {
                y += 2;
            }
        }
    }
    for (const core::RowCaption& caption : p.status) {
        y += 4;
        y += b.label(y, width, toQString(caption.symbol), toQString(caption.text), s.subheadline,
                     s.color(caption.style));
    }
    if (p.repeat) {
        y += 4;
        y +=
            b.label(y, width, toQString(p.repeat->symbol), toQString(p.repeat->text), s.caption, s.secondary);
    }
    b.finish(y + s.rowPadding + 2, b.top);
    b.hit(out.card, RowHit::Kind::row);
}

// The first rows of the list are measured as they are laid out; the others are measured when they are
// first painted, and laid out until then by their line counts (estimateReminder).
constexpr int kRowsMeasuredFirst = 64;

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int row = index.row();
    const int width = layoutWidth();
    // Room under the last card, so it does not touch the bottom bar.
    const int below = row == m_model->rowCount() - 1 ? m_style.margin : 0;
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        // First the height kept beside the model's list for its generation: a layout that follows a
        // keystroke of the search finds each row's there, without reading the reminder.
        const int effective = std::min(width, kMaxCardWidth + 2 * m_style.margin);
        RecentHeight* recent = recentHeight(*reminder);
        if (recent != nullptr && recent->height > 0 && recent->width == effective) {
            return {width, recent->height + below};
        }
        if (const Height* known = knownHeight(*reminder, width)) {
            if (recent != nullptr) {
                *recent = RecentHeight{known->height, effective};
            }
            return {width, known->height + below};
        }
        if (row >= kRowsMeasuredFirst) {
            const int estimate = estimateReminder(*reminder, width);
            store(*reminder,
                  Height{m_model->heightStamp(*reminder), m_model->generation(), estimate, effective,
                         effective, true},
                  effective);
            return {width, estimate + below};
        }
        const Layout l = layout(QRect(0, 0, width, 0), row, true);
        remember(*reminder, width, l);
        return {width, l.height + below};
    }
    // Event rows are few: measured once for their content.
    Height* cached = nullptr;
    std::size_t stamp = 0;
    if (const core::SyncedCalendarEvent* event = m_model->eventAt(row)) {
        stamp = m_model->heightStamp(*event);
        cached = &m_eventHeights[QString::fromStdString(event->id())];
        const int effective = std::min(width, kMaxCardWidth + 2 * m_style.margin);
        if (cached->height > 0 && cached->stamp == stamp && cached->from <= effective &&
            effective <= cached->to) {
            return {width, cached->height + below};
        }
    }
    const Layout l = layout(QRect(0, 0, width, 0), row, true);
    if (cached != nullptr) {
        *cached = heightOf(l, stamp, width);
    }
    return {width, l.height + below};
}

ReminderRowDelegate::Height ReminderRowDelegate::heightOf(const Layout& l, std::size_t stamp,
                                                          int width) const {
    // Past the widest card a row's layout no longer changes with the width.
    const int effective = std::min(width, kMaxCardWidth + 2 * m_style.margin);
    const int slack = static_cast<int>(std::floor(std::min<double>(l.slack, effective)));
    return Height{stamp, m_model->generation(), l.height, l.wraps ? effective : effective - slack,
                  l.wraps ? effective : std::numeric_limits<int>::max()};
}

ReminderRowDelegate::Height* ReminderRowDelegate::knownHeight(const core::Reminder& reminder,
                                                              int width) const {
    const auto it = m_heights.find(reminder.id);
    if (it == m_heights.end()) {
        return nullptr;
    }
    const int effective = std::min(width, kMaxCardWidth + 2 * m_style.margin);
    Height& known = it->second;
    if (known.from > effective || effective > known.to) {
        return nullptr;
    }
    // The content is compared only when the model's generation moved on since it last was.
    if (known.generation != m_model->generation()) {
        if (known.stamp != m_model->heightStamp(reminder)) {
            return nullptr;
        }
        known.generation = m_model->generation();
    }
    return &known;
}

ReminderRowDelegate::Height& ReminderRowDelegate::slot(const core::Reminder& reminder) const {
    if (m_heights.size() > 2 * static_cast<std::size_t>(m_model->rowCount()) + 1024) {
        pruneHeights();
    }
    return m_heights[reminder.id];
}

void ReminderRowDelegate::remember(const core::Reminder& reminder, int width, const Layout& l) const {
    store(reminder, heightOf(l, m_model->heightStamp(reminder), width),
          std::min(width, kMaxCardWidth + 2 * m_style.margin));
}

void ReminderRowDelegate::store(const core::Reminder& reminder, const Height& height, int effective) const {
    slot(reminder) = height;
    if (RecentHeight* recent = recentHeight(reminder)) {
        *recent = RecentHeight{height.height, effective};
    }
}

ReminderRowDelegate::RecentHeight* ReminderRowDelegate::recentHeight(const core::Reminder& reminder) const {
    if (m_recentGeneration != m_model->generation() || m_recent.size() != m_model->storedReminderCount()) {
        m_recent.assign(m_model->storedReminderCount(), RecentHeight{});
        m_recentGeneration = m_model->generation();
    }
    const std::size_t index = m_model->storedIndex(reminder);
    return index < m_recent.size() ? &m_recent[index] : nullptr;
}

int ReminderRowDelegate::estimateReminder(const core::Reminder& reminder, int width) const {
    // The same steps as layoutReminder, with every status line and the repeat summary on one line.
    const ListStyle& s = m_style;
    const double cardWidth = std::min<double>(width - 2.0 * s.margin, kMaxCardWidth);
    double textWidth = cardWidth - 2.0 * s.padding;
    const double bodyLine = latinAdvances(s.body).lineHeight();
    if (m_model->isRinging(reminder)) {
        textWidth -= std::round(bodyLine * 1.3) + 12;
    }
    bool exact = true;
    const auto label = [&](const QFont& font, std::string_view text) {
        const double icon = std::round(latinAdvances(font).lineHeight() * 0.82);
        return estimateHeight(font, text, textWidth - icon - 6, exact);
    };
    double y = s.rowPadding + 2;
    y += estimateHeight(s.body, reminder.title, textWidth, exact);
    if (reminder.checklist && !reminder.checklist->empty()) {
        y += 4;
        for (std::size_t i = 0; i < reminder.checklist->size(); ++i) {
            y += label(s.subheadline, (*reminder.checklist)[i].title);
            if (i + 1 < reminder.checklist->size()) {
                y += 2;
            }
        }
    }
    const double subheadlineLine = latinAdvances(s.subheadline).lineHeight();
    int statusLines = 1;
    if (!reminder.completedAt && !(m_model->now() < reminder.dueDate) &&
        std::any_of(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                    [this](const core::ScheduledAlarm& alarm) { return alarm.fireDate > m_model->now(); })) {
        statusLines = 2; // "Vuelve a sonar"
    }
    for (int i = 0; i < statusLines; ++i) {
        y += 4;
        y += subheadlineLine;
    }
    if (reminder.repeatRule) {
        y += 4;
        y += latinAdvances(s.caption).lineHeight();
    }
    return static_cast<int>(std::ceil(y + s.rowPadding + 2));
}

void ReminderRowDelegate::notePainted(int row, const QRect& rowRect, const Layout& painted,
                                      int laidOutHeight) const {
    const core::Reminder* reminder = m_model->reminderAt(row);
    if (reminder == nullptr) {
        return; // the other rows are measured as they are laid out
    }
    const int width = layoutWidth();
    const Height* known = knownHeight(*reminder, width);
    int height = known != nullptr ? known->height : 0;
    if (known == nullptr || known->estimated) {
        // A row painted narrower than the layout width (a viewport under the narrowest layout) is
        // measured at the layout width, as it is laid out.
        const Layout measured = rowRect.width() >= width ? painted : layout(QRect(0, 0, width, 0), row, true);
        remember(*reminder, width, measured);
        height = measured.height;
    }
    const int below = row == m_model->rowCount() - 1 ? m_style.margin : 0;
    if (height + below != laidOutHeight && !m_relayoutPending) {
        // Laid out by an estimate that was wrong: the list is laid out again, once for all such rows.
        m_relayoutPending = true;
        auto* self = const_cast<ReminderRowDelegate*>(this); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        QMetaObject::invokeMethod(
            self,
            [self] {
                self->m_relayoutPending = false;
                emit self->heightsChanged();
            },
            Qt::QueuedConnection);
    }
}

// Forgets the heights of reminders no longer listed, once they outnumber the listed ones.
void ReminderRowDelegate::pruneHeights() const {
    std::unordered_set<core::Uuid> listed;
    listed.reserve(static_cast<std::size_t>(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (const core::Reminder* reminder = m_model->reminderAt(row)) {
            listed.insert(reminder->id);
        }
    }
    std::erase_if(m_heights, [&listed](const auto& entry) { return !listed.contains(entry.first); });
}

QRect ReminderRowDelegate::ringingBadgeArea(const QRect& rowRect, int row) const {
    if (m_model->reminderAt(row) == nullptr && m_model->eventAt(row) == nullptr) {
        return {};
    }
    // Where ringingBadge places it, found without laying the row's texts out (it is asked at every frame
    // of the wiggle).
    const ListStyle& s = m_style;
    const double cardWidth =
        std::min<double>(std::min(rowRect.width(), layoutWidth()) - 2.0 * s.margin, kMaxCardWidth);
    const double left = rowRect.left() + std::max<double>(s.margin, (rowRect.width() - cardWidth) / 2.0);
    const double side = std::round(latinAdvances(s.body).lineHeight() * 1.3);
    const QRectF badge(left + cardWidth - s.padding - side, rowRect.top() + s.rowPadding + 2, side, side);
    // A square turned by up to 14 degrees stays inside its circle.
    const double grow = side * 0.25;
    return badge.adjusted(-grow, -grow, grow, grow).toAlignedRect();
}

QRect ReminderRowDelegate::cardRect(const QRect& rowRect, int row) const {
    return layout(rowRect, row).card.toAlignedRect();
}

void ReminderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int row = index.row();
    const Layout l = layout(option.rect, row);
    ++m_paintedRows;
    notePainted(row, option.rect, l, option.rect.height());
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
    // Only what the paint reaches is drawn: a frame of the ringing badge's wiggle reaches the badge alone,
    // and shaping the row's texts for it would cost more than drawing it.
    QRectF reached;
    if (const QPaintEngine* engine = painter.paintEngine();
        engine != nullptr && !engine->systemClip().isEmpty() && painter.deviceTransform().isInvertible()) {
        // The system clip is in the device's coordinates (a window's backing store, say).
        reached = painter.deviceTransform().inverted().mapRect(QRectF(engine->systemClip().boundingRect()));
    }
    // With room for ink past a text's line (accents, overhangs) and a turned icon.
    const auto isReached = [&reached](const QRectF& rect) {
        return reached.isEmpty() || reached.intersects(rect.adjusted(-6, -6, 6, 6));
    };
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
        if (!isReached(icon.rect)) {
            continue;
        }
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
            if (!isReached(text.rect)) {
                continue;
            }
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
        paintListSymbol(painter, QRectF(centreX - iconSide / 2, y, iconSide, iconSide),
                        toQString(group[i].symbol), foreground);
        painter.setFont(s.caption);
        painter.setPen(foreground);
        painter.drawText(QRectF(centreX - s.swipeButtonWidth / 2.0, y + iconSide + 4, s.swipeButtonWidth,
                                metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, toQString(group[i].label));
    }
    // The row's texts start at its left: a drag to the left would push them out of the card and leave it
    // blank, so then the buttons slide in over the row's right end; a drag to the right carries the row
    // along.
    painter.translate(std::max(m_swipe.offset, 0.0), 0);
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
