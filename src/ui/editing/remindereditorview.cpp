/*
 * Runs the sheet that edits one reminder: the widgets write to m_draft, and refresh() copies the
 * draft back into them, with rebuildChecklistRows() redrawing the item rows. Saving, deleting and
 * moving the reminder into another checklist each set m_done and accept the dialog, and none of
 * them runs again once it is set; completing goes through save(). Notes of a stored reminder, and
 * checklist ticks when the draft allows it, reach the store while the sheet is still open. The
 * repeat and note editors are pages of the same stack as the form, switched by showPage().
 */
#include "ui/editing/remindereditorview.h"

#include "core/editing/quickadjust.h"
#include "core/list/datelabels.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "ui/editing/checklistfullscreenview.h"
#include "ui/editing/checklistpickerview.h"
#include "ui/editing/notetextview.h"
#include "ui/editing/quickadjustgridview.h"
#include "ui/editing/slidetoconfirm.h"
#include "ui/foundation/drawnicon.h"
#include "ui/foundation/formcontrols.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"
#include "ui/repeat/repeatruleeditorview.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace brisvel::ui {

namespace {

// An item field's object name is this prefix plus the item's id. rebuildChecklistRows() sets the
// name and checklistItemEdit() searches for it, so both must build it the same way.
const QString kItemPrefix = QStringLiteral("checklistItem_");
const QString kBlankTitleHint = QStringLiteral("Escribe un título para poder guardar.");

// A button as tall as its row's content, so a value that wraps makes the row grow.
class RowButton final : public QPushButton {
public:
    // The height-for-width flag in the size policy goes with the overrides below: together they
    // let the surrounding layout ask how tall the row is at a given width.
    explicit RowButton(QWidget* parent) : QPushButton(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // QPushButton measures its own text and icon and ignores child widgets. These rows have no
    // button text, only labels in a layout, so the size comes from the layout, and from the base
    // class while there is none.
    QSize sizeHint() const override {
        return layout() != nullptr ? layout()->totalSizeHint() : QPushButton::sizeHint();
    }
    QSize minimumSizeHint() const override {
        return layout() != nullptr ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return layout() != nullptr && layout()->hasHeightForWidth(); }
    // Narrower rows wrap the value onto more lines, so the height is computed from the width
    // offered rather than taken from a fixed hint.
    int heightForWidth(int width) const override {
        return hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                   : QPushButton::heightForWidth(width);
    }
};

// A row that pushes a page: an icon, a title, an optional value, a chevron.
QPushButton* linkRow(const QString& symbol, const QString& title, QLabel** value, QWidget* parent) {
    // Returns a button owned by parent. When value is not null, it receives the label on the
    // right, which the button owns and the caller fills later; with null the row has no value
    // label.
    const ListStyle style = ListStyle::fromApplication();
    auto* button = new RowButton(parent);
    // In a QDialog push buttons are auto-default, so Return could press them. Rows open on a click
    // or on their own key press only.
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button's own text stays empty because the title is a child label, so a screen reader
    // needs the name set here. refresh() replaces it when the title or value changes.
    button->setAccessibleName(title);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(10);
    auto* icon = new QLabel(button);
    // Symbols as large as the text beside them.
    const int iconSide = symbolSide(button->font(), 1.15, 18);
    icon->setPixmap(listSymbolIcon(symbol, ListStyle::reminderTint()).pixmap(iconSide, iconSide));
    // The icon, title, value and chevron lie on top of the button. Each lets mouse events through,
    // otherwise a click on the text would not press the row.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    auto* label = new QLabel(title, button);
    // refresh() looks this label up by name to change the note row's title, so the name must stay
    // the same in both places.
    label->setObjectName(QStringLiteral("linkTitle"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    layout->addStretch(1);
    if (value != nullptr) {
        *value = editingstyle::wrappedLabel(button);
        (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*value)->setAttribute(Qt::WA_TransparentForMouseEvents);
        editingstyle::secondaryLabel(*value);
        // Stretch 2 against the spacer's 1 gives the value the larger share of the free width, so
        // long texts wrap later.
        layout->addWidget(*value, 2);
    }
    auto* chevron = new QLabel(button);
    const int chevronSide = symbolSide(button->font(), 0.75, 12);
    chevron->setPixmap(
        listSymbolIcon(QStringLiteral("chevron.right"), style.secondary).pixmap(chevronSide, chevronSide));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(chevron);
    return button;
}

// The footnote-sized secondary buttons of the checklist and the "add to a checklist" row.
QPushButton* footnoteButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    editingstyle::linkButton(button, ListStyle::fromApplication().secondary);
    button->setFont(ListStyle::fromApplication().footnote);
    return button;
}

// Grows the title field with its wrapped lines, up to six.
void fitTitleHeight(QPlainTextEdit* edit) {
    // The height is lines × line spacing plus margins plus 4. With a document margin of 2, no
    // frame and a line spacing of 18, three lines give 3 × 18 + 4 + 4 = 62; eight lines are
    // clamped to six and give 116.
    const QFontMetrics metrics(edit->font());
    int lines = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        // A block is one paragraph and may wrap onto several lines. One that is not laid out yet
        // reports zero lines, so it counts as at least one.
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, 1, 6);
    const int margins = static_cast<int>(edit->document()->documentMargin() * 2) + edit->frameWidth() * 2;
    edit->setFixedHeight(lines * metrics.lineSpacing() + margins + 4);
}

} // namespace

// The draft reads its clock and calendar from m_deps, since dependencies has already been moved
// from. Members are initialised in declaration order, so m_deps has to stay declared before
// m_draft.
ReminderEditorView::ReminderEditorView(core::EditorTarget target, const std::optional<core::Reminder>& stored,
                                       Dependencies dependencies, QWidget* parent)
    : QDialog(parent), m_deps(std::move(dependencies)),
      m_draft(target, stored, m_deps.time.now(), m_deps.time.calendar()) {
    installFormControls();
    setObjectName(QStringLiteral("reminderEditor"));
    const ListStyle style = ListStyle::fromApplication();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, style.background);
    setPalette(palette);
    setAutoFillBackground(true);
    setWindowTitle(QString::fromStdString(m_draft.navigationTitle()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header: "Cancelar" | title | "Guardar" on the form, a back button on a pushed page.
    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 8, 8, 4);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), header);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    editingstyle::linkButton(m_cancel, ListStyle::reminderTint());
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_back = new QPushButton(QString::fromStdString(m_draft.navigationTitle()), header);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(listSymbolIcon(QStringLiteral("chevron.left"), ListStyle::reminderTint()));
    editingstyle::linkButton(m_back, ListStyle::reminderTint());
    m_back->hide();
    // One back button serves both pushed pages. Their edits are already in the draft by then, so
    // going back has nothing to commit.
    connect(m_back, &QPushButton::clicked, this, &ReminderEditorView::showForm);
    m_heading = new QLabel(QString::fromStdString(m_draft.navigationTitle()), header);
    m_heading->setFont(style.headline);
    m_heading->setAlignment(Qt::AlignCenter);
    m_save = new QPushButton(QStringLiteral("Guardar"), header);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setToolTip(QStringLiteral("Ctrl+Intro"));
    editingstyle::linkButton(m_save, ListStyle::reminderTint(), true);
    // Wrapped in a lambda because save() returns a bool and clicked carries one; neither matters
    // here.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    headerLayout->addWidget(m_cancel);
    headerLayout->addWidget(m_back);
    headerLayout->addWidget(m_heading, 1);
    headerLayout->addWidget(m_save);
    layout->addWidget(header);

    m_pages = new QStackedWidget(this);
    auto* formScroll = new QScrollArea(m_pages);
    formScroll->setObjectName(QStringLiteral("formPage"));
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area measures its widget when it takes it: handed over empty, the form is measured
    // once, when the sheet is shown.
    auto* form = new QWidget();
    formScroll->setWidget(form);
    buildForm(form);
    m_pages->addWidget(formScroll);

    // The repeat page is built when it is first opened.
    auto* repeatPlaceholder = new QWidget(m_pages);
    // The placeholder keeps the repeat page's index taken. showPage() casts Page to a stack index,
    // so the pages must be added in the order of that enum: form, repeat, note. Without it the
    // note page would move up one place.
    m_pages->addWidget(repeatPlaceholder);

    m_noteEditor = new NoteEditorView(m_deps.note, m_pages);
    connect(m_noteEditor, &NoteEditorView::noteChanged, this, &ReminderEditorView::updateNote);
    m_pages->addWidget(m_noteEditor);
    layout->addWidget(m_pages, 1);

    // Ctrl+Return saves from anywhere in the sheet.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Key_Return is the main key and Key_Enter the one on the keypad, so each gets its own
        // shortcut. The context covers the sheet and the widgets in it, not the windows opened
        // over it.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { save(); });
    }
    // The first refresh() has to wait until here: it touches widgets from every section, so all of
    // them must exist.
    refresh();
    sheetgeometry::fitSize(this, QSize(480, 720));
}

