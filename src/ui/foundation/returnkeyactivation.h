#pragma once

#include <QObject>

namespace brisvel::ui {

// Return (and Enter) press the push or tool button that has the keyboard focus, as Space does, in every
// window of the app: the sheets' buttons are not default buttons, and a plain Qt button ignores Return
// then. Installed once on the application.
class ReturnKeyActivation final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace brisvel::ui
