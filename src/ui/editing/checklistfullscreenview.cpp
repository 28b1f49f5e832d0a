/*
 * Shows a checklist as a scrolling column of large buttons under a heading, working on its own
 * copy of the items. A click on a row goes to toggle, which flips the item in m_items, builds the
 * rows again from that list and then passes the list to the callback. Code that changes m_items
 * has to call rebuildRows, or the screen keeps the old state. The heading's look follows the
 * window's height through resizeEvent and applyCompact.
 */
#include "ui/editing/checklistfullscreenview.h"

#include "core/foundation/text.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace brisvel::ui {

namespace {

constexpr int kBoxSize = 26; // the check box beside each item

QFont title3(const ListStyle& style) {
    QFont font = style.body;
    font.setPointSizeF(font.pointSizeF() * 1.3);
    return font;
}

// Centres `content` in the full width, at most 700 px wide.
QWidget* centred(QWidget* content, QWidget* parent) {
    // The holder takes the full width while the limit is set on the content, so the layout splits
    // the rest evenly: at 1000 px, 150 px stay free on each side.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setMaximumWidth(ChecklistFullScreenView::kMaxContentWidth);
    layout->addWidget(content);
    return holder;
}

} // namespace

ChecklistFullScreenView::ChecklistFullScreenView(const QString& title, std::vector<core::ChecklistItem> items,
                                                 ToggleHandler onToggle, QWidget* parent)
    : QDialog(parent), m_items(std::move(items)), m_onToggle(std::move(onToggle)) {
    setObjectName(QStringLiteral("checklistFullScreen"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Sin título") : title);
    const ListStyle style = ListStyle::fromApplication();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, style.card);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setSpacing(8);
    m_heading = new QLabel(title.isEmpty() ? QStringLiteral("Sin título") : title, m_header);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (title.isEmpty()) {
        editingstyle::secondaryLabel(m_heading);
    }
    headerLayout->addWidget(m_heading, 1, Qt::AlignTop);
    auto* close = new QPushButton(m_header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(listSymbolIcon(QStringLiteral("xmark"), style.secondary));
    close->setIconSize(QSize(18, 18));
    close->setFixedSize(44, 44);
    close->setFlat(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one and close the view.
    close->setAutoDefault(false);
    close->setAccessibleName(QStringLiteral("Cerrar"));
    close->setToolTip(QStringLiteral("Cerrar"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerLayout->addWidget(close, 0, Qt::AlignTop);
    layout->addWidget(centred(m_header, this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsHost = new QWidget(inner);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(20, 0, 20, 20);
    m_rowsLayout->setSpacing(0);
    innerLayout->addWidget(centred(m_rowsHost, inner));
    innerLayout->addStretch(1);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);

    // Both calls use the heading, header and rows layout made above, so they come last.
    // resizeEvent reacts to a change of mode and m_compact starts false, so without this call a
    // tall window would keep an unstyled heading.
    applyCompact(false);
    rebuildRows();
}

// Reads the layout and not the children of m_rowsHost: replaced rows stay children until their
// deferred deletion, but have already left the layout.
std::vector<QPushButton*> ChecklistFullScreenView::rows() const {
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(m_rowsLayout->itemAt(i)->widget())) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

// Flips the first item with this ID and stops; an unknown ID changes nothing and calls no handler.
// The rows are rebuilt before the handler runs, so it finds the view up to date.
void ChecklistFullScreenView::toggle(core::Uuid itemID) {
    for (core::ChecklistItem& item : m_items) {
        if (item.id == itemID) {
            item.isDone = !item.isDone;
            rebuildRows();
            if (m_onToggle) {
                m_onToggle(m_items);
            }
            return;
        }
    }
}

void ChecklistFullScreenView::rebuildRows() {
    const ListStyle style = ListStyle::fromApplication();
    // Read before the old rows are hidden, since hiding the focused row moves the focus away. Rows
    // are named after their item's ID, so the name finds the matching new row.
    const QString focused = focusWidget() != nullptr ? focusWidget()->objectName() : QString();
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop because this may run inside the clicked signal of
            // the very row being removed; hiding keeps the row off the screen until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const core::ChecklistItem& item : m_items) {
        // A blank item gets no row but stays in m_items, so the handler still receives it.
        if (core::text::trimmed(item.title).empty()) {
            continue;
        }
        auto* row = new QPushButton(m_rowsHost);
        row->setObjectName(QStringLiteral("item_") + QString::fromStdString(item.id.toString()));
        row->setAutoDefault(false);
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setAccessibleName(QString::fromStdString(item.title));
        row->setAccessibleDescription(item.isDone ? QStringLiteral("Seleccionado") : QString());
        row->setCheckable(true);
        row->setChecked(item.isDone);
        row->setStyleSheet(
            QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; background: "
                           "transparent; } QPushButton:focus { background: palette(midlight); }"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 10, 0, 10);
        rowLayout->setSpacing(12);
        auto* icon = new QLabel(row);
        icon->setPixmap(
            listSymbolIcon(item.isDone ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                           item.isDone ? style.green : style.secondary)
                .pixmap(kBoxSize, kBoxSize));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        rowLayout->addWidget(icon, 0, Qt::AlignTop);
        auto* text = new QLabel(QString::fromStdString(item.title), row);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        QFont font = title3(style);
        font.setStrikeOut(item.isDone);
        text->setFont(font);
        // The box is centred on the text's first line, whichever of the two is taller.
        const int line = QFontMetrics(font).lineSpacing();
        icon->setAlignment(Qt::AlignCenter);
        // With a 20 px line the icon label is 26 px high and the text moves down (26 - 20) / 2 = 3
        // px; with a 32 px line the label grows to 32 px and the text margin is 0.
        icon->setFixedSize(kBoxSize, std::max(kBoxSize, line));
        text->setContentsMargins(0, std::max(0, (kBoxSize - line) / 2), 0, 0);
        // At the top of a row taller than its text (measured before it knew its width), as the box is.
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, item.isDone ? style.secondary : style.primary);
        text->setPalette(palette);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        rowLayout->addWidget(text, 1);
        // A push button takes its size hint from its own text and icon, which are empty here, not
        // from a layout inside it, so the height is set by hand.
        row->setMinimumHeight(rowLayout->sizeHint().height());
        const core::Uuid id = item.id;
        connect(row, &QPushButton::clicked, this, [this, id] { toggle(id); });
        m_rowsLayout->addWidget(row);
        if (row->objectName() == focused) {
            row->setFocus();
        }
    }
}

// Sets font, line limit and margins for one of the two header modes. A 10 pt body font gives a 13
// pt heading of up to two lines when compact, else 16 pt and up to four.
void ChecklistFullScreenView::applyCompact(bool compact) {
    m_compact = compact;
    const ListStyle style = ListStyle::fromApplication();
    QFont font = style.body;
    font.setPointSizeF(font.pointSizeF() * (compact ? 1.3 : 1.6));
    font.setWeight(compact ? QFont::DemiBold : QFont::Bold);
    m_heading->setFont(font);
    const int lines = compact ? 2 : 4;
    m_heading->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
    m_header->layout()->setContentsMargins(20, compact ? 0 : 8, 4, 4);
}

void ChecklistFullScreenView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const bool compact = event->size().height() < kCompactHeight;
    // The header is restyled just when the limit is crossed: 479 px is compact, 480 px is not.
    if (compact != m_compact) {
        applyCompact(compact);
    }
}

} // namespace brisvel::ui
