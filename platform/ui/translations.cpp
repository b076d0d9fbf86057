/*
 * Tries Qt's Czech catalogues in turn, starting with the combined one, and leaves each that works
 * installed in a translator owned by the application.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

QStringList installCzechQtTranslations(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QStringList loaded;
  // "qt" gathers the modules' catalogues; "qtbase" where it stands alone.
  for (const char* name : {"qt", "qtbase"}) {
    auto* t = new QTranslator(&app);
    if (t->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QString::fromLatin1(name),
                QStringLiteral("_"), folder) &&
        app.installTranslator(t)) {
      loaded << QString::fromLatin1(name);
      if (qstrcmp(name, "qt") == 0) break;
    } else {
      // A translator that failed to load or install would otherwise stay, unused, until the
      // application ends.
      delete t;
    }
  }
  return loaded;
}

}  // namespace ui
