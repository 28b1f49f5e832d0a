/*
 * Builds scrolling settings pages out of headed cards, plus the small widgets that go into them.
 * The constructor makes the content widget and its vertical layout; addSection appends a section
 * there and hands back pointers to the parts a caller fills or updates later; finish closes the
 * column and so comes after the last section. The static helpers need no page: they build a row,
 * note, line, header bar or dot under the parent they are given. Colours and fonts are read from
 * the application's list style when a widget is built.
 */
#include "ui/settings/formpage.h"

#include "ui/foundation/formcontrols.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

namespace brisvel::ui {

FormPage::FormPage(QWidget* parent) : QScrollArea(parent) {
    installFormControls();
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    const ListStyle style = ListStyle::fromApplication();
    QPalette palette = content->palette();
    // The palette entry shows only because auto-fill is switched on below: a plain QWidget does
    // not paint its window colour by itself.
    palette.setColor(QPalette::Window, style.background);
    content->setPalette(palette);
    content->setAutoFillBackground(true);
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(style.margin, 4, style.margin, style.margin);
    m_layout->setSpacing(2);
    // The layout is installed before this call, as QScrollArea requires; the scroll area then owns
    // the content widget.
    setWidget(content);
}

FormPage::Section FormPage::addSection(const QString& header, const QString& footer, bool withFooter) {
    Section section;
    section.box = new QWidget(widget());
    auto* layout = new QVBoxLayout(section.box);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(4);
    if (!header.isEmpty()) {
        // Headers as written: a calendar account's name is shown verbatim.
        auto* label = new QLabel(header, section.box);
        label->setFont(ListStyle::fromApplication().footnote);
        label->setContentsMargins(ListStyle::fromApplication().padding, 6, 0, 0);
        editingstyle::secondaryLabel(label);
        layout->addWidget(label);
    } else {
        // Without a header the gap above the card has to come from here, or the section would
        // touch the one before it.
        layout->addSpacing(10);
    }
    QWidget* card = editingstyle::card(section.box);
    // The rows go into the card's own layout, which therefore has to be a QVBoxLayout: for another
    // type the cast gives null and the next lines would use it.
    section.rows = qobject_cast<QVBoxLayout*>(card->layout());
    const ListStyle style = ListStyle::fromApplication();
    section.rows->setContentsMargins(style.padding, 6, style.padding, 6);
    section.rows->setSpacing(6);
    layout->addWidget(card);
    // With `withFooter` an empty label is made all the same, for a caller whose text comes later
    // and changes with the settings.
    if (!footer.isEmpty() || withFooter) {
        section.footer = note(footer, section.box);
        section.footer->setContentsMargins(style.padding, 0, style.padding, 0);
        layout->addWidget(section.footer);
    }
    m_layout->addWidget(section.box);
    return section;
}

void FormPage::finish() {
    // The stretch takes the spare height below the sections. A section added afterwards would land
    // beneath it, at the bottom of a tall page.
    m_layout->addStretch(1);
}

QWidget* FormPage::row(const QString& text, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(text, row);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    if (control != nullptr) {
        control->setParent(row);
        layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
        // The label names the control, also for assistive technology.
        label->setBuddy(control);
        // A name the control already has is kept; otherwise the row's text becomes its name, so a
        // bare combo box is not announced without one.
        if (control->accessibleName().isEmpty()) {
            control->setAccessibleName(text);
        }
    }
    return row;
}

QLabel* FormPage::note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(ListStyle::fromApplication().footnote);
    editingstyle::secondaryLabel(label);
    return label;
}

QWidget* FormPage::separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ListStyle::fromApplication().separator);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

QWidget* FormPage::headerBar(QWidget* leading, const QString& title, QWidget* trailing, QWidget* parent,
                             QLabel** heading) {
    auto* header = new QWidget(parent);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(8, 8, 8, 4);
    auto* label = new QLabel(title, header);
    label->setFont(ListStyle::fromApplication().headline);
    label->setAlignment(Qt::AlignCenter);
    // Equal sides keep the title centred.
    auto* left = new QWidget(header);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* right = new QWidget(header);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    if (leading != nullptr) {
        leftLayout->addWidget(leading);
    }
    // The stretches sit on the inner sides, which pushes the leading widget to the left edge and
    // the trailing one to the right.
    leftLayout->addStretch(1);
    rightLayout->addStretch(1);
    if (trailing != nullptr) {
        rightLayout->addWidget(trailing);
    }
    // Both sides as wide as the wider button, measured in its font; the title wraps in between.
    const int side = std::max(leading != nullptr ? leading->sizeHint().width() : 0,
                              trailing != nullptr ? trailing->sizeHint().width() : 0);
    // With hints of 80 and 65 both sides get 80; with only a leading widget of 80 the empty right
    // side still gets 80.
    left->setMinimumWidth(side);
    right->setMinimumWidth(side);
    label->setWordWrap(true);
    layout->addWidget(left);
    layout->addWidget(label, 1);
    layout->addWidget(right);
    if (heading != nullptr) {
        *heading = label;
    }
    return header;
}

QLabel* FormPage::colorDot(const QString& color, int size, QWidget* parent) {
    QPixmap pixmap(size * 2, size * 2);
    // The pixmap has twice the pixels but is painted in logical units: a size of 10 gives 20 by 20
    // pixels, and the 10-wide ellipse below fills them.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(color).isValid() ? QColor(color) : ListStyle::fromApplication().gray);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(size, size);
    return label;
}

} // namespace brisvel::ui
