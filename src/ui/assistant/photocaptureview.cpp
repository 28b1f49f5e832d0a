/*
 * Runs the sheet that collects photos and instructions, sends them for extraction and shows the
 * resulting drafts for review. The rules live in m_state: the handlers change it, and refresh then
 * copies it onto the widgets, so a handler that changes the state has to end in a refresh. Camera
 * images and files both pass through addLoaded, files after being read on a worker thread. Loads
 * and extraction requests carry a generation number, which ties a late answer to the request it
 * belongs to. Callbacks that may arrive after the sheet is gone hold a QPointer to it.
 */
#include "ui/assistant/photocaptureview.h"

#include "core/assistant/photocapturestate.h"
#include "platform/assistant/cameracapture.h"
#include "platform/foundation/utf8text.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqkeystore.h"
#include "ui/assistant/assistantsetupprompt.h"
#include "ui/assistant/camerapicker.h"
#include "ui/assistant/dictationrow.h"
#include "ui/assistant/processbutton.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace brisvel::ui {

namespace {

using State = core::PhotoCaptureState;

using platform::toQString;

// QLabel paints its text with the WindowText role, so changing that one entry recolours the text
// and leaves the rest of the palette alone.
void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The file dialog of "Elegir imágenes…": several files of the image types Qt reads, opened without
// blocking; the files come back when the user accepts.
void openImageDialog(QWidget* parent, const std::function<void(QStringList)>& chosen) {
    // The dialog lives on the heap because open() returns at once, long before the user answers;
    // it deletes itself when closed.
    auto* dialog = new QFileDialog(parent, QStringLiteral("Elegir imágenes"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    // All patterns go into a single filter: formats jpg and png would give "Imágenes (*.jpg
    // *.png)".
    dialog->setNameFilters({QStringLiteral("Imágenes (%1)").arg(patterns.join(QLatin1Char(' ')))});
    // The callback is copied into the lambda, since the parameter is a reference that may no
    // longer be valid when the user accepts.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [chosen](const QStringList& files) { chosen(files); });
    dialog->open();
}

} // namespace

PhotoCaptureView::PhotoCaptureView(CaptureDependencies dependencies, QWidget* parent)
    : CaptureSheet(std::move(dependencies), QStringLiteral("photo"), toQString(State::kTitle), parent),
      m_state(std::make_unique<core::PhotoCaptureState>()) {
    // A caller can supply its own chooser; filling the gap here lets chooseImages call it without
    // a check.
    if (!m_deps.chooseImages) {
        m_deps.chooseImages = &openImageDialog;
    }
    connect(dictation(), &services::DictationSession::phaseChanged, this,
            [this](services::DictationSession::Phase phase) {
                // Every phase other than idle counts as busy, and the add controls, processing and
                // dismissal are all judged with that flag.
                setDictationIdle(phase == services::DictationSession::Phase::idle);
            });
    auto* prompt = new AssistantSetupPrompt(m_capturePage);
    connect(prompt, &AssistantSetupPrompt::addKeyRequested, this, &PhotoCaptureView::openAssistantSettings);
    m_setup = prompt;
    // The prompt and the form share the page, each with full stretch, because refresh shows at
    // most one of them.
    capturePageLayout()->addWidget(m_setup, 1);
    m_form = buildForm(m_capturePage);
    capturePageLayout()->addWidget(m_form, 1);

    connect(&m_deps.keys, &services::GroqKeyStore::hasKeyChanged, this, &PhotoCaptureView::refresh);
    // The key store answers once; until then neither the form nor the prompt shows.
    if (!m_deps.keys.hasKey().has_value()) {
        // The coroutine lambda takes its values as parameters, not captures: parameters are copied
        // into the coroutine frame, whereas captures would vanish with the temporary lambda at the
        // first suspension. The QPointer then tells whether the sheet still exists after the wait.
        [](QPointer<PhotoCaptureView> view, services::GroqKeyStore* keys) -> QCoro::Task<> {
            co_await keys->load();
            if (view) {
                view->refresh();
            }
        }(this, &m_deps.keys);
    }
    refresh();
}

// The call is needed here because once this destructor has finished, the base class can no longer
// reach this override, and m_state is gone.
PhotoCaptureView::~PhotoCaptureView() {
    cleanUp();
}

// Creates the widgets that refresh writes to, so refresh must not run until this has returned and
// m_form is set. Visibility and enabled states are left to refresh.
QWidget* PhotoCaptureView::buildForm(QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* form = new QWidget(parent);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    auto* scroll = new QScrollArea(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(style.margin, 4, style.margin, style.margin);
    layout->setSpacing(6);

    layout->addWidget(editingstyle::sectionHeader(toQString(State::kPhotosHeader), content));
    QWidget* photos = editingstyle::card(content);
    m_thumbnails = new QWidget(photos);
    m_thumbnailsLayout = new QHBoxLayout(m_thumbnails);
    m_thumbnailsLayout->setContentsMargins(0, 4, 0, 4);
    m_thumbnailsLayout->setSpacing(10);
    // This trailing stretch keeps the tiles to the left. It stays the last item for good:
    // rebuildThumbnails removes and inserts only in front of it.
    m_thumbnailsLayout->addStretch(1);
    photos->layout()->addWidget(m_thumbnails);
    m_addRow = new QWidget(photos);
    auto* addLayout = new QVBoxLayout(m_addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    m_camera = new QPushButton(m_addRow);
    m_camera->setObjectName(QStringLiteral("photoTakePhoto"));
    m_camera->setFlat(true);
    m_camera->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 0;"));
    connect(m_camera, &QPushButton::clicked, this, &PhotoCaptureView::openCamera);
    m_choose = new QPushButton(QStringLiteral("🖼 ") + toQString(State::kChooseImages), m_addRow);
    m_choose->setObjectName(QStringLiteral("photoChooseImages"));
    m_choose->setFlat(true);
    m_choose->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 0;"));
    connect(m_choose, &QPushButton::clicked, this, &PhotoCaptureView::chooseImages);
    addLayout->addWidget(m_camera);
    addLayout->addWidget(m_choose);
    photos->layout()->addWidget(m_addRow);
    m_loading = new QLabel(QStringLiteral("⏳ ") + toQString(State::kLoadingPhotos), photos);
    m_loading->setObjectName(QStringLiteral("photoLoading"));
    editingstyle::secondaryLabel(m_loading);
    photos->layout()->addWidget(m_loading);
    m_skipped = new QLabel(photos);
    m_skipped->setObjectName(QStringLiteral("photoSkipped"));
    m_skipped->setWordWrap(true);
    m_skipped->setFont(style.footnote);
    setTextColor(m_skipped, style.orange);
    photos->layout()->addWidget(m_skipped);
    layout->addWidget(photos);
    m_footer = new QLabel(QString::fromStdString(State::photosFooter()), content);
    m_footer->setObjectName(QStringLiteral("photoFooter"));
    m_footer->setWordWrap(true);
    m_footer->setFont(style.footnote);
    editingstyle::secondaryLabel(m_footer);
    layout->addWidget(m_footer);

    layout->addSpacing(12);
    layout->addWidget(editingstyle::sectionHeader(toQString(State::kInstructionsHeader), content));
    QWidget* instructions = editingstyle::card(content);
    m_instructions = new QPlainTextEdit(instructions);
    m_instructions->setObjectName(QStringLiteral("photoInstructions"));
    m_instructions->setPlaceholderText(toQString(State::kInstructionsPlaceholder));
    m_instructions->setAccessibleName(toQString(State::kInstructionsHeader));
    m_instructions->setTabChangesFocus(true);
    const int line = m_instructions->fontMetrics().lineSpacing();
    // The editor grows between two and eight text lines plus 16 pixels: a line spacing of 16 gives
    // 48 to 144.
    m_instructions->setMinimumHeight(2 * line + 16);
    m_instructions->setMaximumHeight(8 * line + 16);
    // Typing and programmatic changes both arrive here, which makes this the one place where the
    // editor's text is copied into the state.
    connect(m_instructions, &QPlainTextEdit::textChanged, this, [this] {
        m_state->setInstructions(m_instructions->toPlainText().toStdString());
        refresh();
    });
    instructions->layout()->addWidget(m_instructions);
    m_dictationRow = new DictationRow(
        *dictation(), toQString(State::kDictateInstructions),
        [view = QPointer<PhotoCaptureView>(this)](const QString& text) {
            if (view) {
                view->appendDictation(text);
            }
        },
        m_deps.time.clock(), m_deps.soundSettings, instructions);
    instructions->layout()->addWidget(m_dictationRow);
    layout->addWidget(instructions);
    auto* instructionsFooter = new QLabel(toQString(State::kInstructionsFooter), content);
    instructionsFooter->setWordWrap(true);
    instructionsFooter->setFont(style.footnote);
    editingstyle::secondaryLabel(instructionsFooter);
    layout->addWidget(instructionsFooter);

    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("photoError"));
    m_error->setWordWrap(true);
    m_error->setFont(style.footnote);
    setTextColor(m_error, style.red);
    layout->addSpacing(8);
    layout->addWidget(m_error);
    layout->addStretch(1);
    scroll->setWidget(content);
    // The process button is added below the scroll area, not inside it, so it stays in view while
    // the form scrolls.
    formLayout->addWidget(scroll, 1);

    m_process = new ProcessButton(form);
    m_process->setObjectName(QStringLiteral("photoProcess"));
    connect(m_process, &QPushButton::clicked, this, &PhotoCaptureView::process);
    auto* bottom = new QWidget(form);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(style.margin, 8, style.margin, 8);
    bottomLayout->addWidget(m_process);
    formLayout->addWidget(bottom);
    return form;
}

bool PhotoCaptureView::hasKey() const {
    // A key whose presence is not yet known counts as absent here, while refresh keeps the two
    // cases apart.
    return m_deps.keys.hasKey().value_or(false);
}

void PhotoCaptureView::openCamera() {
    // Repeats the conditions that refresh applies to the button, because this method can also be
    // called directly. The null test has to come before hasCamera.
    if (m_deps.camera == nullptr || !m_deps.camera->hasCamera() || !m_state->showsAddControls() ||
        !m_state->addControlsEnabled(m_dictationIdle)) {
        return;
    }
    // Set before the picker opens and cleared in handleCameraResult, which the picker's callback
    // calls with or without an image.
    m_state->setShowingCamera(true);
    m_cameraPicker = new CameraPicker(
        *m_deps.camera,
        [view = QPointer<PhotoCaptureView>(this)](const std::optional<QImage>& image) {
            if (view) {
                view->handleCameraResult(image);
            }
        },
        this);
    m_cameraPicker->setAttribute(Qt::WA_DeleteOnClose);
    m_cameraPicker->open();
}

void PhotoCaptureView::handleCameraResult(const std::optional<QImage>& image) {
    m_state->setShowingCamera(false);
    if (image) {
        addLoaded(photoFromImage(*image));
    }
    refresh();
}

// The chooser may return before the user has answered, so the files are handled in a callback that
// first checks that the sheet is still there.
void PhotoCaptureView::chooseImages() {
    if (!m_state->showsAddControls() || !m_state->addControlsEnabled(m_dictationIdle)) {
        return;
    }
    m_deps.chooseImages(this, [view = QPointer<PhotoCaptureView>(this)](const QStringList& files) {
        if (view) {
            view->loadFiles(files);
        }
    });
}

void PhotoCaptureView::loadFiles(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    m_skipped->clear();
    // Files beyond the free places are not even read.
    const std::size_t wanted = m_state->remainingPhotos();
    m_state->setLoadingPhotos(true);
    // The newest load wins. If load 2 starts while load 1 is running, the result of load 1 arrives
    // with generation 1 against a counter of 2 and is ignored, and the loading state lasts until
    // load 2 is done.
    const std::uint64_t generation = ++m_loadGeneration;
    auto* watcher = new QFutureWatcher<std::vector<LoadedPhoto>>(this);
    connect(watcher, &QFutureWatcher<std::vector<LoadedPhoto>>::finished, this, [this, watcher, generation] {
        // The watcher is the sender of the running signal and its result is read just below, so it
        // is only scheduled for deletion.
        watcher->deleteLater();
        filesLoaded(generation, watcher->result());
    });
    // The future is set after the signal is connected, so that a load that ends very quickly is
    // still reported.
    watcher->setFuture(QtConcurrent::run([paths, wanted] { return loadPhotoFiles(paths, wanted); }));
    refresh();
}

// Each photo gives a message, a tile or neither: skippedMessage returns empty text when there is
// nothing to report, and addLoaded ignores photos that are not ok. The messages appear one per
// line.
void PhotoCaptureView::filesLoaded(std::uint64_t generation, const std::vector<LoadedPhoto>& photos) {
    if (generation != m_loadGeneration) {
        return;
    }
    QStringList messages;
    for (const LoadedPhoto& photo : photos) {
        if (const QString message = skippedMessage(photo); !message.isEmpty()) {
            messages << message;
        }
        addLoaded(photo);
    }
    m_skipped->setText(messages.join(QLatin1Char('\n')));
    m_state->setLoadingPhotos(false);
    refresh();
}

// A photo that is ready joins the grid while there is room; anything else is dropped.
void PhotoCaptureView::addLoaded(const LoadedPhoto& photo) {
    if (photo.status != LoadedPhoto::Status::ok) {
        return;
    }
    const core::Uuid id = core::Uuid::random();
    // The state has the last word on whether there is room. Returning on a refusal keeps
    // m_previews free of entries without a matching photo.
    if (!m_state->addPhoto(core::CapturedPhoto{id, photo.jpeg.toStdString()})) {
        return;
    }
    // The preview is stored at twice the tile's 96 points and expanded until both sides cover 192
    // pixels: a 400 × 300 image becomes 256 × 192, and the surplus width is cut off when the tile
    // is drawn.
    m_previews.insert(QString::fromStdString(id.toString()),
                      QPixmap::fromImage(photo.preview.scaled(192, 192, Qt::KeepAspectRatioByExpanding,
                                                              Qt::SmoothTransformation)));
    rebuildThumbnails();
}

// The photo has to leave the state before the tiles are rebuilt, since rebuildThumbnails reads the
// state's list. The preview goes too, because nothing else removes it.
void PhotoCaptureView::removePhoto(const core::Uuid& id) {
    m_state->removePhoto(id);
    m_previews.remove(QString::fromStdString(id.toString()));
    rebuildThumbnails();
    refresh();
}

QList<QPushButton*> PhotoCaptureView::removeButtons() const {
    QList<QPushButton*> buttons;
    // Walking the layout instead of searching the children gives the buttons in display order and
    // skips old tiles that still await deletion. The stretch at the end has no widget and is
    // passed over.
    for (int index = 0; index < m_thumbnailsLayout->count(); ++index) {
        if (QWidget* tile = m_thumbnailsLayout->itemAt(index)->widget();
            tile != nullptr && tile->isVisibleTo(this)) {
            if (auto* button = tile->findChild<QPushButton*>(QStringLiteral("photoRemove"))) {
                buttons << button;
            }
        }
    }
    return buttons;
}

// One 96-point square per photo, cropped to fill, with its remove button over the top-right corner.
void PhotoCaptureView::rebuildThumbnails() {
    // Stops at one item so that the trailing stretch survives.
    while (m_thumbnailsLayout->count() > 1) {
        QLayoutItem* item = m_thumbnailsLayout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // A tile can be replaced while the click of its own remove button is still running, so
            // the deletion waits for the event loop.
            widget->deleteLater();
        }
        delete item;
    }
    int index = 0;
    for (const core::CapturedPhoto& photo : m_state->photos()) {
        const core::Uuid id = photo.id;
        auto* tile = new QLabel(m_thumbnails);
        tile->setFixedSize(96, 96);
        const QPixmap preview = m_previews.value(QString::fromStdString(id.toString()));
        // Without a preview the tile stays blank but keeps its remove button.
        if (!preview.isNull()) {
            QPixmap cropped(192, 192);
            cropped.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the pixmap is changed and handed to the
                // label.
                QPainter painter(&cropped);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath clip;
                clip.addRoundedRect(QRectF(0, 0, 192, 192), 24, 24);
                painter.setClipPath(clip);
                // Centres the preview, so the surplus is cut evenly: one 256 pixels wide is drawn
                // at x = -32 and loses 32 pixels on each side.
                painter.drawPixmap((192 - preview.width()) / 2, (192 - preview.height()) / 2, preview);
            }
            // With a ratio of 2 the 192 pixels fill the 96-point tile, and the corner radius of 24
            // pixels shows as 12 points.
            cropped.setDevicePixelRatio(2.0);
            tile->setPixmap(cropped);
        }
        auto* remove = new QPushButton(QStringLiteral("✕"), tile);
        remove->setObjectName(QStringLiteral("photoRemove"));
        remove->setAccessibleName(toQString(State::kRemovePhoto));
        remove->setToolTip(toQString(State::kRemovePhoto));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFixedSize(24, 24);
        remove->setStyleSheet(QStringLiteral("QPushButton { border-radius: 12px; color: white;"
                                             " background: rgba(0, 0, 0, 153); font-weight: bold; }"
                                             "QPushButton:disabled { color: rgba(255, 255, 255, 97);"
                                             " background: rgba(0, 0, 0, 61); }"));
        // Gives x = 68, which leaves a margin of 4 points at the right, equal to the one at the
        // top.
        remove->move(96 - 24 - 4, 4);
        connect(remove, &QPushButton::clicked, this, [this, id] { removePhoto(id); });
        m_thumbnailsLayout->insertWidget(index++, tile);
        // A new child widget counts as hidden until it is shown; showing it now lets removeButtons
        // include it straight away.
        tile->show();
    }
}

void PhotoCaptureView::appendDictation(const QString& text) {
    m_state->appendDictation(text.toStdString());
    // The state decides how the dictated text joins the existing one, and the editor then takes
    // the full result. Setting it fires textChanged, whose handler calls refresh, so none is
    // needed here. It also resets the cursor and the undo history.
    m_instructions->setPlainText(QString::fromStdString(m_state->instructions()));
}

void PhotoCaptureView::setDictationIdle(bool idle) {
    m_dictationIdle = idle;
    refresh();
}

void PhotoCaptureView::process() {
    // The button is disabled under the same conditions; the check here covers direct calls, so a
    // second request cannot start while one is being processed.
    if (m_state->isProcessing() || !m_state->canProcess(m_dictationIdle)) {
        return;
    }
    core::PhotoCaptureState::Request request = m_state->process();
    std::vector<QByteArray> photos;
    photos.reserve(request.photos.size());
    // The state holds the JPEG data as std::string, while the extraction takes QByteArray, so the
    // bytes are copied across.
    for (const std::string& jpeg : request.photos) {
        photos.push_back(QByteArray::fromStdString(jpeg));
    }
    startExtraction(request.generation, std::move(request.text), std::move(photos));
}

void PhotoCaptureView::processSucceeded(std::uint64_t generation, CaptureDependencies::Drafts drafts) {
    m_state->processSucceeded(generation, std::move(drafts), core::Uuid::random());
    // The page opens only if the state holds a review after taking in the drafts; showReview
    // relies on this, as it reads the review without checking.
    if (m_state->review()) {
        showReview();
    }
    refresh();
}

void PhotoCaptureView::processFailed(std::uint64_t generation, const QString& message) {
    m_state->processFailed(generation, message.toStdString());
    refresh();
}

// The review is pushed over the form; its back button returns to the photos and instructions.
void PhotoCaptureView::showReview() {
    auto* back = new QPushButton(QStringLiteral("‹ Atrás"));
    back->setObjectName(QStringLiteral("reviewBack"));
    editingstyle::linkButton(back, ColorScheme::reminderTint());
    connect(back, &QPushButton::clicked, this, [this] {
        // The state's review is dropped before the page closes and the form is refreshed, while
        // the photos and instructions are left untouched.
        m_state->clearReview();
        closeReview();
        refresh();
    });
    pushReview(*m_state->review(), nullptr, back);
}

// Safe to call as often as needed, since it derives the controls from the current state each time.
// An unknown key equals neither true nor false, so both the prompt and the form stay hidden until
// the store has answered.
void PhotoCaptureView::refresh() {
    const std::optional<bool> key = m_deps.keys.hasKey();
    if (m_setup != nullptr) {
        m_setup->setVisible(key == false);
    }
    m_form->setVisible(key == true);
    const bool showAdd = m_state->showsAddControls();
    const bool addEnabled = m_state->addControlsEnabled(m_dictationIdle);
    m_addRow->setVisible(showAdd);
    m_camera->setVisible(showAdd && m_deps.camera != nullptr && m_deps.camera->hasCamera());
    m_camera->setText(QStringLiteral("📷 ") + toQString(m_state->cameraButtonLabel()));
    m_camera->setEnabled(addEnabled);
    m_choose->setEnabled(addEnabled);
    m_thumbnails->setVisible(!m_state->photos().empty());
    m_loading->setVisible(m_state->isLoadingPhotos());
    // This label has no flag in the state: its own text decides, so clearing the text and
    // refreshing is enough to hide it.
    m_skipped->setVisible(!m_skipped->text().isEmpty());
    m_error->setVisible(m_state->processError().has_value());
    m_error->setText(QStringLiteral("⚠ ") + QString::fromStdString(m_state->processError().value_or("")));
    m_process->setProcessing(m_state->isProcessing());
    m_process->setEnabled(!m_state->isProcessing() && m_state->canProcess(m_dictationIdle));
    // Emitted last, so that listeners find the widgets already up to date.
    emit changed();
}

// Adds to the base class's clean-up the cancelling of a request in the state. The destructor calls
// it as well, so it must tolerate running more than once.
void PhotoCaptureView::cleanUp() {
    CaptureSheet::cleanUp();
    m_state->cancelProcess();
}

bool PhotoCaptureView::isDismissBlocked() const {
    return m_state->isDismissBlocked(m_dictationIdle);
}

} // namespace brisvel::ui
