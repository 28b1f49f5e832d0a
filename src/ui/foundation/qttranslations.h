#pragma once

#include <QLocale>

class QTranslator;

namespace brisvel::ui {

// Loads Qt's own translations of its standard dialogs and widgets (file dialogs, message boxes, the
// context menus of text fields) for `locale` and installs them in the application, so that those texts
// read in the user's language like the app's own. Returns the translator installed (owned by the
// application), or null when Qt has no translation for that language.
QTranslator* installQtTranslations(const QLocale& locale = QLocale::system());

} // namespace brisvel::ui