ReminderEditorView::~ReminderEditorView() = default;

void ReminderEditorView::buildForm(QWidget* form) {
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 8, 16, 20);
    layout->setSpacing(14);
    // Sections in the order they are shown, which is also the tab order.
    addTitleSection(form, layout);
    addChecklistSection(form, layout);
    addNoteSection(form, layout);
    addDueSection(form, layout);
    addRepeatSection(form, layout);
    addIntoChecklistSection(form, layout);
    addCompleteSection(form, layout);
    layout->addStretch(1);

    {
        // The switch is only being set to what the draft already holds. Unblocked, toggled would
        // run setChecklistEnabled(), which writes to the draft and redraws.
        const QSignalBlocker blocker(m_checklistToggle);
        m_checklistToggle->setChecked(m_draft.reminder().checklist.has_value());
    }
    rebuildChecklistRows();
    // The stored title was set before textChanged was connected, so the field gets its first
    // height here.
    fitTitleHeight(m_title);
}

// The title, and the hint under it shown when saving is refused for a blank title.
void ReminderEditorView::addTitleSection(QWidget* form, QVBoxLayout* layout) {
    const ListStyle style = ListStyle::fromApplication();
    QWidget* titleCard = editingstyle::card(form);
    m_title = new QPlainTextEdit(titleCard);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_title->setAccessibleName(QStringLiteral("Título"));
    m_title->setPlaceholderText(QStringLiteral("Título"));
    // Tab moves on to the next field instead of typing a tab character into the title.
    m_title->setTabChangesFocus(true);
    m_title->setFrameShape(QFrame::NoFrame);
    m_title->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_title->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_title->document()->setDocumentMargin(2);
    // The text goes in before textChanged is connected. The handler calls refresh(), which would
    // reach for widgets of sections that are not built yet.
    m_title->setPlainText(QString::fromStdString(m_draft.reminder().title));
    // The filter lets eventFilter() see the field's key presses, for Ctrl+Return, and its resizes.
    m_title->installEventFilter(this);
    connect(m_title, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.reminder().title = m_title->toPlainText().toStdString();
        fitTitleHeight(m_title);
        refresh();
    });
    titleCard->layout()->addWidget(m_title);
    layout->addWidget(titleCard);
    m_saveHint = new QLabel(kBlankTitleHint, form);
    m_saveHint->setObjectName(QStringLiteral("saveHint"));
    m_saveHint->setWordWrap(true);
    m_saveHint->setContentsMargins(style.padding, 0, style.padding, 0);
    m_saveHint->setFont(style.footnote);
    QPalette hintPalette = m_saveHint->palette();
    hintPalette.setColor(QPalette::WindowText, style.red);
    m_saveHint->setPalette(hintPalette);
    m_saveHint->hide();
    layout->addWidget(m_saveHint);
}

