/*
 * Builds a scrolling list of clickable rows, one for each entry of core::allCompletionAnimations,
 * and draws the small icon each row shows. The constructor fills m_rows and m_marks in the order
 * of that list, and the shared index is the only link from a row or a mark back to its animation.
 * A click goes through choose(), which stores the selection, refreshes the marks and then emits
 * its two signals. The textures are needed only while an icon is being painted: the rows keep
 * finished pixmaps and no reference to the cache.
 */
#include "ui/celebration/completionanimationpickerview.h"

#include "core/celebration/makecelebrationscene.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/foundation/colorscheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brisvel::ui {

QPixmap completionAnimationIcon(core::CompletionAnimation animation, CelebrationTextures& textures) {
    using core::TextureKind;
    // 56 device pixels at ratio 2 make a canvas of 28 x 28 points, and the rectangles below are in
    // those points. A new pixmap holds undefined pixels, hence the transparent fill before
    // painting.
    QPixmap pixmap(56, 56);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The width is doubled because the canvas has two device pixels to a point: a rectangle 24
    // points wide asks for a texture of about 48 pixels. drawImage stretches the image to the
    // rectangle, so the rectangle sets the final proportions. The default white tint multiplies by
    // one and leaves the texture's own colours.
    const auto draw = [&](core::TextureRef texture, QRectF rect, QRgb tint = qRgb(255, 255, 255)) {
        painter.drawImage(rect, textures.tinted(texture, tint, rect.width() * 2));
    };
    // Read at each call and baked into the pixels, so an icon keeps the tint of the moment it was
    // drawn.
    const QRgb tint = ColorScheme::reminderTint().rgb();
    switch (animation) {
    case core::CompletionAnimation::fireworks:
        draw({TextureKind::sparkle, 0}, QRectF(0, 0, 28, 28), tint);
        break;
    case core::CompletionAnimation::confetti:
        draw({TextureKind::confettiStrip, 0}, QRectF(3, 6, 12, 7), tint);
        draw({TextureKind::confettiDot, 0}, QRectF(16, 4, 8, 8), qRgb(50, 173, 230));
        draw({TextureKind::confettiCurl, 0}, QRectF(6, 16, 18, 7), qRgb(52, 199, 89));
        break;
    case core::CompletionAnimation::coins:
        draw({TextureKind::coinFace, 0}, QRectF(2, 2, 24, 24));
        break;
    case core::CompletionAnimation::balloons:
        draw({TextureKind::balloon, 0}, QRectF(5, 1, 18, 23.6));
        break;
    case core::CompletionAnimation::stars:
        draw({TextureKind::star, 0}, QRectF(1, 1, 26, 26));
        break;
    case core::CompletionAnimation::checkmark:
        // The disc is larger than the canvas, 38 points against 28, and is centred on (14, 14):
        // its outer 5 points on each side are cut off. The tick must come second to lie on top.
        draw({TextureKind::checkDisc, 0}, QRectF(-5, -5, 38, 38));
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(9, 14), QPointF(12.5, 17.5), QPointF(19.5, 10.5)}));
        break;
    case core::CompletionAnimation::hearts:
        draw({TextureKind::heart, 0}, QRectF(1, 1, 26, 26));
        break;
    case core::CompletionAnimation::glow:
        // The outline goes first so that the two coloured dots, at opposite corners, lie over it.
        painter.setPen(QPen(ColorScheme::reminderTint(), 2.2));
        painter.drawRoundedRect(QRectF(6, 3, 16, 22), 4, 4);
        draw({TextureKind::softDot, 0}, QRectF(0, 0, 14, 14), qRgb(255, 79, 139));
        draw({TextureKind::softDot, 0}, QRectF(14, 14, 14, 14), qRgb(50, 173, 230));
        break;
    case core::CompletionAnimation::emoji:
        draw({TextureKind::emoji, 1}, QRectF(2, 2, 24, 24));
        break;
    case core::CompletionAnimation::off:
        painter.setPen(QPen(ColorScheme::reminderTint(), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(4, 4, 20, 20));
        // The stroke runs about 8.5 points to each side of the centre, so it ends inside the
        // circle of radius 10.
        painter.drawLine(QPointF(8, 20), QPointF(20, 8));
        break;
    }
    return pixmap;
}

