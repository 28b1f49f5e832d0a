#pragma once

#include "core/models/appsettings.h"

#include <QWidget>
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
// click selects the row and asks at once for the animation's preview. Exactly one row is marked.
class CompletionAnimationPickerView final : public QWidget {
    Q_OBJECT

public:
    // The icons are drawn from `textures`.
    CompletionAnimationPickerView(core::CompletionAnimation selection, CelebrationTextures& textures,
                                  QWidget* parent = nullptr);

    core::CompletionAnimation selection() const { return m_selection; }
    void choose(core::CompletionAnimation animation);
    QAbstractButton* rowButton(core::CompletionAnimation animation) const;
    // The rows and the footer scroll in here.
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    // The new choice (the owner stores it).
    void selectionChanged(brisvel::core::CompletionAnimation animation);
    // After every click, once the choice is reported: the owner plays the animation as a preview.
    void previewRequested(brisvel::core::CompletionAnimation animation);

private:
    void updateMarks();

    core::CompletionAnimation m_selection;
    QScrollArea* m_scroll = nullptr;
    std::vector<QAbstractButton*> m_rows;
    std::vector<QLabel*> m_marks;
};

} // namespace brisvel::ui
