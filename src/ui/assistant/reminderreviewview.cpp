/*
 * Shows a review of reminder drafts, lets the user edit, add or remove them, and hands the
 * finished reminders to a callback. The review state holds the data; the widgets are a view of it.
 * An edit in a draft's editor is copied into the state and followed by refresh, which updates only
 * the title, empty card, save button and footer. Adding or removing a draft instead rebuilds the
 * draft sections. A timer passes the current time to the editors at each new minute.
 */
#include "ui/assistant/reminderreviewview.h"

#include "platform/foundation/utf8text.h"
#include "ui/assistant/reminderdrafteditor.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace brisvel::ui {

namespace {

using ReviewState = core::ReminderReviewState;

using platform::toQString;

QPushButton* rowButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 0;"));
    return button;
}

} // namespace

// The calendar context and the transcript actions are kept by reference and pointer, so both must
// outlive the view. The actions may be null; buildSource takes that into account when it asks
// which section to show.
ReminderReviewView::ReminderReviewView(core::ReminderReview review, TranscriptActions* transcriptActions,
                                       std::function<void(const std::vector<core::Reminder>&)> onSave,
                                       const core::CalendarContext& time, QWidget* parent)
    : QWidget(parent), m_state(std::move(review)), m_actions(transcriptActions), m_onSave(std::move(onSave)),
      m_time(time), m_now(time.now()) {
    setObjectName(QStringLiteral("reminderReview"));
    const ListStyle style = ListStyle::fromApplication();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    m_bar = new QHBoxLayout(bar);
    m_bar->setContentsMargins(12, 8, 12, 8);
    m_bar->addStretch(1);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("reviewTitle"));
    m_title->setFont(style.headline);
    m_bar->addWidget(m_title);
    m_bar->addStretch(1);
    m_save = new QPushButton(toQString(ReviewState::kSave), bar);
    m_save->setObjectName(QStringLiteral("reviewSave"));
    m_save->setDefault(true);
    // The title fields take several lines, so plain Return there starts a new line; the shortcut
    // saves from inside them as well.
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    editingstyle::linkButton(m_save, ColorScheme::reminderTint(), true);
    connect(m_save, &QPushButton::clicked, this, &ReminderReviewView::save);
    m_bar->addWidget(m_save);
    layout->addWidget(bar);

    m_scroll = new QScrollArea(this);
    // The content follows the viewport's width, so labels wrap instead of asking for sideways
    // scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(style.margin, 4, style.margin, style.margin);
    contentLayout->setSpacing(6);
    // Built once from the state as it is now; later edits to the drafts do not change it.
    m_source = buildSource(content);
    if (m_source != nullptr) {
        contentLayout->addWidget(m_source);
    }

    // Made even when there are drafts: refresh only shows or hides it as the list empties or
    // fills.
    m_empty = editingstyle::card(content);
    m_empty->setObjectName(QStringLiteral("reviewEmpty"));
    auto* emptyTitle = new QLabel(QStringLiteral("❓\n") + toQString(ReviewState::kEmptyTitle), m_empty);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setFont(style.headline);
    auto* emptyText = new QLabel(toQString(ReviewState::kEmptyDescription), m_empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    editingstyle::secondaryLabel(emptyText);
    m_empty->layout()->addWidget(emptyTitle);
    m_empty->layout()->addWidget(emptyText);
    contentLayout->addWidget(m_empty);

    // The sections get a container of their own, so rebuildDrafts can remove each of its direct
    // children without touching the cards around it.
    m_drafts = new QWidget(content);
    m_draftsLayout = new QVBoxLayout(m_drafts);
    m_draftsLayout->setContentsMargins(0, 0, 0, 0);
    m_draftsLayout->setSpacing(6);
    contentLayout->addWidget(m_drafts);

    QWidget* addCard = editingstyle::card(content);
    m_add = rowButton(QStringLiteral("＋ ") + toQString(ReviewState::kAddDraft), addCard);
    m_add->setObjectName(QStringLiteral("reviewAddDraft"));
    connect(m_add, &QPushButton::clicked, this, &ReminderReviewView::addDraft);
    addCard->layout()->addWidget(m_add);
    contentLayout->addSpacing(12);
    contentLayout->addWidget(addCard);
    m_footer = new QLabel(toQString(ReviewState::kUntitledFooter), content);
    m_footer->setObjectName(QStringLiteral("reviewUntitledFooter"));
    m_footer->setWordWrap(true);
    m_footer->setFont(style.footnote);
    editingstyle::secondaryLabel(m_footer);
    contentLayout->addWidget(m_footer);
    contentLayout->addStretch(1);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    // Fires once and is armed again after each tick, so every wait is measured from the clock. A
    // repeating timer would carry its delays along and drift away from the start of the minute.
    m_minuteTimer.setSingleShot(true);
    connect(&m_minuteTimer, &QTimer::timeout, this, [this] {
        setNow(m_time.now());
        armMinuteTimer();
    });
    armMinuteTimer();
    // Comes last because it ends in refresh, which uses the title, empty card, save button and
    // footer.
    rebuildDrafts();
}

