#pragma once

#include "core/models/timeamount.h"

#include <QDialog>
#include <functional>
#include <vector>

class QPushButton;

namespace brisvel::ui {

class TimeAmountFields;

// Asks for a new amount ("Nueva opción"): the amount fields, "Cancelar" and "Agregar". It stores nothing;
// "Agregar" hands the amount to `onSave` and closes.
class TimeAmountEditor final : public QDialog {
    Q_OBJECT

public:
    TimeAmountEditor(const QString& title, std::vector<core::TimeAmount::Unit> units,
                     core::TimeAmount initial, std::function<void(core::TimeAmount)> onSave,
                     QWidget* parent = nullptr);

    TimeAmountFields* fields() const { return m_fields; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    TimeAmountFields* m_fields = nullptr;
    QPushButton* m_confirm = nullptr;
};

} // namespace brisvel::ui
