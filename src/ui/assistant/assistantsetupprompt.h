#pragma once

#include <QWidget>

class QPushButton;

namespace brisvel::ui {

// Shown in place of a capture screen while no API key is stored: "Configura Groq", why a key is needed,
// and "Agregar clave", which asks the screen to open the assistant settings on its own page stack.
class AssistantSetupPrompt : public QWidget {
    Q_OBJECT

public:
    explicit AssistantSetupPrompt(QWidget* parent = nullptr);

    QPushButton* addKeyButton() const { return m_addKey; }

signals:
    // "Agregar clave": the owner pushes a new assistant settings screen.
    void addKeyRequested();

private:
    QPushButton* m_addKey;
};

} // namespace brisvel::ui
