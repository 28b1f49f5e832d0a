#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QLabel;
class QWidget;

namespace brisvel::ui {

// The look the editing screens share: tinted buttons, secondary labels, the sheets' header bar.
namespace editingstyle {

// A filled rounded button in `tint` at a light opacity, its text in `text`.
void tintButton(QPushButton* button, const QColor& tint, const QColor& text, int minimumHeight = 36);
// A text-only button in the tint (the toolbar's "Cancelar", "Guardar", "Cerrar").
void linkButton(QPushButton* button, const QColor& tint, bool bold = false);
// A label in the secondary colour.
void secondaryLabel(QLabel* label);
// A rounded card in the list's card colour; rows go into its layout.
QWidget* card(QWidget* parent);
// A section header above a card ("Fecha límite").
QLabel* sectionHeader(const QString& text, QWidget* parent);

} // namespace editingstyle

} // namespace brisvel::ui
