/*
 * Builds one centred column of icon, title, explanation and button, with an equal stretch above
 * and below so that the block stays in the middle at any height. The constructor does all the
 * work. Afterwards the only activity is the button's click, passed on as a signal, so the owner
 * decides what to open.
 */
#include "ui/assistant/assistantsetupprompt.h"

#include "ui/assistant/assistantsymbols.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

AssistantSetupPrompt::AssistantSetupPrompt(QWidget* parent)
    : QWidget(parent), m_addKey(new QPushButton(QStringLiteral("Agregar clave"), this)) {
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(assistantSymbolIcon(QStringLiteral("key"), style.secondary).pixmap(44, 44));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Configura Groq"), this);
    QFont titleFont = style.headline;
    // Scales the list's headline font instead of fixing a size: 12 pt becomes 16.2 pt. This needs
    // a font sized in points, since `pointSizeF()` returns -1 for one sized in pixels.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* description = new QLabel(
        QStringLiteral("Para crear recordatorios con la voz o con fotos, agrega tu clave de API de Groq."),
        this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(description);
    layout->addWidget(description);
    editingstyle::prominentButton(m_addKey, ColorScheme::reminderTint());
    m_addKey->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_addKey, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_addKey, &QPushButton::clicked, this, &AssistantSetupPrompt::addKeyRequested);
}

} // namespace brisvel::ui
