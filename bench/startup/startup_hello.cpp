// The yardstick of the start-up benchmark (startup_bench.py): a Qt Widgets hello-world that prints
// "first-frame" once its window has been painted, as the app prints "first-rows".
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <cstdio>

namespace {
class Hello final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent* event) override {
        const bool handled = QLabel::event(event);
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::puts("first-frame");
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return handled;
    }

private:
    bool m_reported = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Hello hello(QStringLiteral("Hola"));
    hello.resize(420, 640);
    hello.show();
    return QApplication::exec();
}