CompletionAnimationPickerView::CompletionAnimationPickerView(core::CompletionAnimation selection,
                                                             CelebrationTextures& textures, QWidget* parent)
    : QWidget(parent), m_selection(selection) {
    setWindowTitle(QStringLiteral("Animación al completar"));
    // The ten rows and the footer scroll, so that the sheet holding the picker can be short.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("animationPickerContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Animación al completar"), content);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(10);

    // A row's position here is its index in m_rows and m_marks, so nothing may be skipped or
    // reordered in this loop without changing rowButton() and updateMarks() too.
    for (const auto animation : core::allCompletionAnimations) {
        auto* row = new QPushButton(content);
        row->setFlat(true);
        row->setCheckable(false);
        row->setCursor(Qt::PointingHandCursor);
        // A push button takes its size hint from its own text and icon, not from a layout placed
        // inside it, so this minimum is what makes room for two lines of text.
        row->setMinimumHeight(52);
        // The button has no text of its own, as the words are in child labels, so a screen reader
        // needs the name set here. The length is passed explicitly so that the conversion does not
        // depend on a terminating zero.
        row->setAccessibleName(QString::fromUtf8(core::title(animation).data(),
                                                 static_cast<qsizetype>(core::title(animation).size())));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 4, 8, 4);
        rowLayout->setSpacing(12);
        auto* icon = new QLabel(row);
        icon->setPixmap(completionAnimationIcon(animation, textures));
        icon->setFixedWidth(32);
        icon->setAlignment(Qt::AlignCenter);
        rowLayout->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const auto name = core::title(animation);
        const auto about = core::summary(animation);
        auto* nameLabel =
            new QLabel(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), row);
        auto* aboutLabel =
            new QLabel(QString::fromUtf8(about.data(), static_cast<qsizetype>(about.size())), row);
        QFont small = aboutLabel->font();
        // Relative to the inherited font: 10 points become 8.5.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        aboutLabel->setFont(small);
        aboutLabel->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(nameLabel);
        texts->addWidget(aboutLabel);
        rowLayout->addLayout(texts, 1);
        auto* mark = new QLabel(QStringLiteral("✓"), row);
        QFont markFont = mark->font();
        markFont.setBold(true);
        mark->setFont(markFont);
        QPalette markPalette = mark->palette();
        markPalette.setColor(QPalette::WindowText, ColorScheme::reminderTint());
        mark->setPalette(markPalette);
        rowLayout->addWidget(mark);
        // The labels cover most of the button and would otherwise be the widgets under the
        // pointer; letting mouse events through leaves hover and clicks to the row.
        for (QLabel* label : {icon, nameLabel, aboutLabel, mark}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The animation is captured by value, since the loop variable is gone by the time of a
        // click.
        connect(row, &QPushButton::clicked, this, [this, animation] { choose(animation); });
        m_rows.push_back(row);
        m_marks.push_back(mark);
        layout->addWidget(row);
    }
    layout->addSpacing(8);
    auto* footer = new QLabel(
        QStringLiteral(
            "Haz clic en una animación para elegirla y verla. Mientras se ve puedes seguir usando la app; "
            "sólo "
            "los fuegos artificiales pueden impedirlo, según «Mientras se ven». Confirmar un evento del "
            "calendario no tiene animación."),
        content);
    footer->setWordWrap(true);
    footer->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(footer);
    layout->addStretch(1);
    // Set only once the content has its layout and rows, because QScrollArea needs the layout in
    // place to size the widget. The scroll area then owns the content.
    m_scroll->setWidget(content);
    updateMarks();
}

// The selection and the marks are updated before either signal, so a directly connected slot
// already reads the new value from selection(). There is no early return for the current choice:
// clicking the marked row again emits both signals and so asks for the preview again.
void CompletionAnimationPickerView::choose(core::CompletionAnimation animation) {
    m_selection = animation;
    updateMarks();
    emit selectionChanged(animation);
    emit previewRequested(animation);
}

// Returns null for a value that is not in the list.
QAbstractButton* CompletionAnimationPickerView::rowButton(core::CompletionAnimation animation) const {
    for (std::size_t i = 0; i < core::allCompletionAnimations.size(); ++i) {
        if (core::allCompletionAnimations[i] == animation) {
            return m_rows[i];
        }
    }
    return nullptr;
}

void CompletionAnimationPickerView::updateMarks() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool selected = core::allCompletionAnimations[i] == m_selection;
        m_marks[i]->setVisible(selected);
        // Cuts off the suffix left by an earlier call before deciding whether to add it, so
        // repeated calls never pile it up: "A, seleccionada" becomes "A" and then gets the suffix
        // once or not at all. A title must therefore not contain that text itself.
        const QString name = m_rows[i]->accessibleName().section(QStringLiteral(", seleccionada"), 0, 0);
        m_rows[i]->setAccessibleName(selected ? name + QStringLiteral(", seleccionada") : name);
    }
}

} // namespace brisvel::ui
