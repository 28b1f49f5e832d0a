#pragma once

#include "core/models/checklistitem.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace brisvel::ui {

// One reminder's checklist in large type over the whole window, to tick items off. Every tick hands the
// whole list, as it now stands, to `onToggle` (the owner keeps it); items are never added, removed or
// reordered here, and blank items are not shown. Below about 480 px of height it uses a compact header.
class ChecklistFullScreenView final : public QDialog {
    Q_OBJECT

public:
    using ToggleHandler = std::function<void(const std::vector<core::ChecklistItem>& items)>;
    static constexpr int kCompactHeight = 480;
    static constexpr int kMaxContentWidth = 700;

    ChecklistFullScreenView(const QString& title, std::vector<core::ChecklistItem> items,
                            ToggleHandler onToggle, QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }
    QLabel* heading() const { return m_heading; }
    // The row buttons shown, in order (blank items have none).
    std::vector<QPushButton*> rows() const;
    // Flips the item, as a click on its row does.
    void toggle(core::Uuid itemID);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildRows();
    void applyCompact(bool compact);

    std::vector<core::ChecklistItem> m_items;
    ToggleHandler m_onToggle;
    QLabel* m_heading = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    bool m_compact = false;
};

} // namespace brisvel::ui
