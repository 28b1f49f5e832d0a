#include "ui/editing/checklistpickerview.h"

#include "core/editing/actionsheetrules.h"
#include "core/list/datelabels.h"
#include "services/stores/reminderstore.h"
#include "ui/editing/editingstyle.h"
#include "ui/list/liststyle.h"
#include "ui/list/listsymbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

constexpr int kDateRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;

// A candidate row: the title as typed, its relative due date below in a smaller secondary type.
class CandidateDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ListStyle style = ListStyle::fromApplication();
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        const QRect area = option.rect.adjusted(16, 8, -16, -8);
        painter->save();
        painter->setFont(style.body);
        painter->setPen(style.primary);
        const QFontMetrics titleMetrics(style.body);
        painter->drawText(QRect(area.left(), area.top(), area.width(), titleMetrics.height()), Qt::AlignLeft,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        painter->setFont(style.subheadline);
        painter->setPen(style.secondary);
        painter->drawText(QRect(area.left(), area.top() + titleMetrics.height() + 4, area.width(),
                                QFontMetrics(style.subheadline).height()),
                          Qt::AlignLeft, index.data(kDateRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const ListStyle style = ListStyle::fromApplication();
        return {200, QFontMetrics(style.body).height() + QFontMetrics(style.subheadline).height() + 4 + 16};
    }
};

} // namespace

ChecklistPickerView::ChecklistPickerView(services::ReminderStore& store, std::optional<core::Uuid> editedReminderID,
                                         const core::Clock* clock, std::function<core::Calendar()> calendar,
                                         std::function<void(core::Uuid)> onSelect, QWidget* parent)
    : QDialog(parent), m_store(store), m_edited(editedReminderID), m_clock(clock), m_calendar(std::move(calendar)),
      m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("checklistPicker"));
    setWindowTitle(QStringLiteral("Agregar a…"));
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 8, 8, 4);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), header);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    editingstyle::linkButton(cancel, ListStyle::reminderTint());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* title = new QLabel(QStringLiteral("Agregar a…"), header);
    title->setFont(style.headline);
    title->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(cancel);
    headerLayout->addWidget(title, 1);
    headerLayout->addSpacing(cancel->sizeHint().width());
    layout->addWidget(header);

    m_stack = new QStackedWidget(this);
    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("candidates"));
    m_list->setItemDelegate(new CandidateDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { selectRow(m_list->row(item)); });
    m_stack->addWidget(m_list);

    auto* empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(listSymbolIcon(QStringLiteral("checklist"), style.secondary).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(icon);
    auto* emptyTitle = new QLabel(QStringLiteral("Sin listas con casillas"), empty);
    QFont emptyFont = style.headline;
    emptyFont.setPointSizeF(emptyFont.pointSizeF() * 1.25);
    emptyTitle->setFont(emptyFont);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    auto* description = new QLabel(QStringLiteral("Crea un recordatorio con casillas y podrás agregarle este."), empty);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(description);
    emptyLayout->addWidget(description);
    emptyLayout->addStretch(2);
    m_stack->addWidget(empty);
    layout->addWidget(m_stack, 1);

    connect(&m_store, &services::ReminderStore::remindersChanged, this, &ChecklistPickerView::rebuild);
    rebuild();
    resize(420, 520);
}

void ChecklistPickerView::rebuild() {
    m_list->clear();
    const core::Calendar calendar = m_calendar();
    const core::Date now = m_clock->now();
    for (const core::Reminder* candidate : core::checklistCandidates(m_store.reminders(), m_edited)) {
        auto* item = new QListWidgetItem(QString::fromStdString(candidate->title), m_list);
        item->setData(kDateRole, QString::fromStdString(core::relativeDateText(candidate->dueDate, now, calendar)));
        item->setData(kIdRole, QString::fromStdString(candidate->id.toString()));
    }
    m_stack->setCurrentIndex(m_list->count() == 0 ? 1 : 0);
}

bool ChecklistPickerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentRow() >= 0) {
            selectRow(m_list->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ChecklistPickerView::showsEmptyState() const {
    return m_stack->currentIndex() == 1;
}

void ChecklistPickerView::selectRow(int row) {
    QListWidgetItem* item = m_list->item(row);
    if (item == nullptr || !m_onSelect) {
        return;
    }
    if (const auto id = core::Uuid::parse(item->data(kIdRole).toString().toStdString())) {
        m_onSelect(*id);
    }
}

} // namespace brisvel::ui
