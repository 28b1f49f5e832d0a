#pragma once

#include "core/foundation/clock.h"
#include "services/assistant/dictationsession.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/editing/notedictationbar.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QStackedWidget;

namespace brisvel::services {
class AssistantService;
class GroqKeyStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class NoteTextView;
class SystemSettingsLink;

// The full page of a reminder's note: the text, and the dictation bar while the note is edited or a
// dictation or correction runs. A dictation is inserted at the caret, corrected first when the
// setting is on (as dictated, with a notice, when the correction fails). Without a stored key the
// microphone opens the assistant settings on this page's own stack. Leaving the page (or closing it)
// discards the dictation and cancels the correction, so no text arrives afterwards.
class NoteEditorView : public QWidget, public NoteDictationActions {
    Q_OBJECT

public:
    // Built with designated initializers; every member is required.
    struct Dependencies {
        services::SettingsStore& settings;
        services::GroqKeyStore& keys;
        const services::DictationEnvironment& dictation;
        // Corrects dictated text and lists the models for the assistant settings.
        services::AssistantService& assistant;
        // "Abrir Configuración" of a refused microphone.
        SystemSettingsLink& soundSettings;
        const core::Clock& clock;
    };

    explicit NoteEditorView(Dependencies dependencies, QWidget* parent = nullptr);
    ~NoteEditorView() override;

    // Sets the note without notifying (the caret goes to the end).
    void setNote(const QString& text);
    QString note() const;

    NoteTextView* textView() const { return m_text; }
    NoteDictationBar* dictationBar() const { return m_bar; }
    services::DictationSession* session() const { return m_session.get(); }
    AssistantSettingsView* assistantSettings() const { return m_assistantSettings; }
    bool showsDictationBar() const;
    bool isCorrecting() const { return m_isCorrecting; }
    const std::optional<QString>& correctionNotice() const { return m_correctionNotice; }

    // The flow of the bar.
    bool correctsDictation() const override;
    void setCorrectsDictation(bool on) override;
    void requestDictation() override;
    void finishDictation() override;
    void retryDictation() override;
    void insertDictation(const QString& text);
    void cancelCorrection() override;
    void dismissCorrectionNotice() override;
    void discardDictation();
    void showNote();

signals:
    void noteChanged(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void showAssistantSettings();

    static QCoro::Task<> requestTask(QPointer<NoteEditorView> view, services::GroqKeyStore* keys);
    static QCoro::Task<> finishTask(QPointer<NoteEditorView> view, bool retrying);
    static QCoro::Task<> correctTask(QPointer<NoteEditorView> view, QString text, quint64 generation);

    Dependencies m_deps;
    std::unique_ptr<services::DictationSession> m_session;
    QStackedWidget* m_pages;
    NoteTextView* m_text;
    NoteDictationBar* m_bar;
    AssistantSettingsView* m_assistantSettings = nullptr;
    bool m_isCorrecting = false;
    quint64 m_correctionGeneration = 0; // a correction whose generation is not current was cancelled
    std::optional<QString> m_correctionNotice;
};

} // namespace brisvel::ui
