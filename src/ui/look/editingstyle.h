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
// The main action of a screen: a rounded button filled with `tint`, darkened where needed so that its
// white text is readable (a contrast of at least 4.5:1), and wide enough for its whole text.
void prominentButton(QPushButton* button, const QColor& tint, int minimumHeight = 40);
// The contrast ratio of two colours (1 to 21), and the least the app accepts for a button's text.
double contrastRatio(const QColor& a, const QColor& b);
inline constexpr double kReadableContrast = 4.5;
// `tint`, darkened as little as needed for `text` on it to reach that contrast.
QColor readableFill(const QColor& tint, const QColor& text);
// A text-only button in the tint (the toolbar's "Cancelar", "Guardar", "Cerrar").
void linkButton(QPushButton* button, const QColor& tint, bool bold = false);
// A label in the secondary colour.
void secondaryLabel(QLabel* label);
// A word-wrapped label that remembers its height for the last few widths it was asked about (a
// layout pass asks many times; a selectable label lays its text out twice for every answer).
QLabel* wrappedLabel(QWidget* parent);
// A rounded card in the list's card colour; rows go into its layout.
QWidget* card(QWidget* parent);
// A section header above a card ("Fecha límite").
QLabel* sectionHeader(const QString& text, QWidget* parent);

// The title of a message that stands in for a screen's content ("Sin listas con casillas"): the
// headline a quarter larger, centred.
QLabel* messageTitle(const QString& text, QWidget* parent);

// The header bar of a sheet: a text button in the tint at the leading side, the title centred in the
// headline font, and on the trailing side room as wide as the button, so the title stays centred.
struct SheetHeader {
    QWidget* bar;
    QPushButton* leading;
    QLabel* title;
};
SheetHeader sheetHeader(const QString& leadingText, const QString& title, QWidget* parent);

} // namespace editingstyle

} // namespace brisvel::ui
