/*
 * Draws the dictation controls as one of two alternatives, an idle row or a capsule, with a notice
 * above the idle row when there is something to report. The constructor builds all the widgets
 * once and refresh() then shows, hides and recolours them from the session's phase, the session's
 * error and the two values the owner passes in. Clicks go out either to the session directly or
 * through NoteDictationActions, and the session's signals lead back to refresh() with the owner's
 * last values. The session, actions, settings link and clock are held or passed by reference, so
 * they must outlive the bar.
 */
#include "ui/editing/notedictationbar.h"

#include "ui/assistant/activityspinner.h"
#include "ui/assistant/assistantsymbols.h"
#include "ui/assistant/elapsedtext.h"
#include "ui/editing/dictationwaveform.h"
#include "ui/foundation/systemsettingslink.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brisvel::ui {

using services::DictationSession;

namespace {

// A round button that does not take the keyboard focus from the note.
QToolButton* roundButton(const QString& symbol, const QColor& color, int side, int glyph, const QString& name,
                         const QString& fill, QWidget* parent) {
    // Keeping the focus in the note matters because the editor shows this bar while the note is
    // being edited. The name serves both as the tooltip and for screen readers, as the button
    // shows just an icon.
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(side, side);
    button->setIcon(assistantSymbolIcon(symbol, color));
    button->setIconSize(QSize(glyph, glyph));
    button->setAccessibleName(name);
    button->setToolTip(name);
    // Half the side as radius makes the square a circle: a side of 44 gives 22px, 34 gives 17px.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: %2; }")
                              .arg(side / 2)
                              .arg(fill));
    return button;
}

// Writes the colour for a style sheet with the alpha given here in place of the colour's own;
// white at 0.96 becomes "rgba(255, 255, 255, 0.96)".
QString rgba(const QColor& color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}

} // namespace

