/*
 * Shows the models one assistant role can use as cards of clickable rows, with a text field below
 * for any other id. The constructor builds the fixed frame once, while rebuild refills only the
 * upper sections and the text of the custom footer. A click or a typed id goes through choose,
 * which writes to the settings store and touches no widget. The redraw comes from the store's
 * storedChanged signal, so the page reflects what is stored, including changes made elsewhere.
 */
#include "ui/assistant/modelpickerview.h"

#include "core/assistant/modelpickercontent.h"
#include "services/stores/settingsstore.h"
#include "ui/assistant/assistantsymbols.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

// Serves both as the object name by which sectionTitles finds the header labels and as the name of
// the property that holds each title, so both uses must keep the same string.
constexpr const char* kSectionTitle = "sectionTitle";

QPushButton* modelRow(const core::ModelPickerContent::Row& row, QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("modelRow"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QString::fromStdString(row.id));
    button->setProperty("modelId", QString::fromStdString(row.id));
    button->setProperty("flagged", row.flagged);
    button->setProperty("chosen", row.chosen);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(4, 6, 4, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* id = new QLabel(QString::fromStdString(row.id), button);
    // The labels lie on top of the button; letting mouse events pass through them makes the whole
    // row, text and checkmark included, act as one button.
    id->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(id);
    if (row.flagged) {
        auto* flag = new QLabel(QStringLiteral("No aparece en tu cuenta"), button);
        flag->setFont(style.caption);
        flag->setStyleSheet(QStringLiteral("color: %1;").arg(style.orange.name()));
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(flag);
    }
    layout->addLayout(texts, 1);
    if (row.chosen) {
        auto* check = new QLabel(button);
        check->setPixmap(
            assistantSymbolIcon(QStringLiteral("checkmark"), ColorScheme::reminderTint()).pixmap(16, 16));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(check);
    }
    // A QPushButton computes its size from its own text and icon, not from a layout placed inside
    // it, so without this the row could be too low for its labels. It has to come after the
    // optional labels are added, since a flagged row has a second line.
    button->setMinimumHeight(layout->sizeHint().height());
    return button;
}

QLabel* footer(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(ListStyle::fromApplication().footnote);
    editingstyle::secondaryLabel(label);
    return label;
}

} // namespace

// The field and the button are created without a parent and adopted by the custom card further
// down, once that card exists.
ModelPickerView::ModelPickerView(core::AssistantModelRole role, services::SettingsStore& settings,
                                 QWidget* parent)
    : QWidget(parent), m_role(role), m_settings(settings), m_sections(nullptr), m_sectionsLayout(nullptr),
      m_custom(new QLineEdit), m_use(new QPushButton(QStringLiteral("Usar"))), m_customFooter(nullptr) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 8, 16, 16);
    contentLayout->setSpacing(6);
    m_sections = new QWidget(content);
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(6);
    contentLayout->addWidget(m_sections);

    // "Otro modelo".
    QLabel* customHeader = editingstyle::sectionHeader(QStringLiteral("Otro modelo"), content);
    customHeader->setObjectName(QString::fromLatin1(kSectionTitle));
    customHeader->setProperty(kSectionTitle, QStringLiteral("Otro modelo"));
    contentLayout->addWidget(customHeader);
    QWidget* customCard = editingstyle::card(content);
    auto* customRow = new QHBoxLayout;
    m_custom->setParent(customCard);
    m_custom->setPlaceholderText(QStringLiteral("ID del modelo"));
    m_custom->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_use->setParent(customCard);
    editingstyle::linkButton(m_use, ColorScheme::reminderTint(), true);
    QPalette usePalette = m_use->palette();
    usePalette.setColor(QPalette::Disabled, QPalette::ButtonText, ListStyle::fromApplication().secondary);
    m_use->setPalette(usePalette);
    customRow->addWidget(m_custom, 1);
    customRow->addWidget(m_use);
    customCard->layout()->addItem(customRow);
    contentLayout->addWidget(customCard);
    m_customFooter = footer(QString(), content);
    contentLayout->addWidget(m_customFooter);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Text made only of spaces counts as empty and leaves the button disabled. The direct call
    // below sets the initial state, because textChanged does not fire for a field that starts
    // empty.
    const auto updateUse = [this] { m_use->setEnabled(!m_custom->text().trimmed().isEmpty()); };
    connect(m_custom, &QLineEdit::textChanged, this, updateUse);
    connect(m_custom, &QLineEdit::returnPressed, this, &ModelPickerView::useCustomModel);
    connect(m_use, &QPushButton::clicked, this, &ModelPickerView::useCustomModel);
    connect(&m_settings, &services::SettingsStore::storedChanged, this, &ModelPickerView::rebuild);
    updateUse();
    // The first fill has to come after the sections layout and the custom footer exist, since
    // rebuild writes to both.
    rebuild();
}