// The checklist switch, the rows (filled by rebuildChecklistRows) and the buttons under them.
void ReminderEditorView::addChecklistSection(QWidget* form, QVBoxLayout* layout) {
    QWidget* checklistCard = editingstyle::card(form);
    m_checklistToggle = new QCheckBox(QStringLiteral("Lista con casillas"), checklistCard);
    m_checklistToggle->setObjectName(QStringLiteral("checklistToggle"));
    m_checklistToggle->setLayoutDirection(Qt::RightToLeft); // the switch at the trailing side, as a form row
    connect(m_checklistToggle, &QCheckBox::toggled, this, [this](bool on) { setChecklistEnabled(on); });
    // The style draws its box at a fixed size: with large text, as large as the text.
    if (const int box = symbolSide(m_checklistToggle->font(), 0.95, 0); box > 16) {
        m_checklistToggle->setStyleSheet(
            QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(box));
    }
    checklistCard->layout()->addWidget(m_checklistToggle);
    m_checklistRows = new QWidget(checklistCard);
    m_checklistRowsLayout = new QVBoxLayout(m_checklistRows);
    m_checklistRowsLayout->setContentsMargins(0, 0, 0, 0);
    m_checklistRowsLayout->setSpacing(4);
    checklistCard->layout()->addWidget(m_checklistRows);
    m_addItem = new QPushButton(QStringLiteral("Agregar casilla"), checklistCard);
    m_addItem->setObjectName(QStringLiteral("addChecklistItem"));
    m_addItem->setIcon(listSymbolIcon(QStringLiteral("plus"), ListStyle::reminderTint()));
    editingstyle::linkButton(m_addItem, ListStyle::reminderTint());
    connect(m_addItem, &QPushButton::clicked, this, &ReminderEditorView::addChecklistItem);
    checklistCard->layout()->addWidget(m_addItem);
    m_reorder = footnoteButton(QStringLiteral("Reordenar casillas"), checklistCard);
    m_reorder->setObjectName(QStringLiteral("reorderButton"));
    connect(m_reorder, &QPushButton::clicked, this, [this] { setReordering(!m_reordering); });
    checklistCard->layout()->addWidget(m_reorder);
    m_fullScreen = footnoteButton(QStringLiteral("Ver en pantalla completa"), checklistCard);
    m_fullScreen->setObjectName(QStringLiteral("fullScreenButton"));
    connect(m_fullScreen, &QPushButton::clicked, this, &ReminderEditorView::openChecklistFullScreen);
    checklistCard->layout()->addWidget(m_fullScreen);
    // Without an alignment a vertical layout stretches the buttons across the card, and the empty
    // space beside their text would be clickable too. The casts rely on editingstyle::card()
    // installing a QVBoxLayout.
    static_cast<QVBoxLayout*>(checklistCard->layout())->setAlignment(m_addItem, Qt::AlignLeft);
    static_cast<QVBoxLayout*>(checklistCard->layout())->setAlignment(m_reorder, Qt::AlignLeft);
    static_cast<QVBoxLayout*>(checklistCard->layout())->setAlignment(m_fullScreen, Qt::AlignLeft);
    layout->addWidget(checklistCard);
}

// The note's text and the row that opens its editor.
void ReminderEditorView::addNoteSection(QWidget* form, QVBoxLayout* layout) {
    QWidget* noteCard = editingstyle::card(form);
    m_noteText = editingstyle::wrappedLabel(noteCard);
    m_noteText->setObjectName(QStringLiteral("noteText"));
    // A label guesses by default whether its text is rich text. Fixed to plain, a note containing
    // something like <b> is shown as it was typed.
    m_noteText->setTextFormat(Qt::PlainText);
    m_noteText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    noteCard->layout()->addWidget(m_noteText);
    // The title is left empty because it depends on the note; refresh() fills it from the draft.
    m_noteLink = linkRow(QStringLiteral("note.text"), QString(), nullptr, noteCard);
    m_noteLink->setObjectName(QStringLiteral("noteLink"));
    connect(m_noteLink, &QPushButton::clicked, this, &ReminderEditorView::openNoteEditor);
    noteCard->layout()->addWidget(m_noteLink);
    layout->addWidget(noteCard);
}

// "Fecha límite": the due date in words and in full, its pickers and the quick-adjust grid.
void ReminderEditorView::addDueSection(QWidget* form, QVBoxLayout* layout) {
    const ListStyle style = ListStyle::fromApplication();
    layout->addWidget(editingstyle::sectionHeader(QStringLiteral("Fecha límite"), form));
    QWidget* dueCard = editingstyle::card(form);
    static_cast<QVBoxLayout*>(dueCard->layout())->setSpacing(2);
    m_dueRelative = new QLabel(dueCard);
    m_dueRelative->setObjectName(QStringLiteral("dueRelative"));
    QFont relativeFont = style.headline;
    relativeFont.setPointSizeF(relativeFont.pointSizeF() * 1.25);
    m_dueRelative->setFont(relativeFont);
    dueCard->layout()->addWidget(m_dueRelative);
    m_dueFull = new QLabel(dueCard);
    m_dueFull->setObjectName(QStringLiteral("dueFull"));
    m_dueFull->setFont(style.footnote);
    editingstyle::secondaryLabel(m_dueFull);
    dueCard->layout()->addWidget(m_dueFull);
    dueCard->layout()->addWidget(duePickerRow(dueCard));
    // The grid reports row, column and cell. Only the cell is used, as it carries the adjustment
    // itself.
    m_grid = new QuickAdjustGridView(
        m_deps.settings.stored().quickAdjustGrid,
        [this](int, int, const core::QuickAdjustGrid::Cell& cell) { applyQuickAdjust(cell); }, dueCard);
    dueCard->layout()->addWidget(m_grid);
    // An open sheet follows changes to the stored grid. With this as the context object, the
    // connection ends when the sheet is destroyed.
    connect(&m_deps.settings, &services::SettingsStore::storedChanged, this,
            [this] { m_grid->setGrid(m_deps.settings.stored().quickAdjustGrid); });
    layout->addWidget(dueCard);
}

