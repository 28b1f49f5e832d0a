/*
 * Builds the dialog that shows a parsed import and, once confirmed, writes its planned reminders
 * to the store. The constructor makes one read-only preview, a planner that works from it and a
 * list that draws both; the two switches belong to the list. A toggled switch goes to the planner,
 * whose signals bring control back here to decide again whether the import button is enabled.
 * Confirming takes the reminders from the planner, stops it, hands them to the store and accepts
 * the dialog, in that order.
 */
#include "ui/importing/importpreviewview.h"

#include "core/importing/importpreviewpresentation.h"
#include "platform/foundation/utf8text.h"
#include "services/stores/reminderstore.h"
#include "ui/foundation/colorscheme.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/importing/importpreviewlist.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

using Presentation = core::ImportPreviewPresentation;

using platform::toQString;

// Text buttons in the app's tint, half transparent while pressed, underlined when focused (for keyboard
// users).
QString barButtonStyle() {
    // arg() fills the lowest-numbered marker still left, so the calls must keep this order: the
    // name goes to %1, then red, green and blue to %2, %3 and %4. The channels are passed
    // separately because rgba() carries the half opacity; a tint of 255, 128, 0 would give
    // rgba(255, 128, 0, 0.5) while pressed.
    const QColor tint = ColorScheme::reminderTint();
    return QStringLiteral(
               "QPushButton { color: %1; border: none; background: transparent; padding: 6px 10px; }"
               "QPushButton:disabled { color: palette(mid); }"
               "QPushButton:pressed { color: rgba(%2, %3, %4, 0.5); }"
               "QPushButton:focus { text-decoration: underline; }")
        .arg(tint.name())
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue());
}

} // namespace

ImportPreviewView::ImportPreviewView(core::ImportPreview preview, services::ReminderStore& store,
                                     const core::CalendarContext& time, QWidget* parent)
    : QDialog(parent), m_preview(std::make_shared<const core::ImportPreview>(std::move(preview))),
      m_store(store) {
    setObjectName(QStringLiteral("importPreview"));
    setWindowTitle(toQString(Presentation::kTitle));
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(true);

    // Must exist before the list, which keeps plain references to the planner and the preview
    // instead of owning them.
    m_planner = new services::ImportPlanner(m_preview, m_store, time, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bar: "Cancelar", the title, "Importar".
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("importPreviewBar"));
    auto* barLayout = new QGridLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 8);
    m_cancel = new QPushButton(toQString(Presentation::kCancel));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setStyleSheet(barButtonStyle());
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_import = new QPushButton(toQString(Presentation::kImport));
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setStyleSheet(barButtonStyle());
    m_import->setCursor(Qt::PointingHandCursor);
    QFont bold = m_import->font();
    bold.setWeight(QFont::DemiBold);
    bold.setPointSizeF(bold.pointSizeF() * 1.05);
    m_import->setFont(bold);
    QFont plain = m_cancel->font();
    plain.setPointSizeF(plain.pointSizeF() * 1.05);
    m_cancel->setFont(plain);
    m_title = new QLabel(toQString(Presentation::kTitle));
    m_title->setObjectName(QStringLiteral("importPreviewTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(bold);
    barLayout->addWidget(m_cancel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    barLayout->addWidget(m_title, 0, 1, Qt::AlignCenter);
    barLayout->addWidget(m_import, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // The outer columns share the spare width equally and the middle one takes none, which keeps
    // the title centred although the two button texts differ in length.
    barLayout->setColumnStretch(0, 1);
    barLayout->setColumnStretch(2, 1);
    layout->addWidget(bar);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(midlight);"));
    layout->addWidget(line);

    m_list = new ImportPreviewList(*m_preview, *m_planner, this);
    layout->addWidget(m_list, 1);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_import, &QPushButton::clicked, this, &ImportPreviewView::importPlan);
    // Both switch getters go through m_list, so these connections have to come after the list is
    // created.
    connect(skipDuplicatesSwitch(), &ToggleSwitch::toggled, m_planner,
            &services::ImportPlanner::setSkipDuplicates);
    connect(advancePastDueSwitch(), &ToggleSwitch::toggled, m_planner,
            &services::ImportPlanner::setAdvancePastDue);
    // The button depends on the plan and on whether that plan is current, so both signals run the
    // same check, which reads the planner's state afresh.
    connect(m_planner, &services::ImportPlanner::planChanged, this, &ImportPreviewView::updateImportButton);
    connect(m_planner, &services::ImportPlanner::planningChanged, this,
            &ImportPreviewView::updateImportButton);
    // Signals sent before the connections were made are not delivered later, so the starting state
    // is set by hand.
    updateImportButton();

    // Each call places its second widget right after its first, so the pairs must form a chain in
    // this order: cancel, import, the two switches, then the list.
    setTabOrder(m_cancel, m_import);
    setTabOrder(m_import, skipDuplicatesSwitch());
    setTabOrder(skipDuplicatesSwitch(), advancePastDueSwitch());
    setTabOrder(advancePastDueSwitch(), m_list);
    // Return neither imports nor cancels by accident; the list has the focus at first.
    m_cancel->setAutoDefault(false);
    m_import->setAutoDefault(false);
    m_list->setFocus();
    resize(sizeHint());
}

ImportPreviewView::~ImportPreviewView() = default;

ToggleSwitch* ImportPreviewView::skipDuplicatesSwitch() const {
    return m_list->skipDuplicatesSwitch();
}

ToggleSwitch* ImportPreviewView::advancePastDueSwitch() const {
    return m_list->advancePastDueSwitch();
}

QSize ImportPreviewView::sizeHint() const {
    return {480, 680};
}

void ImportPreviewView::updateImportButton() {
    // isCurrent() is asked first, and the short circuit keeps plan() from being dereferenced when
    // it says no.
    m_import->setEnabled(m_planner->isCurrent() && Presentation::canImport(*m_planner->plan()));
}

// Adds the plan as it is shown, in one store operation, then closes; a repeating reminder that fell due
// while the sheet was open is moved on first, so that it does not arrive overdue.
void ImportPreviewView::importPlan() {
    // The button's state is as old as the last signal handled, so the same condition is tested
    // again at the moment of importing.
    if (!m_planner->isCurrent() || !Presentation::canImport(*m_planner->plan())) {
        return;
    }
    std::vector<core::Reminder> planned = m_planner->remindersForNow();
    m_planner->stop(); // the store's change below is this sheet's own
    // The vector is moved into the call, so `planned` must not be read after this line.
    m_store.importReminders(std::move(planned));
    accept();
}

} // namespace brisvel::ui
