/*
 * Lays out a dialog with a header bar above a form page that holds the amount fields. Only the
 * confirm button calls onSave; cancelling goes through reject and leaves the callback uncalled.
 */
#include "ui/settings/timeamounteditor.h"

#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/settings/formpage.h"
#include "ui/settings/timeamountfields.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

TimeAmountEditor::TimeAmountEditor(const QString& title, std::vector<core::TimeAmount::Unit> units,
                                   core::TimeAmount initial, std::function<void(core::TimeAmount)> onSave,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    sheetgeometry::fitSize(this, QSize(400, 240));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
    editingstyle::linkButton(cancel, ListStyle::reminderTint());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(QStringLiteral("Agregar"));
    editingstyle::linkButton(m_confirm, ListStyle::reminderTint(), true);
    // m_fields is still null when this is connected; the lambda reads it through `this` at the
    // click, after the constructor has set it.
    connect(m_confirm, &QPushButton::clicked, this, [this, onSave = std::move(onSave)] {
        if (onSave) {
            // Runs before accept, so the caller has the amount by the time the dialog reports that
            // it was accepted.
            onSave(m_fields->amount());
        }
        accept();
    });
    layout->addWidget(FormPage::headerBar(cancel, title, m_confirm, this));
    auto* page = new FormPage(this);
    const FormPage::Section section = page->addSection({});
    m_fields = new TimeAmountFields(initial, std::move(units), page);
    section.rows->addWidget(m_fields);
    page->finish();
    layout->addWidget(page, 1);
}

} // namespace brisvel::ui