// "Fecha y hora" with its date and time fields, which hand what is picked to the draft.
QWidget* ReminderEditorView::duePickerRow(QWidget* dueCard) {
    auto* pickerRow = new QWidget(dueCard);
    auto* pickerLayout = new QHBoxLayout(pickerRow);
    pickerLayout->setContentsMargins(0, 8, 0, 0);
    auto* pickerLabel = new QLabel(QStringLiteral("Fecha y hora"), pickerRow);
    pickerLayout->addWidget(pickerLabel);
    pickerLayout->addStretch(1);
    m_dueFields =
        DateTimeFields::make(QStringLiteral("dueDateEdit"), QStringLiteral("dueTimeEdit"), pickerRow);
    // A date or time still being typed is also taken on Return or at "Guardar" (see takePickedDate).
    pickerLayout->addWidget(m_dueFields.date);
    pickerLayout->addWidget(m_dueFields.time);
    // Both fields lead to the same slot, which reads date and time together, so a change in either
    // one gives a complete due date.
    connect(m_dueFields.date, &QDateEdit::dateChanged, this, &ReminderEditorView::takePickedDate);
    connect(m_dueFields.time, &QTimeEdit::timeChanged, this, &ReminderEditorView::takePickedDate);
    return pickerRow;
}

void ReminderEditorView::addRepeatSection(QWidget* form, QVBoxLayout* layout) {
    QWidget* repeatCard = editingstyle::card(form);
    m_repeatLink = linkRow(QStringLiteral("repeat"), QStringLiteral("Repetir"), &m_repeatValue, repeatCard);
    m_repeatLink->setObjectName(QStringLiteral("repeatLink"));
    m_repeatValue->setObjectName(QStringLiteral("repeatValue"));
    connect(m_repeatLink, &QPushButton::clicked, this, &ReminderEditorView::openRepeatEditor);
    repeatCard->layout()->addWidget(m_repeatLink);
    layout->addWidget(repeatCard);
}

// Moving this reminder into another reminder's checklist.
void ReminderEditorView::addIntoChecklistSection(QWidget* form, QVBoxLayout* layout) {
    m_addToChecklistCard = editingstyle::card(form);
    m_addToChecklist =
        footnoteButton(QStringLiteral("Agregar a una lista con casillas…"), m_addToChecklistCard);
    m_addToChecklist->setObjectName(QStringLiteral("addToChecklist"));
    m_addToChecklist->setIcon(
        listSymbolIcon(QStringLiteral("checklist"), ListStyle::fromApplication().secondary));
    connect(m_addToChecklist, &QPushButton::clicked, this, &ReminderEditorView::openChecklistPicker);
    m_addToChecklistCard->layout()->addWidget(m_addToChecklist);
    static_cast<QVBoxLayout*>(m_addToChecklistCard->layout())->setAlignment(m_addToChecklist, Qt::AlignLeft);
    layout->addWidget(m_addToChecklistCard);
}

// Completing (the slide, or "Marcar como pendiente" once completed) and deleting.
void ReminderEditorView::addCompleteSection(QWidget* form, QVBoxLayout* layout) {
    const ListStyle style = ListStyle::fromApplication();
    m_completeCard = editingstyle::card(form);
    m_completeCard->layout()->setContentsMargins(12, 8, 12, 8);
    m_slide = new SlideToConfirm(QString::fromStdString(m_draft.slideTitle()), style.green, m_completeCard);
    // The slide completes through complete(), which saves and closes in one go, while "Marcar como
    // pendiente" below only changes the draft.
    connect(m_slide, &SlideToConfirm::confirmed, this, &ReminderEditorView::complete);
    m_completeCard->layout()->addWidget(m_slide);
    m_markPending = new QPushButton(QStringLiteral("Marcar como pendiente"), m_completeCard);
    m_markPending->setObjectName(QStringLiteral("markPending"));
    editingstyle::linkButton(m_markPending, ListStyle::reminderTint());
    connect(m_markPending, &QPushButton::clicked, this, &ReminderEditorView::markPending);
    m_completeCard->layout()->addWidget(m_markPending);
    m_delete = new QPushButton(QStringLiteral("Eliminar recordatorio"), m_completeCard);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    editingstyle::linkButton(m_delete, style.red);
    connect(m_delete, &QPushButton::clicked, this, &ReminderEditorView::confirmDelete);
    m_completeCard->layout()->addWidget(m_delete);
    static_cast<QVBoxLayout*>(m_completeCard->layout())->setAlignment(m_markPending, Qt::AlignLeft);
    static_cast<QVBoxLayout*>(m_completeCard->layout())->setAlignment(m_delete, Qt::AlignLeft);
    layout->addWidget(m_completeCard);
}

