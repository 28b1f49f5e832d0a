#include "ui/repeat/formrows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVariant>

namespace brisvel::ui {

// A combo box of fixed options that shows `current` when it is one of them and no selection otherwise,
// and reports only the user's picks (a value it cannot show is never written back by itself).
QComboBox* optionCombo(const QString& name, const QString& accessible,
                       const std::vector<std::pair<std::int64_t, std::string>>& options,
                       std::optional<std::int64_t> current, std::function<void(std::int64_t)> onPick,
                       QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(accessible);
    combo->setPlaceholderText(QStringLiteral("—"));
    combo->setMaxVisibleItems(12);
    {
        const QSignalBlocker blocker(combo);
        int selected = -1;
        for (std::size_t i = 0; i < options.size(); ++i) {
            combo->addItem(QString::fromStdString(options[i].second),
                           QVariant::fromValue<qlonglong>(options[i].first));
            if (current && options[i].first == *current) {
                selected = static_cast<int>(i);
            }
        }
        combo->setCurrentIndex(selected);
    }
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onPick = std::move(onPick)](int index) {
        if (index >= 0) {
            onPick(combo->itemData(index).toLongLong());
        }
    });
    return combo;
}

QWidget* labelledRow(const QString& title, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addStretch(1);
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

} // namespace brisvel::ui
