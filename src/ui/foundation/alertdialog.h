#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace brisvel::ui {

// A small alert over a window: a bold title, a message and one button that closes it. The message is
// plain text (file names and error texts are never read as markup). Window-modal; open it with open().
class AlertDialog final : public QDialog {
    Q_OBJECT

public:
    AlertDialog(const QString& title, const QString& message, const QString& buttonText, QWidget* parent);

    QString title() const;
    QString message() const;
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* button() const { return m_button; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace brisvel::ui
