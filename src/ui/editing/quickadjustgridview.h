#pragma once

#include "core/models/quickadjustgrid.h"

#include <QWidget>
#include <functional>

class QGridLayout;
class QPushButton;

namespace brisvel::ui {

class QuickAdjustCellLabel;

// The 3 × 4 buttons that move a due date: set a time (in the app's tint), add, subtract. It reports the
// tapped cell and knows nothing about dates.
class QuickAdjustGridView final : public QWidget {
    Q_OBJECT

public:
    using SelectHandler = std::function<void(int row, int column, const core::QuickAdjustGrid::Cell& cell)>;

    QuickAdjustGridView(const core::QuickAdjustGrid& grid, SelectHandler onSelect, QWidget* parent = nullptr);

    // Shows another grid's labels in the same positions.
    void setGrid(const core::QuickAdjustGrid& grid);
    // The button of a cell; row 0...2, column 0...3.
    QPushButton* button(int row, int column) const;
    // The label of a cell.
    QuickAdjustCellLabel* label(int row, int column) const;

private:
    SelectHandler m_onSelect;
    core::QuickAdjustGrid m_grid;
    QGridLayout* m_layout = nullptr;
    std::vector<QPushButton*> m_buttons;
    std::vector<QuickAdjustCellLabel*> m_labels;
};

} // namespace brisvel::ui
