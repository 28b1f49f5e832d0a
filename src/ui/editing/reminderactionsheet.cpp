/*
 * Shows one reminder in a dialog where it can be completed with a slide, snoozed by a set amount
 * or handed to the editor. The widgets are built once, then filled from the stores at construction
 * and again on their change signals. Heights are measured from zero-delay timers after a show, a
 * refresh or a change of width, once the layout has settled, and the result is kept for the next
 * sheet. Completing freezes the content and closes the sheet after a delay, with a timer that does
 * not depend on the sheet still being there.
 */
#include "ui/editing/reminderactionsheet.h"

#include "core/editing/actionsheetrules.h"
#include "core/list/datelabels.h"
#include "core/list/listscreen.h"
#include "core/models/reminder.h"
#include "platform/stores/userdefaults.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "ui/editing/slidetoconfirm.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace brisvel::ui {

// The snooze buttons in an adaptive grid: as many columns of at least 96 px as fit, 8 px apart.
class ReminderActionSheet::SnoozeGrid final : public QWidget {
public:
    explicit SnoozeGrid(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QSizePolicy policy = sizePolicy();
        // The height follows from the width as the buttons wrap, and the flag tells the enclosing
        // layout to take that into account.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The buttons, in order; the grid does not own them beyond being their parent.
    void setButtons(std::vector<QPushButton*> buttons) {
        // Compared before the move. Just the size of the old list is read: the caller may already
        // have deleted some of the buttons it points to.
        const bool resized = buttons.size() != m_buttons.size();
        m_buttons = std::move(buttons);
        place();
        // At a given width the number of buttons alone decides the height, so relabelling does not
        // disturb the layout around.
        if (resized) {
            updateGeometry();
        }
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Zero rows would make the formula below negative, by one spacing.
        if (m_buttons.empty()) {
            return 0;
        }
        const int columns = core::ActionSheetRules::snoozeColumns(width);
        // Division rounded up: 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows, which are 3 × 44
        // + 2 × 8 = 148 pixels high.
        const int rows = (static_cast<int>(m_buttons.size()) + columns - 1) / columns;
        return rows * kButtonHeight + (rows - 1) * core::ActionSheetRules::kSnoozeSpacing;
    }
    // A nominal width for the hint; the height actually given comes from heightForWidth.
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }
    QSize minimumSizeHint() const override { return {core::ActionSheetRules::kSnoozeCellMinimumWidth, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static constexpr int kButtonHeight = 44;
    // Positions the buttons by hand, with the same column rule as heightForWidth; the two must
    // agree or the last row would fall outside the widget.
    void place() {
        const int spacing = core::ActionSheetRules::kSnoozeSpacing;
        const int columns = core::ActionSheetRules::snoozeColumns(width());
        // The columns share what the gaps leave: 400 pixels in 3 columns give (400 - 16) / 3 = 128
        // each. The lower bound of 1 keeps a very narrow grid from giving negative widths.
        const int cell = std::max(1, (width() - (columns - 1) * spacing) / columns);
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            const int row = static_cast<int>(i) / columns;
            const int column = static_cast<int>(i) % columns;
            // With cells of 128 pixels in 3 columns, the fifth button (i = 4) is in row 1, column
            // 1, at x 136 and y 52.
            m_buttons[i]->setGeometry(column * (cell + spacing), row * (kButtonHeight + spacing), cell,
                                      kButtonHeight);
        }
    }
    std::vector<QPushButton*> m_buttons;
};

ReminderActionSheet::ReminderActionSheet(core::Uuid reminderID, Dependencies dependencies,
                                         std::function<void()> onComplete, std::function<void()> onEdit,
                                         QWidget* parent)
    : QDialog(parent), m_reminderID(reminderID), m_deps(std::move(dependencies)),
      m_onComplete(std::move(onComplete)), m_onEdit(std::move(onEdit)) {
    setObjectName(QStringLiteral("actionSheet"));
    const ListStyle style = ListStyle::fromApplication();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, style.background);
    setPalette(palette);
    setAutoFillBackground(true);

