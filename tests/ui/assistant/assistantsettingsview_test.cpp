/*
 * Drives the assistant settings screen over a real settings store and a real key store, with fakes
 * for the keyring, the user defaults and the model service. Showing the view starts the keyring
 * read, and saving a key or pressing refresh starts a model fetch, which a test can hold open to
 * look at the loading state. Results are checked on both sides: what the widgets show and what the
 * stores and the fake keyring hold.
 */
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "support/countingsyncrequester.h"
#include "support/eventloop.h"
#include "support/fakeassistantservice.h"
#include "support/fakesecretstore.h"
#include "support/fakeuserdefaults.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/assistant/modelpickerview.h"
#include "ui/foundation/toggleswitch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

#ifndef Q_MOC_RUN
#include <qcoro/qcorosignal.h>
#endif

using namespace brisvel;
namespace bt = brisvel::testing;
using ui::AssistantSettingsView;

namespace {

// Holds the stores, the fakes and the answers of the model service. Declaration order matters: the
// settings and key stores are built over the fakes above them, and deps refers to both stores and
// the assistant.
class AssistantSettingsViewTest : public ::testing::Test {
protected:
    AssistantSettingsViewTest() {
        // Only forwards. The coroutine is a static function that takes the fixture as a parameter,
        // and a parameter is kept in the coroutine's own frame across the wait.
        assistant.models = [this]() { return fetch(this); };
    }

    // The model list the test sets, or its failure; waits for the gate while `holdFetch` is set.
    static QCoro::Task<std::vector<std::string>> fetch(AssistantSettingsViewTest* test) {
        // Counted before the gate, so a test can tell that a request has begun while it is still
        // held.
        ++test->fetches;
        if (test->holdFetch) {
            co_await qCoro(&test->fetchGate, &QTimer::timeout);
        }
        // Looked at after the gate, so the outcome may still be chosen while the request is
        // waiting.
        if (test->fetchFailure) {
            throw std::runtime_error(*test->fetchFailure);
        }
        co_return std::vector<std::string>(test->models); // a copy: the list stays for the test
    }

    // The view, shown, with the keyring read.
    std::unique_ptr<AssistantSettingsView> shownView() {
        auto view = std::make_unique<AssistantSettingsView>(deps);
        view->resize(420, 900);
        view->show();
        // hasKey() has three states: no value before the keyring has been read, then true or
        // false. Waiting for a value keeps the tests from looking at the "reading" state.
        bt::waitUntil([&] { return keys.hasKey().has_value(); });
        return view;
    }

    // True when neither the widget nor a parent below the window is hidden, whatever the state of
    // the window itself.
    static bool shown(QWidget* widget) { return widget->isVisibleTo(widget->window()); }

    bt::FakeUserDefaults defaults;
    bt::CountingSyncRequester sync;
    services::SettingsStore settings{defaults, sync};
    bt::FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    bt::FakeAssistantService assistant;
    AssistantSettingsView::Dependencies deps{.settings = settings, .keys = keys, .assistant = assistant};
    std::vector<std::string> models{"whisper-large-v3", "llama-a", "llama-b"};
    std::optional<std::string> fetchFailure;
    bool holdFetch = false;
    QTimer fetchGate;
    int fetches = 0;
};

} // namespace

TEST_F(AssistantSettingsViewTest, theKeyringIsReadOnlyWhenTheScreenIsShown) {
    AssistantSettingsView view(deps);
    // Building the view must not touch the keyring; the read waits until the screen is shown, and
    // until then refresh stays disabled.
    EXPECT_EQ(secrets.reads, 0);
    EXPECT_EQ(view.keyStatusLabel()->text(), QStringLiteral("Leyendo el llavero…"));
    EXPECT_FALSE(view.refreshButton()->isEnabled());
}