// Builds every item row again from the draft. It is needed whenever items are added, removed,
// moved or ticked, or when m_reordering changes, because the icons and the move buttons are
// decided only while a row is built.
void ReminderEditorView::rebuildChecklistRows() {
    const ListStyle style = ListStyle::fromApplication();
    while (QLayoutItem* item = m_checklistRowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The rebuild is often started by a button inside one of these rows, so the row must
            // outlive the signal being handled: deleteLater() waits for the event loop. Until then
            // it is still a child of m_checklistRows, and hiding it keeps it off the screen.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, but deleting that item does not delete its widget,
        // so the two are released separately.
        delete item;
    }
    const auto& checklist = m_draft.reminder().checklist;
    // An enabled but empty list hides the container as well, so it takes no room above "Agregar
    // casilla".
    m_checklistRows->setVisible(checklist.has_value() && !checklist->empty());
    if (!checklist) {
        return;
    }
    const std::size_t count = checklist->size();
    for (std::size_t index = 0; index < count; ++index) {
        const core::ChecklistItem& item = (*checklist)[index];
        // The handlers below capture the id by value. They run after this loop has ended, when the
        // item reference is gone and its index may have changed through a move or a deletion.
        const core::Uuid id = item.id;
        auto* row = new QWidget(m_checklistRows);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(12);
        auto* check = new QPushButton(row);
        check->setObjectName(QStringLiteral("checkItem_") + QString::fromStdString(id.toString()));
        check->setFlat(true);
        // Return in an item field should only add the next item. An auto-default button would let
        // the dialog press it on the same key.
        check->setAutoDefault(false);
        check->setCursor(Qt::PointingHandCursor);
        check->setIcon(
            listSymbolIcon(item.isDone ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                           item.isDone ? style.green : style.secondary));
        const int checkSide = symbolSide(check->font(), 1.3, 22);
        check->setIconSize(QSize(checkSide, checkSide));
        check->setAccessibleName(item.isDone ? QStringLiteral("Desmarcar casilla")
                                             : QStringLiteral("Marcar casilla"));
        check->setToolTip(check->accessibleName());
        connect(check, &QPushButton::clicked, this, [this, id] { toggleChecklistItem(id); });
        rowLayout->addWidget(check);
        auto* edit = new QLineEdit(QString::fromStdString(item.title), row);
        edit->setObjectName(kItemPrefix + QString::fromStdString(id.toString()));
        edit->setPlaceholderText(QStringLiteral("Casilla"));
        edit->setFrame(false);
        // textEdited fires for typing only, not for text set by code. The handler updates the
        // draft without rebuilding the rows, so the field and its caret stay where they are.
        connect(edit, &QLineEdit::textEdited, this,
                [this, id](const QString& text) { setChecklistItemTitle(id, text); });
        // Return in an item adds the next one, as a list is typed.
        connect(edit, &QLineEdit::returnPressed, this, &ReminderEditorView::addChecklistItem);
        rowLayout->addWidget(edit, 1);
        if (m_reordering) {
            // The two move buttons differ only in delta: -1 swaps the item with the one above, 1
            // with the one below.
            for (const int delta : {-1, 1}) {
                auto* move = new QPushButton(row);
                move->setFlat(true);
                move->setAutoDefault(false);
                move->setIcon(
                    listSymbolIcon(delta < 0 ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                   style.secondary));
                move->setAccessibleName(delta < 0 ? QStringLiteral("Subir") : QStringLiteral("Bajar"));
                // With three items, index 0 cannot go up and index 2 cannot go down, since 2 + 1 <
                // 3 is false. A single item has both buttons disabled.
                move->setEnabled(delta < 0 ? index > 0 : index + 1 < count);
                connect(move, &QPushButton::clicked, this, [this, id, delta] {
                    auto& items = *m_draft.reminder().checklist;
                    const auto it =
                        std::find_if(items.begin(), items.end(),
                                     [&](const core::ChecklistItem& entry) { return entry.id == id; });
                    if (it == items.end()) {
                        return;
                    }
                    // The positions are signed so that moving the first item up gives 0 - 1 = -1,
                    // which the check below catches. In an unsigned type it would wrap to a huge
                    // number.
                    const auto position = static_cast<std::ptrdiff_t>(it - items.begin());
                    const auto other = position + delta;
                    if (other < 0 || other >= static_cast<std::ptrdiff_t>(items.size())) {
                        return;
                    }
                    std::swap(items[static_cast<std::size_t>(position)],
                              items[static_cast<std::size_t>(other)]);
                    rebuildChecklistRows();
                    refresh();
                });
                rowLayout->addWidget(move);
            }
        }
        auto* remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("deleteItem_") + QString::fromStdString(id.toString()));
        remove->setFlat(true);
        remove->setAutoDefault(false);
        remove->setIcon(listSymbolIcon(QStringLiteral("trash"), m_reordering ? style.red : style.secondary));
        remove->setAccessibleName(QStringLiteral("Eliminar"));
        remove->setToolTip(QStringLiteral("Eliminar"));
        connect(remove, &QPushButton::clicked, this, [this, id] {
            auto& items = *m_draft.reminder().checklist;
            // Deleting the last item leaves an empty list, not a missing one, so the switch stays
            // on and "Agregar casilla" stays visible. The deletion is in the draft only and is not
            // auto-saved here.
            std::erase_if(items, [&](const core::ChecklistItem& entry) { return entry.id == id; });
            rebuildChecklistRows();
            refresh();
        });
        rowLayout->addWidget(remove);
        m_checklistRowsLayout->addWidget(row);
        if (m_focusItem && *m_focusItem == id) {
            // The row was only just created, so focus waits for the next turn of the event loop.
            // With edit as the context, the timer does nothing if another rebuild has destroyed
            // the field by then.
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        }
    }
    // The request is good for one rebuild. If it were kept, each later one would pull the focus
    // back to this item.
    m_focusItem.reset();
}

