#pragma once

// Header only: for the widget suites (the support library does not link the widgets).

#include "support/eventloop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace brisvel::testing {

// The message box on screen now, if any.
inline QMessageBox* shownMessageBox() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Waits for a message box to come on screen and clicks its button with the text, as the user does.
// False when no such box or button comes.
inline bool answerMessageBox(const QString& buttonText) {
    QMessageBox* box = nullptr;
    if (!waitUntil([&box] { return (box = shownMessageBox()) != nullptr; })) {
        ADD_FAILURE() << "no message box came on screen";
        return false;
    }
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == buttonText) {
            button->click();
            return true;
        }
        texts << button->text();
    }
    ADD_FAILURE() << "no button " << buttonText.toStdString() << " among: " << texts.join(u'|').toStdString();
    return false;
}

} // namespace brisvel::testing
