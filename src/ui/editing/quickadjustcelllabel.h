#pragma once

#include "core/models/quickadjustgrid.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace brisvel::ui {

// The label of one quick-adjust cell, on one line: the main text ("10:00", "+10", "−1") in the body
// font at medium weight, then the unit ("min", "días") in the caption font, on a shared baseline
// 2 pixels apart, centred. A label wider than its cell first shrinks, down to 70 % of its size, and
// only then is cut with "…"; it never wraps. Drawn by hand: a grid holds twelve of them and opens
// with every editor.
class QuickAdjustCellLabel final : public QWidget {
public:
    static constexpr double kMinimumScale = 0.7;
    static constexpr double kSpacing = 2;

    // How the two texts are drawn in a given width: the size factor and the texts as shown (cut with
    // "…" only at the minimum factor). An empty unit is left out, spacing included.
    struct Fit {
        double scale = 1;
        QString main;
        QString unit;
    };
    // The fit of `main` and `unit` into `width` pixels with the fonts at full size.
    static Fit fit(const QString& main, const QString& unit, const QFont& mainFont, const QFont& unitFont,
                   double width);
    // The width of both texts with the fonts at `scale` of their size.
    static double textWidth(const QString& main, const QString& unit, const QFont& mainFont,
                            const QFont& unitFont, double scale);

    explicit QuickAdjustCellLabel(QWidget* parent = nullptr);

    void setCell(const core::QuickAdjustGrid::Cell& cell);
    QString mainText() const { return m_main; }
    QString unitText() const { return m_unit; }
    QFont mainFont() const { return m_mainFont; }
    QFont unitFont() const { return m_unitFont; }
    // The fit at the label's current width.
    Fit fitted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeFonts();
    void measure();

    QString m_main;
    QString m_unit;
    QFont m_mainFont;
    QFont m_unitFont;
    // At full size: the main text's width, both texts' width, and the line's ascent and descent.
    double m_mainWidth = 0;
    double m_naturalWidth = 0;
    double m_ascent = 0;
    double m_descent = 0;
};

} // namespace brisvel::ui
