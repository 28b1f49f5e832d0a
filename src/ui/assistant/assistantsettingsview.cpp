/*
 * Shows and edits the assistant's settings: the Groq key, the model of each role and the dictation
 * options. The constructor builds the widgets once; refresh() then sets their state from the
 * stores, and runs again on the stores' signals, on typing in the key field and around the
 * asynchronous work. Key and model work runs in static coroutines that hold the view weakly,
 * because the screen may go away while they wait. m_keyBusy and m_loadingModels tell refresh()
 * what to disable meanwhile. A role's picker is a second page beside the form, made when opened
 * and dropped on return.
 */
#include "ui/assistant/assistantsettingsview.h"

#include "core/assistant/modelpickercontent.h"
#include "services/assistant/assistantservice.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "ui/assistant/activityspinner.h"
#include "ui/assistant/assistantsymbols.h"
#include "ui/assistant/modelpickerview.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace brisvel::ui {

namespace {

// Only the text colour changes in a copy of the label's palette. Several callers pass an empty
// text, which refresh() fills in later.
QLabel* footnoteLabel(const QString& text, QWidget* parent, const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(ListStyle::fromApplication().footnote);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A row that pushes a role's picker: the role's title, its model id, a chevron.
QPushButton* roleRow(const QString& title, QLabel** value, QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, so the title is given to assistive technology here.
    button->setAccessibleName(title);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(4, 6, 4, 6);
    auto* label = new QLabel(title, button);
    // The labels let the mouse through, so a click on them presses the button underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    layout->addStretch(1);
    *value = new QLabel(button);
    (*value)->setAttribute(Qt::WA_TransparentForMouseEvents);
    editingstyle::secondaryLabel(*value);
    layout->addWidget(*value);
    auto* chevron = new QLabel(button);
    chevron->setPixmap(assistantSymbolIcon(QStringLiteral("chevron.right"), style.secondary).pixmap(12, 12));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(chevron);
    // A push button's size hint counts its own text and icon, not a layout placed in it; without
    // this minimum the row could be lower than its labels.
    button->setMinimumHeight(layout->sizeHint().height());
    return button;
}

// A disabled text button reads in the secondary colour, not in its tint.
void dimWhenDisabled(QPushButton* button) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, ListStyle::fromApplication().secondary);
    button->setPalette(palette);
}

// Made without text: the header names the picker's button, and setBackTitle() names the one that
// leaves the screen.
QPushButton* backButton(QWidget* parent) {
    auto* back = new QPushButton(parent);
    back->setIcon(assistantSymbolIcon(QStringLiteral("chevron.left"), ColorScheme::reminderTint()));
    editingstyle::linkButton(back, ColorScheme::reminderTint());
    return back;
}

} // namespace

// The pages are created with the members, before the sections. The sections must all be built
// before the first refresh(), which touches their widgets without checking for null.
AssistantSettingsView::AssistantSettingsView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_deps(dependencies), m_pages(new QStackedWidget(this)) {
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, ListStyle::fromApplication().background);
    setPalette(background);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeader());
    outer->addWidget(m_pages, 1);

    auto* scroll = new QScrollArea(m_pages);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(6);
    buildKeySection(form, layout);
    buildModelsSection(form, layout);
    buildDictationSection(form, layout);
    layout->addStretch(1);
    scroll->setWidget(form);
    // The form is the first page, index 0; setBackTitle() and showForm() rely on that index.
    m_pages->addWidget(scroll);

    // Connected to one slot that reads the whole state afresh, so the order in which the stores
    // report does not matter.
    connect(&m_deps.settings, &services::SettingsStore::storedChanged, this, &AssistantSettingsView::refresh);
    connect(&m_deps.keys, &services::GroqKeyStore::hasKeyChanged, this, &AssistantSettingsView::refresh);
    connect(&m_deps.keys, &services::GroqKeyStore::lastErrorChanged, this, &AssistantSettingsView::refresh);
    refresh();
}

