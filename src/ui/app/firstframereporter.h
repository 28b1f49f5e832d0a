#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace brisvel::ui {

// For measuring start-up only: prints one line to the standard output ("<label>") once the widget
// has been painted while the condition holds, then stays quiet. The line is printed from the event loop
// after the paint, so the frame is on screen by then.
class FirstFrameReporter final : public QObject {
    Q_OBJECT

public:
    FirstFrameReporter(QWidget* widget, QString label, std::function<bool()> condition,
                       QObject* parent = nullptr);

    // The environment variable that asks the app for the line; unset in normal use.
    static constexpr const char* kVariable = "BRISVEL_REPORT_FIRST_ROWS";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QWidget* m_widget;
    QString m_label;
    std::function<bool()> m_condition;
    bool m_reported = false;
};

} // namespace brisvel::ui
