/*
 * Builds one clickable row per alarm sound and shows a check mark on the selected one. The
 * constructor fills m_rows and m_marks in the order of core::allAlarmSounds, and the later lookups
 * rely on that shared index to pair a sound with its row. A click goes through choose, which moves
 * the mark, emits soundChosen and then starts the preview. Hiding the widget stops the preview.
 */
#include "ui/settings/soundpickerview.h"

#include "platform/foundation/utf8text.h"
#include "ui/look/liststyle.h"
#include "ui/look/listsymbols.h"
#include "ui/settings/formpage.h"
#include "ui/settings/soundpreviewplayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

using platform::toQString;

} // namespace

SoundPickerView::SoundPickerView(core::AlarmSound selection, std::unique_ptr<SoundPreviewPlayer> player,
                                 QWidget* parent)
    : QWidget(parent), m_selection(selection), m_player(std::move(player)) {
    setWindowTitle(QStringLiteral("Sonido"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new FormPage(this);
    layout->addWidget(page);
    const FormPage::Section section = page->addSection(
        {},
        QStringLiteral("Haz clic en un sonido para escucharlo. Con «Sin sonido» la alarma aparece igual en "
                       "pantalla, pero en silencio."));
    const ListStyle style = ListStyle::fromApplication();
    for (const core::AlarmSound sound : core::allAlarmSounds) {
        auto* row = new QPushButton(page);
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(40);
        row->setAccessibleName(toQString(core::title(sound)));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 2, 4, 2);
        rowLayout->setSpacing(10);
        auto* icon = new QLabel(row);
        icon->setPixmap(listSymbolIcon(sound == core::AlarmSound::silent ? QStringLiteral("bell.slash")
                                                                         : QStringLiteral("alarm"),
                                       style.primary)
                            .pixmap(18, 18));
        auto* name = new QLabel(toQString(core::title(sound)), row);
        auto* mark = new QLabel(row);
        mark->setPixmap(
            listSymbolIcon(QStringLiteral("checkmark"), ListStyle::reminderTint()).pixmap(16, 16));
        rowLayout->addWidget(icon);
        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(mark);
        // With mouse events passed through, the button gets presses and hover over its whole area,
        // as if the labels were not there.
        for (QLabel* label : {icon, name, mark}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        connect(row, &QPushButton::clicked, this, [this, sound] { choose(sound); });
        section.rows->addWidget(row);
        m_rows.push_back(row);
        m_marks.push_back(mark);
    }
    page->finish();
    // Must follow the loop: until it runs no mark has been hidden, and every row would look
    // selected.
    updateMarks();
}

// Defaulted here because the header only forward-declares SoundPreviewPlayer, and the unique_ptr
// needs the full type to delete it.
SoundPickerView::~SoundPickerView() = default;

// Emits nothing and plays nothing, so setting a stored value from outside is not reported back as
// a choice.
void SoundPickerView::setSelection(core::AlarmSound sound) {
    m_selection = sound;
    updateMarks();
}

void SoundPickerView::choose(core::AlarmSound sound) {
    // The choice is made before the preview: a sound that cannot play is still selected.
    setSelection(sound);
    emit soundChosen(sound);
    if (m_player) {
        m_player->play(sound);
    }
}

// Null for a value that is not in core::allAlarmSounds.
QAbstractButton* SoundPickerView::rowButton(core::AlarmSound sound) const {
    for (std::size_t i = 0; i < core::allAlarmSounds.size(); ++i) {
        if (core::allAlarmSounds[i] == sound) {
            return m_rows[i];
        }
    }
    return nullptr;
}

void SoundPickerView::hideEvent(QHideEvent* event) {
    if (m_player) {
        m_player->stop();
    }
    QWidget::hideEvent(event);
}

void SoundPickerView::updateMarks() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool selected = core::allAlarmSounds[i] == m_selection;
        // The row stays in place; only the mark comes and goes.
        QSizePolicy policy = m_marks[i]->sizePolicy();
        // Otherwise the layout would give a hidden mark's width to the name label, which has the
        // stretch.
        policy.setRetainSizeWhenHidden(true);
        m_marks[i]->setSizePolicy(policy);
        m_marks[i]->setVisible(selected);
        const QString name = toQString(core::title(core::allAlarmSounds[i]));
        // Built from the plain title each time, so the suffix goes away when another row is
        // selected.
        m_rows[i]->setAccessibleName(selected ? name + QStringLiteral(", seleccionado") : name);
    }
}

} // namespace brisvel::ui