// Builds the title and two back buttons, both hidden at first. m_back leaves the screen through
// backRequested; m_pickerBack returns from a picker to the form. openPicker() and showForm() swap
// them, so they are not shown together.
QWidget* AssistantSettingsView::buildHeader() {
    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 8, 8, 4);
    m_back = backButton(header);
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &AssistantSettingsView::backRequested);
    m_pickerBack = backButton(header);
    m_pickerBack->setText(QStringLiteral("Asistente"));
    m_pickerBack->hide();
    connect(m_pickerBack, &QPushButton::clicked, this, &AssistantSettingsView::showForm);
    m_title = new QLabel(QStringLiteral("Asistente"), header);
    m_title->setFont(ListStyle::fromApplication().headline);
    m_title->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(m_back);
    headerLayout->addWidget(m_pickerBack);
    headerLayout->addWidget(m_title, 1);
    return header;
}

// Puts the rows for entering a key and those for a stored key in the same card. refresh() shows
// one set or the other, or neither while it is unknown whether there is a key.
void AssistantSettingsView::buildKeySection(QWidget* form, QVBoxLayout* layout) {
    const ListStyle style = ListStyle::fromApplication();
    layout->addWidget(editingstyle::sectionHeader(QStringLiteral("Clave de API de Groq"), form));
    QWidget* keyCard = editingstyle::card(form);
    addKeyEntryRows(keyCard);
    addStoredKeyRows(keyCard);
    m_keyError = footnoteLabel(QString(), keyCard, style.red);
    m_keyError->setObjectName(QStringLiteral("keyError"));
    keyCard->layout()->addWidget(m_keyError);
    layout->addWidget(keyCard);
    // The console's page as a link; the rest as the screen says it.
    QLabel* keyFooter =
        footnoteLabel(QStringLiteral("Créala en <a href=\"https://%1\">%1</a>. Se guarda en el llavero de "
                                     "este equipo. El audio, el texto y las fotos con que crees "
                                     "recordatorios se envían a Groq.")
                          .arg(QString::fromLatin1(core::kGroqKeysPage)),
                      form, style.secondary);
    keyFooter->setTextFormat(Qt::RichText);
    // The label hands the link to the desktop's browser itself; no slot is needed.
    keyFooter->setOpenExternalLinks(true);
    keyFooter->setObjectName(QStringLiteral("keyFooter"));
    layout->addWidget(keyFooter);
}

// Builds the status line with its spinner, the key field and its buttons. Visibility and enabled
// state are left to refresh().
void AssistantSettingsView::addKeyEntryRows(QWidget* keyCard) {
    auto* status = new QHBoxLayout;
    m_keySpinner = new ActivitySpinner(14, keyCard);
    m_keyStatus = footnoteLabel(QString(), keyCard, ListStyle::fromApplication().secondary);
    status->addWidget(m_keySpinner);
    status->addWidget(m_keyStatus, 1);
    keyCard->layout()->addItem(status);
    m_keyField = new QLineEdit(keyCard);
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(QString::fromLatin1(core::kGroqKeyPrefix) + QStringLiteral("…"));
    // Asks input methods not to store, predict or capitalise what is typed, since it is a secret.
    m_keyField->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText |
                                    Qt::ImhHiddenText);
    keyCard->layout()->addWidget(m_keyField);
    auto* keyButtons = new QHBoxLayout;
    m_saveKey = new QPushButton(QStringLiteral("Guardar clave"), keyCard);
    editingstyle::linkButton(m_saveKey, ColorScheme::reminderTint(), true);
    dimWhenDisabled(m_saveKey);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), keyCard);
    editingstyle::linkButton(m_cancel, ColorScheme::reminderTint());
    keyButtons->addWidget(m_saveKey);
    keyButtons->addWidget(m_cancel);
    keyButtons->addStretch(1);
    keyCard->layout()->addItem(keyButtons);
    // The save button depends on the field's text, so typing refreshes. refresh() does not write
    // to the field, so this cannot loop.
    connect(m_keyField, &QLineEdit::textChanged, this, &AssistantSettingsView::refresh);
    connect(m_keyField, &QLineEdit::returnPressed, this, &AssistantSettingsView::saveKey);
    connect(m_saveKey, &QPushButton::clicked, this, &AssistantSettingsView::saveKey);
    connect(m_cancel, &QPushButton::clicked, this, &AssistantSettingsView::cancelReplacingKey);
}

