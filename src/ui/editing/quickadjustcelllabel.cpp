/*
 * Fits a main text and a unit on one centred line and paints them. The fonts come from the list
 * style, and their full-size widths and heights are cached for the size hints, the fitting and the
 * painting, so a change of text or font has to measure again before anything reads them. When the
 * cached width fits, the label is painted from the cache; otherwise a smaller scale is searched
 * for, and the text is cut if that is not enough. The static functions take their fonts and texts
 * as arguments and do not touch the cache.
 */
#include "ui/editing/quickadjustcelllabel.h"

#include "ui/look/liststyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace brisvel::ui {

namespace {

const QString kEllipsis = QStringLiteral("…");

QFont scaledFont(const QFont& font, double scale) {
    if (scale == 1) {
        return font;
    }
    QFont scaled = font;
    // A font set in pixels reports a point size of -1 and is scaled by its pixel size instead,
    // rounded and kept at 1 or more: 13 px at 0.7 gives 9.1, so 9.
    if (font.pointSizeF() > 0) {
        scaled.setPointSizeF(font.pointSizeF() * scale);
    } else {
        scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    }
    return scaled;
}

// The longest start of `text`, whole characters, that fits in `width` with "…" after it, followed by
// the "…"; empty when not even the "…" fits.
QString cutToFit(const QString& text, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(kEllipsis) > width) {
        return {};
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // Stays 0 when no character fits beside the mark, and the result is then "…" alone.
    qsizetype best = 0;
    // toNextBoundary returns -1 past the end, which also ends the loop for an empty text.
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(end) + kEllipsis) > width) {
            break;
        }
        best = end;
    }
    return text.left(best) + kEllipsis;
}

} // namespace

double QuickAdjustCellLabel::textWidth(const QString& main, const QString& unit, const QFont& mainFont,
                                       const QFont& unitFont, double scale) {
    double width = QFontMetricsF(scaledFont(mainFont, scale)).horizontalAdvance(main);
    if (!unit.isEmpty()) {
        // The gap is not scaled: it stays 2 pixels at any factor.
        width += kSpacing + QFontMetricsF(scaledFont(unitFont, scale)).horizontalAdvance(unit);
    }
    return width;
}

QuickAdjustCellLabel::Fit QuickAdjustCellLabel::fit(const QString& main, const QString& unit,
                                                    const QFont& mainFont, const QFont& unitFont,
                                                    double width) {
    const double natural = textWidth(main, unit, mainFont, unitFont, 1);
    if (natural <= width) {
        return {1, main, unit};
    }
    // Glyph sizes do not follow the factor exactly: step down until the texts fit or the floor is hit.
    double scale = std::max(kMinimumScale, width / natural);
    while (scale > kMinimumScale && textWidth(main, unit, mainFont, unitFont, scale) > width) {
        scale = std::max(kMinimumScale, scale - 0.02);
    }
    // The loop also ends on reaching the floor, without having measured there, so the width is
    // tested once more.
    if (textWidth(main, unit, mainFont, unitFont, scale) <= width) {
        return {scale, main, unit};
    }
    // At the smallest size it still does not fit: the line is cut at its end, in the unit first.
    const QFontMetricsF mainMetrics(scaledFont(mainFont, scale));
    const QFontMetricsF unitMetrics(scaledFont(unitFont, scale));
    if (!unit.isEmpty()) {
        // Room for the unit after the whole main text and the gap: 50 pixels with a main text of
        // 35 leave 13. It is negative when the main text alone is too wide, and the test below
        // then fails.
        const double rest = width - mainMetrics.horizontalAdvance(main) - kSpacing;
        if (rest >= unitMetrics.horizontalAdvance(kEllipsis)) {
            return {scale, main, cutToFit(unit, unitMetrics, rest)};
        }
    }
    // The unit is dropped here. The main text ends in "…" even if all of it fits, which shows that
    // something was left out.
    return {scale, cutToFit(main, mainMetrics, width), QString()};
}

QuickAdjustCellLabel::QuickAdjustCellLabel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cellLabel"));
    // Clicks pass through to the widget underneath, which is the cell's button in the grid.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    takeFonts();
}

// Derives both fonts from the widget's palette and font, then measures, so the cached numbers
// belong to the fonts just taken.
void QuickAdjustCellLabel::takeFonts() {
    const ListStyle style = ListStyle::forPalette(palette(), font());
    m_mainFont = style.body;
    m_mainFont.setWeight(QFont::Medium);
    m_unitFont = style.caption;
    measure();
}

