#include "ui/app/dialogeventaccessprompt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace brisvel::ui {

namespace {

// The user's answer, awaited by the one coroutine that asked. The box gives it from its own signals;
// the coroutine goes on from the event loop once that signal has returned, so nothing of the box's is
// still running when the coroutine deletes it. A box that goes away unanswered (its window destroyed
// under it) answers "No permitir": the question never waits for ever.
class Answer {
public:
    Answer() = default;
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    void give(bool allowed) {
        if (m_allowed) {
            return;
        }
        m_allowed = allowed;
        if (m_waiting) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting = std::exchange(m_waiting, {})] { waiting.resume(); },
                Qt::QueuedConnection);
        }
    }

    // What `co_await` takes: it refers to the answer, so that any copy the compiler makes of it waits
    // for the same answer.
    struct Awaiter {
        Answer* answer;
        bool await_ready() const noexcept { return answer->m_allowed.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) const noexcept { answer->m_waiting = waiting; }
        bool await_resume() const noexcept { return answer->m_allowed.value_or(false); }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    std::optional<bool> m_allowed;
    std::coroutine_handle<> m_waiting;
};

} // namespace

QCoro::Task<bool> DialogEventAccessPrompt::askForFullAccess() {
    // Not deleted on close: the box is read after it has closed, then deleted here.
    auto* box = new QMessageBox(m_parent);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("Calendarios"));
    box->setText(QStringLiteral("¿Permitir que Brisvel lea tus calendarios?"));
    box->setInformativeText(QStringLiteral(
        "Brisvel hace sonar una alarma antes de los eventos de los calendarios que elijas. Solo lee los "
        "archivos de calendario de este equipo; no los cambia ni los envía a ningún sitio."));
    QPushButton* allow = box->addButton(QStringLiteral("Permitir"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("No permitir"), QMessageBox::RejectRole);
    box->setDefaultButton(allow);
    box->setWindowModality(m_parent ? Qt::WindowModal : Qt::ApplicationModal);

    const auto answer = std::make_shared<Answer>();
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, allow, answer] { answer->give(box->clickedButton() == allow); });
    QObject::connect(box, &QObject::destroyed, [answer] { answer->give(false); });
    QPointer<QMessageBox> guard(box);
    box->open();
    const bool allowed = co_await answer->wait();
    if (guard) {
        guard->deleteLater();
    }
    co_return allowed;
}

} // namespace brisvel::ui