    // The defaults are optional: without them the height starts from the rule for no stored value,
    // and fitToContent saves nothing.
    const auto stored = m_deps.defaults != nullptr
                            ? m_deps.defaults->number(QString::fromLatin1(core::ActionSheetRules::kHeightKey))
                            : std::nullopt;
    m_sheetHeight = core::actionSheetInitialHeight(stored);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header: "Cerrar" at the leading side, the title in the middle.
    const editingstyle::SheetHeader header =
        editingstyle::sheetHeader(QStringLiteral("Cerrar"), QString(), this);
    header.leading->setObjectName(QStringLiteral("closeButton"));
    connect(header.leading, &QPushButton::clicked, this, &QDialog::reject);
    m_heading = header.title;
    // A title wider than the room between the sides wraps rather than being cut at both ends.
    m_heading->setWordWrap(true);
    layout->addWidget(header.bar);

    m_scroll = new QScrollArea(this);
    // The content takes the viewport's width, so the wrapped title and the snooze columns follow
    // the sheet, and it scrolls vertically only.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    buildContent();
    // The content is built once and updated in place: the slide keeps a drag in progress and the focus
    // whatever the stores do meanwhile (a sync pass writes the alarms of every reminder back).
    connect(&m_deps.store, &services::ReminderStore::remindersChanged, this,
            &ReminderActionSheet::refreshContent);
    connect(&m_deps.settings, &services::SettingsStore::storedChanged, this,
            &ReminderActionSheet::refreshContent);
    // Needs the widgets of buildContent. The sheet is not visible yet, so no measuring is queued
    // here; showEvent does that.
    refreshContent();
    setMinimumWidth(380);
    // The opening size, set before anything has been measured; fitToContent corrects the height
    // once the sheet is shown.
    sheetgeometry::fitSize(this, QSize(440, static_cast<int>(m_sheetHeight)));
}