TEST_F(AssistantSettingsViewTest, withoutAKeyOnlyTheFieldAndSaveShow) {
    auto view = shownView();
    EXPECT_TRUE(shown(view->keyField()));
    EXPECT_TRUE(shown(view->saveKeyButton()));
    EXPECT_FALSE(shown(view->cancelButton()));
    EXPECT_FALSE(shown(view->storedLabel()));
    EXPECT_FALSE(shown(view->keyStatusLabel()));
    EXPECT_FALSE(view->refreshButton()->isEnabled());
    EXPECT_EQ(view->keyField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(view->keyField()->placeholderText(), QStringLiteral("gsk_…"));
    for (const char* text : {"", "   ", "\n"}) {
        view->keyField()->setText(QString::fromUtf8(text));
        EXPECT_FALSE(view->saveKeyButton()->isEnabled()) << text;
    }
    // Return in a blank field runs the save, which the store refuses: nothing changes.
    view->keyField()->setText(QStringLiteral("  "));
    emit view->keyField()->returnPressed();
    // Gives an asynchronous save the chance to run; without it, zero writes would prove nothing.
    bt::drainEvents();
    EXPECT_EQ(secrets.writes, 0);
    EXPECT_TRUE(shown(view->keyField()));
}

TEST_F(AssistantSettingsViewTest, savingAKeyEmptiesTheFieldAndRefreshesTheModels) {
    auto view = shownView();
    // Holds the answer back so that the loading state below can be observed.
    holdFetch = true;
    view->keyField()->setText(QStringLiteral(" gsk_nueva "));
    view->saveKeyButton()->click();
    // Nobody presses refresh: saving the key starts the fetch. Once the count is 1 the coroutine
    // is already waiting on the gate, so the timeout started below cannot be missed.
    bt::waitUntil([&] { return fetches == 1; });
    // The blanks around the typed key are removed before it is stored.
    EXPECT_EQ(secrets.secret(QStringLiteral("BrisvelReminders.groq"), QStringLiteral("apiKey")), "gsk_nueva");
    EXPECT_TRUE(view->keyField()->text().isEmpty());
    EXPECT_TRUE(shown(view->storedLabel()));
    EXPECT_TRUE(view->isLoadingModels());
    EXPECT_FALSE(view->refreshButton()->isEnabled());
    fetchGate.setSingleShot(true);
    fetchGate.start(0);
    bt::waitUntil([&] { return !view->isLoadingModels(); });
    EXPECT_EQ(settings.stored().assistant.availableModels, models);
    EXPECT_TRUE(view->refreshButton()->isEnabled());
    EXPECT_TRUE(view->modelsFooterLabel()->text().endsWith(QStringLiteral(" Tu cuenta tiene 3 modelos.")));
}

TEST_F(AssistantSettingsViewTest, aStoredKeyCanBeReplacedOrDeletedKeepingTheModels) {
    // Has to precede shownView(), which reads the keyring.
    secrets.setSecret(QStringLiteral("BrisvelReminders.groq"), QStringLiteral("apiKey"), "gsk_vieja");
    // update() takes the settings as a whole, so the current ones are copied, changed and handed
    // back.
    core::AppSettings next = settings.stored();
    next.assistant.availableModels = {"a"};
    next.assistant.textModel = "a";
    settings.update(next);
    auto view = shownView();
    EXPECT_TRUE(shown(view->storedLabel()));
    EXPECT_TRUE(shown(view->changeKeyButton()));
    EXPECT_TRUE(shown(view->deleteKeyButton()));
    EXPECT_FALSE(shown(view->keyField()));

    view->changeKeyButton()->click();
    EXPECT_TRUE(shown(view->keyField()));
    EXPECT_TRUE(shown(view->cancelButton()));
    view->keyField()->setText(QStringLiteral("gsk_a_medias"));
    view->cancelButton()->click();
    // Cancelling throws the half-typed key away, so it does not reappear the next time the field
    // opens.
    EXPECT_TRUE(view->keyField()->text().isEmpty());
    EXPECT_TRUE(shown(view->storedLabel()));

    view->deleteKeyButton()->click();
    // Comparing with false waits for a known absence; an optional without a value is not equal to
    // false.
    bt::waitUntil([&] { return keys.hasKey() == false; });
    EXPECT_TRUE(shown(view->keyField()));
    // With no stored key there is nothing to go back to, so the field shows without its cancel
    // button.
    EXPECT_FALSE(shown(view->cancelButton()));
    EXPECT_EQ(settings.stored().assistant.availableModels, std::vector<std::string>{"a"});
    EXPECT_EQ(settings.stored().assistant.textModel, "a");
}

TEST_F(AssistantSettingsViewTest, aRefusedKeyShowsTheKeyringsMessageAndKeepsWhatWasTyped) {
    auto view = shownView();
    // Set after the view is shown, so the read succeeds and only the write is refused.
    secrets.failWrites = -25293;
    view->keyField()->setText(QStringLiteral("gsk_x"));
    view->saveKeyButton()->click();
    bt::waitUntil([&] { return keys.lastError().has_value(); });
    EXPECT_TRUE(shown(view->keyErrorLabel()));
    EXPECT_EQ(view->keyErrorLabel()->text(), *keys.lastError());
    // The typed key survives a refusal, so the user can try again without entering it anew.
    EXPECT_EQ(view->keyField()->text(), QStringLiteral("gsk_x"));
    // A key that was not stored must not start a model fetch.
    EXPECT_EQ(fetches, 0);
}

TEST_F(AssistantSettingsViewTest, aFailedRefreshShowsItsMessageAndKeepsTheList) {
    secrets.setSecret(QStringLiteral("BrisvelReminders.groq"), QStringLiteral("apiKey"), "gsk_vieja");
    core::AppSettings next = settings.stored();
    next.assistant.availableModels = {"a"};
    settings.update(next);
    auto view = shownView();
    fetchFailure = "Groq no respondió.";
    view->refreshButton()->click();
    // Works because the click enters the loading state before it returns; otherwise this wait
    // would end at once.
    bt::waitUntil([&] { return !view->isLoadingModels(); });
    EXPECT_TRUE(shown(view->modelsErrorLabel()));
    EXPECT_EQ(view->modelsErrorLabel()->text(), QStringLiteral("Groq no respondió."));
    EXPECT_EQ(settings.stored().assistant.availableModels, std::vector<std::string>{"a"});
    // The next refresh clears the message when it starts.
    fetchFailure.reset();
    holdFetch = true;
    view->refreshButton()->click();
    // Read while the gate still holds the request, which proves that the start clears the message
    // and not the later success.
    EXPECT_FALSE(shown(view->modelsErrorLabel()));
    fetchGate.start(0);
    bt::waitUntil([&] { return !view->isLoadingModels(); });
}

TEST_F(AssistantSettingsViewTest, theLanguageAndTheCorrectionAreStoredAtOnce) {
    auto view = shownView();
    EXPECT_EQ(view->languagePicker()->currentText(), QStringLiteral("Español"));
    EXPECT_EQ(view->languagePicker()->count(), 5);
    view->languagePicker()->setCurrentIndex(0);
    // Setting the index in code does not send activated, which QComboBox keeps for a choice by the
    // user, so the test sends it itself.
    emit view->languagePicker()->activated(0);
    EXPECT_EQ(settings.stored().assistant.transcriptionLanguage, "");
    view->correctionSwitch()->click();
    EXPECT_TRUE(settings.stored().assistant.correctsDictation);
    // A change made elsewhere shows here.
    core::AppSettings next = settings.stored();
    next.assistant.correctsDictation = false;
    settings.update(next);
    // No waiting here: the view has to follow a change in the settings store at once.
    EXPECT_FALSE(view->correctionSwitch()->isChecked());
}

TEST_F(AssistantSettingsViewTest, theRolePickerShowsItsSectionsAndStoresTheChoice) {
    core::AppSettings next = settings.stored();
    next.assistant.availableModels = {"llama-a", "whisper-x"};
    // This model is missing from the available list, so the picker needs the extra "Elegido"
    // section to show it.
    next.assistant.visionModel = "a-mano";
    settings.update(next);
    auto view = shownView();
    ASSERT_EQ(view->roleRows().size(), 4);
    view->roleRows()[2]->click(); // vision
    ASSERT_NE(view->picker(), nullptr);
    ui::ModelPickerView& picker = *view->picker();
    EXPECT_EQ(picker.sectionTitles(),
              (QStringList{QStringLiteral("Recomendados"), QStringLiteral("Elegido"),
                           QStringLiteral("En tu cuenta"), QStringLiteral("Otro modelo")}));
    picker.customField()->setText(QStringLiteral("  "));
    EXPECT_FALSE(picker.useButton()->isEnabled());
    // After trimming this is "llama-a", which the account already lists; the separate "Elegido"
    // section therefore disappears.
    picker.customField()->setText(QStringLiteral("  llama-a "));
    picker.useButton()->click();
    EXPECT_EQ(settings.stored().assistant.visionModel, "llama-a");
    EXPECT_TRUE(picker.customField()->text().isEmpty());
    // The sections are compared only after the pending events have run, which leaves time for a
    // deferred rebuild.
    bt::drainEvents();
    EXPECT_EQ(picker.sectionTitles(),
              (QStringList{QStringLiteral("Recomendados"), QStringLiteral("En tu cuenta"),
                           QStringLiteral("Otro modelo")}));
    // Choosing a recommended row moves the checkmark there.
    const QList<QPushButton*> rows = picker.modelRows();
    ASSERT_FALSE(rows.isEmpty());
    rows.first()->click();
    EXPECT_EQ(settings.stored().assistant.visionModel, "qwen/qwen3.8-27b");
    bt::drainEvents();
    // The rows are fetched again because a rebuilt list may hold new buttons, and the earlier
    // pointers may be stale.
    EXPECT_TRUE(picker.modelRows().first()->property("chosen").toBool());
    EXPECT_TRUE(picker.modelRows().first()->property("flagged").toBool());
}
