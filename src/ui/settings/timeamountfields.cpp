/*
 * Edits an amount as a number in a spin box and a unit in a row of exclusive buttons, with
 * m_amount as the state behind both. A user's change is written to m_amount, show redraws the
 * controls from it, and amountChanged is emitted last. A unit's index in m_units is also its
 * button id, which links the two.
 */
#include "ui/settings/timeamountfields.h"

#include "core/settings/settingseditors.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace brisvel::ui {

TimeAmountFields::TimeAmountFields(core::TimeAmount amount, std::vector<core::TimeAmount::Unit> units,
                                   QWidget* parent)
    : QWidget(parent), m_amount(amount), m_units(std::move(units)) {
    namespace se = core::settingseditors;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stepperRow = new QHBoxLayout;
    m_label = new QLabel(this);
    m_stepper = new QSpinBox(this);
    m_stepper->setRange(static_cast<int>(se::kMinimumAmount), static_cast<int>(se::kMaximumAmount));
    m_stepper->setSingleStep(1);
    m_stepper->setAccessibleName(QStringLiteral("Cantidad"));
    stepperRow->addWidget(m_label, 1);
    stepperRow->addWidget(m_stepper);
    layout->addLayout(stepperRow);

    auto* segmentsRow = new QHBoxLayout;
    segmentsRow->setSpacing(0);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        auto* segment = new QPushButton(this);
        segment->setCheckable(true);
        // The segments share the row's width rather than widen the sheet.
        segment->setMinimumWidth(0);
        segment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_segments->addButton(segment, static_cast<int>(i));
        segmentsRow->addWidget(segment);
    }
    layout->addLayout(segmentsRow);

    connect(m_stepper, &QSpinBox::valueChanged, this, [this](int value) {
        // The spin box also emits when show sets it; without this test the clamped number would
        // overwrite m_amount and be reported as a user's change.
        if (m_showing) {
            return;
        }
        m_amount.value = value;
        show();
        emit amountChanged(m_amount);
    });
    // idClicked comes from clicks and not from setChecked, so this handler needs no m_showing
    // test.
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) {
        if (id < 0 || static_cast<std::size_t>(id) >= m_units.size()) {
            return;
        }
        m_amount.unit = m_units[static_cast<std::size_t>(id)];
        show();
        emit amountChanged(m_amount);
    });
    show();
}

// Null for a unit that was not offered.
QAbstractButton* TimeAmountFields::segment(core::TimeAmount::Unit unit) const {
    const auto it = std::find(m_units.begin(), m_units.end(), unit);
    return it == m_units.end() ? nullptr : m_segments->button(static_cast<int>(it - m_units.begin()));
}

void TimeAmountFields::show() {
    namespace se = core::settingseditors;
    m_showing = true;
    // Only the number in the spin box is clamped; m_amount and the texts below keep an
    // out-of-range value until the user edits it.
    m_stepper->setValue(static_cast<int>(std::clamp(m_amount.value, se::kMinimumAmount, se::kMaximumAmount)));
    m_showing = false;
    m_label->setText(QString::fromStdString(se::stepperText(m_amount)));
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        QAbstractButton* button = m_segments->button(static_cast<int>(i));
        button->setText(QString::fromStdString(se::unitSegmentText(m_amount.value, m_units[i])));
        // Qt refuses to uncheck the current button of an exclusive group; the old segment goes off
        // when the new one is checked.
        button->setChecked(m_units[i] == m_amount.unit);
    }
}

} // namespace brisvel::ui
