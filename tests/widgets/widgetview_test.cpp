// A widget view: a click opens its link and a drag moves the window instead; screen readers see a link
// named by its label (round), its two lines (card) or its line (one-line), never the logo; its content
// is drawn once and repainted on resize, not on hover.
#include "widgets/homewidgetview.h"
#include "widgets/voicerecordingwidgetview.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel::widgets;

namespace {

// These tests drive the views directly with mouse, key, accessibility and paint events, and read
// the answer from openRequested, the geometry getters or the position of the window. The counter
// here watches a widget from outside through an event filter and lets every event through, so the
// view behaves as it would without it. Tests that need real exposure or movement put the view in a
// shown parent window, which then owns it; the others use a view alone.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The order of the names is the order in which a screen reader meets the children.
QStringList childNames(QAccessibleInterface* iface) {
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i) {
        names << iface->child(i)->text(QAccessible::Name);
    }
    return names;
}

} // namespace

TEST(WidgetView, screenReadersSeeALinkWithTheTextsOfItsFormAndNoLogo) {
    // The accessible interface is looked up for each view below, so the views' own factory has to
    // be installed first.
    installWidgetViewAccessibility();
    struct Case {
        std::function<std::unique_ptr<WidgetView>()> make;
        QString name;
        QStringList children;
    };
    const std::vector<Case> cases{
        {[] { return std::make_unique<HomeWidgetView>(WidgetFamily::circular); }, "Abrir Brisvel", {}},
        {[] { return std::make_unique<VoiceRecordingWidgetView>(WidgetFamily::circular); },
         "Grabar recordatorio",
         {}},
        {[] { return std::make_unique<HomeWidgetView>(WidgetFamily::rectangular); },
         "",
         {"Brisvel", "Recordatorios"}},
        {[] { return std::make_unique<VoiceRecordingWidgetView>(WidgetFamily::rectangular); },
         "",
         {"Brisvel", "Grabar recordatorio"}},
        {[] { return std::make_unique<VoiceRecordingWidgetView>(WidgetFamily::inlineText); },
         "Grabar recordatorio",
         {}},
    };
    for (const Case& c : cases) {
        const auto view = c.make();
        // Qt keeps the interface in its cache and frees it with the view, so the test must not
        // delete it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Link);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(childNames(iface), c.children) << c.name.toStdString();
        ASSERT_NE(iface->actionInterface(), nullptr);
        QSignalSpy opened(view.get(), &WidgetView::openRequested);
        // The press action must emit the same signal as a click, and do so before it returns, as
        // the count follows at once.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(opened.size(), 1);
    }
}

TEST(WidgetView, aWidgetWithoutTheOneLineFormDrawsItsRoundForm) {
    HomeWidgetView home(WidgetFamily::inlineText);
    EXPECT_EQ(home.drawnFamily(), WidgetFamily::circular);
    // The hint is the round side plus the focus margin on both sides, so the margin counts twice
    // in each direction.
    EXPECT_EQ(home.sizeHint(), QSize(WidgetView::kRoundSide, WidgetView::kRoundSide) +
                                   QSize(2 * WidgetView::kFocusMargin, 2 * WidgetView::kFocusMargin));
    VoiceRecordingWidgetView voice(WidgetFamily::inlineText);
    EXPECT_EQ(voice.drawnFamily(), WidgetFamily::inlineText);
    EXPECT_TRUE(voice.logoRect().isEmpty());
}

TEST(WidgetView, logosFillTheirFrames) {
    VoiceRecordingWidgetView card(WidgetFamily::rectangular);
    // A view that was never shown has had no layout, so it is given its preferred size before its
    // rectangles are read.
    card.resize(card.sizeHint());
    const double margin = WidgetView::kFocusMargin;
    EXPECT_EQ(card.contentRect().height(), WidgetView::kCardHeight);
    EXPECT_GE(card.contentRect().width(), WidgetView::kCardMinimumWidth);
    // The card's 44 pixel logo starts at the left edge of the content and is centred in its
    // height, with half of the remaining height above it.
    EXPECT_EQ(card.logoRect(), QRectF(margin, margin + (WidgetView::kCardHeight - 44) / 2.0, 44, 44));
    HomeWidgetView round(WidgetFamily::circular);
    round.resize(round.sizeHint());
    // The round form insets its 56 pixel logo by 10 from the content's edge, on top of the focus
    // margin.
    EXPECT_EQ(round.logoRect(), QRectF(margin + 10, margin + 10, 56, 56));
}

TEST(WidgetView, aClickOrTheKeyboardOpensTheLinkAndADragMovesTheWindow) {
    QWidget window;
    auto* view = new VoiceRecordingWidgetView(WidgetFamily::rectangular, &window);
    view->move(10, 10);
    window.resize(300, 120);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy opened(view, &WidgetView::openRequested);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 30));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(QStringLiteral("brisvel://voice-recording")));

    // A right click is the window's (its menu), not the widget's.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(60, 30));
    EXPECT_EQ(opened.size(), 1);

    // Return and Space each open the link once, which takes the count from one to three.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(opened.size(), 3);

    const QPoint before = window.pos();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    // For a move, Qt reports the held button in the set of buttons and leaves the single button
    // empty. The view can tell a drag from a hover by that set.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), view->mapToGlobal(QPointF(60, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(opened.size(), 3);
    // The pointer went from (20, 20) to (60, 50), so the window follows by (40, 30), and the
    // release after it opens nothing.
    EXPECT_EQ(window.pos(), before + QPoint(40, 30));
}

TEST(WidgetView, isDrawnOnceAndRepaintedOnResizeNotOnHover) {
    QWidget window;
    auto* view = new HomeWidgetView(WidgetFamily::rectangular, &window);
    window.resize(300, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Paints still pending from showing the window are worked off before the counter is attached,
    // or they would be counted as hover paints.
    QCoreApplication::processEvents();
    PaintCounter counter(view);
    for (const QPoint point : {QPoint(5, 5), QPoint(40, 40), QPoint(100, 30)}) {
        QTest::mouseMove(view, point);
    }
    // Leaving can trigger a hover repaint just as entering can, so it is sent as well before the
    // count is read.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    view->resize(view->width() + 20, view->height());
    QCoreApplication::processEvents();
    // How many paints one resize causes is up to Qt, so only the lower bound is checked.
    EXPECT_GE(counter.paints, 1);
}
