#pragma once
// Qt's own texts (standard buttons, file and print dialogs, context menus
// of the edits) in Czech, whatever the system's language: the program
// speaks Czech everywhere.

#include <QStringList>

class QCoreApplication;

namespace ui {

// Loads the Czech catalogues of Qt from its translations folder and
// installs them on the application. Returns the catalogues loaded (empty
// when none was found; the texts then stay Qt's English ones).
QStringList installCzechQtTranslations(QCoreApplication& app);

}  // namespace ui
