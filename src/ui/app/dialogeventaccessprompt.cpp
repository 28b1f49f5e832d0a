#include "ui/app/dialogeventaccessprompt.h"

#include <QMessageBox>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace brisvel::ui {

QCoro::Task<bool> DialogEventAccessPrompt::askForFullAccess() {
    auto* box = new QMessageBox(m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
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
    QPointer<QMessageBox> guard(box);
    box->open();
    co_await qCoro(box, &QMessageBox::finished);
    co_return guard && guard->clickedButton() == allow;
}

} // namespace brisvel::ui