NoteDictationBar::NoteDictationBar(DictationSession& session, NoteDictationActions& actions,
                                   SystemSettingsLink& soundSettings, const core::Clock& clock,
                                   QWidget* parent)
    : QWidget(parent), m_session(session), m_actions(actions), m_soundSettings(soundSettings) {
    // The colours and fonts taken here stay for the life of the bar, except those of the notice
    // text, its icon and the correction switch, which refresh() reads anew.
    const ListStyle style = ListStyle::fromApplication();
    const QString glass = rgba(style.card, 0.96);
    const QString rim = rgba(style.separator, 1.0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(6);

    // The notice.
    m_notice = new QWidget(this);
    // The name limits the border and background to this widget; an unnamed rule would also reach
    // the labels inside it.
    m_notice->setObjectName(QStringLiteral("dictationNotice"));
    m_notice->setAttribute(Qt::WA_StyledBackground);
    m_notice->setStyleSheet(
        QStringLiteral("#dictationNotice { background: %1; border: 1px solid %2; border-radius: 18px; }")
            .arg(glass, rim));
    auto* noticeLayout = new QHBoxLayout(m_notice);
    noticeLayout->setContentsMargins(14, 10, 14, 10);
    noticeLayout->setSpacing(8);
    m_noticeIcon = new QLabel(m_notice);
    m_noticeIcon->setAlignment(Qt::AlignTop);
    noticeLayout->addWidget(m_noticeIcon);
    m_noticeText = new QLabel(m_notice);
    // Error messages are shown letter for letter; with automatic detection, text that looks like
    // markup would be rendered as rich text.
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    m_noticeText->setFont(style.footnote);
    noticeLayout->addWidget(m_noticeText, 1);
    m_noticeAction = new QPushButton(m_notice);
    // Like the round buttons, the action leaves the focus in the note when clicked.
    m_noticeAction->setFocusPolicy(Qt::NoFocus);
    m_noticeAction->setFlat(true);
    m_noticeAction->setCursor(Qt::PointingHandCursor);
    QFont semibold = style.footnote;
    semibold.setWeight(QFont::DemiBold);
    m_noticeAction->setFont(semibold);
    m_noticeAction->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 4px; }"
                                                 "QPushButton:disabled { color: %2; }")
                                      .arg(ColorScheme::reminderTint().name(), style.disabled.name()));
    noticeLayout->addWidget(m_noticeAction, 0, Qt::AlignTop);
    m_noticeClose = roundButton(QStringLiteral("xmark"), style.secondary, 22, 11,
                                QStringLiteral("Cerrar aviso"), QStringLiteral("transparent"), m_notice);
    noticeLayout->addWidget(m_noticeClose, 0, Qt::AlignTop);
    layout->addWidget(m_notice);

    // Idle: the correction switch, then the microphone, at the trailing edge.
    m_idle = new QWidget(this);
    auto* idleLayout = new QHBoxLayout(m_idle);
    idleLayout->setContentsMargins(0, 0, 0, 0);
    idleLayout->setSpacing(10);
    idleLayout->addStretch(1);
    m_correction = roundButton(QStringLiteral("sparkles"), style.secondary, 44, 18,
                               QStringLiteral("Corregir el texto dictado"), glass, m_idle);
    // A checkable button flips itself on a click; refresh() then sets the check from the stored
    // setting, which has the last word.
    m_correction->setCheckable(true);
    idleLayout->addWidget(m_correction);
    m_mic =
        roundButton(QStringLiteral("mic"), style.primary, 44, 20, QStringLiteral("Dictar"), glass, m_idle);
    idleLayout->addWidget(m_mic);
    layout->addWidget(m_idle);

    // The capsule of the recording and progress rows.
    m_capsule = new QWidget(this);
    m_capsule->setObjectName(QStringLiteral("dictationCapsule"));
    m_capsule->setAttribute(Qt::WA_StyledBackground);
    // The height matches the contents: 34-point buttons plus margins of 5 above and below make 44,
    // and the 22px radius is half of that, giving round ends.
    m_capsule->setMinimumHeight(44);
    m_capsule->setStyleSheet(
        QStringLiteral("#dictationCapsule { background: %1; border: 1px solid %2; border-radius: 22px; }")
            .arg(glass, rim));
    auto* capsuleLayout = new QHBoxLayout(m_capsule);
    capsuleLayout->setContentsMargins(5, 5, 5, 5);
    capsuleLayout->setSpacing(10);
    m_discard = roundButton(QStringLiteral("xmark"), style.secondary, 34, 14,
                            QStringLiteral("Descartar grabación"), rgba(style.primary, 0.08), m_capsule);
    capsuleLayout->addWidget(m_discard);
    m_waveform = new DictationWaveform(session.recorder(), m_capsule);
    // The waveform and the status label both have stretch 1 but are never shown together, so
    // whichever is visible fills the space between the buttons.
    capsuleLayout->addWidget(m_waveform, 1);
    m_elapsed = new ElapsedText(clock, m_capsule);
    m_elapsed->setFont(style.footnote);
    QPalette secondary = m_elapsed->palette();
    secondary.setColor(QPalette::WindowText, style.secondary);
    m_elapsed->setPalette(secondary);
    capsuleLayout->addWidget(m_elapsed);
    m_spinner = new ActivitySpinner(18, m_capsule);
    capsuleLayout->addWidget(m_spinner);
    m_status = new QLabel(m_capsule);
    m_status->setFont(style.subheadline);
    m_status->setPalette(secondary);
    capsuleLayout->addWidget(m_status, 1);
    m_finish = roundButton(QStringLiteral("checkmark"), Qt::white, 34, 15,
                           QStringLiteral("Terminar y escribir el texto"), ColorScheme::reminderTint().name(),
                           m_capsule);
    capsuleLayout->addWidget(m_finish);
    layout->addWidget(m_capsule);

    // Inverts the stored setting, not the button's own check, and redraws at once so that icon,
    // description and tint agree with what was stored.
    connect(m_correction, &QToolButton::clicked, this, [this] {
        m_actions.setCorrectsDictation(!m_actions.correctsDictation());
        refreshFromSession();
    });
    connect(m_mic, &QToolButton::clicked, this, [this] { m_actions.requestDictation(); });
    connect(m_finish, &QToolButton::clicked, this, [this] { m_actions.finishDictation(); });
    // One button serves three rows. While correcting, the transcript already exists and the owner
    // has to drop the correction; while recording or transcribing, the session itself is
    // discarded.
    connect(m_discard, &QToolButton::clicked, this, [this] {
        if (m_row == Row::correcting) {
            m_actions.cancelCorrection();
        } else {
            m_session.discard();
        }
    });
    // Tests the permission first, in the same order as refresh() picks the label, so the click
    // does what the button says.
    connect(m_noticeAction, &QPushButton::clicked, this, [this] {
        if (m_session.needsMicrophonePermission()) {
            m_soundSettings.open();
        } else {
            m_actions.retryDictation();
        }
    });
    // Uses the kind of notice decided by the last refresh(): an error belongs to the session and
    // is cleared there, a correction notice belongs to the owner.
    connect(m_noticeClose, &QToolButton::clicked, this, [this] {
        if (m_noticeIsError) {
            m_session.reset();
        } else {
            m_actions.dismissCorrectionNotice();
        }
    });
    // These signals carry no correction state, so the redraw reuses the values kept from the
    // owner's last refresh().
    connect(&m_session, &DictationSession::phaseChanged, this, &NoteDictationBar::refreshFromSession);
    connect(&m_session, &DictationSession::errorChanged, this, &NoteDictationBar::refreshFromSession);
    connect(&m_session, &DictationSession::canRetryChanged, this, &NoteDictationBar::refreshFromSession);
    connect(&m_session, &DictationSession::needsMicrophonePermissionChanged, this,
            &NoteDictationBar::refreshFromSession);
    // The start time may change after the recording row is already up, so it is passed on by
    // itself, without a full redraw.
    connect(&m_session.recorder(), &services::AudioRecorder::startedAtChanged, this,
            [this] { m_elapsed->setSince(m_session.recorder().startedAt()); });
    // Sets the first visibility of the rows. It already calls correctsDictation(), so the actions
    // object must be able to answer while the bar is being constructed.
    refresh(false, std::nullopt);
}

