#pragma once

#include "core/models/appsettings.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QPixmap;
class QScrollArea;

namespace brisvel::ui {

class CelebrationTextures;

// The picture of an animation, drawn from its own textures: the picker's rows and the settings' row show
// it for the animation they name.
QPixmap completionAnimationIcon(core::CompletionAnimation animation, CelebrationTextures& textures);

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
    // The rows and the footer scroll in here.
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    void selectionChanged(brisvel::core::CompletionAnimation animation);

private:
    void updateMarks();

    core::CompletionAnimation m_selection;
    std::function<void(core::CompletionAnimation)> m_preview;
    QScrollArea* m_scroll = nullptr;
    std::vector<QAbstractButton*> m_rows;
    std::vector<QLabel*> m_marks;
};

} // namespace brisvel::ui
