#pragma once

#include "core/foundation/clock.h"
#include "services/assistant/dictationsession.h"
#include "ui/assistant/assistantsettingsview.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QStackedWidget;

namespace brisvel::services {
class GroqKeyStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class NoteDictationBar;
class NoteTextView;

// The full page of a reminder's note: the text, and the dictation bar while the note is edited or a
// dictation or correction runs. A dictation is inserted at the caret, corrected first when the
// setting is on (as dictated, with a notice, when the correction fails). Without a stored key the
// microphone opens the assistant settings on this page's own stack. Leaving the page (or closing it)
// discards the dictation and cancels the correction, so no text arrives afterwards.
class NoteEditorView : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        services::SettingsStore* settings = nullptr;
        // Dictation needs the key store and a dictation environment; without them the page has no bar.
        services::GroqKeyStore* keys = nullptr;
        const services::DictationEnvironment* dictation = nullptr;
        // The dictated text corrected by the service (failures thrown with a Spanish `what()`).
        std::function<QCoro::Task<std::string>(std::string)> correct;
        std::function<QCoro::Task<std::vector<std::string>>()> fetchModels;
        // Opens the desktop's sound settings ("Abrir Configuración").
        std::function<void()> openSystemSettings;
        const core::Clock* clock = nullptr; // required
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
    void requestDictation();
    void finishDictation();
    void retryDictation();
    void insertDictation(const QString& text);
    void cancelCorrection();
    void discardDictation();
    void showNote();

signals:
    void noteChanged(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    bool correctsDictation() const;
    void setCorrectsDictation(bool on);
    void showAssistantSettings();

    static QCoro::Task<> requestTask(QPointer<NoteEditorView> view, services::GroqKeyStore* keys);
    static QCoro::Task<> finishTask(QPointer<NoteEditorView> view, bool retrying);
    static QCoro::Task<> correctTask(QPointer<NoteEditorView> view, QString text, quint64 generation);

    Dependencies m_deps;
    std::unique_ptr<services::DictationSession> m_session;
    QStackedWidget* m_pages;
    NoteTextView* m_text;
    NoteDictationBar* m_bar = nullptr;
    AssistantSettingsView* m_assistantSettings = nullptr;
    bool m_isCorrecting = false;
    quint64 m_correctionGeneration = 0; // a correction whose generation is not current was cancelled
    std::optional<QString> m_correctionNotice;
};

} // namespace brisvel::ui
