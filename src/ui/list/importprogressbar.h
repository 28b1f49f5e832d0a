#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace brisvel::ui {

// The bar over the add bar that tells about a CSV import the list is busy with: a file being read
// ("Leyendo «name»…", with a busy indicator), or read and waiting for the window that is open to close
// before its preview comes up. "Cancelar" drops the import. Hidden while there is none.
class ImportProgressBar final : public QWidget {
    Q_OBJECT

public:
    enum class State { none, reading, waiting };

    explicit ImportProgressBar(QWidget* parent = nullptr);

    void showReading(const QString& fileName);
    void showWaiting(const QString& fileName);
    void clear();

    State state() const { return m_state; }
    QString message() const;
    QToolButton* cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

private:
    void showState(State state, const QString& text);

    State m_state = State::none;
    QLabel* m_label = nullptr;
    QProgressBar* m_busy = nullptr;
    QToolButton* m_cancel = nullptr;
};

} // namespace brisvel::ui