// Builds the rows shown when a key is stored and not being replaced: the confirmation, and the
// buttons to change or delete it.
void AssistantSettingsView::addStoredKeyRows(QWidget* keyCard) {
    const ListStyle style = ListStyle::fromApplication();
    m_stored = new QLabel(QStringLiteral("Clave guardada"), keyCard);
    QPalette green = m_stored->palette();
    green.setColor(QPalette::WindowText, style.green);
    m_stored->setPalette(green);
    m_stored->setObjectName(QStringLiteral("storedKey"));
    m_storedIcon = new QLabel(keyCard);
    m_storedIcon->setPixmap(
        assistantSymbolIcon(QStringLiteral("checkmark.seal.fill"), style.green).pixmap(18, 18));
    auto* storedRow = new QHBoxLayout;
    storedRow->addWidget(m_storedIcon);
    storedRow->addWidget(m_stored, 1);
    keyCard->layout()->addItem(storedRow);
    m_changeKey = new QPushButton(QStringLiteral("Cambiar clave"), keyCard);
    editingstyle::linkButton(m_changeKey, ColorScheme::reminderTint());
    m_deleteKey = new QPushButton(QStringLiteral("Borrar clave"), keyCard);
    editingstyle::linkButton(m_deleteKey, style.red);
    auto* storedButtons = new QHBoxLayout;
    storedButtons->addWidget(m_changeKey);
    storedButtons->addWidget(m_deleteKey);
    storedButtons->addStretch(1);
    keyCard->layout()->addItem(storedButtons);
    connect(m_changeKey, &QPushButton::clicked, this, &AssistantSettingsView::changeKey);
    connect(m_deleteKey, &QPushButton::clicked, this, &AssistantSettingsView::deleteKey);
}

// Adds one row per model role. m_roleRows and m_roleValues grow in the order of
// core::allAssistantModelRoles, so one index names the same role in all three; refresh() and
// openPicker() rely on that.
void AssistantSettingsView::buildModelsSection(QWidget* form, QVBoxLayout* layout) {
    const ListStyle style = ListStyle::fromApplication();
    layout->addWidget(editingstyle::sectionHeader(QStringLiteral("Modelos"), form));
    QWidget* modelsCard = editingstyle::card(form);
    for (std::size_t i = 0; i < core::allAssistantModelRoles.size(); ++i) {
        QLabel* value = nullptr;
        // The title is passed with its length, as a string view need not end in a null character.
        QPushButton* row = roleRow(
            QString::fromUtf8(core::title(core::allAssistantModelRoles[i]).data(),
                              static_cast<qsizetype>(core::title(core::allAssistantModelRoles[i]).size())),
            &value, modelsCard);
        // Captured by value: the loop variable is gone by the time the row is clicked.
        const int index = static_cast<int>(i);
        connect(row, &QPushButton::clicked, this, [this, index] { openPicker(index); });
        modelsCard->layout()->addWidget(row);
        m_roleRows << row;
        m_roleValues << value;
    }
    addRefreshModelsRow(modelsCard);
    m_modelsErrorLabel = footnoteLabel(QString(), modelsCard, style.red);
    modelsCard->layout()->addWidget(m_modelsErrorLabel);
    layout->addWidget(modelsCard);
    m_modelsFooter = footnoteLabel(QString(), form, style.secondary);
    layout->addWidget(m_modelsFooter);
}

