#include "ui/editing/quickadjustgridview.h"

#include "ui/list/editingstyle.h"
#include "ui/list/liststyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace brisvel::ui {

namespace {

// The main text in medium weight with even digits, the unit in a caption size.
QString labelHtml(const core::QuickAdjustGrid::Cell& cell) {
    const auto [main, unit] = cell.label();
    QString html = QStringLiteral("<span style=\"font-weight:500\">%1</span>")
                       .arg(QString::fromStdString(main).toHtmlEscaped());
    if (!unit.empty()) {
        html += QStringLiteral("<span style=\"font-size:small\">&nbsp;%1</span>")
                    .arg(QString::fromStdString(unit).toHtmlEscaped());
    }
    return html;
}

} // namespace

QuickAdjustGridView::QuickAdjustGridView(const core::QuickAdjustGrid& grid, SelectHandler onSelect,
                                         QWidget* parent)
    : QWidget(parent), m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("quickAdjustGrid"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(6);
    const ListStyle style = ListStyle::fromApplication();
    for (int row = 0; row < 3; ++row) {
        const QColor tint = row == 0 ? ListStyle::reminderTint() : style.secondary;
        for (int column = 0; column < 4; ++column) {
            auto* button = new QPushButton(this);
            button->setObjectName(QStringLiteral("quickAdjust_%1_%2").arg(row).arg(column));
            button->setAutoDefault(false);
            button->setMinimumHeight(40);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setCursor(Qt::PointingHandCursor);
            editingstyle::tintButton(button, tint, style.primary, 40);
            // The label is a rich-text child so main text and unit take their own sizes.
            auto* inner = new QHBoxLayout(button);
            inner->setContentsMargins(2, 0, 2, 0);
            auto* label = new QLabel(button);
            label->setObjectName(QStringLiteral("cellLabel"));
            label->setTextFormat(Qt::RichText);
            label->setAlignment(Qt::AlignCenter);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            inner->addWidget(label);
            m_layout->addWidget(button, row, column);
            m_buttons.push_back(button);
            connect(button, &QPushButton::clicked, this, [this, row, column] {
                if (m_onSelect) {
                    m_onSelect(
                        row, column,
                        m_grid.rows()[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
                }
            });
        }
    }
    setGrid(grid);
}

void QuickAdjustGridView::setGrid(const core::QuickAdjustGrid& grid) {
    m_grid = grid;
    const auto rows = grid.rows();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const auto& cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            QPushButton* b = button(row, column);
            b->setAccessibleName(QString::fromStdString(cell.accessibilityLabel()));
            b->setToolTip(b->accessibleName());
            if (auto* label = b->findChild<QLabel*>(QStringLiteral("cellLabel"))) {
                label->setText(labelHtml(cell));
            }
        }
    }
}

QPushButton* QuickAdjustGridView::button(int row, int column) const {
    return m_buttons.at(static_cast<std::size_t>(row * 4 + column));
}

} // namespace brisvel::ui
