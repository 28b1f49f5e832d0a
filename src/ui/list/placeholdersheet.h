#pragma once

#include <QDialog>
#include <QString>

namespace brisvel::ui {

// A screen that comes in later work, shown meanwhile as a small dialog that names it and closes.
class PlaceholderSheet final : public QDialog {
    Q_OBJECT

public:
    PlaceholderSheet(const QString& title, const QString& subject, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

private:
    QString m_title;
};

} // namespace brisvel::ui
