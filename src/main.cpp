#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "cli/CommandLine.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"

#include <QApplication>
#include <exception>

int main(int argc, char **argv)
{
    const bool headless = CommandLine::IsHeadless(argc, argv);
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Haltweiser"));
    // Locale and Qt's German texts, for the editor and the headless run alike.
    Startup::PrepareApplication();

    // Options run the command line; with --edit it ends in the editor window.
    const QString file = CommandLine::FileToEdit(argc, argv);
    if (file.isEmpty() && app.arguments().size() > 1)
        return CommandLine::Run(app.arguments().mid(1));

    try {
        Fonts::RegisterFonts();
        TMainForm form;
        // Without the configuration file the program has said so and ends.
        if (!TORMain::Instance().ConfigurationFound())
            return 1;
        form.show();
        form.StartEditorSession();
        // Changes a crash took away: offered once the window stands, before the file asked for
        // (a restored copy is what the user was working on).
        if (!form.OfferRecovery() && !file.isEmpty())
            form.OpenRecentFile(file);
        return app.exec();
    } catch (const std::exception &e) {
        Messages::Error(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