// Creates two sibling views, one for a missing reminder and one for a present one; refreshContent
// decides which is visible. Nothing here depends on the reminder itself.
void ReminderActionSheet::buildContent() {
    const ListStyle style = ListStyle::fromApplication();
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("actionSheetContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(20);

    // The reminder's state, shown when it is gone.
    m_missingView = new QWidget(m_content);
    auto* missingColumn = new QVBoxLayout(m_missingView);
    missingColumn->setContentsMargins(0, 0, 0, 0);
    missingColumn->addStretch(1);
    auto* icon = new QLabel(m_missingView);
    icon->setPixmap(listSymbolIcon(QStringLiteral("questionmark.circle"), style.secondary).pixmap(56, 56));
    icon->setAlignment(Qt::AlignCenter);
    missingColumn->addWidget(icon);
    QLabel* missing =
        editingstyle::messageTitle(QStringLiteral("El recordatorio ya no existe"), m_missingView);
    missing->setObjectName(QStringLiteral("missingReminder"));
    missingColumn->addWidget(missing);
    missingColumn->addStretch(1);
    column->addWidget(m_missingView, 1);

    // The reminder's own content.
    m_reminderView = new QWidget(m_content);
    auto* reminderColumn = new QVBoxLayout(m_reminderView);
    reminderColumn->setContentsMargins(0, 0, 0, 0);
    reminderColumn->setSpacing(20);
    auto* header = new QVBoxLayout();
    header->setSpacing(4);
    m_name = new QLabel(m_reminderView);
    m_name->setObjectName(QStringLiteral("reminderTitle"));
    // The title is the user's text: "<b>" in it is shown as typed instead of being read as markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setAlignment(Qt::AlignCenter);
    QFont titleFont = style.headline;
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_name->setFont(titleFont);
    header->addWidget(m_name);
    m_due = new QLabel(m_reminderView);
    m_due->setObjectName(QStringLiteral("dueDate"));
    m_due->setFont(style.subheadline);
    m_due->setAlignment(Qt::AlignCenter);
    editingstyle::secondaryLabel(m_due);
    header->addWidget(m_due);
    reminderColumn->addLayout(header);

    m_slide = new SlideToConfirm(QStringLiteral("Desliza para completar"), style.green, m_reminderView);
    connect(m_slide, &SlideToConfirm::confirmed, this, &ReminderActionSheet::complete);
    reminderColumn->addWidget(m_slide);

    auto* snoozeColumn = new QVBoxLayout();
    snoozeColumn->setSpacing(8);
    auto* snoozeTitle = new QLabel(QStringLiteral("Recordar en…"), m_reminderView);
    snoozeTitle->setFont(style.headline);
    snoozeColumn->addWidget(snoozeTitle);
    // Starts empty: its buttons depend on the settings and are made by refreshContent.
    m_snoozeGrid = new SnoozeGrid(m_reminderView);
    snoozeColumn->addWidget(m_snoozeGrid);
    reminderColumn->addLayout(snoozeColumn);

    m_otherDate = new QPushButton(QStringLiteral("Elegir otra fecha…"), m_reminderView);
    m_otherDate->setObjectName(QStringLiteral("otherDate"));
    editingstyle::linkButton(m_otherDate, ListStyle::reminderTint());
    connect(m_otherDate, &QPushButton::clicked, this, [this] {
        if (m_onEdit) {
            m_onEdit(); // the list takes this sheet down and opens the editor
        }
    });
    reminderColumn->addWidget(m_otherDate, 0, Qt::AlignHCenter);
    column->addWidget(m_reminderView);
    // A widget rather than a layout stretch, because it can be hidden. Left visible, it would
    // share the free height with the missing-reminder view and push that off centre.
    m_stretch = new QWidget(m_content);
    column->addWidget(m_stretch, 1);
    // Handed over once its layout is filled; the scroll area becomes its owner.
    m_scroll->setWidget(m_content);
}

// Brings the existing widgets up to date with the stores. It can run at any time while the sheet
// is open, so it changes what differs and keeps the widgets themselves.
void ReminderActionSheet::refreshContent() {
    if (m_completing) {
        return; // the slide's completion is on its way; the sheet closes as it stands
    }
    const ListStyle style = ListStyle::fromApplication();
    const auto& reminders = m_deps.store.reminders();
    const auto it = std::find_if(reminders.begin(), reminders.end(),
                                 [&](const core::Reminder& reminder) { return reminder.id == m_reminderID; });
    // Points into the store's own list, so it is used within this call and not kept. Null means
    // the reminder is gone, and the title is asked for in that case too.
    const core::Reminder* reminder = it == reminders.end() ? nullptr : &*it;
    const QString title = QString::fromStdString(core::ActionSheetRules::navigationTitle(reminder));
    setWindowTitle(title);
    m_heading->setText(title);

    // Kept as a member because fitToContent also needs it. A reminder that comes back in a later
    // refresh is shown again.
    m_missing = reminder == nullptr;
    m_missingView->setVisible(m_missing);
    m_reminderView->setVisible(!m_missing);
    m_stretch->setVisible(!m_missing);
    if (reminder != nullptr) {
        m_name->setText(QString::fromStdString(reminder->title));
        m_due->setText(QStringLiteral("Fecha límite: ") +
                       QString::fromStdString(core::relativeDateText(reminder->dueDate, m_deps.time.now(),
                                                                     m_deps.time.calendar())));
    }

    // The snooze buttons: the ones there are keep their place (and the focus), relabelled as needed.
    const core::AppSettings& settings = m_deps.settings.stored();
    const std::vector<core::SnoozeButton> entries =
        core::ActionSheetRules::snoozeButtons(settings.snoozeOptions, settings.defaultSnooze);
    // Surplus buttons go from the end, so the ones that stay keep the index their click handler
    // captured: from 6 to 4 entries, indexes 5 and 4 go.
    while (m_snoozeButtons.size() > entries.size()) {
        delete m_snoozeButtons.back();
        m_snoozeButtons.pop_back();
    }
    while (m_snoozeButtons.size() < entries.size()) {
        auto* button = new QPushButton(m_snoozeGrid);
        // Taken before the push, so it is the button's own position. The handler looks the amount
        // up at the click, and a relabelled button needs no new connection.
        const std::size_t index = m_snoozeButtons.size();
        connect(button, &QPushButton::clicked, this, [this, index] {
            if (index < m_snoozeAmounts.size()) {
                snooze(m_snoozeAmounts[index]);
            }
        });
        // A child added to a parent already on screen stays hidden until shown, and the grid has
        // no layout to do it.
        button->show();
        m_snoozeButtons.push_back(button);
    }
    // Rebuilt in full, also for buttons that need no relabelling, so that amount i belongs to
    // button i.
    m_snoozeAmounts.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const core::SnoozeButton& entry = entries[i];
        QPushButton* button = m_snoozeButtons[i];
        const QString name = QStringLiteral("snooze_") + QString::fromStdString(entry.amount.id());
        // A new button has no object name, so it is styled the first time round. Later the text
        // and tint are set again only when the amount or its default mark changes.
        if (button->objectName() != name || button->property("isDefaultSnooze") != entry.isDefault) {
            button->setText(QString::fromStdString(entry.label));
            button->setObjectName(name);
            button->setProperty("isDefaultSnooze", entry.isDefault);
            editingstyle::tintButton(button, entry.isDefault ? ListStyle::reminderTint() : style.secondary,
                                     entry.isDefault ? ListStyle::reminderTint() : style.primary, 44);
        }
        m_snoozeAmounts.push_back(entry.amount);
    }
    // Passed on in each refresh, so that the grid drops its pointers to the buttons deleted above.
    m_snoozeGrid->setButtons(m_snoozeButtons);

    // Forgets the last measurement, so the next fit is worked out even if the size comes out the
    // same.
    m_lastMeasured = {};
    if (isVisible()) {
        // Left for the next turn of the event loop, when the layout has taken in the new texts and
        // buttons.
        QTimer::singleShot(0, this, &ReminderActionSheet::fitToContent);
    }
}