// Laid out like a role row, with the text in a child label, so that the spinner can stand at its
// right end inside the button.
void AssistantSettingsView::addRefreshModelsRow(QWidget* modelsCard) {
    m_refresh = new QPushButton(modelsCard);
    m_refresh->setFlat(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setAccessibleName(QStringLiteral("Actualizar lista de modelos"));
    auto* refreshLayout = new QHBoxLayout(m_refresh);
    refreshLayout->setContentsMargins(4, 6, 4, 6);
    auto* refreshText = new QLabel(QStringLiteral("Actualizar lista de modelos"), m_refresh);
    refreshText->setAttribute(Qt::WA_TransparentForMouseEvents);
    refreshText->setObjectName(QStringLiteral("refreshText"));
    refreshLayout->addWidget(refreshText);
    refreshLayout->addStretch(1);
    m_refreshSpinner = new ActivitySpinner(16, m_refresh);
    refreshLayout->addWidget(m_refreshSpinner);
    m_refresh->setMinimumHeight(refreshLayout->sizeHint().height());
    modelsCard->layout()->addWidget(m_refresh);
    connect(m_refresh, &QPushButton::clicked, this, &AssistantSettingsView::refreshModels);
}

// Builds the language choice and the correction switch. A change is written to the settings at
// once; there is no save step.
void AssistantSettingsView::buildDictationSection(QWidget* form, QVBoxLayout* layout) {
    layout->addSpacing(12);
    QWidget* dictationCard = editingstyle::card(form);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(QStringLiteral("Idioma del dictado"), dictationCard), 1);
    m_language = new QComboBox(dictationCard);
    m_language->setAccessibleName(QStringLiteral("Idioma del dictado"));
    for (const core::AssistantSettings::Language& language : core::AssistantSettings::languages()) {
        // The name is shown and the code kept as item data: the code is what gets stored and what
        // refresh() searches for.
        m_language->addItem(QString::fromStdString(language.name), QString::fromStdString(language.code));
    }
    languageRow->addWidget(m_language);
    dictationCard->layout()->addItem(languageRow);
    auto* correctionRow = new QHBoxLayout;
    correctionRow->addWidget(new QLabel(QStringLiteral("Corregir el dictado de las notas"), dictationCard),
                             1);
    m_correction = new ToggleSwitch(QStringLiteral("Corregir el dictado de las notas"), dictationCard);
    correctionRow->addWidget(m_correction);
    dictationCard->layout()->addItem(correctionRow);
    layout->addWidget(dictationCard);
    layout->addWidget(footnoteLabel(
        QStringLiteral(
            "Indicar el idioma mejora la conversión de voz a texto. Al corregir, el modelo «Corregir "
            "dictado» arregla la puntuación, los signos, los acentos y la ortografía de lo que dictas en "
            "una nota antes de escribirlo; también se activa con el ícono de destellos junto al "
            "micrófono."),
        form, ListStyle::fromApplication().secondary));
    // `activated` comes only from the user's choice, so refresh() can set the current index
    // without writing the settings back.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        // The settings are updated whole: a copy of the stored ones with one field changed, so the
        // other fields keep their values.
        core::AppSettings next = m_deps.settings.stored();
        next.assistant.transcriptionLanguage = m_language->itemData(index).toString().toStdString();
        m_deps.settings.update(next);
    });
    connect(m_correction, &ToggleSwitch::toggled, this, [this](bool on) {
        core::AppSettings next = m_deps.settings.stored();
        next.assistant.correctsDictation = on;
        m_deps.settings.update(next);
    });
}

// While a picker is open only the text is set; showForm() shows the button later.
void AssistantSettingsView::setBackTitle(const QString& title) {
    m_back->setText(title);
    m_back->setVisible(m_pages->currentIndex() == 0);
}

void AssistantSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyring is read when the screen is first shown, not before.
    if (m_deps.keys.keyState() == services::GroqKeyStore::KeyState::notRead && m_keyBusy == 0) {
        // A QCoro task starts at once and goes on after its Task object is dropped, so none is
        // kept. The busy count stops a second show from starting another read while one waits; if
        // the state is still notRead afterwards, the next show tries again.
        loadKeyTask(this, &m_deps.keys);
    }
}

