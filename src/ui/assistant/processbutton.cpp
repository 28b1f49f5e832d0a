/*
 * Shows one filled button in a ready or a busy look and switches between them in a single call.
 * The constructor fixes font, colours and size rules, then uses setProcessing(false) to reach the
 * ready look. The spinner's position depends on the text and the widget's size, so it is worked
 * out again after each switch and each resize.
 */
#include "ui/assistant/processbutton.h"

#include "ui/assistant/activityspinner.h"
#include "ui/assistant/assistantsymbols.h"
#include "ui/foundation/colorscheme.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <algorithm>

namespace brisvel::ui {

ProcessButton::ProcessButton(QWidget* parent)
    : QPushButton(parent), m_spinner(new ActivitySpinner(16, this)) {
    // In a dialog, Enter could otherwise press this button merely because it has the focus.
    setAutoDefault(false);
    // A filled button: white text on the tint.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                       " padding: 8px 16px; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(editingstyle::readableFill(ColorScheme::reminderTint(), Qt::white).name(),
                 ColorScheme::current().disabled.name(), ColorScheme::current().secondary.name()));
    QFont headline = ListStyle::fromApplication().headline;
    setFont(headline);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
    m_spinner->setColor(Qt::white);
    setProcessing(false);
}

void ProcessButton::setProcessing(bool processing) {
    m_processing = processing;
    setEnabled(!processing);
    if (processing) {
        // Without an icon the text alone is centred, which placeSpinner relies on.
        setIcon(QIcon());
        // Room for the spinner before the text.
        setText(QStringLiteral("      Creando recordatorios…"));
    } else {
        setIcon(assistantSymbolIcon(QStringLiteral("sparkles"), Qt::white));
        setText(QStringLiteral("Crear recordatorios"));
    }
    m_spinner->setVisible(processing);
    placeSpinner();
}

void ProcessButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void ProcessButton::placeSpinner() {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // The left edge of the centred text, where its leading spaces leave the gap: a 300-pixel
    // button with 180-pixel text gives 60. Text wider than the button would give a negative place,
    // so 4 is the least.
    const int x = std::max((width() - textWidth) / 2, 4);
    m_spinner->move(x, (height() - m_spinner->height()) / 2);
}

} // namespace brisvel::ui