void ReminderActionSheet::complete() {
    if (m_completing) {
        return;
    }
    // Set before the callback: store changes it causes then skip refreshContent, and a second
    // confirmation returns above.
    m_completing = true;
    if (m_onComplete) {
        m_onComplete();
    }
    // The sheet closes a moment later and the celebration follows. Both outlive the sheet if the user
    // closes it first: the list applies the completion whenever the sheet goes down.
    QPointer<ReminderActionSheet> self(this);
    QPointer<services::SettingsStore> settings(&m_deps.settings);
    // Copied out because m_deps goes away with the sheet; the timer's function must not use this.
    auto celebrate = m_deps.celebrate;
    QTimer::singleShot(static_cast<int>(core::ActionSheetRules::kCompletionDelaySeconds * 1000),
                       QCoreApplication::instance(), [self, settings, celebrate] {
                           if (self) {
                               self->accept();
                           }
                           // The animation is read when the delay is over, so a setting changed
                           // meanwhile counts; nothing is played if the settings store is gone.
                           if (celebrate && settings) {
                               celebrate(settings->stored().completionAnimation);
                           }
                       });
}

void ReminderActionSheet::snooze(const core::TimeAmount& amount) {
    // The amount refers to an element of m_snoozeAmounts, which a refresh set off by the store
    // clears, so it must not be read after this call.
    m_deps.store.snooze(m_reminderID, amount.value, amount.unit, true);
    accept();
}

// Measures the content at its real width, lets the core decide whether the sheet needs another
// height, then saves and applies it.
void ReminderActionSheet::fitToContent() {
    if (m_missing || m_content == nullptr) {
        return; // the missing-reminder view keeps the first height
    }
    // The viewport's width is what the content gets; the sheet's own width would ignore a visible
    // scroll bar.
    const int width = m_scroll->viewport()->width();
    QLayout* layout = m_content->layout();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    const QSize measured(width, height);
    // An unchanged measurement ends here, so several queued calls cost one fit.
    if (measured == m_lastMeasured) {
        return;
    }
    m_lastMeasured = measured;
    const auto fit = core::ActionSheetRules::fitHeight(width, height, m_sheetHeight);
    // No value means the height stays as it is. The measurement is already noted, so the same one
    // is not asked about again.
    if (!fit) {
        return;
    }
    m_sheetHeight = fit->sheetHeight;
    if (m_deps.defaults != nullptr) {
        // The content's height is saved, not the sheet's; the constructor passes this number to
        // actionSheetInitialHeight.
        m_deps.defaults->setNumber(QString::fromLatin1(core::ActionSheetRules::kHeightKey),
                                   fit->contentHeight);
    }
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const double available = screen != nullptr ? screen->availableGeometry().height() : 0.0;
    // The cap for the screen applies to the window alone: m_sheetHeight keeps the full value for
    // the next fit, and what does not fit scrolls. Without a screen the available height is passed
    // as 0.
    resize(this->width(), static_cast<int>(core::ActionSheetRules::cappedHeight(m_sheetHeight, available)));
}

void ReminderActionSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Delayed until the show is done and the viewport has its laid-out width.
    QTimer::singleShot(0, this, &ReminderActionSheet::fitToContent);
}

void ReminderActionSheet::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Height changes are ignored, because fitToContent makes them itself and would otherwise queue
    // another run; a new width can change the wrapping.
    if (isVisible() && event->oldSize().width() != width()) {
        QTimer::singleShot(0, this, &ReminderActionSheet::fitToContent);
    }
}

} // namespace brisvel::ui
