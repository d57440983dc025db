#include "cli/CommandLine.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {
void out(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stdout);
    std::fflush(stdout);
}

void err(const QString &text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stderr);
    std::fflush(stderr);
}

struct Options {
    bool help = false;
    bool version = false;
    bool selfCheck = false;
    bool answerYes = false;
    QString importFile;
    QString screenshot;
};

// Returns false with a message for an unknown or incomplete option.
bool parse(const QStringList &args, Options &o, QString &error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            o.help = true;
        else if (a == QLatin1String("--version"))
            o.version = true;
        else if (a == QLatin1String("--selfcheck"))
            o.selfCheck = true;
        else if (a == QLatin1String("--yes"))
            o.answerYes = true;
        else if (a == QLatin1String("--screenshot")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--screenshot erwartet eine PNG-Datei");
                return false;
            }
            o.screenshot = args[++i];
        } else if (a == QLatin1String("--import")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--import erwartet eine Rohdatendatei");
                return false;
            }
            o.importFile = args[++i];
        }
        else {
            error = QStringLiteral("Unbekannte Option: %1 (siehe --help)").arg(a);
            return false;
        }
    }
    return true;
}
} // namespace

namespace CommandLine {

bool IsHeadless(int argc, char **) { return argc > 1; }

QString HelpText()
{
    return QStringLiteral(
        "Aufruf: haltweiser [OPTIONEN]\n"
        "Ohne Optionen öffnet sich der Editor. Mit Optionen läuft das Programm ohne Fenster;\n"
        "Meldungen gehen auf die Standardfehlerausgabe, Fragen werden mit Nein beantwortet.\n\n"
        "  --help          diese Übersicht\n"
        "  --version       Programmversion ausgeben\n"
        "  --selfcheck     Programm starten, Konfiguration lesen und das Geladene ausgeben\n"
        "  --import DATEI  Rohdaten importieren; je Gleis eine Zeile: Name, Züge, Objekte\n"
        "  --yes           Fragen mit Ja beantworten\n"
        "  --screenshot PNG  das Hauptfenster nach allen anderen Schritten als Bild speichern\n");
}

int Run(const QStringList &arguments)
{
    Options o;
    QString error;
    if (!parse(arguments, o, error)) {
        err(error);
        return 2;
    }
    if (o.help) {
        out(HelpText());
        return 0;
    }

    ConsoleResponder console(o.answerYes);
    Messages::SetResponder(&console);
    struct Restore {
        ~Restore() { Messages::SetResponder(nullptr); }
    } restore;

    Fonts::RegisterFonts();
    TORMain &main = TORMain::Instance();
    if (!main.ConfigurationFound())
        return 1;
    if (o.version) {
        out(main.Version + QLatin1Char('\n'));
        return 0;
    }

    // The headless run works on the same main window as the editor, only never shown.
    auto form = std::make_unique<TMainForm>();

    if (o.selfCheck) {
        const TConfiguration &c = form->Config();
        out(QStringLiteral("%1\n").arg(form->windowTitle()));
        out(QStringLiteral("Konfiguration: %1\n").arg(main.ConfigurationPath()));
        out(QStringLiteral("Zuggattungen: %1\n").arg(main.TrainTypes.size()));
        out(QStringLiteral("Piktogramm-Prioritäten: %1\n").arg(main.PictoPrios.size()));
        out(QStringLiteral("Bahnhöfe: %1\n").arg(form->StationDirectory.size()));
        out(QStringLiteral("Höchstzahl Züge je Druck: %1\n").arg(c.MaxTrainsPerPrint));
        out(QStringLiteral("Piktogrammschrift: %1\n")
                .arg(Fonts::RegisterFonts() ? QStringLiteral("geladen") : QStringLiteral("fehlt")));
    }
    if (!o.importFile.isEmpty()) {
        if (!QFileInfo(o.importFile).isFile()) {
            err(QStringLiteral("Rohdatendatei nicht gefunden: %1").arg(o.importFile));
            return 1;
        }
        if (!form->ImportRawFile(o.importFile))
            return 1;
        if (const QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList())
            for (const TORTrack *t : *tracks) {
                int objects = 0;
                for (const TORTrain *train : t->Trains)
                    objects += int(train->Waggons().size());
                out(QStringLiteral("%1\t%2\t%3\n").arg(t->No).arg(t->Trains.size()).arg(objects));
            }
    }
    if (!o.screenshot.isEmpty()) {
        form->resize(1400, 900);
        form->show();
        QCoreApplication::processEvents();
        if (!form->grab().save(o.screenshot)) {
            err(QStringLiteral("Bild konnte nicht gespeichert werden: %1").arg(o.screenshot));
            return 1;
        }
    }
    return console.ErrorCount() > 0 ? 1 : 0;
}

} // namespace CommandLine
