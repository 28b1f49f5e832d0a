#pragma once

#include "core/models/timeamount.h"

#include <QWidget>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QSpinBox;

namespace brisvel::ui {

// The value stepper (1 to 999) and the unit segments of an amount. The amount it holds changes only by
// the user's hand: an amount the stepper cannot show (above 999) is shown at the stepper's end but handed
// back unchanged until the user changes it. Changing the unit keeps the number.
class TimeAmountFields final : public QWidget {
    Q_OBJECT

public:
    TimeAmountFields(core::TimeAmount amount, std::vector<core::TimeAmount::Unit> units,
                     QWidget* parent = nullptr);

    core::TimeAmount amount() const { return m_amount; }
    QSpinBox* stepper() const { return m_stepper; }
    QLabel* stepperLabel() const { return m_label; }
    QAbstractButton* segment(core::TimeAmount::Unit unit) const;

signals:
    void amountChanged(brisvel::core::TimeAmount amount);

private:
    void show();

    core::TimeAmount m_amount;
    std::vector<core::TimeAmount::Unit> m_units;
    QSpinBox* m_stepper = nullptr;
    QLabel* m_label = nullptr;
    QButtonGroup* m_segments = nullptr;
    bool m_showing = false;
};

} // namespace brisvel::ui
