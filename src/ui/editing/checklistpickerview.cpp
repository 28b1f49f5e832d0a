/*
 * Offers candidate reminders in a two-page stack, one page with the list and one with a message
 * for when there is nothing to pick. rebuild runs at construction and on the store's
 * remindersChanged signal: it copies the candidates into the model and chooses the page. The
 * delegate draws a row from the model's title and date roles, and the first request for a date
 * writes its text. A click or Enter ends in selectRow, which hands the row's ID to the callback.
 */
#include "ui/editing/checklistpickerview.h"

#include "core/editing/actionsheetrules.h"
#include "core/list/datelabels.h"
#include "core/models/reminder.h"
#include "services/stores/reminderstore.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

constexpr int kDateRole = Qt::UserRole + 1;

// A candidate row: the title as typed, its relative due date below in a smaller secondary type.
class CandidateDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ListStyle style = ListStyle::fromApplication();
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // The style draws the background and selection with the text emptied, or it would paint
        // the title a second time under the two lines drawn below.
        base.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        const QRect area = option.rect.adjusted(16, 8, -16, -8);
        painter->save();
        painter->setFont(style.body);
        painter->setPen(style.primary);
        const QFontMetrics titleMetrics(style.body);
        painter->drawText(
            QRect(area.left(), area.top(), area.width(), titleMetrics.height()), Qt::AlignLeft,
            titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        painter->setFont(style.subheadline);
        painter->setPen(style.secondary);
        painter->drawText(QRect(area.left(), area.top() + titleMetrics.height() + 4, area.width(),
                                QFontMetrics(style.subheadline).height()),
                          Qt::AlignLeft, index.data(kDateRole).toString());
        painter->restore();
    }
    // Mirrors paint: two text heights, the 4 px gap, and 8 px above and below. With heights of 18
    // and 15 a row is 18 + 15 + 4 + 16 = 53 px. The index plays no part, which is what allows the
    // list's uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const ListStyle style = ListStyle::fromApplication();
        return {200, QFontMetrics(style.body).height() + QFontMetrics(style.subheadline).height() + 4 + 16};
    }
};

} // namespace

// The candidates as rows; the date line of a row is written when the row is first drawn, so a long list
// opens without formatting every date.
class ChecklistPickerView::CandidateModel final : public QAbstractListModel {
public:
    struct Candidate {
        core::Uuid id;
        QString title;
        core::Date dueDate;
        mutable QString dateText;
    };

    CandidateModel(const core::CalendarContext& time, QObject* parent)
        : QAbstractListModel(parent), m_time(time) {}

    // Replaces the rows and reads the time once, so the rows of one load are dated from the same
    // moment. Dropping the calendar makes the next unwritten date fetch a fresh one. The begin and
    // end calls make the view forget its old indexes, the current row included.
    void reset(std::vector<Candidate> candidates) {
        beginResetModel();
        m_candidates = std::move(candidates);
        m_now = m_time.now();
        m_cachedCalendar.reset();
        endResetModel();
    }
    const std::vector<Candidate>& candidates() const { return m_candidates; }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_candidates.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(m_candidates.size())) {
            return {};
        }
        const Candidate& candidate = m_candidates[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return candidate.title;
        }
        if (role == kDateRole) {
            // A null string means the date is not written yet. The calendar is fetched for the
            // first such row and kept until the next reset, which is why both are mutable in this
            // const method.
            if (candidate.dateText.isNull()) {
                if (!m_cachedCalendar) {
                    m_cachedCalendar = m_time.calendar();
                }
                candidate.dateText = QString::fromStdString(
                    core::relativeDateText(candidate.dueDate, m_now, *m_cachedCalendar));
            }
            return candidate.dateText;
        }
        return {};
    }

private:
    // Held by reference, so the calendar context must outlive the model.
    const core::CalendarContext& m_time;
    mutable std::optional<core::Calendar> m_cachedCalendar;
    core::Date m_now;
    std::vector<Candidate> m_candidates;
};

ChecklistPickerView::ChecklistPickerView(services::ReminderStore& store,
                                         std::optional<core::Uuid> editedReminderID,
                                         const core::CalendarContext& time,
                                         std::function<void(core::Uuid)> onSelect, QWidget* parent)
    : QDialog(parent), m_store(store), m_edited(editedReminderID), m_time(time),
      m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("checklistPicker"));
    setWindowTitle(QStringLiteral("Agregar a…"));
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const editingstyle::SheetHeader header =
        editingstyle::sheetHeader(QStringLiteral("Cancelar"), QStringLiteral("Agregar a…"), this);
    header.leading->setObjectName(QStringLiteral("cancelButton"));
    connect(header.leading, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(header.bar);

    m_stack = new QStackedWidget(this);
    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("candidates"));
    m_model = new CandidateModel(m_time, this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CandidateDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { selectRow(index.row()); });
    // This is page 0 and the empty state, added later, is page 1; rebuild and showsEmptyState rely
    // on that order.
    m_stack->addWidget(m_list);

    auto* empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    // One part of the spare height goes above the message and two parts below: 300 px split into
    // 100 and 200, which puts it above the middle.
    emptyLayout->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(listSymbolIcon(QStringLiteral("checklist"), style.secondary).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(icon);
    emptyLayout->addWidget(editingstyle::messageTitle(QStringLiteral("Sin listas con casillas"), empty));
    auto* description =
        new QLabel(QStringLiteral("Crea un recordatorio con casillas y podrás agregarle este."), empty);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(description);
    emptyLayout->addWidget(description);
    emptyLayout->addStretch(2);
    m_stack->addWidget(empty);
    layout->addWidget(m_stack, 1);

    // Comes after the model and both pages exist, because rebuild uses them.
    connect(&m_store, &services::ReminderStore::remindersChanged, this, &ChecklistPickerView::rebuild);
    rebuild();
    sheetgeometry::fitSize(this, QSize(420, 520));
}

// Copies what a row needs, so the rows hold no pointer into the store's reminders. The default
// QString is null, which marks the date as unwritten.
void ChecklistPickerView::rebuild() {
    std::vector<CandidateModel::Candidate> rows;
    for (const core::Reminder* candidate : core::checklistCandidates(m_store.reminders(), m_edited)) {
        rows.push_back(
            {candidate->id, QString::fromStdString(candidate->title), candidate->dueDate, QString()});
    }
    m_model->reset(std::move(rows));
    m_stack->setCurrentIndex(m_model->candidates().empty() ? 1 : 0);
}

int ChecklistPickerView::rowCount() const {
    return static_cast<int>(m_model->candidates().size());
}

// A row out of range gives an invalid index, for which data returns nothing, so the title comes
// back empty.
QString ChecklistPickerView::rowTitle(int row) const {
    return m_model->data(m_model->index(row), Qt::DisplayRole).toString();
}

// The list's clicked signal comes from the mouse, so Enter is caught here. Returning true stops
// the key, or the dialog could go on to press a default button. With no current row, as after a
// model reset, the key goes its usual way.
bool ChecklistPickerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
            selectRow(m_list->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ChecklistPickerView::showsEmptyState() const {
    return m_stack->currentIndex() == 1;
}

// Ignores a row outside the list, such as the -1 of an invalid index, and does nothing without a
// handler.
void ChecklistPickerView::selectRow(int row) {
    if (row < 0 || row >= rowCount() || !m_onSelect) {
        return;
    }
    // The handler gets the ID by value, so it stays valid even if the handler changes the store
    // and rebuild replaces the rows during the call.
    m_onSelect(m_model->candidates()[static_cast<std::size_t>(row)].id);
}

} // namespace brisvel::ui