// Sets the widgets from the current state and can be called at any time after construction. It
// changes no settings and starts no work, which is why signals and tasks can call it freely.
void AssistantSettingsView::refresh() {
    // Three cases: empty while the keyring has not answered, false without a key, true with one.
    const std::optional<bool> hasKey = m_deps.keys.hasKey();
    const bool busy = m_keyBusy > 0;
    // At most one of the two is true. With a stored key, "Cambiar clave" sets m_isReplacingKey and
    // turns `stored` into `entering`; without a key, `entering` holds whatever the flag says.
    const bool entering = hasKey.has_value() && (!*hasKey || m_isReplacingKey);
    const bool stored = hasKey.value_or(false) && !m_isReplacingKey;
    m_keySpinner->setVisible(busy || !hasKey.has_value());
    m_keyStatus->setVisible(busy || !hasKey.has_value());
    // The line is visible with a known answer only while key work runs, hence the waiting text;
    // otherwise the first read is still due or under way.
    m_keyStatus->setText(hasKey.has_value() ? QStringLiteral("Esperando al llavero…")
                                            : QStringLiteral("Leyendo el llavero…"));
    m_keyField->setVisible(entering);
    m_saveKey->setVisible(entering);
    m_cancel->setVisible(entering && m_isReplacingKey);
    m_keyField->setEnabled(!busy);
    // A field holding only spaces counts as empty and keeps the button disabled.
    m_saveKey->setEnabled(!busy && !m_keyField->text().trimmed().isEmpty());
    m_cancel->setEnabled(!busy);
    m_stored->setVisible(stored);
    m_storedIcon->setVisible(stored);
    m_changeKey->setVisible(stored);
    m_deleteKey->setVisible(stored);
    m_changeKey->setEnabled(!busy);
    m_deleteKey->setEnabled(!busy);
    const std::optional<QString>& lastError = m_deps.keys.lastError();
    m_keyError->setVisible(lastError.has_value());
    m_keyError->setText(lastError.value_or(QString()));

    const core::AssistantSettings& assistant = m_deps.settings.stored().assistant;
    for (int i = 0; i < m_roleValues.size(); ++i) {
        m_roleValues[i]->setText(QString::fromStdString(
            assistant.model(core::allAssistantModelRoles[static_cast<std::size_t>(i)])));
    }
    // Fetching the list needs a key, and a click cannot start another fetch while one is counted.
    m_refresh->setEnabled(hasKey.value_or(false) && m_loadingModels == 0);
    m_refreshSpinner->setVisible(m_loadingModels > 0);
    m_modelsErrorLabel->setVisible(m_modelsError.has_value());
    m_modelsErrorLabel->setText(m_modelsError.value_or(QString()));
    m_modelsFooter->setText(QString::fromStdString(core::assistantModelsFooter(assistant)));
    // A stored code that is not in the list gives -1, which leaves the box with nothing selected.
    const int language = m_language->findData(QString::fromStdString(assistant.transcriptionLanguage));
    m_language->setCurrentIndex(language);
    {
        // Without the blocker, a switch that changes here would emit toggled and write the
        // settings again from inside a refresh.
        const QSignalBlocker blocker(m_correction);
        m_correction->setChecked(assistant.correctsDictation);
    }
}

void AssistantSettingsView::saveKey() {
    // The disabled controls already hold back a second save; this check keeps key operations one
    // at a time however the slot is reached.
    if (m_keyBusy > 0) {
        return;
    }
    // The text goes in by value, so later changes to the field do not reach the key being saved.
    saveKeyTask(this, &m_deps.keys, m_keyField->text());
}

// Drops the half-typed key and returns to the stored one, which was not touched. The flag is
// lowered first, because clearing the field already runs refresh() through textChanged.
void AssistantSettingsView::cancelReplacingKey() {
    m_isReplacingKey = false;
    m_keyField->clear();
    // Needed when the field was already empty, as clearing it then emits nothing.
    refresh();
}

// Only switches the card to the entry rows; the stored key stays in place until a new one is
// saved.
void AssistantSettingsView::changeKey() {
    m_isReplacingKey = true;
    // Before the focus is set, so that the field is visible when it receives it.
    refresh();
    m_keyField->setFocus();
}

void AssistantSettingsView::deleteKey() {
    if (m_keyBusy > 0) {
        return;
    }
    deleteKeyTask(this, &m_deps.keys);
}

// Reached from the row's click and from saveKeyTask() after a successful save.
void AssistantSettingsView::refreshModels() {
    refreshModelsTask(this, &m_deps.settings, &m_deps.assistant);
}

// Opens the picker of one role, given by its index in core::allAssistantModelRoles; an index
// outside the list is ignored. A picker still open is replaced by a new one.
void AssistantSettingsView::openPicker(int roleIndex) {
    if (roleIndex < 0 || roleIndex >= static_cast<int>(core::allAssistantModelRoles.size())) {
        return;
    }
    const core::AssistantModelRole role = core::allAssistantModelRoles[static_cast<std::size_t>(roleIndex)];
    if (m_picker != nullptr) {
        m_pages->removeWidget(m_picker);
        // Taking a page off the stack does not delete it. The deletion waits for the event loop,
        // so a handler of the picker's that is still running can return first.
        m_picker->deleteLater();
    }
    m_picker = new ModelPickerView(role, m_deps.settings, m_pages);
    m_pages->addWidget(m_picker);
    m_pages->setCurrentWidget(m_picker);
    const std::string_view title = core::title(role);
    m_title->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    m_back->hide();
    m_pickerBack->show();
}

