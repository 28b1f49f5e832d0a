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

// One reminder's checklist in large type over the whole window, to tick items off. Ticks go straight to
// the owner's list and are reported through `onToggle`; items are never added, removed or reordered
// here, and blank items are not shown. Below about 480 px of height it uses a compact header.
class ChecklistFullScreenView final : public QDialog {
    Q_OBJECT

public:
    struct Binding {
        std::function<std::vector<core::ChecklistItem>()> items;
        std::function<void(std::vector<core::ChecklistItem>)> setItems;
    };
    static constexpr int kCompactHeight = 480;
    static constexpr int kMaxContentWidth = 700;

    ChecklistFullScreenView(const QString& title, Binding binding, std::function<void()> onToggle,
                            QWidget* parent = nullptr);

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

    Binding m_binding;
    std::function<void()> m_onToggle;
    QLabel* m_heading = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    bool m_compact = false;
};

} // namespace brisvel::ui
