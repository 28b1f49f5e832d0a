#pragma once

#include <QWidget>

class QPushButton;

namespace brisvel::ui {

// The list's message when there is nothing at all: "Sin recordatorios", how to create one, and
// "Importar CSV…".
class EmptyStateView final : public QWidget {
    Q_OBJECT

public:
    explicit EmptyStateView(QWidget* parent = nullptr);
    QPushButton* importButton() const { return m_import; }

signals:
    void importRequested();

private:
    QPushButton* m_import;
};

} // namespace brisvel::ui
