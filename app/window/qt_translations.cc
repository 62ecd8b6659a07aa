/*
 * Installs Qt's Chinese texts for the whole application when the program's language isn't English.
 */
#include "app/window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/common/user_texts.h"

bool installQtTranslations() {
  // The dialogs follow the window's language, not the desktop's.
  if (user_texts::language() == Language::English) return true;
  const QLocale programLanguage(QLocale::Chinese, QLocale::China);
  // installTranslator() takes no ownership; the application as parent keeps the translator alive
  // after this function returns and deletes it at the end.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(programLanguage, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
