#pragma once

#include "core/models/appsettings.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace brisvel::ui {

class CelebrationTextures;

// "Animación al completar": the ten choices, each with an icon, its name and one line about it; a
// click selects the row and plays the animation at once as a preview. Exactly one row is marked.
class CompletionAnimationPickerView final : public QWidget {
    Q_OBJECT

public:
    // `preview` plays an animation (the presenter's show); `selected` reports the new choice. The icons are
    // drawn from `textures`.
    CompletionAnimationPickerView(core::CompletionAnimation selection, CelebrationTextures& textures,
                                  std::function<void(core::CompletionAnimation)> preview,
                                  QWidget* parent = nullptr);

    core::CompletionAnimation selection() const { return m_selection; }
    void choose(core::CompletionAnimation animation);
    QAbstractButton* rowButton(core::CompletionAnimation animation) const;

signals:
    void selectionChanged(brisvel::core::CompletionAnimation animation);

private:
    void updateMarks();

    core::CompletionAnimation m_selection;
    std::function<void(core::CompletionAnimation)> m_preview;
    std::vector<QAbstractButton*> m_rows;
    std::vector<QLabel*> m_marks;
};

} // namespace brisvel::ui
