/*
 * Changes how value controls treat the wheel and how combo boxes and date fields appear to
 * assistive technology, for the whole application. installFormControls() puts one event filter on
 * the application and registers one accessibility factory. The filter acts on a control's polish
 * and wheel events: it trims the focus policy first, and later re-sends a wheel to the surrounding
 * viewport when wheelScrollsPast() says so. The factory wraps a combo box or date field in an
 * interface that keeps no state of its own and reads the live widget at each call.
 */
#include "ui/foundation/formcontrols.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace brisvel::ui {

namespace {

// The controls whose value the wheel changes. A scroll bar is one of the area's own: it always scrolls.
bool isValueControl(const QObject* object) {
    // QScrollBar derives from QAbstractSlider, so it has to be ruled out before the slider test.
    if (qobject_cast<const QScrollBar*>(object) != nullptr) {
        return false;
    }
    return qobject_cast<const QComboBox*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QAbstractSlider*>(object) != nullptr;
}

// The scroll area whose page holds the widget, or null.
QAbstractScrollArea* enclosingScrollArea(const QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        // Being a parent is not enough: a widget beside the viewport, such as one in the area's
        // margins, does not scroll with the page.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent);
            area != nullptr && area->viewport()->isAncestorOf(widget)) {
            return area;
        }
        // The search ends at the window, so a dialog does not scroll an area of the window behind
        // it.
        if (parent->isWindow()) {
            break;
        }
    }
    return nullptr;
}

// Sends the wheel of a control that does not take it to the scroll area around the control.
class FormWheelFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && isValueControl(watched)) {
            // The wheel passing over a control must not give it the focus (and with it the wheel).
            auto* control = static_cast<QWidget*>(watched);
            // WheelFocus is StrongFocus plus one bit, so the whole mask is compared; a control
            // limited to Tab or click keeps its policy.
            if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
                control->setFocusPolicy(Qt::StrongFocus);
            }
            // The control still has to handle its own polish event.
            return false;
        }
        if (event->type() != QEvent::Wheel || !isValueControl(watched)) {
            return false;
        }
        auto* control = static_cast<QWidget*>(watched);
        if (!wheelScrollsPast(control)) {
            return false;
        }
        // Not null here: wheelScrollsPast() has just found the area.
        QAbstractScrollArea* area = enclosingScrollArea(control);
        QWidget* viewport = area->viewport();
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // The position is relative to the receiver, so it is mapped to the viewport; the rest is
        // passed on unchanged.
        QWheelEvent forwarded(control->mapTo(viewport, wheel->position()), wheel->globalPosition(),
                              wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                              wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QApplication::sendEvent(viewport, &forwarded);
        // The original takes over the viewport's answer, so a wheel the area leaves unaccepted is
        // reported as such. Returning true keeps the event from the control itself.
        event->setAccepted(forwarded.isAccepted());
        return true;
    }
};

// A combo box named by its label. Qt names a combo box by its current text on this desktop and leaves the
// label to a relation; a screen reader that reads names then hears "Posponer 10 min" for "Al detener".
class LabelledComboAccessible final : public QAccessibleWidget {
public:
    explicit LabelledComboAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            // A name set on the widget wins, then the first related label with a non-empty name;
            // the shown value is the last resort.
            if (!combo()->accessibleName().isEmpty()) {
                return combo()->accessibleName();
            }
            const auto labels = relations(QAccessible::Label);
            for (const auto& [label, relation] : labels) {
                if (QString name = label->text(QAccessible::Name); !name.isEmpty()) {
                    return name;
                }
            }
            return value();
        }
        case QAccessible::Value:
            return value();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Expanded follows the popup's list: it is set only while that list is visible.
        state.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    // The list of choices, and the text field of an editable combo box.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    // Index 0 is the list and 1 the text field, the same numbering as in childCount() and
    // indexOfChild(); the three must change together.
    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(combo()->view());
        }
        if (index == 1 && combo()->isEditable()) {
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        if (child->object() == combo()->view()) {
            return 0;
        }
        if (combo()->isEditable() && child->object() == combo()->lineEdit()) {
            return 1;
        }
        return -1;
    }
    // No child is offered by position, so a hit test ends at the combo box.
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Both actions toggle: either one closes an open list and opens a closed one. Other names are
    // ignored.
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) {
            return;
        }
        if (combo()->view() != nullptr && combo()->view()->isVisible()) {
            combo()->hidePopup();
        } else {
            combo()->showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    // Editable text need not match any of the choices, so it is read from the text field.
    QString value() const {
        return combo()->isEditable() && combo()->lineEdit() != nullptr ? combo()->lineEdit()->text()
                                                                       : combo()->currentText();
    }
};