void ReminderReviewView::setLeadingButton(QPushButton* button) {
    // The button moves into the bar before it is laid out there. Index 0 puts it left of the first
    // stretch, so the title stays between the two stretches.
    button->setParent(m_title->parentWidget());
    m_bar->insertWidget(0, button);
}

// "Lo que dijiste" with the transcript and its actions, or "Lo que se envió" with the photo count and
// the instructions, or nothing.
QWidget* ReminderReviewView::buildSource(QWidget* parent) {
    const ReviewState::SourceSection section = m_state.sourceSection(m_actions != nullptr);
    if (section == ReviewState::SourceSection::none) {
        return nullptr;
    }
    const ListStyle style = ListStyle::fromApplication();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("reviewSource"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* headerRow = new QHBoxLayout;
    const bool transcript = section == ReviewState::SourceSection::transcript;
    headerRow->addWidget(editingstyle::sectionHeader(
        toQString(transcript ? ReviewState::kTranscriptHeader : ReviewState::kSentHeader), box));
    headerRow->addStretch(1);
    QWidget* card = editingstyle::card(box);
    if (transcript) {
        auto* edit = new QPushButton(QStringLiteral("✎"), box);
        edit->setObjectName(QStringLiteral("reviewEditText"));
        edit->setFlat(true);
        edit->setToolTip(toQString(ReviewState::kEditText));
        edit->setAccessibleName(toQString(ReviewState::kEditText));
        // The actions are looked up at the click, not when the section is built.
        connect(edit, &QPushButton::clicked, this, [this] { m_actions->startEditing(); });
        headerRow->addWidget(edit);
    }
    layout->addLayout(headerRow);
    // The count belongs to the sent section only; a transcript skips it even if the state has a
    // label.
    if (const auto photos = m_state.photoLabel(); photos && !transcript) {
        auto* label = new QLabel(QStringLiteral("🖼 ") + QString::fromStdString(*photos), card);
        label->setObjectName(QStringLiteral("reviewPhotoCount"));
        editingstyle::secondaryLabel(label);
        card->layout()->addWidget(label);
    }
    const QString text = QString::fromStdString(m_state.trimmedSourceText());
    // A transcript keeps its label even when the text is empty, while sent photos without
    // instructions get no blank line.
    if (transcript || !text.isEmpty()) {
        auto* label = new QLabel(text, card);
        label->setObjectName(QStringLiteral("reviewSourceText"));
        label->setWordWrap(true);
        label->setFont(style.subheadline);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        editingstyle::secondaryLabel(label);
        card->layout()->addWidget(label);
    }
    if (transcript) {
        auto* redo = rowButton(QStringLiteral("↺ ") + toQString(ReviewState::kRedo), card);
        redo->setObjectName(QStringLiteral("reviewRedo"));
        connect(redo, &QPushButton::clicked, this, [this] { m_actions->recordAgain(); });
        auto* more = rowButton(QStringLiteral("🎙 ") + toQString(ReviewState::kAddMore), card);
        more->setObjectName(QStringLiteral("reviewAddMore"));
        connect(more, &QPushButton::clicked, this, [this] { m_actions->recordMore(); });
        card->layout()->addWidget(redo);
        card->layout()->addWidget(more);
    }
    layout->addWidget(card);
    if (!transcript) {
        auto* footer = new QLabel(toQString(ReviewState::kSentFooter), box);
        footer->setWordWrap(true);
        footer->setFont(style.footnote);
        editingstyle::secondaryLabel(footer);
        layout->addWidget(footer);
    }
    return box;
}

void ReminderReviewView::addDraft() {
    m_state.addDraft(m_time.now(), m_time.calendar());
    rebuildDrafts();
    // The rebuild makes the editors anew, so the one to focus must be fetched after it. The last
    // editor stands for the last draft in the state's order.
    if (!m_editors.empty()) {
        m_editors.back()->titleEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void ReminderReviewView::removeDraft(const core::Uuid& id) {
    // Drafts are named by id, since positions shift after a removal: without the first of three,
    // the old second is at index 0.
    m_state.removeDraft(id);
    rebuildDrafts();
}

void ReminderReviewView::save() {
    // The disabled button already stops clicks, but this also holds for direct calls.
    if (!m_state.canSave()) {
        return;
    }
    // Takes the time afresh, since `m_now` is only renewed each minute and can lag behind.
    const std::vector<core::Reminder> reminders = m_state.save(m_time.now());
    if (m_onSave) {
        m_onSave(reminders);
    }
}

void ReminderReviewView::setNow(core::Date now) {
    // Kept as well as passed on, so editors made by a later rebuild start from the same time as
    // those now shown.
    m_now = now;
    for (ReminderDraftEditor* editor : m_editors) {
        editor->setNow(now);
    }
}

QLabel* ReminderReviewView::header(std::size_t index) const {
    // An index past the last section gives null instead of reading outside the vector.
    return index < m_headers.size() ? m_headers[index] : nullptr;
}

QPushButton* ReminderReviewView::removeButton(std::size_t index) const {
    return index < m_removes.size() ? m_removes[index] : nullptr;
}

// One section per draft. The old sections may hold the button that led here, so they go later.
void ReminderReviewView::rebuildDrafts() {
    // Only the sections themselves are gathered; the widgets inside are deleted with them. A
    // section still waiting for deletion from an earlier rebuild may turn up again, which is
    // harmless, as deleteLater may be called twice.
    const QList<QWidget*> old = m_drafts->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* section : old) {
        // Deletion waits for the event loop, so hiding takes the old section off the screen and
        // out of the layout at once.
        section->hide();
        section->deleteLater();
    }
    // Emptied before the new sections are made, so the accessors do not hand out widgets that are
    // about to be deleted.
    m_editors.clear();
    m_headers.clear();
    m_removes.clear();
    const ListStyle style = ListStyle::fromApplication();
    for (const core::ReminderExtraction::Draft& draft : m_state.drafts()) {
        // Copied, because the lambdas below run long after this loop's reference to the draft has
        // ended.
        const core::Uuid id = draft.id();
        auto* section = new QWidget(m_drafts);
        auto* layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->setSpacing(4);
        auto* headerRow = new QHBoxLayout;
        const QString headerText = QString::fromStdString(m_state.header(id));
        QLabel* header = editingstyle::sectionHeader(headerText, section);
        header->setAccessibleName(headerText);
        headerRow->addWidget(header);
        headerRow->addStretch(1);
        auto* remove = new QPushButton(QStringLiteral("🗑"), section);
        remove->setFlat(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(toQString(ReviewState::kRemove));
        remove->setAccessibleName(QString::fromStdString(m_state.removeAccessibleName(id)));
        QPalette palette = remove->palette();
        // Set group by group, so that a disabled button shows the disabled colour instead of red.
        palette.setColor(QPalette::Active, QPalette::ButtonText, style.red);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, style.red);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, style.disabled);
        remove->setPalette(palette);
        connect(remove, &QPushButton::clicked, this, [this, id] { removeDraft(id); });
        headerRow->addWidget(remove);
        layout->addLayout(headerRow);
        QWidget* card = editingstyle::card(section);
        auto* editor = new ReminderDraftEditor(
            draft, m_now, m_time,
            [this, id](const core::ReminderExtraction::Draft& changed) {
                // Looked up at each edit instead of keeping a pointer, which a later add or remove
                // could leave dangling. If the draft is gone, the edit is dropped.
                if (core::ReminderExtraction::Draft* target = m_state.draft(id)) {
                    *target = changed;
                }
                // A full rebuild here would replace the very field the user is typing in and lose
                // its focus.
                refresh();
            },
            card);
        card->layout()->addWidget(editor);
        layout->addWidget(card);
        m_draftsLayout->addWidget(section);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        section->show();
        // The three lists grow together, so one index means the same draft in each.
        m_editors.push_back(editor);
        m_headers.push_back(header);
        m_removes.push_back(remove);
    }
    refresh();
}

// Must run after each change to the state, since nothing else keeps these four widgets in step
// with it.
void ReminderReviewView::refresh() {
    m_title->setText(QString::fromStdString(m_state.navigationTitle()));
    m_empty->setVisible(m_state.drafts().empty());
    m_save->setEnabled(m_state.canSave());
    m_footer->setVisible(m_state.hasUntitledDraft());
}

// The next tick falls on the start of the next minute of the clock.
void ReminderReviewView::armMinuteTimer() {
    const double seconds = m_time.now().secondsSinceReference;
    // At 125.25 seconds the remainder is 5.25, so the wait is 54.75 seconds or 54,750 ms. Exactly
    // on a minute the remainder is 0 and the wait is a full 60 seconds, not zero.
    const double untilNext = 60.0 - std::fmod(seconds, 60.0);
    // Rounded up, because a wait cut short by a fraction of a millisecond could end just before
    // the minute changes.
    m_minuteTimer.start(static_cast<int>(std::ceil(untilNext * 1000.0)));
}

} // namespace brisvel::ui
