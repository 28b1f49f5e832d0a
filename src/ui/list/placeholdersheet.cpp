/*
 * Shows a small dialog with a title, an optional subject line, a fixed note and a close button.
 * Everything is built in the constructor, and the only thing kept afterwards is the title, for
 * callers to read back.
 */
#include "ui/list/placeholdersheet.h"

#include "ui/list/liststyle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

PlaceholderSheet::PlaceholderSheet(const QString& title, const QString& subject, QWidget* parent)
    : QDialog(parent), m_title(title) {
    const ListStyle style = ListStyle::fromApplication();
    setWindowTitle(title);
    setObjectName(QStringLiteral("placeholderSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setFont(style.headline);
    layout->addWidget(heading);
    // An empty subject adds no label at all, which avoids a blank row and its extra spacing
    // between heading and note.
    if (!subject.isEmpty()) {
        auto* subjectLabel = new QLabel(subject, this);
        subjectLabel->setWordWrap(true);
        subjectLabel->setTextFormat(Qt::PlainText);
        layout->addWidget(subjectLabel);
    }
    auto* note = new QLabel(QStringLiteral("Esta pantalla llega en una próxima versión."), this);
    note->setWordWrap(true);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, style.secondary);
    note->setPalette(palette);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    // The reject role makes this button emit rejected, so clicking it ends the dialog with the
    // same result as Escape.
    buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

} // namespace brisvel::ui