QWidget* ReminderEditorView::checklistItemEdit(core::Uuid itemID) const {
    return m_checklistRows->findChild<QLineEdit*>(kItemPrefix + QString::fromStdString(itemID.toString()));
}

// Brings the widgets in line with the draft after an edit. It leaves out the title field, which
// holds what the user is typing, and the item rows; code that changes the set or order of items
// also calls rebuildChecklistRows().
void ReminderEditorView::refresh() {
    const core::Reminder& reminder = m_draft.reminder();
    const bool canSave = m_draft.canSave();
    m_save->setEnabled(canSave);
    // A disabled "Guardar" tells why when pointed at; the hint under the title goes once there is one.
    m_save->setToolTip(canSave ? QStringLiteral("Ctrl+Intro") : kBlankTitleHint);
    // The hint is only ever hidden here. It appears when save() refuses, so a new reminder does
    // not open with an error under its empty title.
    if (canSave) {
        m_saveHint->hide();
    }
    const bool hasChecklist = reminder.checklist.has_value();
    m_addItem->setVisible(hasChecklist);
    m_reorder->setVisible(hasChecklist && m_draft.showsReorderButton(m_reordering));
    m_reorder->setText(m_reordering ? QStringLiteral("Listo") : QStringLiteral("Reordenar casillas"));
    m_fullScreen->setVisible(m_draft.hasFilledItem());
    const QString note = QString::fromStdString(m_draft.trimmedNote());
    m_noteText->setText(note);
    m_noteText->setVisible(!note.isEmpty());
    if (auto* title = m_noteLink->findChild<QLabel*>(QStringLiteral("linkTitle"))) {
        title->setText(QString::fromStdString(m_draft.noteLinkTitle()));
    }
    m_noteLink->setAccessibleName(QString::fromStdString(m_draft.noteLinkTitle()));
    m_repeatValue->setText(reminder.repeatRule
                               ? QString::fromStdString(reminder.repeatRule->summary(calendar()))
                               : QStringLiteral("Nunca"));
    m_repeatLink->setAccessibleName(QStringLiteral("Repetir, ") + m_repeatValue->text());
    // The rows size themselves by their content, which just changed.
    m_noteLink->updateGeometry();
    m_repeatLink->updateGeometry();
    m_addToChecklistCard->setVisible(m_draft.showsAddToChecklist());
    m_addToChecklist->setEnabled(canSave);
    m_completeCard->setVisible(m_draft.showsCompleteAndDelete());
    const bool completed = reminder.completedAt.has_value();
    // The slide and "Marcar como pendiente" replace each other: completedAt decides which one is
    // visible.
    m_slide->setVisible(!completed);
    m_slide->setTitle(QString::fromStdString(m_draft.slideTitle()));
    m_slide->setConfirmEnabled(canSave);
    m_markPending->setVisible(completed);
    refreshDue();
}

void ReminderEditorView::refreshDue() {
    const ListStyle style = ListStyle::fromApplication();
    const core::Date due = m_draft.reminder().dueDate;
    // The clock is read once, so the wording and the colour of the due date are based on the same
    // moment.
    const core::Date now = m_deps.time.now();
    const core::Calendar cal = calendar();
    m_dueRelative->setText(QString::fromStdString(core::relativeDateText(due, now, cal)));
    QPalette palette = m_dueRelative->palette();
    palette.setColor(QPalette::WindowText, m_draft.dueDateIsPast(now) ? style.red : style.primary);
    m_dueRelative->setPalette(palette);
    m_dueRelative->setProperty("isPast", m_draft.dueDateIsPast(now));
    m_dueFull->setText(QString::fromStdString(core::fullDateTimeText(due)));
    m_dueFields.show(due, cal);
}

void ReminderEditorView::setTitle(const QString& title) {
    m_title->setPlainText(title); // the field's change updates the draft
}

// A picked day and time turn into a date through the app's calendar, not the toolkit's local time.
void ReminderEditorView::takePickedDate() {
    const auto date = m_dueFields.picked(calendar());
    // Showing a date in the fields can report a change as well. A value equal to the draft's is
    // dropped, which ends the round of field, draft, refresh and field. When no date can be formed
    // the draft keeps the one it has.
    if (date && *date != m_draft.reminder().dueDate) {
        setDueDate(*date);
    }
}

// What is typed in the date and time fields and not yet taken (the caret still in the field).
void ReminderEditorView::takeTypedDate() {
    // A changed value comes back through the field's change signal.
    for (QDateTimeEdit* edit :
         {static_cast<QDateTimeEdit*>(m_dueFields.date), static_cast<QDateTimeEdit*>(m_dueFields.time)}) {
        // A date field takes over typed text when it loses the focus, so only the focused one can
        // still hold text that has not been read.
        if (edit->hasFocus()) {
            edit->interpretText();
        }
    }
}

void ReminderEditorView::setDueDate(core::Date date) {
    m_draft.setDueDate(date);
    refresh();
}

void ReminderEditorView::applyQuickAdjust(const core::QuickAdjustGrid::Cell& cell) {
    const core::AppSettings& settings = m_deps.settings.stored();
    // The new date is worked out in core from the cell, the draft's current due date, the stored
    // base for overdue reminders and the present time. It then goes through setDueDate(), as a
    // picked date does, so repeated taps add up on the draft.
    setDueDate(core::applyQuickAdjust(cell, m_draft.reminder().dueDate, settings.overdueAdditionBase,
                                      m_deps.time.now(), calendar()));
}

