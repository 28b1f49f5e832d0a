// Draws every completion animation offscreen at three moments of its show (start, middle, end) over a
// plain window backdrop, in light and dark appearance, and writes the PNG files into the folder given.
// The random source is seeded, so a run draws the same frames every time.
#include "core/celebration/celebrationrandom.h"
#include "core/celebration/makecelebrationscene.h"
#include "ui/celebration/celebrationrenderer.h"
#include "ui/celebration/celebrationtextures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <deque>

using namespace brisvel;

namespace {

// Plays each drawn animation twice from the same seed: one Run measures how long it lasts, a
// second one is painted at three moments of that length. A Run owns the random source, the queue
// of posted blocks and the scene using both, and frame() advances the scene, then empties the
// queue. main saves each image and copies it, reduced, into one sheet per appearance. The
// callbacks hold the address of their Run, so a Run must stay where it was built.
struct Run {
    core::SeededRandomSource random{2026};
    std::deque<std::function<void()>> posted;
    bool finished = false;
    std::shared_ptr<core::CelebrationScene> scene;

    Run(core::CompletionAnimation animation, QSize size, bool dark) {
        core::CelebrationEnvironment environment;
        environment.random = &random;
        // Posted blocks are queued, not called on the spot, so they run once scene->frame() has
        // returned.
        environment.post = [this](std::function<void()> block) { posted.push_back(std::move(block)); };
        scene =
            core::makeCelebrationScene(animation, {double(size.width()), double(size.height())}, environment);
        scene->onFinished = [this] { finished = true; };
        scene->configure(false, dark);
    }
    void frame(double t) {
        scene->frame(t);
        while (!posted.empty()) {
            // The block leaves the queue before it runs, so one that posts another just appends
            // it, and this loop still runs it in the same frame.
            auto block = std::move(posted.front());
            posted.pop_front();
            block();
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/celebrations");
    QDir().mkpath(folder);
    const QSize size(960, 600);
    ui::CelebrationTextures textures;
    for (const bool dark : {false, true}) {
        // A contact sheet of the appearance: one row per animation, the three moments at a third size.
        const QSize cell = size / 3;
        // Cells are 320 x 200, so the sheet is 960 x 1800 with room for nine rows. A tenth
        // animation would fall below the edge.
        QImage sheet(cell.width() * 3, cell.height() * 9, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::black);
        QPainter sheetPainter(&sheet);
        sheetPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        int row = 0;
        for (const auto animation : core::allCompletionAnimations) {
            if (animation == core::CompletionAnimation::off) {
                continue;
            }
            // First pass: how long the show lasts.
            double duration = 0;
            {
                Run run(animation, size, dark);
                // Steps at 60 frames a second for at most 1200 frames, or 20 seconds. A show that
                // finishes on frame 180 gives a duration of 3.0.
                for (int i = 0; i < 60 * 20 && !run.finished; ++i) {
                    duration = i / 60.0;
                    run.frame(duration);
                }
            }
            // A duration of 3.0 gives 0.15, 1.35 and 2.55.
            const double moments[3] = {0.15, duration * 0.45, duration * 0.85};
            const char* names[3] = {"start", "middle", "end"};
            Run run(animation, size, dark);
            int next = 0;
            for (int i = 0; next < 3; ++i) {
                const double t = i / 60.0;
                run.frame(t);
                // The tolerance absorbs rounding, such as 3.0 * 0.45 against 81 / 60.0, which
                // could otherwise put the picture one frame late. Each frame takes one moment at
                // most, so a very short show still yields three images.
                if (t + 1e-9 >= moments[next]) {
                    QImage image(size, QImage::Format_ARGB32_Premultiplied);
                    image.fill(dark ? QColor(28, 28, 30) : QColor(242, 242, 247));
                    QPainter painter(&image);
                    painter.fillRect(QRect(40, 40, size.width() - 80, 60),
                                     dark ? QColor(44, 44, 46) : Qt::white);
                    painter.fillRect(QRect(40, 120, size.width() - 80, 60),
                                     dark ? QColor(44, 44, 46) : Qt::white);
                    ui::paintCelebrationScene(painter, *run.scene, textures);
                    painter.end();
                    const auto raw = core::toRaw(animation);
                    // All the arguments go in one arg() call, so a percent sign followed by a
                    // digit in the folder name is not taken for a placeholder.
                    const QString file =
                        QStringLiteral("%1/%2-%3-%4.png")
                            .arg(folder, QString::fromUtf8(raw.data(), qsizetype(raw.size())),
                                 dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                 QString::fromLatin1(names[next]));
                    image.save(file);
                    sheetPainter.drawImage(QRect(QPoint(next * cell.width(), row * cell.height()), cell),
                                           image);
                    std::printf("%s (t = %.2f s of %.2f s)\n", qPrintable(file), t, duration);
                    ++next;
                }
            }
            ++row;
        }
        sheetPainter.end();
        sheet.save(QStringLiteral("%1/sheet-%2.png")
                       .arg(folder, dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    return 0;
}
