#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QWidget;

namespace brisvel::ui {

// A combo box of fixed options that shows `current` when it is one of them and no selection otherwise,
// and reports only the user's picks (a value it cannot show is never written back by itself).
QComboBox* optionCombo(const QString& name, const QString& accessible,
                       const std::vector<std::pair<std::int64_t, std::string>>& options,
                       std::optional<std::int64_t> current, std::function<void(std::int64_t)> onPick,
                       QWidget* parent);

// A row of a title, a flexible space and the control (reparented into the row).
QWidget* labelledRow(const QString& title, QWidget* control, QWidget* parent);

} // namespace brisvel::ui