// Returns to the form and drops the picker; it does no harm when none is open.
void AssistantSettingsView::showForm() {
    m_pages->setCurrentIndex(0);
    if (m_picker != nullptr) {
        m_pages->removeWidget(m_picker);
        m_picker->deleteLater();
        // Cleared because the object is about to be deleted: openPicker() tests this pointer
        // before it removes an old page.
        m_picker = nullptr;
    }
    m_title->setText(QStringLiteral("Asistente"));
    m_pickerBack->hide();
    // The button that leaves the screen comes back only if setBackTitle() has given it a text.
    m_back->setVisible(!m_back->text().isEmpty());
}

// Reads the key from the keyring. Up to the co_await the view is certainly there, since the task
// runs at once in the caller's call; after it the view must be tested. The key store is a plain
// pointer and has to outlive the wait.
QCoro::Task<> AssistantSettingsView::loadKeyTask(QPointer<AssistantSettingsView> view,
                                                 services::GroqKeyStore* keys) {
    view->m_keyBusy += 1;
    view->refresh();
    co_await keys->load();
    if (view) {
        // Paired with the increment before the wait; refresh() follows so that the controls come
        // back.
        view->m_keyBusy -= 1;
        view->refresh();
    }
}

// Saves the key and, on success, fetches the models with it. On failure the field and the
// replacing state stay as they are, so the user can correct the key and try again.
QCoro::Task<> AssistantSettingsView::saveKeyTask(QPointer<AssistantSettingsView> view,
                                                 services::GroqKeyStore* keys, QString key) {
    view->m_keyBusy += 1;
    view->refresh();
    const bool saved = co_await keys->save(std::move(key));
    if (!view) {
        co_return;
    }
    view->m_keyBusy -= 1;
    if (saved) {
        view->m_keyField->clear();
        view->m_isReplacingKey = false;
    }
    // Clearing the field has already run a refresh, with m_isReplacingKey still set; this one
    // shows the final state.
    view->refresh();
    if (saved) {
        view->refreshModels();
    }
}

// Deletes the key under the same busy count as loading and saving. Its outcome is not examined
// here: refresh() shows what the store reports afterwards.
QCoro::Task<> AssistantSettingsView::deleteKeyTask(QPointer<AssistantSettingsView> view,
                                                   services::GroqKeyStore* keys) {
    view->m_keyBusy += 1;
    view->refresh();
    co_await keys->remove();
    if (view) {
        view->m_keyBusy -= 1;
        view->refresh();
    }
}

// Fetches the model ids and stores them. The settings and the service come as their own pointers,
// because the view that holds them in m_deps may be gone after the wait.
QCoro::Task<> AssistantSettingsView::refreshModelsTask(QPointer<AssistantSettingsView> view,
                                                       services::SettingsStore* settings,
                                                       services::AssistantService* assistant) {
    view->m_loadingModels += 1;
    // An earlier failure disappears as soon as a new attempt starts.
    view->m_modelsError.reset();
    view->refresh();
    std::optional<std::vector<std::string>> ids;
    std::optional<QString> failure;
    try {
        ids = co_await assistant->fetchAvailableModels({});
    } catch (const std::exception& error) {
        // The message is kept as text for the label; `ids` stays empty, so the stored list is left
        // as it was.
        failure = QString::fromUtf8(error.what());
    }
    // The list is stored even when the screen has gone; the settings outlive it.
    if (ids) {
        // Read after the wait, so settings changed in the meantime are kept and only the model
        // list is replaced.
        core::AppSettings next = settings->stored();
        next.assistant.availableModels = std::move(*ids);
        settings->update(next);
    }
    if (view) {
        // The first run to end clears the indicator.
        view->m_loadingModels = 0;
        // Empty after a success, which hides the error label.
        view->m_modelsError = failure;
        view->refresh();
    }
}

} // namespace brisvel::ui
