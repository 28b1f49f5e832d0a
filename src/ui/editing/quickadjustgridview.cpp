/*
 * Builds a fixed grid of twelve buttons, each with a label on top that draws the cell's text. The
 * widgets are created and connected once; showing another grid changes their texts and accessible
 * names in place. Buttons and labels are stored row by row in two parallel vectors, so one index
 * formula serves both. A click reads its cell from the stored grid at that moment, so the handler
 * gets the cell of the grid set last.
 */
#include "ui/editing/quickadjustgridview.h"

#include "ui/editing/quickadjustcelllabel.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace brisvel::ui {

namespace {

// A cell's button, sized by its label: as wide as the label at full size when there is room, and as
// narrow as the label allows when there is not (the label then shrinks, then cuts).
class CellButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    // The button has no text of its own, so its own hint ignores the label; the inner layout
    // supplies that size. The inner layout must therefore be installed before the grid's layout
    // asks for a hint.
    QSize sizeHint() const override { return QPushButton::sizeHint().expandedTo(layout()->totalSizeHint()); }
    QSize minimumSizeHint() const override {
        // The button's own minimum is left out on purpose of width: it can go down to the label's
        // minimum plus the side margins, while the height keeps the fixed minimum.
        return layout()->totalMinimumSize().expandedTo(QSize(0, minimumHeight()));
    }
};

} // namespace

QuickAdjustGridView::QuickAdjustGridView(const core::QuickAdjustGrid& grid, SelectHandler onSelect,
                                         QWidget* parent)
    : QWidget(parent), m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("quickAdjustGrid"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(6);
    const ListStyle style = ListStyle::fromApplication();
    for (int row = 0; row < 3; ++row) {
        const QColor tint = row == 0 ? ListStyle::reminderTint() : style.secondary;
        for (int column = 0; column < 4; ++column) {
            auto* button = new CellButton(this);
            button->setObjectName(QStringLiteral("quickAdjust_%1_%2").arg(row).arg(column));
            // In a dialog an auto-default button would answer the Enter key.
            button->setAutoDefault(false);
            button->setMinimumHeight(40);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setCursor(Qt::PointingHandCursor);
            editingstyle::tintButton(button, tint, style.primary, 40);
            auto* inner = new QHBoxLayout(button);
            inner->setContentsMargins(2, 0, 2, 0);
            auto* label = new QuickAdjustCellLabel(button);
            inner->addWidget(label);
            // The labels belong to their buttons and the buttons to this view; the vectors only
            // point to them.
            m_labels.push_back(label);
            m_layout->addWidget(button, row, column);
            m_buttons.push_back(button);
            connect(button, &QPushButton::clicked, this, [this, row, column] {
                // Calling an empty std::function throws, so a view without a handler ignores
                // clicks.
                if (m_onSelect) {
                    m_onSelect(
                        row, column,
                        m_grid.rows()[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
                }
            });
        }
    }
    // Runs last, because it reaches the buttons and labels through the vectors filled above.
    setGrid(grid);
}

void QuickAdjustGridView::setGrid(const core::QuickAdjustGrid& grid) {
    m_grid = grid;
    const auto rows = grid.rows();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const auto& cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            QPushButton* b = button(row, column);
            b->setAccessibleName(QString::fromStdString(cell.accessibilityLabel()));
            // The full wording stays within reach when a narrow cell cuts the drawn label.
            b->setToolTip(b->accessibleName());
            label(row, column)->setCell(cell);
        }
    }
}

QPushButton* QuickAdjustGridView::button(int row, int column) const {
    // Row 2, column 3 gives 11, the last entry. at() throws past that, but row 0 with column 4
    // gives 4, the first cell of row 1, so callers must keep the column within 0...3.
    return m_buttons.at(static_cast<std::size_t>(row) * 4 + static_cast<std::size_t>(column));
}

QuickAdjustCellLabel* QuickAdjustGridView::label(int row, int column) const {
    return m_labels.at(static_cast<std::size_t>(row) * 4 + static_cast<std::size_t>(column));
}

} // namespace brisvel::ui
