/*
 * Builds a centred column of icon, title, explanation and a flat import button. Everything is set
 * up once in the constructor from the application's current style, so colours and fonts stay as
 * they were at creation. A click on the button leaves as importRequested, and the import itself is
 * up to whoever is connected.
 */
#include "ui/list/emptystateview.h"

#include "core/list/listscreen.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

EmptyStateView::EmptyStateView(QWidget* parent) : QWidget(parent), m_import(new QPushButton(this)) {
    const ListStyle style = ListStyle::fromApplication();
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignCenter);

    auto* icon = new QLabel(this);
    icon->setPixmap(listSymbolIcon(QStringLiteral("alarm"), style.secondary).pixmap(56, 56));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* title = new QLabel(QString::fromUtf8(core::ListScreenTexts::kEmptyTitle), this);
    QFont titleFont = style.largeTitle;
    // Keeps the weight of largeTitle but sizes it from the body font: with a 10-point base, body
    // is 11.2 and this title about 17.9, where largeTitle itself would be 21.
    titleFont.setPointSizeF(style.body.pointSizeF() * 1.6);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(style.primary.name()));
    layout->addWidget(title);

    auto* description = new QLabel(QString::fromUtf8(core::ListScreenTexts::kEmptyDescription), this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    description->setFont(style.subheadline);
    description->setMaximumWidth(340);
    description->setStyleSheet(QStringLiteral("color: %1;").arg(style.secondary.name()));
    layout->addWidget(description, 0, Qt::AlignHCenter);

    m_import->setText(QString::fromUtf8(core::ListScreenTexts::kEmptyAction));
    m_import->setFlat(true);
    m_import->setCursor(Qt::PointingHandCursor);
    m_import->setFont(style.body);
    // The transparent border already takes up the 2 pixels that the focus ring needs, so gaining
    // focus changes a colour and does not shift the layout.
    m_import->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; "
                                           "border-radius: 8px; padding: 4px 8px; }"
                                           "QPushButton:focus { border-color: %2; }")
                                .arg(ListStyle::reminderTint().name(), style.focus.name()));
    layout->addWidget(m_import, 0, Qt::AlignHCenter);
    connect(m_import, &QPushButton::clicked, this, &EmptyStateView::importRequested);
}

} // namespace brisvel::ui