// Reports the notice's own hidden flag, so the answer holds even when the bar or its window is not
// on screen; isVisible() would then be false.
bool NoteDictationBar::showsNotice() const {
    return !m_notice->isHidden();
}

// Stores the owner's values for redraws started by the session, chooses the row, then updates each
// control from it. Repeated calls with the same state give the same result.
void NoteDictationBar::refresh(bool isCorrecting, const std::optional<QString>& correctionNotice) {
    const ListStyle style = ListStyle::fromApplication();
    m_isCorrecting = isCorrecting;
    m_correctionNotice = correctionNotice;
    // A running correction outranks the session's phase, which is not consulted here; the row
    // stays on correcting until the owner passes false.
    if (isCorrecting) {
        m_row = Row::correcting;
    } else {
        switch (m_session.phase()) {
        case DictationSession::Phase::idle:
            m_row = Row::idle;
            break;
        case DictationSession::Phase::recording:
            m_row = Row::recording;
            break;
        case DictationSession::Phase::transcribing:
            m_row = Row::transcribing;
            break;
        }
    }

    // The notice, only when idle: the error first, then the correction's.
    const std::optional<QString>& error = m_session.error();
    const bool idle = m_row == Row::idle;
    m_noticeIsError = error.has_value();
    // With both present the error is shown; the correction notice is still stored and appears on
    // the next idle refresh without an error.
    const std::optional<QString> notice = error ? error : correctionNotice;
    m_notice->setVisible(idle && notice.has_value());
    if (notice) {
        const QColor color = m_noticeIsError ? style.red : style.orange;
        m_noticeText->setText(*notice);
        QPalette palette = m_noticeText->palette();
        palette.setColor(QPalette::WindowText, color);
        m_noticeText->setPalette(palette);
        m_noticeIcon->setPixmap(
            assistantSymbolIcon(QStringLiteral("exclamationmark.triangle.fill"), color).pixmap(14, 14));
        // At most three lines.
        m_noticeText->setMaximumHeight(m_noticeText->fontMetrics().lineSpacing() * 3);
    }
    // A missing permission goes before a retry. If the sound settings cannot be opened, the button
    // is hidden but the message stays. A correction notice never gets an action, since both
    // branches require an error.
    if (m_noticeIsError && m_session.needsMicrophonePermission()) {
        m_noticeAction->setText(QStringLiteral("Abrir Configuración"));
        m_noticeAction->setVisible(m_soundSettings.canOpen());
    } else if (m_noticeIsError && m_session.canRetry()) {
        m_noticeAction->setText(QStringLiteral("Reintentar"));
        m_noticeAction->show();
    } else {
        m_noticeAction->hide();
    }

    // The controls.
    m_idle->setVisible(idle);
    m_capsule->setVisible(!idle);
    const bool recording = m_row == Row::recording;
    m_waveform->setVisible(recording);
    m_elapsed->setVisible(recording);
    m_finish->setVisible(recording);
    // Visible in the two waiting rows, transcribing and correcting, which differ just in the
    // status text set below.
    m_spinner->setVisible(!recording && !idle);
    m_status->setVisible(!recording && !idle);
    m_status->setText(m_row == Row::correcting ? QStringLiteral("Corrigiendo el texto…")
                                               : QStringLiteral("Convirtiendo a texto…"));
    // Covers a recording that began before this redraw; in the other rows the start time is left
    // alone because the label is hidden.
    if (recording) {
        m_elapsed->setSince(m_session.recorder().startedAt());
    }
    const bool corrects = m_actions.correctsDictation();
    const QColor tint = ColorScheme::reminderTint();
    m_correction->setChecked(corrects);
    m_correction->setIcon(assistantSymbolIcon(QStringLiteral("sparkles"), corrects ? tint : style.secondary));
    m_correction->setAccessibleDescription(corrects ? QStringLiteral("Activado")
                                                    : QStringLiteral("Desactivado"));
    // Replaces the whole sheet roundButton() set, so the radius must be repeated: 22px for the
    // 44-point side. The fill turns from the card colour to the tint at 0.2 when the setting is
    // on.
    m_correction->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 22px; background: %2; }")
            .arg(rgba(style.separator, 1.0), corrects ? rgba(tint, 0.2) : rgba(style.card, 0.96)));
}

} // namespace brisvel::ui
