#pragma once

#include "core/list/listrouter.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>

namespace brisvel::ui {

// Puts the list's sheets on screen as the router decides: one window-modal dialog at a time, opened
// with open(), taken down before the next one comes up. A dialog that closes by itself (the user closed
// it, or it finished its work) is reported to the router, which may hand back a completion chosen in
// the action sheet.
class SheetPresenter final : public QObject {
    Q_OBJECT

public:
    // What a sheet may ask of the list while it is up.
    struct Context {
        // The action sheet chose to complete its reminder (applied when the sheet has closed).
        std::function<void()> chooseCompletion;
        // The action sheet asks for the editor of its reminder.
        std::function<void()> requestEdit;
    };
    // Builds the dialog of a sheet, parented to `parent`. The screens of later work plug in here.
    using Factory =
        std::function<QDialog*(const core::ListSheet& sheet, const Context& context, QWidget* parent)>;

    SheetPresenter(QWidget* host, Factory factory, QObject* parent = nullptr);

    core::ListRouter& router() { return m_router; }
    const core::ListRouter& router() const { return m_router; }
    // The dialog on screen, or null.
    QDialog* dialog() const { return m_dialog; }

    // Carries out a change of the router: the sheet down, the completion, the next sheet up.
    void apply(const core::ListRouter::Change& change);

signals:
    // A completion chosen in the action sheet, due now that the sheet is down.
    void completionDue(brisvel::core::Uuid reminderID);
    // A change of the router was carried out (a sheet up or down, or one put to wait).
    void changed();

private:
    void closeDialog();
    void dialogFinished(QDialog* dialog);

    QWidget* m_host;
    Factory m_factory;
    core::ListRouter m_router;
    QPointer<QDialog> m_dialog;
};

} // namespace brisvel::ui