// Starts from the full stored settings and replaces only the assistant part, so the other settings
// are written back as they were. The id is passed on as received, without trimming or a blank
// check here.
void ModelPickerView::choose(const QString& id) {
    core::AppSettings next = m_settings.stored();
    next.assistant = core::choosingModel(next.assistant, m_role, id.toStdString());
    m_settings.update(next);
}

// Return in the field leads here even while the button is disabled, so blank text can reach
// choose; the field is emptied in that case too.
void ModelPickerView::useCustomModel() {
    choose(m_custom->text());
    m_custom->clear();
}

QStringList ModelPickerView::sectionTitles() const {
    QStringList titles;
    for (const QLabel* label : findChildren<QLabel*>(QString::fromLatin1(kSectionTitle))) {
        titles << label->property(kSectionTitle).toString();
    }
    // The fixed "Otro modelo" section comes last.
    titles.removeAll(QStringLiteral("Otro modelo"));
    // Removing the fixed title and appending it again puts it last whatever order findChildren
    // returns.
    titles << QStringLiteral("Otro modelo");
    return titles;
}

// Searches below m_sections only, which holds just the current rows because rebuild detaches the
// old ones.
QList<QPushButton*> ModelPickerView::modelRows() const {
    return m_sections->findChildren<QPushButton*>(QStringLiteral("modelRow"));
}

void ModelPickerView::rebuild() {
    // The old sections go at once, so that lookups see only the new ones.
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            // Deletion is deferred because a rebuild can be the result of a click on one of these
            // rows, whose button is then still delivering its signal. Detaching the widget first
            // already hides it from findChildren.
            widget->deleteLater();
        }
        // takeAt hands over the layout item, and deleting that item does not delete the widget it
        // refers to.
        delete item;
    }
    const core::ModelPickerContent content =
        core::ModelPickerContent::make(m_role, m_settings.stored().assistant);
    const auto section = [this](const QString& title, const std::vector<core::ModelPickerContent::Row>& rows,
                                const std::string& footnote) {
        QLabel* header = editingstyle::sectionHeader(title, m_sections);
        header->setObjectName(QString::fromLatin1(kSectionTitle));
        header->setProperty(kSectionTitle, title);
        m_sectionsLayout->addWidget(header);
        QWidget* card = editingstyle::card(m_sections);
        for (const core::ModelPickerContent::Row& row : rows) {
            QPushButton* button = modelRow(row, card);
            const QString id = QString::fromStdString(row.id);
            // The id is captured by value because the row it comes from belongs to content, which
            // is gone once rebuild returns.
            connect(button, &QPushButton::clicked, this, [this, id] { choose(id); });
            card->layout()->addWidget(button);
        }
        m_sectionsLayout->addWidget(card);
        if (!footnote.empty()) {
            m_sectionsLayout->addWidget(footer(QString::fromStdString(footnote), m_sections));
        }
    };
    section(QStringLiteral("Recomendados"), content.recommended, {});
    if (content.current) {
        section(QStringLiteral("Elegido"), {*content.current}, {});
    }
    if (!content.account.empty()) {
        section(QStringLiteral("En tu cuenta"), content.account, content.accountFooter);
    }
    m_customFooter->setText(QString::fromStdString(content.customFooter));
}

} // namespace brisvel::ui