void ReminderEditorView::setChecklistEnabled(bool enabled) {
    m_draft.setChecklistEnabled(enabled);
    // When the call comes from the switch itself the two already agree. When it comes from
    // elsewhere the switch is moved with its signal blocked, so this method is not entered a
    // second time.
    if (m_checklistToggle->isChecked() != enabled) {
        const QSignalBlocker blocker(m_checklistToggle);
        m_checklistToggle->setChecked(enabled);
    }
    if (!enabled) {
        // Turning the list off also leaves reordering, so turning it on again shows plain rows.
        m_reordering = false;
    }
    rebuildChecklistRows();
    refresh();
}

void ReminderEditorView::addChecklistItem() {
    // The new item's id is kept for the rebuild that follows, which gives that row's field the
    // focus. Pressing Return item after item therefore keeps the caret in the newest one.
    m_focusItem = m_draft.addChecklistItem();
    rebuildChecklistRows();
    refresh();
}

void ReminderEditorView::setChecklistItemTitle(core::Uuid itemID, const QString& title) {
    auto& checklist = m_draft.reminder().checklist;
    if (!checklist) {
        return;
    }
    for (core::ChecklistItem& item : *checklist) {
        if (item.id == itemID) {
            item.title = title.toStdString();
        }
    }
    refresh();
}

void ReminderEditorView::toggleChecklistItem(core::Uuid itemID) {
    // False means that nothing was toggled, so there is nothing to redraw or store.
    if (!m_draft.toggleChecklistItem(itemID)) {
        return;
    }
    const QString focused = focusWidget() != nullptr ? focusWidget()->objectName() : QString();
    rebuildChecklistRows();
    if (!focused.isEmpty()) {
        if (auto* again = m_checklistRows->findChild<QWidget*>(focused)) {
            again->setFocus();
        }
    }
    autoSaveChecklist();
}

void ReminderEditorView::autoSaveChecklist() {
    // The draft decides, from the setting passed in, whether this list may be stored now; an empty
    // result stores nothing. Only the checklist is sent, so other unsaved edits still wait for
    // "Guardar".
    if (const auto checklist = m_draft.autoSavedChecklist(m_deps.settings.stored().autoSavesChecklist)) {
        m_deps.store.setChecklist(m_draft.reminder().id, *checklist);
    }
}

void ReminderEditorView::setReordering(bool reordering) {
    // The move buttons exist only in rows built while this flag is set, so it must change before
    // the rebuild.
    m_reordering = reordering;
    rebuildChecklistRows();
    refresh();
}

void ReminderEditorView::markPending() {
    // Only the draft changes, and the slide comes back in place of this button. The store learns
    // of it when the reminder is saved.
    m_draft.markPending();
    refresh();
}

void ReminderEditorView::updateNote(const QString& text) {
    m_draft.reminder().note = text.toStdString();
    // The note of a stored reminder is written on each change, so "Cancelar" does not take it
    // back. A new reminder has no entry to write to yet; its note is stored along with the rest.
    if (!m_draft.target().isNew()) {
        m_deps.store.setNote(m_draft.reminder().id, m_draft.reminder().note);
    }
    // Text that came from the note editor itself is not set again. Only a call from elsewhere with
    // a different text updates the editor.
    if (m_noteEditor->note() != text) {
        m_noteEditor->setNote(text);
    }
    refresh();
}

bool ReminderEditorView::save() {
    if (m_done) {
        return false;
    }
    // Typed dates are taken first, because the check and the saved copy below both read the draft.
    takeTypedDate();
    if (!m_draft.canSave()) {
        // Ctrl+Return or the slide with a blank title: say why nothing happens, and where to fix it.
        m_saveHint->show();
        m_title->setFocus();
        return false;
    }
    const auto saved = m_draft.savedReminder();
    if (!saved) {
        return false;
    }
    const auto& reminders = m_deps.store.reminders();
    // Whether the reminder exists is looked up at the moment of saving, not when the sheet was
    // opened. The draft turns that answer into an update or an add.
    const bool exists = std::any_of(reminders.begin(), reminders.end(),
                                    [&](const core::Reminder& reminder) { return reminder.id == saved->id; });
    if (m_draft.saveOperation(exists) == core::EditorDraft::SaveOperation::update) {
        m_deps.store.update(*saved);
    } else {
        m_deps.store.add(*saved);
    }
    // Set before accept(), so a second shortcut press or anything run by the closing dialog finds
    // the sheet already finished.
    m_done = true;
    accept();
    return true;
}

void ReminderEditorView::complete() {
    // The title is checked before the draft is marked completed, so a refused slide leaves the
    // reminder pending.
    if (m_done || !m_draft.canSave()) {
        return;
    }
    // The completion goes into the draft and is stored by the save() below, so it reaches the
    // store in one write together with any other unsaved edits.
    m_draft.complete(m_deps.time.now(), calendar());
    const bool saved = save();
    // save() has accepted the dialog by now, so the animation does not start under an open sheet.
    // An empty callback means no animation.
    if (saved && m_deps.celebrate) {
        m_deps.celebrate(m_deps.settings.stored().completionAnimation);
    }
}

