#pragma once

#include "core/models/appsettings.h"

#include <QWidget>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;

namespace brisvel::ui {

class SoundPreviewPlayer;

// "Sonido": the seven alarm sounds; a click selects the sound, reports it (`soundChosen`) and plays its
// preview (also on the row already selected). Leaving the screen stops the preview.
class SoundPickerView final : public QWidget {
    Q_OBJECT

public:
    // `player` is the picker's own; null: no preview.
    SoundPickerView(core::AlarmSound selection, std::unique_ptr<SoundPreviewPlayer> player,
                    QWidget* parent = nullptr);
    ~SoundPickerView() override;

    void setSelection(core::AlarmSound sound);
    core::AlarmSound selection() const { return m_selection; }
    void choose(core::AlarmSound sound);
    QAbstractButton* rowButton(core::AlarmSound sound) const;

signals:
    // The user's choice, before its preview plays (the owner stores it).
    void soundChosen(brisvel::core::AlarmSound sound);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void updateMarks();

    core::AlarmSound m_selection;
    std::unique_ptr<SoundPreviewPlayer> m_player;
    std::vector<QAbstractButton*> m_rows;
    std::vector<QLabel*> m_marks;
};

} // namespace brisvel::ui
