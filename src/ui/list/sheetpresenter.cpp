#include "ui/list/sheetpresenter.h"

#include "platform/foundation/haptics.h"
#include "ui/foundation/sheetgeometry.h"

namespace brisvel::ui {

SheetPresenter::SheetPresenter(QWidget* host, Factory factory, QObject* parent)
    : QObject(parent), m_host(host), m_factory(std::move(factory)) {}

void SheetPresenter::closeDialog() {
    if (!m_dialog) {
        return;
    }
    QDialog* dialog = m_dialog;
    m_dialog = nullptr;
    // Taken down by the router: its end is not a dismissal to report.
    disconnect(dialog, nullptr, this, nullptr);
    dialog->close();
    dialog->deleteLater();
}

void SheetPresenter::apply(const core::ListRouter::Change& change) {
    if (change.closed) {
        closeDialog();
    }
    if (change.completeReminder) {
        emit completionDue(*change.completeReminder);
    }
    if (change.opened && m_factory) {
        Context context;
        const core::ListSheet sheet = *change.opened;
        context.chooseCompletion = [this, sheet] {
            if (const auto* acting = std::get_if<core::ReminderSheetID>(&sheet)) {
                m_router.actionSheetChoseCompletion(acting->id);
            }
        };
        context.requestEdit = [this, sheet] {
            if (const auto* acting = std::get_if<core::ReminderSheetID>(&sheet)) {
                apply(m_router.actionSheetRequestsEdit(acting->id));
            }
        };
        QDialog* dialog = m_factory(sheet, context, m_host);
        if (dialog != nullptr) {
            m_dialog = dialog;
            // A sheet is a dialog: a title and a close button, no minimise or maximise.
            dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint);
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            connect(dialog, &QDialog::finished, this, [this, dialog] { dialogFinished(dialog); });
            // Over the list window and inside the screen, also when the window has just come back from
            // the tray for an alarm's or a notification's "open".
            sheetgeometry::place(dialog);
            dialog->open();
        } else if (std::holds_alternative<core::ImportPreviewSheet>(sheet) && m_router.sheet() &&
                   *m_router.sheet() == sheet) {
            // Nothing to show for it (an import preview dropped meanwhile): it is down at once, and what
            // waits comes up.
            apply(m_router.sheetDismissed());
            return;
        }
    }
    if (change.playsHaptic) {
        platform::playSuccessHaptic();
    }
    emit changed();
}

void SheetPresenter::dialogFinished(QDialog* dialog) {
    if (dialog != m_dialog) {
        return;
    }
    m_dialog = nullptr;
    dialog->deleteLater();
    apply(m_router.sheetDismissed());
}

} // namespace brisvel::ui