void ReminderEditorView::confirmDelete() {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Eliminar este recordatorio?"),
                                QStringLiteral("¿Eliminar este recordatorio?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDelete"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // "Cancelar" is both the default and the escape button, so Return or Escape on the question
    // keeps the reminder.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(remove, &QPushButton::clicked, this, &ReminderEditorView::deleteReminder);
    m_deleteDialog = box;
    box->setWindowModality(Qt::WindowModal);
    // open() returns at once instead of waiting for an answer. The deletion happens later, through
    // the connection to deleteReminder().
    box->open();
}

void ReminderEditorView::deleteReminder() {
    if (m_done) {
        return;
    }
    m_deps.store.deleteReminders({m_draft.reminder().id});
    m_done = true;
    accept();
}

void ReminderEditorView::openChecklistPicker() {
    // A blank title cannot become an item of another list, and a second picker is not opened over
    // the first.
    if (!m_draft.canSave() || m_picker) {
        return;
    }
    m_picker = new ChecklistPickerView(
        m_deps.store, m_draft.reminder().id, m_deps.time,
        [this](core::Uuid target) { addToChecklist(target); }, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    m_picker->setWindowModality(Qt::WindowModal);
    m_picker->open();
}

bool ReminderEditorView::addToChecklist(core::Uuid targetID) {
    if (m_done) {
        return false;
    }
    // The item gets the draft's trimmed title, so a title edited here but not yet saved is the one
    // that moves.
    const bool moved =
        m_deps.store.moveIntoChecklist(m_draft.reminder().id, m_draft.trimmedTitle(), targetID);
    // The picker closes whether or not the move worked. If it failed, m_done stays false and the
    // editor remains open with its draft as it was.
    if (m_picker) {
        m_picker->close();
    }
    if (moved) {
        // Nothing else of the draft is stored: the reminder now lives on as an item.
        m_done = true;
        accept();
    }
    return moved;
}

void ReminderEditorView::openChecklistFullScreen() {
    if (m_fullScreenView) {
        return;
    }
    m_title->clearFocus();
    m_fullScreenView = new ChecklistFullScreenView(
        QString::fromStdString(m_draft.trimmedTitle()),
        m_draft.reminder().checklist.value_or(std::vector<core::ChecklistItem>{}),
        [this](const std::vector<core::ChecklistItem>& items) {
            // Each reported change replaces the draft's list at once and may be auto-saved. The
            // form's rows are not touched until the view finishes, since they are covered until
            // then.
            m_draft.reminder().checklist = items;
            autoSaveChecklist();
        },
        this);
    m_fullScreenView->setAttribute(Qt::WA_DeleteOnClose);
    m_fullScreenView->setWindowModality(Qt::WindowModal);
    connect(m_fullScreenView, &QDialog::finished, this, [this] {
        rebuildChecklistRows();
        refresh();
    });
    m_fullScreenView->setWindowState(Qt::WindowMaximized);
    m_fullScreenView->open();
}

void ReminderEditorView::openRepeatEditor() {
    if (m_repeatEditor == nullptr) {
        m_repeatEditor = new RepeatRuleEditorView(
            m_draft.reminder().repeatRule, m_draft.reminder().dueDate, m_deps.time,
            [this](const std::optional<core::RepeatRule>& rule) {
                m_draft.reminder().repeatRule = rule;
                refresh();
            },
            m_pages);
        // The stack goes from form, placeholder, note to form, editor, placeholder, note, and
        // after the removal to form, editor, note. The placeholder is fetched first because the
        // insertion shifts it by one.
        QWidget* placeholder = m_pages->widget(static_cast<int>(Page::repeat));
        m_pages->insertWidget(static_cast<int>(Page::repeat), m_repeatEditor);
        m_pages->removeWidget(placeholder);
        // removeWidget() takes the page out of the stack but does not delete it.
        placeholder->deleteLater();
    } else {
        // The editor is kept between visits. The draft's rule or due date may have changed since
        // the last one, so both are handed over again.
        m_repeatEditor->reset(m_draft.reminder().repeatRule, m_draft.reminder().dueDate);
    }
    showPage(Page::repeat);
}

void ReminderEditorView::openNoteEditor() {
    // The draft's full note is loaded on each visit, not the trimmed text shown on the form.
    m_noteEditor->setNote(QString::fromStdString(m_draft.reminder().note));
    showPage(Page::note);
    m_noteEditor->textView()->setFocus();
}

void ReminderEditorView::showForm() {
    showPage(Page::form);
}

QPlainTextEdit* ReminderEditorView::noteEdit() const {
    return m_noteEditor->textView();
}

void ReminderEditorView::showPage(Page page) {
    m_page = page;
    m_pages->setCurrentIndex(static_cast<int>(page));
    const bool form = page == Page::form;
    m_cancel->setVisible(form);
    m_save->setVisible(form);
    m_back->setVisible(!form);
    m_heading->setText(form                   ? QString::fromStdString(m_draft.navigationTitle())
                       : page == Page::repeat ? QStringLiteral("Repetir")
                                              : QStringLiteral("Nota"));
    // Back on the form, everything is drawn again, because the page just left may have changed the
    // rule or the note.
    if (form) {
        refresh();
        m_title->setFocus();
    }
}

void ReminderEditorView::keyPressEvent(QKeyEvent* event) {
    // QDialog treats Escape as reject, which would close the whole sheet from a pushed page. On
    // the form the key goes on to the base class and does just that.
    if (event->key() == Qt::Key_Escape && m_page != Page::form) {
        showForm(); // Escape on a pushed page goes back to the form
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ReminderEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_title && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Ctrl modifier is tested as a bit because the keypad's Enter also carries the keypad
        // modifier, which an exact comparison would miss. Returning true consumes the key, so the
        // field does not handle it as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            save();
            return true;
        }
    }
    if (watched == m_title && event->type() == QEvent::Resize) {
        fitTitleHeight(m_title);
    }
    // Other events, the resize included, still go on to the field.
    return QDialog::eventFilter(watched, event);
}

void ReminderEditorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // For a stored reminder the focus is left to Qt, so opening one does not put the caret in its
    // title from here.
    if (m_draft.target().isNew()) {
        m_title->setFocus(); // a new reminder starts with its title
    }
}

} // namespace brisvel::ui
