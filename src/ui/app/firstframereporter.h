#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace brisvel::ui {

// For measuring start-up only: prints one line to the standard output ("<label>") after the first paint
// of the widget at whose end the condition holds, then stays quiet. The condition is asked from the event
// loop just after each paint, before anything else runs, so it describes the frame that was painted (and
// is on screen by then); it must not change the widget's state.
class FirstFrameReporter final : public QObject {
    Q_OBJECT

public:
    FirstFrameReporter(QWidget& widget, QString label, std::function<bool()> condition,
                       QObject* parent = nullptr);

    // The environment variable that asks the app for the lines; unset in normal use.
    static constexpr const char* kVariable = "BRISVEL_REPORT_FIRST_ROWS";
    // The environment variable that names a PNG file for a grab of the window at the reported frame.
    static constexpr const char* kShotVariable = "BRISVEL_REPORT_FIRST_ROWS_SHOT";

    bool hasReported() const { return m_reported; }
    // Asks the condition now, for the frame on screen (painted before this reporter was made), and
    // reports at once when it holds; otherwise the next paints are watched as usual.
    void checkNow() { check(); }
    // Writes a grab of the widget's window to `path` once the line is printed.
    void setScreenshotPath(QString path) { m_screenshotPath = std::move(path); }

signals:
    // Once, right after the line is printed.
    void reported();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget* m_widget;
    QString m_label;
    std::function<bool()> m_condition;
    QString m_screenshotPath;
    bool m_checkPending = false;
    bool m_reported = false;
};

} // namespace brisvel::ui
