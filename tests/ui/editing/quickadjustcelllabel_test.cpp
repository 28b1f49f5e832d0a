// The quick-adjust cell labels: a label that does not fit shrinks to 70 % of its size before it is cut
// with "…", always on one line; in a narrow grid the cells get narrower than their labels rather than
// widening the grid.
#include "ui/editing/quickadjustcelllabel.h"
#include "ui/editing/quickadjustgridview.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brisvel;
using Label = ui::QuickAdjustCellLabel;
using Unit = core::TimeAmount::Unit;

namespace {

// The single character, not three full stops. The checks recognise a cut text by this ending.
const QString kEllipsis = QStringLiteral("…");

// The drawn width of a fit, with its fonts at the fit's scale.
double shownWidth(const Label::Fit& fit, const Label& label) {
    // Measures what would really be drawn: the texts after any cut, at the reduced scale.
    return Label::textWidth(fit.main, fit.unit, label.mainFont(), label.unitFont(), fit.scale);
}

} // namespace

TEST(QuickAdjustCellLabel, shrinksToSeventyPercentBeforeCuttingTheLine) {
    Label label;
    label.setCell(core::QuickAdjustGrid::Cell::add({120, Unit::minute})); // "+120" "min"
    ASSERT_EQ(label.mainText(), QStringLiteral("+120"));
    ASSERT_EQ(label.unitText(), QStringLiteral("min"));
    // The widths are measured rather than written as numbers, so the table below holds for
    // whatever font the machine has.
    const double natural =
        Label::textWidth(label.mainText(), label.unitText(), label.mainFont(), label.unitFont(), 1);
    const double smallest = Label::textWidth(label.mainText(), label.unitText(), label.mainFont(),
                                             label.unitFont(), Label::kMinimumScale);
    // A precondition of the table: 0.9 of the natural width has to lie above the smallest size, or
    // the "a little narrow" case would already be cut.
    ASSERT_LT(smallest, natural * 0.8);

    struct Case {
        const char* name;
        double width;
        bool shrinks;
        bool cut;
    };
    // With a natural width of 60 and a smallest of 42, the widths would be 70, 60, 54, 42.5, 38,
    // 33.6, 21 and 3. Cutting starts below 42.
    const Case cases[] = {
        {"room to spare", natural + 10, false, false},
        {"exactly its width", natural, false, false},
        {"a little narrow", natural * 0.9, true, false},
        {"just wide enough at the smallest size", smallest + 0.5, true, false},
        {"narrower than the smallest size", smallest - 4, true, true},
        {"room for the main text, not for its unit", smallest * 0.8, true, true},
        {"room for part of the main text", smallest * 0.5, true, true},
        {"too narrow for even the cut mark", 3, true, true},
    };
    for (const Case& c : cases) {
        const Label::Fit fit =
            Label::fit(label.mainText(), label.unitText(), label.mainFont(), label.unitFont(), c.width);
        EXPECT_GE(fit.scale, Label::kMinimumScale) << c.name;
        EXPECT_LE(fit.scale, 1.0) << c.name;
        EXPECT_EQ(fit.scale < 1, c.shrinks) << c.name;
        const bool cut = fit.main != label.mainText() || fit.unit != label.unitText();
        EXPECT_EQ(cut, c.cut) << c.name;
        if (cut) {
            // Cut only once shrinking is used up; the cut shows wherever a "…" fits at all.
            EXPECT_DOUBLE_EQ(fit.scale, Label::kMinimumScale) << c.name;
            // The cut mark may end either text, depending on where the room runs out. Both are
            // empty when not even the mark fits, as with a width of 3.
            EXPECT_TRUE(fit.main.endsWith(kEllipsis) || fit.unit.endsWith(kEllipsis) ||
                        (fit.main.isEmpty() && fit.unit.isEmpty()))
                << c.name;
        }
        // The small allowance is for floating-point rounding in the summed widths.
        EXPECT_LE(shownWidth(fit, label), c.width + 0.01) << c.name;
    }
}

TEST(QuickAdjustCellLabel, aSetTimeLabelHasNoUnitAndCutsItsOnlyText) {
    Label label;
    label.setCell(core::QuickAdjustGrid::Cell::setTime({21, 5}));
    EXPECT_EQ(label.mainText(), QStringLiteral("21:05"));
    EXPECT_TRUE(label.unitText().isEmpty());
    const double natural =
        Label::textWidth(label.mainText(), QString(), label.mainFont(), label.unitFont(), 1);
    // Half the width is less than the 70 % that shrinking can reach, so the text has to be cut as
    // well. With no unit to give up first, the cut falls on the time itself.
    const Label::Fit fit =
        Label::fit(label.mainText(), QString(), label.mainFont(), label.unitFont(), natural / 2);
    EXPECT_DOUBLE_EQ(fit.scale, Label::kMinimumScale);
    EXPECT_TRUE(fit.main.endsWith(kEllipsis));
    EXPECT_TRUE(fit.unit.isEmpty());
}

TEST(QuickAdjustCellLabel, aNarrowGridShrinksItsLabelsOnOneLineInsteadOfWidening) {
    core::QuickAdjustGrid grid;
    // Set before the view is built from the grid. The long label makes sure that this cell is the
    // one short of room.
    grid.additions[3] = {100, Unit::month}; // "+100" "meses"
    ui::QuickAdjustGridView view(grid, {});
    view.show();
    QApplication::processEvents();
    view.resize(view.sizeHint());
    QApplication::processEvents();
    // The height with the label at full size, kept to compare with the narrow grid.
    const int wideHeight = view.button(1, 3)->height();
    Label* label = view.label(1, 3);
    EXPECT_DOUBLE_EQ(label->fitted().scale, 1.0);

    view.resize(120, view.height());
    QApplication::processEvents();
    // Qt does not resize a widget below its minimum width, so this fails if the labels hold the
    // grid open.
    EXPECT_LE(view.width(), 120);
    // Makes sure that the cell is too narrow even for the smallest size; otherwise no cut would be
    // due below.
    ASSERT_LT(label->width(), Label::textWidth(label->mainText(), label->unitText(), label->mainFont(),
                                               label->unitFont(), Label::kMinimumScale));
    const Label::Fit fit = label->fitted();
    EXPECT_DOUBLE_EQ(fit.scale, Label::kMinimumScale);
    EXPECT_TRUE(fit.unit.endsWith(kEllipsis) || fit.main.endsWith(kEllipsis));
    EXPECT_EQ(view.button(1, 3)->height(), wideHeight); // one line: the cell does not grow
    // The layout must not trade width for height, or a narrow cell would grow to make room for a
    // second line.
    EXPECT_FALSE(label->hasHeightForWidth());
}
