#pragma once

#include <QPushButton>

namespace brisvel::ui {

class ActivitySpinner;

// The photo screen's "Crear recordatorios" button in the app's tint, full width; while processing it
// shows a spinner and "Creando recordatorios…" and cannot be pressed.
class ProcessButton : public QPushButton {
    Q_OBJECT

public:
    explicit ProcessButton(QWidget* parent = nullptr);

    void setProcessing(bool processing);
    bool isProcessing() const { return m_processing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    bool m_processing = false;
    ActivitySpinner* m_spinner;
};

} // namespace brisvel::ui