// A date or time field: its value is the text it shows ("5 ene 2027", "9:30"). Qt reports the number
// of a spin box, which a date has not, so a screen reader heard 0. The text interface is the field's
// own line edit's, so reading and typing work as in any text field.
class DateTimeFieldAccessible final : public QAccessibleWidget,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface {
public:
    explicit DateTimeFieldAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::SpinBox) {}

    // Each text interface is a separate base class, so the cast must adjust the pointer before it
    // becomes void*; returning plain `this` would hand callers the wrong base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        // Without a value interface there is no number to read, which leaves the text given for
        // QAccessible::Value.
        case QAccessible::ValueInterface:
            return nullptr;
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    // Same order of names as in the combo box: own name, label, then shown text.
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (!field()->accessibleName().isEmpty()) {
                return field()->accessibleName();
            }
            for (const auto& [label, relation] : relations(QAccessible::Label)) {
                if (QString name = label->text(QAccessible::Name); !name.isEmpty()) {
                    return name;
                }
            }
            return field()->text();
        case QAccessible::Value:
            return field()->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override {
        // A disabled field takes no action by this route, the inherited ones included.
        if (!field()->isEnabled()) {
            return;
        }
        if (name == increaseAction()) {
            // Stepping acts on the current section, so with the cursor in the minutes 9:30 becomes
            // 9:31.
            field()->stepUp();
        } else if (name == decreaseAction()) {
            field()->stepDown();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

    // The text interface, on the field's own line edit (Qt keeps that one out of the accessible tree).
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // A line edit has at most one selection, so only index 0 has a range. The end is
        // exclusive: "ene" in "5 ene 2027" is 2 to 5.
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = *start + static_cast<int>(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // Adding replaces the current selection, as a line edit has room for one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int /*index*/) override { edit()->deselect(); }
    void setSelection(int /*index*/, int start, int end) override {
        // Ranges come as start and end, while QLineEdit wants a length: 2 to 5 becomes start 2,
        // length 3.
        edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = edit()->text();
        // An offset outside the shown text, the end position included, has no character and gives
        // an empty rectangle.
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        const QFontMetrics metrics(edit()->font());
        const QRect contents = edit()->contentsRect();
        const int x = contents.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(x, contents.top(), metrics.horizontalAdvance(shown.at(offset)), contents.height());
        // Accessibility rectangles are in screen coordinates, as are the points given to
        // offsetAtPoint().
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int /*start*/, int /*end*/) override {}
    // The whole text is reported as one run without attributes.
    QString attributes(int /*offset*/, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Changes go through the field's validation, as typing does.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override {
        // Moving the cursor clears any selection, which insert() would otherwise replace.
        edit()->setCursorPosition(offset);
        edit()->insert(text);
    }
    void replaceText(int start, int end, const QString& text) override {
        // insert() replaces what is selected, so an empty text deletes the range. In "9:30", 2 to
        // 4 with "45" gives "9:45".
        edit()->setSelection(start, end - start);
        edit()->insert(text);
    }

private:
    QDateTimeEdit* field() const { return static_cast<QDateTimeEdit*>(widget()); }
    // QAbstractSpinBox::lineEdit() is protected, so the line edit is looked up among the direct
    // children. Callers use the result without a null check, so the field must keep one.
    QLineEdit* edit() const { return field()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }
};

// Qt asks with the object's class name and then with those of its base classes, so a QDateEdit
// arrives here as QDateTimeEdit. Null leaves the object to other factories.
QAccessibleInterface* formControlAccessibleFactory(const QString& className, QObject* object) {
    // The casts to QWidget below rely on this check.
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("QComboBox")) {
        return new LabelledComboAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("QDateTimeEdit")) {
        return new DateTimeFieldAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

// All three must hold. A control with no scroll area around it keeps the wheel even without focus;
// null gives false through isValueControl(). The event filter relies on a true result meaning that
// an area exists.
bool wheelScrollsPast(const QWidget* control) {
    return isValueControl(control) && !control->hasFocus() && enclosingScrollArea(control) != nullptr;
}

void installFormControls() {
    static QPointer<FormWheelFilter> filter;
    // The application owns the filter and the QPointer turns null with it, so a later application
    // gets a new filter. Before an application exists no filter is installed.
    if (filter == nullptr && qApp != nullptr) {
        filter = new FormWheelFilter(qApp);
        qApp->installEventFilter(filter);
    }
    // The factory does not belong to an application object, so it is registered once per process.
    static const bool factory = [] {
        QAccessible::installFactory(&formControlAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factory);
}

} // namespace brisvel::ui