void QuickAdjustCellLabel::measure() {
    const QFontMetricsF main(m_mainFont);
    const QFontMetricsF unit(m_unitFont);
    m_mainWidth = main.horizontalAdvance(m_main);
    m_naturalWidth = m_mainWidth + (m_unit.isEmpty() ? 0 : kSpacing + unit.horizontalAdvance(m_unit));
    // Without a unit its font has no say in the line's height. With ascents of 12 and 9 and
    // descents of 3 and 2, the line has 12 and 3.
    m_ascent = std::max(main.ascent(), m_unit.isEmpty() ? 0 : unit.ascent());
    m_descent = std::max(main.descent(), m_unit.isEmpty() ? 0 : unit.descent());
}

void QuickAdjustCellLabel::setCell(const core::QuickAdjustGrid::Cell& cell) {
    const auto [main, unit] = cell.label();
    const QString mainText = QString::fromStdString(main);
    const QString unitText = QString::fromStdString(unit);
    if (mainText == m_main && unitText == m_unit) {
        return;
    }
    m_main = mainText;
    m_unit = unitText;
    measure();
    // Comes after measure, because the size hint the layout asks for is computed from the new
    // widths.
    updateGeometry();
    update();
}

QuickAdjustCellLabel::Fit QuickAdjustCellLabel::fitted() const {
    // The cached width is the one textWidth gives at factor 1, so this agrees with fit and spares
    // it the measuring.
    if (m_naturalWidth <= width()) {
        return {1, m_main, m_unit};
    }
    return fit(m_main, m_unit, m_mainFont, m_unitFont, width());
}

QSize QuickAdjustCellLabel::sizeHint() const {
    // Rounded up: 41.2 pixels ask for 42, since a label given 41 would not fit at full size and
    // would shrink.
    return {static_cast<int>(std::ceil(m_naturalWidth)), static_cast<int>(std::ceil(m_ascent + m_descent))};
}

QSize QuickAdjustCellLabel::minimumSizeHint() const {
    // As narrow as the cut mark: a narrow cell shrinks and cuts the label instead of widening the grid.
    const QFontMetricsF main(scaledFont(m_mainFont, kMinimumScale));
    // The height is still that of the full-size line, so shrinking the text does not change the
    // row's height.
    return {static_cast<int>(std::ceil(main.horizontalAdvance(kEllipsis))), sizeHint().height()};
}

void QuickAdjustCellLabel::paintEvent(QPaintEvent*) {
    const Fit shown = fitted();
    const QFont mainFont = scaledFont(m_mainFont, shown.scale);
    const QFont unitFont = scaledFont(m_unitFont, shown.scale);
    double mainWidth = m_mainWidth;
    double total = m_naturalWidth;
    double ascent = m_ascent;
    double descent = m_descent;
    // The cache describes the full texts at full size. A scaled or cut line is measured anew, or
    // it would be drawn off centre.
    if (shown.scale != 1 || shown.main != m_main || shown.unit != m_unit) {
        const QFontMetricsF main(mainFont);
        const QFontMetricsF unit(unitFont);
        mainWidth = main.horizontalAdvance(shown.main);
        total = mainWidth + (shown.unit.isEmpty() ? 0 : kSpacing + unit.horizontalAdvance(shown.unit));
        ascent = std::max(main.ascent(), shown.unit.isEmpty() ? 0 : unit.ascent());
        descent = std::max(main.descent(), shown.unit.isEmpty() ? 0 : unit.descent());
    }
    // A line wider than the widget starts at 0, so its beginning stays visible.
    const double left = std::max(0.0, (width() - total) / 2);
    // Centres the ascent and descent together: a height of 20 with 12 and 4 leaves 2 above, and
    // the baseline is at 14.
    const double baseline = (height() - ascent - descent) / 2 + ascent;

    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(mainFont);
    painter.drawText(QPointF(left, baseline), shown.main);
    if (!shown.unit.isEmpty()) {
        painter.setFont(unitFont);
        painter.drawText(QPointF(left + mainWidth + kSpacing, baseline), shown.unit);
    }
}

void QuickAdjustCellLabel::changeEvent(QEvent* event) {
    // The caches hold the old font's metrics until takeFonts runs, so the layout is told
    // afterwards.
    if (event->type() == QEvent::FontChange) {
        takeFonts();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace brisvel::ui
