// The app-wide behaviour of combo boxes, spin boxes and sliders: the wheel scrolls the page past a control
// without the focus, and a combo box is named by its label.
#include "ui/foundation/formcontrols.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using brisvel::ui::installFormControls;

namespace {

// Sends one notch downwards, 120 units, to the middle of the widget. sendEvent() delivers it
// before returning, so the caller can check the effect at once. If the widget ignores the event,
// Qt passes it on to the parents, which is how a scroll area around it gets to scroll.
void turnWheel(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Lets one test body run over widgets of different classes. The reader turns the value into text
// so that all compare alike, and it casts without checking, so it must only be given a widget from
// the same entry's maker. The maker returns a widget without a parent; the layout it is added to
// gives it one.
struct Control {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> value;
};

// Each control starts where a notch down has somewhere to go: the combo box on the first of three
// choices, the spin box at 5 of 0 to 10, the slider at 50 of 0 to 100. At the end of its range a
// control would keep its value whatever the wheel did, and the checks would mean nothing.
std::vector<Control> controls() {
    return {
        {"combo box",
         [] {
             auto* combo = new QComboBox;
             combo->addItems({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
             return combo;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"spin box",
         [] {
             auto* spin = new QSpinBox;
             spin->setRange(0, 10);
             spin->setValue(5);
             return spin;
         },
         [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
        {"date field", [] { return new QDateEdit(QDate(2027, 1, 5)); },
         [](QWidget* w) { return static_cast<QDateEdit*>(w)->date().toString(Qt::ISODate); }},
        {"slider",
         [] {
             auto* slider = new QSlider(Qt::Horizontal);
             slider->setRange(0, 100);
             slider->setValue(50);
             return slider;
         },
         [](QWidget* w) { return QString::number(static_cast<QSlider*>(w)->value()); }},
    };
}

} // namespace

TEST(FormControls, inAScrollAreaTheWheelScrollsPastAControlWithoutTheFocus) {
    installFormControls();
    for (const Control& c : controls()) {
        QScrollArea area;
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        QWidget* control = c.make();
        layout->addWidget(control);
        // Makes the page far taller than the area's 200 pixels, so there is something to scroll.
        layout->addSpacing(2000);
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
        // With the wheel policy, turning the wheel would itself give the control the focus. The
        // bits are compared as a whole because the policies share them: strong focus is 11 and
        // wheel focus 15, so 11 & 15 gives 11, which is not 15 and passes.
        EXPECT_NE(control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << c.name;
        const QString before = c.value(control);
        ASSERT_FALSE(control->hasFocus()) << c.name;

        turnWheel(control);
        EXPECT_EQ(c.value(control), before) << c.name;
        EXPECT_GT(area.verticalScrollBar()->value(), 0) << c.name;

        // A widget has the focus only while its window is active, so the window is activated
        // first.
        QApplication::setActiveWindow(&area);
        control->setFocus();
        ASSERT_TRUE(control->hasFocus()) << c.name;
        // The first turn has already scrolled the page, so the second is measured from here: now
        // the control's value must change and the page must stay still.
        const int scrolled = area.verticalScrollBar()->value();
        turnWheel(control);
        EXPECT_NE(c.value(control), before) << c.name;
        EXPECT_EQ(area.verticalScrollBar()->value(), scrolled) << c.name;
    }
}

TEST(FormControls, outsideAScrollAreaTheWheelStaysTheControls) {
    installFormControls();
    for (const Control& c : controls()) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* control = c.make();
        layout->addWidget(control);
        window.show();
        const QString before = c.value(control);
        // There is no page to scroll here, so the turn must reach the control even though the test
        // never gives it the focus.
        turnWheel(control);
        EXPECT_NE(c.value(control), before) << c.name;
    }
}

TEST(FormControls, aComboBoxIsNamedByItsLabelAndReadsItsValue) {
    installFormControls();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Al detener"));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Posponer 10 min"), QStringLiteral("Abrir app")});
    // The buddy link is the only source of this combo box's name. The second one has no label and
    // must keep the accessible name set on it.
    label->setBuddy(combo);
    auto* named = new QComboBox;
    named->addItem(QStringLiteral("Diario"));
    named->setAccessibleName(QStringLiteral("Frecuencia"));
    layout->addWidget(label);
    layout->addWidget(combo);
    layout->addWidget(named);
    window.show();

    QAccessibleInterface* byLabel = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(byLabel, nullptr);
    EXPECT_EQ(byLabel->role(), QAccessible::ComboBox);
    EXPECT_EQ(byLabel->text(QAccessible::Name), QStringLiteral("Al detener"));
    EXPECT_EQ(byLabel->text(QAccessible::Value), QStringLiteral("Posponer 10 min"));
    combo->setCurrentIndex(1);
    // The interface obtained before the change is used again, so the value must be read from the
    // combo box each time and not remembered.
    EXPECT_EQ(byLabel->text(QAccessible::Value), QStringLiteral("Abrir app"));
    ASSERT_EQ(byLabel->childCount(), 1); // the list of choices
    EXPECT_EQ(byLabel->child(0)->object(), combo->view());
    EXPECT_EQ(byLabel->indexOfChild(byLabel->child(0)), 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name),
              QStringLiteral("Frecuencia"));
}
