/*
 * Shows a modal form for a single grid cell and reports the edited cell through a signal. The
 * constructor creates either a time field or amount fields, depending on the cell's kind, and
 * leaves the other pointer null. Saving uses those pointers to tell which value was edited, takes
 * the other from the cell it was given, emits the result and closes; cancelling rejects without
 * emitting.
 */
#include "ui/settings/gridcelleditor.h"

#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/settings/formpage.h"
#include "ui/settings/timeamountfields.h"

#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace brisvel::ui {

using Cell = core::QuickAdjustGrid::Cell;

GridCellEditor::GridCellEditor(core::GridCellPosition position, Cell cell, QWidget* parent)
    : QDialog(parent), m_cell(cell) {
    const QString title =
        QString::fromStdString(core::settingseditors::gridCellEditorTitle(cell, position.column));
    setWindowTitle(title);
    sheetgeometry::fitSize(this, QSize(460, 260));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
    editingstyle::linkButton(cancel, ListStyle::reminderTint());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(QStringLiteral("Guardar"));
    editingstyle::linkButton(m_save, ListStyle::reminderTint(), true);
    connect(m_save, &QPushButton::clicked, this, &GridCellEditor::save);
    layout->addWidget(FormPage::headerBar(cancel, title, m_save, this));
    auto* page = new FormPage(this);
    const FormPage::Section section = page->addSection({});
    if (cell.kind == Cell::Kind::setTime) {
        // The cell's own time (hours and minutes), whatever the day.
        m_time = new QTimeEdit(page);
        m_time->setDisplayFormat(QStringLiteral("HH:mm"));
        m_time->setAccessibleName(QStringLiteral("Hora"));
        m_time->setAlignment(Qt::AlignCenter);
        // QTime needs an hour of 0 to 23 and a minute of 0 to 59, so both are clamped before they
        // are narrowed to int: 25:70 is shown as 23:59.
        m_time->setTime(QTime(static_cast<int>(std::clamp<std::int64_t>(cell.time.hour, 0, 23)),
                              static_cast<int>(std::clamp<std::int64_t>(cell.time.minute, 0, 59))));
        section.rows->addWidget(m_time);
    } else {
        m_amount = new TimeAmountFields(cell.amount, core::settingseditors::cellEditorUnits(), page);
        section.rows->addWidget(m_amount);
    }
    page->finish();
    layout->addWidget(page, 1);
}

void GridCellEditor::save() {
    core::TimeOfDay time = m_cell.time;
    // An untouched wheel hands back the stored time, also one it could not show.
    if (m_time != nullptr && (m_time->time().hour() != time.hour || m_time->time().minute() != time.minute)) {
        time = core::TimeOfDay{m_time->time().hour(), m_time->time().minute()};
    }
    // A set-time cell has no amount fields, so its stored amount passes through unchanged.
    const core::TimeAmount amount = m_amount != nullptr ? m_amount->amount() : m_cell.amount;
    // The signal goes out before accept, so that receivers run while the editor is still open.
    emit cellSaved(core::settingseditors::editedCell(m_cell, time, amount));
    accept();
}

} // namespace brisvel::ui
