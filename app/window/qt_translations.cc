/*
 * Loads Qt's own Chinese texts and installs them for the whole application.
 */
#include "app/window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations() {
  // The window's texts are Chinese whatever the desktop's language is.
  const QLocale programLanguage(QLocale::Chinese, QLocale::China);
  // Owned by the application, because installTranslator takes no ownership and the translator must
  // outlive this call.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(programLanguage, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
