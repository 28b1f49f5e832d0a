#pragma once

#include "core/models/quickadjustgrid.h"
#include "core/settings/settingseditors.h"

#include <QDialog>

class QPushButton;
class QTimeEdit;

namespace brisvel::ui {

class TimeAmountFields;

// Edits one cell of the quick-adjust matrix: the time of a first-row cell, or the amount of an add or
// subtract cell. "Guardar" hands back a cell of the kind it was given (`cellSaved`) and closes; it stores
// nothing.
class GridCellEditor final : public QDialog {
    Q_OBJECT

public:
    GridCellEditor(core::GridCellPosition position, core::QuickAdjustGrid::Cell cell,
                   QWidget* parent = nullptr);

    TimeAmountFields* amountFields() const { return m_amount; }
    QTimeEdit* timeEdit() const { return m_time; }
    QPushButton* saveButton() const { return m_save; }
    void save();

signals:
    void cellSaved(const brisvel::core::QuickAdjustGrid::Cell& cell);

private:
    core::QuickAdjustGrid::Cell m_cell;
    TimeAmountFields* m_amount = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace brisvel::ui
