/*
 * Prepares the locale and Qt's German translations before any window appears. PrepareApplication
 * switches the default locale to German when the system reports "C", then calls
 * InstallQtTranslations. That function keeps the installed translator in g_qtTranslator, so a
 * repeated call returns true at once.
 */
#include "app/Startup.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
// QPointer turns null when the translator is destroyed along with its parent, the application
// object, and QtTranslationsInstalled then reports false.
QPointer<QTranslator> g_qtTranslator;
} // namespace

namespace Startup {

void PrepareApplication()
{
    // Numbers follow the user's locale.
    if (QLocale::system().name() == QLatin1String("C"))
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallQtTranslations();
}

bool InstallQtTranslations()
{
    if (g_qtTranslator)
        return true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    auto *translator = new QTranslator(app);
    // The system's Qt translations first; a copy beside the program serves a packaged layout.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 AppPaths::ApplicationDir() + QStringLiteral("/translations")};
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_de"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            g_qtTranslator = translator;
            return true;
        }
    }
    delete translator;
    return false;
}

bool QtTranslationsInstalled() { return !g_qtTranslator.isNull(); }

} // namespace Startup
