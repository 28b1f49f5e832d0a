/*
 * Offers the ways to deal with one reminder: complete it, put it off by one of the stored amounts,
 * or pick another date. The constructor looks the reminder up by its id and builds either the full
 * set of buttons or a short message that it is gone. Completing and choosing another date go out
 * through the callbacks, while snoozing calls the store directly. Completing and snoozing accept
 * the dialog, and the close button rejects it.
 */
#include "ui/list/provisionalactionsheet.h"

#include "core/editing/timeamountsorting.h"
#include "core/list/datelabels.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "ui/list/liststyle.h"
#include "ui/list/listsymbols.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace brisvel::ui {

// The snooze buttons hold a reference to the store, so it must outlive the sheet; settings, now
// and calendar are used only during construction. Both callbacks must be set, because calling an
// empty std::function throws.
ProvisionalActionSheet::ProvisionalActionSheet(core::Uuid reminderID, services::ReminderStore& store,
                                               services::SettingsStore& settings,
                                               std::function<void()> onComplete, std::function<void()> onEdit,
                                               double height, core::Date now, const core::Calendar& calendar,
                                               QWidget* parent)
    : QDialog(parent) {
    const ListStyle style = ListStyle::fromApplication();
    setObjectName(QStringLiteral("actionSheet"));
    const auto& reminders = store.reminders();
    // The iterator points into the store's own list and is used only while the sheet is being
    // built. The click handlers carry the id instead, which stays meaningful when the list
    // changes.
    const auto it = std::find_if(reminders.begin(), reminders.end(),
                                 [&](const core::Reminder& reminder) { return reminder.id == reminderID; });
    const bool exists = it != reminders.end();
    // Testing exists first keeps the end iterator from being dereferenced.
    setWindowTitle(exists && it->repeatRule ? QStringLiteral("Completar esta vez o posponer")
                                            : QStringLiteral("Completar o posponer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    if (!exists) {
        auto* missing = new QLabel(QStringLiteral("El recordatorio ya no existe"), this);
        missing->setFont(style.headline);
        missing->setAlignment(Qt::AlignCenter);
        // The stretch gives the message the spare height, leaving the close button at the bottom.
        layout->addWidget(missing, 1);
    } else {
        auto* title = new QLabel(QString::fromStdString(it->title), this);
        title->setFont(style.headline);
        title->setWordWrap(true);
        title->setTextFormat(Qt::PlainText);
        layout->addWidget(title);
        // The wording is worked out once against the now passed in, so it does not move on while
        // the sheet stays open.
        auto* due =
            new QLabel(QString::fromStdString(core::relativeDateText(
                           it->dueDate, now, calendar)),
                       this);
        layout->addWidget(due);

        auto* complete = new QPushButton(QStringLiteral("Completar"), this);
        complete->setIcon(listSymbolIcon(QStringLiteral("checkmark"), Qt::white));
        complete->setMinimumHeight(40);
        complete->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                               "border-radius: 8px; font-weight: 600; }")
                                    .arg(style.green.name()));
        layout->addWidget(complete);
        // The callback runs before accept, so its work is done by the time the dialog reports that
        // it has finished.
        connect(complete, &QPushButton::clicked, this, [this, onComplete] {
            onComplete();
            accept();
        });

        auto* snoozeTitle = new QLabel(QStringLiteral("Recordar en…"), this);
        snoozeTitle->setFont(style.headline);
        layout->addWidget(snoozeTitle);
        // This is a copy, so sorting and dropping repeats affect only the buttons and leave the
        // stored options in their own order.
        std::vector<core::TimeAmount> amounts = settings.stored().snoozeOptions;
        core::sortTimeAmounts(amounts);
        amounts = core::uniqueTimeAmounts(amounts);
        auto* grid = new QGridLayout();
        grid->setSpacing(8);
        const int columns = 4;
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            const core::TimeAmount amount = amounts[i];
            auto* button = new QPushButton(QString::number(amount.value) + QLatin1Char(' ') +
                                               QString::fromStdString(amount.shortUnitLabel()),
                                           this);
            button->setMinimumHeight(36);
            // The default is highlighted only if it is among the options; otherwise no button
            // stands out and none is added for it.
            const bool isDefault = amount == settings.stored().defaultSnooze;
            if (isDefault) {
                button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; }")
                                          .arg(ListStyle::reminderTint().name()));
            }
            // Fills rows of four from the left: index 5 lands in row 1, column 1, counting from
            // zero.
            grid->addWidget(button, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
            // The amount is captured by value because the loop variable is gone by the time of the
            // click; each button keeps its own.
            connect(button, &QPushButton::clicked, this, [this, &store, reminderID, amount] {
                store.snooze(reminderID, amount.value, amount.unit, true);
                accept();
            });
        }
        layout->addLayout(grid);

        auto* other = new QPushButton(QStringLiteral("Elegir otra fecha…"), this);
        other->setFlat(true);
        layout->addWidget(other, 0, Qt::AlignLeft);
        // The list takes this sheet down and opens the editor.
        connect(other, &QPushButton::clicked, this, [onEdit] { onEdit(); });
    }

    // Added outside the branches, so the sheet can also be closed when the reminder was not found.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    // The requested height is capped at 640: 500 stays 500, 900 becomes 640. This sets only the
    // opening size, and the user can still enlarge the sheet.
    resize(440, static_cast<int>(std::min(height, 640.0)));
}

} // namespace brisvel::ui
