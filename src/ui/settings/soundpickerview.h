#pragma once

#include "core/models/appsettings.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;

namespace brisvel::ui {

class SoundPreviewPlayer;

// "Sonido": the seven alarm sounds; a click selects the sound and plays its preview (also on the row
// already selected). Leaving the screen stops the preview.
class SoundPickerView final : public QWidget {
    Q_OBJECT

public:
    // `onSelect` stores the choice (the settings binding); `player` is the picker's own.
    SoundPickerView(core::AlarmSound selection, std::function<void(core::AlarmSound)> onSelect,
                    std::unique_ptr<SoundPreviewPlayer> player, QWidget* parent = nullptr);
    ~SoundPickerView() override;

    void setSelection(core::AlarmSound sound);
    core::AlarmSound selection() const { return m_selection; }
    void choose(core::AlarmSound sound);
    QAbstractButton* rowButton(core::AlarmSound sound) const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void updateMarks();

    core::AlarmSound m_selection;
    std::function<void(core::AlarmSound)> m_onSelect;
    std::unique_ptr<SoundPreviewPlayer> m_player;
    std::vector<QAbstractButton*> m_rows;
    std::vector<QLabel*> m_marks;
};

} // namespace brisvel::ui
