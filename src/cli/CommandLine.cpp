/*
 * Runs the program without a window, driven by command-line options. parse fills an Options record
 * and rejects unknown options and invalid combinations. Run then carries out the steps in a fixed
 * order: open or import, timetable update, distribution and sorting, station and period, save,
 * order export, posters, and last the editor or a screenshot. Results go to standard output and
 * messages to standard error, while a console responder answers questions and counts errors. Exit
 * codes are 2 for bad options, 1 for a failed step or a counted error, 3 for poster-check findings
 * and 0 otherwise.
 */
#include "cli/CommandLine.h"
#include <QFile>
#include "app/Startup.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "edit/TrainOperations.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/PostScriptPrinter.h"
#include "print/PosterCheck.h"
#include "print/PosterJob.h"
#include "print/TOREPS.h"
#include "showcase/ShowcaseOrder.h"
#include "showcase/TORShowCase.h"
#include "update/DocumentUpdate.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {
// Writes UTF-8 without adding a newline and flushes at once, so output keeps its order relative to
// standard error.
void out(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stdout);
    std::fflush(stdout);
}

// Like out, but every message ends with a newline.
void err(const QString &text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stderr);
    std::fflush(stderr);
}

// Empty texts, false and trains -1 mean an option was not given; the Given flags exist where the
// default is also valid input, such as an empty station name or stretch 0.
struct Options {
    bool help = false;
    bool version = false;
    bool selfCheck = false;
    bool edit = false; // go on in the editor window after the steps
    bool answerYes = false;
    QString importFile;
    QString openFile;
    QString saveFile;
    QString exportOrderFile;
    QString station;
    bool stationGiven = false;
    // The dates stay invalid until given, so validity serves as their presence flag.
    QDate validFrom, validTo;
    QString screenshot;
    bool distribute = false;
    QString sortBy; // "time", "number" or empty
    // Posters
    QString pdfFile;
    bool check = false;     // check the posters instead of (or besides) printing them
    QString track;
    bool allTracks = false;
    bool collective = false;
    // 0 to 3; since 0 is also the default, --language 0 alone does not count as a poster option.
    int language = 0;
    bool noHeader = false, noLegend = false, dinA4 = false;
    int stretch = 0;
    bool stretchGiven = false;
    QString height, width;  // mm, as typed
    // -1 until --trains gives 1 to 99; the settings keep their own count while it is -1.
    int trains = -1;
    QString epsBanner;
    bool epsGiven = false;
    // Timetable change
    QString updateFile, baseFile, reportFile;
    bool changedOnly = false;
};

// A whole number within [low, high] from args[i + 1]; false with a message otherwise.
bool intArgument(const QStringList &args, int &i, int low, int high, int &value, QString &error)
{
    // On success i moves past the value; the error names the option as typed, as in "--language
    // erwartet eine ganze Zahl von 0 bis 3".
    const QString &name = args[i];
    bool ok = false;
    if (i + 1 < args.size())
        value = args[i + 1].trimmed().toInt(&ok);
    if (!ok || value < low || value > high) {
        error = QStringLiteral("%1 erwartet eine ganze Zahl von %2 bis %3").arg(name).arg(low).arg(high);
        return false;
    }
    ++i;
    return true;
}

// A length in millimetres within [10, 10000] (comma or point), kept as typed.
bool mmArgument(const QStringList &args, int &i, QString &value, QString &error)
{
    const QString &name = args[i];
    double mm = 0;
    bool ok = i + 1 < args.size();
    if (ok) {
        QString t = args[i + 1].trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        mm = t.toDouble(&ok);
    }
    // The negated test also rejects NaN, which compares false both ways; "12,5" passes as 12.5 but
    // is stored as "12,5".
    if (!ok || !(mm >= 10 && mm <= 10000)) {
        error = QStringLiteral("%1 erwartet eine Länge in Millimetern von 10 bis 10000").arg(name);
        return false;
    }
    value = args[++i].trimmed();
    return true;
}

// dd.mm.yyyy or yyyy-mm-dd; invalid when the text is neither.
QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in turn: two-digit day and month, then one-digit day and month, then
    // ISO yyyy-MM-dd.
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// Returns false with a message for an unknown or incomplete option.
bool parse(const QStringList &args, Options &o, QString &error)
{
    // Options may come in any order and a repeated value option keeps its last value; combinations
    // are checked only after every argument has been read.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            o.help = true;
        else if (a == QLatin1String("--version"))
            o.version = true;
        else if (a == QLatin1String("--edit"))
            o.edit = true;
        else if (a == QLatin1String("--selfcheck"))
            o.selfCheck = true;
        else if (a == QLatin1String("--yes"))
            o.answerYes = true;
        else if (a == QLatin1String("--screenshot")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--screenshot erwartet eine PNG-Datei");
                return false;
            }
            // Value options take the next argument as their value even when it starts with "-".
            o.screenshot = args[++i];
        } else if (a == QLatin1String("--distribute")) {
            o.distribute = true;
        } else if (a == QLatin1String("--sort")) {
            // Only the exact words time and number are accepted, in lower case.
            if (i + 1 >= args.size() || (args[i + 1] != QLatin1String("time") &&
                                         args[i + 1] != QLatin1String("number"))) {
                error = QStringLiteral("--sort erwartet time oder number");
                return false;
            }
            o.sortBy = args[++i];
        } else if (a == QLatin1String("--import")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--import erwartet eine Rohdatendatei");
                return false;
            }
            o.importFile = args[++i];
        } else if (a == QLatin1String("--open")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--open erwartet eine Transferdatei");
                return false;
            }
            o.openFile = args[++i];
        } else if (a == QLatin1String("--save")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--save erwartet einen Dateinamen");
                return false;
            }
            o.saveFile = args[++i];
        } else if (a == QLatin1String("--station")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--station erwartet einen Bahnhofsnamen");
                return false;
            }
            o.station = args[++i];
            o.stationGiven = true;
        } else if (a == QLatin1String("--valid-from") || a == QLatin1String("--valid-to")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 erwartet ein Datum (TT.MM.JJJJ oder JJJJ-MM-TT)").arg(a);
                return false;
            }
            // The date goes to validFrom or validTo according to the option name; a repeated
            // option overwrites the earlier date.
            const QDate d = parseDate(args[++i]);
            if (!d.isValid()) {
                error = QStringLiteral("%1: kein gültiges Datum: %2 (TT.MM.JJJJ oder JJJJ-MM-TT)")
                            .arg(a, args[i]);
                return false;
            }
            (a == QLatin1String("--valid-from") ? o.validFrom : o.validTo) = d;
        } else if (a == QLatin1String("--export-order")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--export-order erwartet einen Dateinamen");
                return false;
            }
            o.exportOrderFile = args[++i];
        } else if (a == QLatin1String("--pdf")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--pdf erwartet einen Dateinamen");
                return false;
            }
            o.pdfFile = args[++i];
        } else if (a == QLatin1String("--check")) {
            o.check = true;
        } else if (a == QLatin1String("--track")) {
            // A blank track name is refused here; the name is stored trimmed.
            if (i + 1 >= args.size() || args[i + 1].trimmed().isEmpty()) {
                error = QStringLiteral("--track erwartet einen Gleisnamen (etwa \"Gleis 5\")");
                return false;
            }
            o.track = args[++i].trimmed();
        } else if (a == QLatin1String("--all")) {
            o.allTracks = true;
        } else if (a == QLatin1String("--collective")) {
            o.collective = true;
        } else if (a == QLatin1String("--language")) {
            // The code goes directly into the print settings' language: 0 German only, up to 3 for
            // three languages.
            if (!intArgument(args, i, 0, 3, o.language, error))
                return false;
        } else if (a == QLatin1String("--no-header")) {
            o.noHeader = true;
        } else if (a == QLatin1String("--no-legend")) {
            o.noLegend = true;
        } else if (a == QLatin1String("--din-a4")) {
            o.dinA4 = true;
        } else if (a == QLatin1String("--stretch")) {
            // Stretch is a percentage from 0 to 90; stretchGiven lets a 0 still count as given in
            // the --din-a4 check below.
            if (!intArgument(args, i, 0, 90, o.stretch, error))
                return false;
            o.stretchGiven = true;
        } else if (a == QLatin1String("--height") || a == QLatin1String("--width")) {
            if (!mmArgument(args, i, a == QLatin1String("--height") ? o.height : o.width, error))
                return false;
        } else if (a == QLatin1String("--eps-banner")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--eps-banner erwartet eine EPS-Datei");
                return false;
            }
            o.epsBanner = args[++i];
            o.epsGiven = true;
        } else if (a == QLatin1String("--update") || a == QLatin1String("--base")
                   || a == QLatin1String("--report")) {
            // One branch serves --update, --base and --report; the value goes to the field that
            // matches the option name.
            if (i + 1 >= args.size()) {
                error = a == QLatin1String("--report") ? QStringLiteral("--report erwartet einen Dateinamen")
                                                       : QStringLiteral("%1 erwartet eine Rohdatendatei").arg(a);
                return false;
            }
            (a == QLatin1String("--update") ? o.updateFile
             : a == QLatin1String("--base") ? o.baseFile
                                            : o.reportFile) = args[++i];
        } else if (a == QLatin1String("--changed")) {
            o.changedOnly = true;
        } else if (a == QLatin1String("--trains")) {
            // 1 to 99 trains per sheet, overriding the settings' count, including the A4 count of
            // 15.
            if (!intArgument(args, i, 1, 99, o.trains, error))
                return false;
        } else {
            error = QStringLiteral("Unbekannte Option: %1 (siehe --help)").arg(a);
            return false;
        }
    }
    if (!o.importFile.isEmpty() && !o.openFile.isEmpty()) {
        error = QStringLiteral("--import und --open schließen einander aus");
        return false;
    }
    // A document exists only with --import or --open; most of the checks below depend on it.
    const bool document = !o.importFile.isEmpty() || !o.openFile.isEmpty();
    // Each of these needs --pdf or --check; trains counts only above 0 and language only when not
    // 0.
    const bool posterOption = !o.track.isEmpty() || o.allTracks || o.collective || o.language != 0
                              || o.noHeader || o.noLegend || o.dinA4 || o.stretchGiven
                              || !o.height.isEmpty() || !o.width.isEmpty() || o.trains > 0 || o.epsGiven;
    if (posterOption && o.pdfFile.isEmpty() && !o.check) {
        error = QStringLiteral("--track, --all, --collective, --language, --no-header, --no-legend, --din-a4, "
                               "--stretch, --height, --width, --trains und --eps-banner gelten nur mit --pdf "
                               "oder --check");
        return false;
    }
    // Printing and checking posters both work on a loaded document.
    if (!o.pdfFile.isEmpty() && !document) {
        error = QStringLiteral("--pdf braucht --import oder --open");
        return false;
    }
    if (o.check && !document) {
        error = QStringLiteral("--check braucht --import oder --open");
        return false;
    }
    if (!o.updateFile.isEmpty() || !o.baseFile.isEmpty() || !o.reportFile.isEmpty()) {
        // Any of the three timetable-change options needs an opened transfer file plus both raw
        // data files; --report alone is not enough.
        if (o.openFile.isEmpty() || o.updateFile.isEmpty() || o.baseFile.isEmpty()) {
            error = QStringLiteral("--update, --base und --report brauchen --open, --update und --base");
            return false;
        }
    }
    // --changed needs the tracks that --update changed and a poster step that uses them.
    if (o.changedOnly && (o.updateFile.isEmpty() || (o.pdfFile.isEmpty() && !o.check))) {
        error = QStringLiteral("--changed braucht --update und --pdf oder --check");
        return false;
    }
    // At most one track selection may be given; with none, the first track with trains is used.
    if (int(!o.track.isEmpty()) + int(o.allTracks) + int(o.collective) + int(o.changedOnly) > 1) {
        error = QStringLiteral("--track, --all, --collective und --changed schließen einander aus");
        return false;
    }
    if (o.stretchGiven && !o.dinA4) {
        error = QStringLiteral("--stretch gilt nur mit --din-a4");
        return false;
    }
    // --din-a4 sets its own 210 by 297 mm size, so explicit sizes are refused rather than mixed
    // in.
    if (o.dinA4 && (!o.height.isEmpty() || !o.width.isEmpty())) {
        error = QStringLiteral("--din-a4 legt Höhe und Breite fest; --height und --width passen nicht dazu");
        return false;
    }
    // Steps that change or write the document are refused without a document instead of being
    // skipped silently.
    if (!document && (!o.saveFile.isEmpty() || !o.exportOrderFile.isEmpty() || o.stationGiven || o.validFrom.isValid() ||
                      o.validTo.isValid() || o.distribute || !o.sortBy.isEmpty())) {
        error = QStringLiteral("--save, --export-order, --station, --valid-from, --valid-to, --distribute und --sort "
                               "brauchen --import oder --open");
        return false;
    }
    return true;
}

// Prints one line per track: name, trains, objects.
void printTracks()
{
    // Prints nothing when there is no track list; objects are the waggons summed over all trains
    // of a track, so 2 trains with 3 and 4 waggons give 2 and 7.
    if (const QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList())
        for (const TORTrack *t : *tracks) {
            int objects = 0;
            for (const TORTrain *train : t->Trains)
                objects += int(train->Waggons().size());
            out(QStringLiteral("%1\t%2\t%3\n").arg(t->No).arg(t->Trains.size()).arg(objects));
        }
}

// The EPS print without windows: the posters go to the PostScript printer (into the configured
// PostScript file, as the editor types it into the printer's dialog), the banner is merged into
// every page and the result converted into the PDF file of --pdf.
bool printWithBanner(const Options &o, const TConfiguration &cfg, const TPrintSettings &settings,
                     const QList<TORTrack *> &tracks, const QList<TPosterPage> &pages,
                     const QList<TScaleResult> &pageScales)
{
    // All preconditions are checked before printing: banner file given, PostScript printer
    // configured and installed, both EPS paths set.
    if (o.epsBanner.trimmed().isEmpty()) {
        Messages::Error(TOREPS::MsgPathMissing());
        return false;
    }
    const QString library = PostScriptPrinter::Library();
    // The configured printer name must be the one PostScriptPrinter reports, and its library must
    // be installed.
    if (cfg.PostScriptPrinterName != PostScriptPrinter::Name() || !PostScriptPrinter::Installed(library)) {
        Messages::Error(PosterJob::MsgNoPrinterDriver());
        err(PosterJob::MsgPrintFailed());
        return false;
    }
    if (cfg.PostScriptPath.trimmed().isEmpty() || cfg.OutputPath.trimmed().isEmpty()) {
        err(QStringLiteral("PostScriptPath und OutputPath im Abschnitt [EPS] der Konfiguration fehlen."));
        return false;
    }
    // The scale uses the train count of the first track, or 0 for a collective poster or an empty
    // track list.
    const TScaleResult scale = PosterJob::ComputeScale(
        settings, settings.Collective || tracks.isEmpty() ? 0 : int(tracks.first()->Trains.size()),
        TReportGeometry::Of(settings.Header, settings.Legend));
    // The files in between go into this print's own folder, so that two prints at once never
    // meet and none removes a file it did not make.
    TOREPS eps(o.epsBanner, cfg.PostScriptPath, cfg.OutputPath, QFileInfo(o.pdfFile).absoluteFilePath(),
               cfg.GhostScriptPath);
    // Prepare runs first; the pages are then printed into the PostScript file that eps names, and
    // only after a successful print are placements set and the banner merged.
    if (!eps.Prepare()
        || !PostScriptPrinter::Print(library, [&](const QString &pdf) { return PrintPagesToPdf(pages, pdf); },
                                     nullptr, eps.PostScriptFile)) {
        err(PosterJob::MsgPrintFailed());
        return false;
    }
    eps.Placement = PosterJob::EpsPlacement(cfg, settings, scale);
    // A failed scale computation puts scale 0 into the placement.
    eps.Placement.Scale = scale.Ok ? scale.Scale : 0;
    eps.PagePlacements = PosterJob::EpsPlacements(cfg, settings, pageScales);
    if (!eps.Process()) {
        Messages::Error(TOREPS::MsgFailed());
        return false;
    }
    return true;
}

// A page that is no track: its posters cannot be printed, as in the window.
bool isNoTrack(const QString &name)
{
    // Exact comparison with the names of the train store and showcase pages; every other name
    // counts as a track.
    return name == QLatin1String(TORDataToGrid::TrainStoreName)
           || name == QLatin1String(TORDataToGrid::ShowcasePageName);
}

// Prints the posters the options ask for into one PDF file and/or checks them. Returns 0 when
// done (and clean), 3 when the check found something, 1 on failure.
int printPosters(const Options &o, TMainForm *form, const QStringList &changedTracks)
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    QList<TORTrack *> all;
    if (const QList<TORTrack *> *list = presenter.TrackList())
        all = *list;
    TPrintSettings settings;
    settings.Language = o.language;
    // The A4 proof never has a header or legend, whatever the other options say.
    settings.Header = !o.noHeader && !o.dinA4;
    settings.Legend = !o.noLegend && !o.dinA4;
    if (o.dinA4) {
        settings.DinA4 = true;
        settings.HeightText = QStringLiteral("210");
        settings.WidthText = QStringLiteral("297");
        settings.MaxRowsText = QStringLiteral("15");
        settings.Stretch = o.stretch;
    }
    // Height and width replace the defaults; parse has already refused them together with
    // --din-a4.
    if (!o.height.isEmpty())
        settings.HeightText = o.height;
    if (!o.width.isEmpty())
        settings.WidthText = o.width;
    if (o.trains > 0)
        settings.MaxRowsText = QString::number(o.trains);
    // CommittedMaxRows is the integer value of the final text; a text that is not a number gives
    // 0.
    settings.CommittedMaxRows = settings.MaxRowsText.toInt();
    if (o.epsGiven)
        settings.BannerFile = o.epsBanner;

    QList<TORTrack *> tracks;
    // Track choice: changed tracks, the collective set, every track with trains, one named track,
    // or by default the first track with trains; store and showcase pages are skipped throughout.
    if (o.changedOnly) {
        for (TORTrack *t : all)
            if (t && !t->Trains.empty() && !isNoTrack(t->No) && changedTracks.contains(t->No))
                tracks << t;
        // No changed track is not an error: this step returns 0 and the run goes on.
        if (tracks.isEmpty()) {
            out(QStringLiteral("Keine geänderten Gleise zu drucken.\n"));
            return 0;
        }
    } else if (o.collective) {
        settings.Collective = true;
        // The collective list may come back empty; the check below exempts this case and leaves it
        // to page building.
        tracks = PosterJob::CollectiveTracks(presenter.ShowCase(), all);
    } else if (o.allTracks) {
        for (TORTrack *t : all)
            if (t && !t->Trains.empty() && !isNoTrack(t->No))
                tracks << t;
    } else if (!o.track.isEmpty()) {
        if (isNoTrack(o.track)) {
            Messages::Information(PosterJob::MsgNoPage());
            return 1;
        }
        // The name is looked up through TORMain; on a miss the error lists every track name.
        TORTrack *t = TORMain::Instance().FindTrackByName(o.track);
        if (!t) {
            QStringList names;
            for (const TORTrack *x : all)
                names << x->No;
            err(QStringLiteral("Gleis nicht gefunden: %1 (vorhanden: %2)").arg(o.track, names.join(QStringLiteral(", "))));
            return 1;
        }
        tracks << t;
    } else {
        for (TORTrack *t : all)
            if (t && !t->Trains.empty() && !isNoTrack(t->No)) {
                tracks << t;
                break;
            }
    }
    if (tracks.isEmpty() && !o.collective) {
        err(QStringLiteral("Kein Gleis mit Zügen zu drucken."));
        return 1;
    }
    // The output file is checked with MayWrite before any page is built, so a refusal wastes no
    // work.
    if (!o.pdfFile.isEmpty() && !OutputFile::MayWrite(o.pdfFile)) {
        err(QStringLiteral("PDF-Datei wurde nicht geschrieben: %1").arg(o.pdfFile));
        return 1;
    }
    QList<TPosterPage> pages;
    QList<TScaleResult> pageScales;
    // Page building also fills one scale per page, which only the banner print uses.
    if (!PosterJob::BuildPages(form->Config(), presenter.ShowCase(), settings, tracks, pages, &pageScales)) {
        err(PosterJob::MsgPrintFailed());
        return 1;
    }
    // The check always runs: with --check the findings go to standard output and, without --pdf,
    // decide the exit code; otherwise they become warnings.
    const QStringList findings = PosterCheck::Check(pages);
    if (o.check) {
        for (const QString &line : findings)
            out(line + QLatin1Char('\n'));
        if (o.pdfFile.isEmpty())
            return findings.isEmpty() ? 0 : 3;
    } else {
        // Printed all the same: the poster may be wanted as it is.
        for (const QString &line : findings)
            err(QStringLiteral("Warnung: ") + line);
    }
    if (o.epsGiven) {
        if (!printWithBanner(o, form->Config(), settings, tracks, pages, pageScales))
            return 1;
    } else if (!PrintPagesToPdf(pages, o.pdfFile)) {
        err(QStringLiteral("PDF-Datei konnte nicht geschrieben werden: %1").arg(o.pdfFile));
        return 1;
    }
    QStringList names;
    for (const TORTrack *t : tracks)
        names << t->No;
    // For example, 3 pages from two tracks print "PDF: <absolute path> (3 Seiten: Gleis 1, Gleis
    // 2)".
    out(QStringLiteral("PDF: %1 (%2 %3: %4)\n")
            .arg(QFileInfo(o.pdfFile).absoluteFilePath())
            .arg(pages.size())
            .arg(pages.size() == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten"))
            .arg(names.join(QStringLiteral(", "))));
    // With both --check and --pdf, findings still give exit code 3 after the PDF is written.
    return o.check && !findings.isEmpty() ? 3 : 0;
}
// Brings the new raw data into the open document: 0 when done, 1 with a message when a file
// cannot be read, the station differs without --yes, or the report cannot be written.
int updateDocument(const Options &o, TMainForm *form, QStringList &changedTracks)
{
    std::unique_ptr<TORTrack> base, next;
    // Pairs of references let one loop fill base, then next; the first file that is missing or
    // unreadable ends the step with 1.
    for (const auto &[file, track] : {std::pair<const QString &, std::unique_ptr<TORTrack> &>(o.baseFile, base),
                                      std::pair<const QString &, std::unique_ptr<TORTrack> &>(o.updateFile, next)}) {
        if (!QFileInfo(file).isFile()) {
            err(QStringLiteral("Rohdatendatei nicht gefunden: %1").arg(file));
            return 1;
        }
        QString notice;
        // A notice from the import is only a warning; a null track after a successful call is
        // treated as a read failure.
        if (!TORMain::Instance().ImportRawData(file, track, &notice) || !track) {
            err(QStringLiteral("Rohdaten konnten nicht gelesen werden: %1").arg(file));
            return 1;
        }
        if (!notice.isEmpty())
            err(QStringLiteral("Warnung: %1: %2").arg(file, notice));
    }
    const QString station = TimetableUpdate::StationMismatch(*base, *next);
    // A non-empty text means the stations differ; the console responder answers the question, and
    // it answers yes only with --yes.
    if (!station.isEmpty() && !Messages::Confirm(station + QStringLiteral(" Trotzdem aktualisieren?"))) {
        err(QStringLiteral("Nicht aktualisiert: die neuen Rohdaten gehören zu einem anderen Bahnhof (--yes "
                           "aktualisiert trotzdem)."));
        return 1;
    }
    // The report file is checked before the document changes, so that a refusal changes nothing.
    if (!o.reportFile.isEmpty() && !OutputFile::MayWrite(o.reportFile)) {
        err(QStringLiteral("Bericht wurde nicht geschrieben: %1").arg(o.reportFile));
        return 1;
    }
    TimetableUpdate::Report report;
    // A failed page rebuild is only a warning; summary, notes and changed tracks are still
    // reported.
    if (!DocumentUpdate::Apply(form->PageControl(), *base, *next, report))
        err(QStringLiteral("Warnung: die Gleisseiten konnten nicht vollständig neu aufgebaut werden."));
    out(report.Summary() + QLatin1Char('\n'));
    for (const QString &note : report.notes)
        err(QStringLiteral("Warnung: ") + note);
    // These track names feed --changed in the poster step.
    changedTracks = report.ChangedTracks();
    if (!o.reportFile.isEmpty()) {
        const QString suffix = QFileInfo(o.reportFile).suffix().toLower();
        // A suffix of html or htm, in any case, selects the HTML report; any other suffix gives
        // text.
        const QByteArray bytes =
            (suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? report.Html() : report.Text()).toUtf8();
        // The write counts as done only when every byte was written.
        if (!OutputFile::Write(o.reportFile, [&](QIODevice &f) { return f.write(bytes) == bytes.size(); })) {
            err(QStringLiteral("Bericht konnte nicht geschrieben werden: %1").arg(o.reportFile));
            return 1;
        }
        out(QStringLiteral("Bericht: %1\n").arg(QFileInfo(o.reportFile).absoluteFilePath()));
    }
    printTracks();
    return 0;
}
} // namespace

namespace CommandLine {

bool IsHeadless(int argc, char **argv)
{
    // A single file argument always opens the editor.
    if (!FileToEdit(argc, argv).isEmpty())
        return false;
    // --edit anywhere also means a window; any other argument means headless, and no argument
    // means the plain editor.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--edit") == 0)
            return false;
    return argc > 1;
}

// Only exactly one argument that is neither empty nor an option counts; decodeName converts it
// with the local file-name encoding.
QString FileToEdit(int argc, char **argv)
{
    // "haltweiser FILE", as the desktop starts it for a file: the editor opens that file.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0')
        return QString();
    return QFile::decodeName(argv[1]);
}

QString HelpText()
{
    return QStringLiteral(
        "Aufruf: haltweiser [OPTIONEN]   oder   haltweiser DATEI\n"
        "Ohne Optionen öffnet sich der Editor, mit einer DATEI (Transferdatei oder Rohdaten)\n"
        "der Editor mit dieser Datei. Mit Optionen läuft das Programm ohne Fenster;\n"
        "Meldungen gehen auf die Standardfehlerausgabe, Fragen werden mit Nein beantwortet.\n\n"
        "  --help          diese Übersicht\n"
        "  --version       Programmversion ausgeben\n"
        "  --selfcheck     Programm starten, Konfiguration lesen und das Geladene ausgeben\n"
        "  --import DATEI  Rohdaten importieren; je Gleis eine Zeile: Name, Züge, Objekte\n"
        "  --open DATEI    Transferdatei (XML) öffnen; je Gleis eine Zeile wie bei --import\n"
        "  --distribute    jeden Zug auf das Gleis verschieben, das in der 1. Spalte steht\n"
        "                  (nach --import: das Gleis seines Datensatzes)\n"
        "  --sort time|number  die Züge jedes Gleises nach Uhrzeit oder Zugnummer sortieren\n"
        "  --station NAME  Bahnhofsname der Vitrinenangabe setzen\n"
        "  --valid-from DATUM  Gültigkeitszeitraum ab (TT.MM.JJJJ oder JJJJ-MM-TT)\n"
        "  --valid-to DATUM    Gültigkeitszeitraum bis (TT.MM.JJJJ oder JJJJ-MM-TT)\n"
        "  --save DATEI    als Transferdatei speichern (braucht einen Gültigkeitszeitraum);\n"
        "                  Reihenfolge: --import/--open, --update, --distribute, --sort, dann Bahnhof und\n"
        "                  Zeitraum, dann --save\n"
        "  --update NEU.csv --base ALT.csv  Fahrplanwechsel: das mit --open geöffnete Dokument\n"
        "                  mit neuen Rohdaten aktualisieren; ALT.csv sind die Rohdaten, aus denen\n"
        "                  es entstand. Bearbeitungen bleiben, wo der Fahrplan nichts änderte;\n"
        "                  die erste Ausgabezeile fasst die Änderungen zusammen\n"
        "  --report DATEI  die Änderungen als Bericht speichern (.html als HTML, sonst Text)\n"
        "  --export-order DATEI  die Vitrinenbestellung als HTML-Bestellanforderung exportieren\n"
        "  --yes           Fragen mit Ja beantworten (etwa: vorhandene Datei überschreiben)\n"
        "  --screenshot PNG  das Hauptfenster nach allen anderen Schritten als Bild speichern\n"
        "  --edit          nach allen anderen Schritten im Editor weiterarbeiten (mit Fenster;\n"
        "                  was die Schritte geändert haben, ist ungespeichert und rückgängig\n"
        "                  zu machen)\n"
        "\n"
        "Plakate (nach allen Schritten oben):\n"
        "  --pdf DATEI     die Plakate des Dokuments in eine PDF-Datei drucken; Befunde der\n"
        "                  Plakatprüfung erscheinen als Warnungen\n"
        "  --check         die Plakate prüfen (dieselben Optionen wie --pdf): je Befund eine Zeile,\n"
        "                  Rückgabewert 3 bei Befunden, 0 ohne\n"
        "  --track NAME    nur dieses Gleis (Standard: das erste Gleis mit Zügen)\n"
        "  --all           jedes Gleis mit Zügen, eines nach dem anderen\n"
        "  --changed       nur die Gleise, die --update geändert hat\n"
        "  --collective    das Sammelplakat der Gleise, die in der Vitrinenangabe dafür markiert sind\n"
        "  --language 0..3 0 Deutsch, 1 Deutsch/Engl, 2 Deutsch/Franz, 3 Deutsch/Engl/Franz\n"
        "  --no-header     ohne Kopf\n"
        "  --no-legend     ohne Legende\n"
        "  --din-a4        DIN-A4-Probedruck (210 x 297 mm, 15 Züge je Blatt, ohne Kopf und Legende)\n"
        "  --stretch N     mit --din-a4: um N Prozent vergrößern (0..90)\n"
        "  --height MM     Blatthöhe (Standard 1380)\n"
        "  --width MM      Blattbreite (Standard 1050)\n"
        "  --trains N      höchstens N Züge je Blatt (Standard 56, mit --din-a4 15)\n"
        "  --eps-banner EPS  mit Werbebanner: über den PostScript-Drucker und Ghostscript, das Banner\n"
        "                  auf jeder Seite (Lage und Größe: EPS_* im Abschnitt [EPS] der Konfiguration)\n");
}

int Run(const QStringList &arguments)
{
    Options o;
    QString error;
    // Bad options end the run with 2 before anything is loaded, even when --help is also given.
    if (!parse(arguments, o, error)) {
        err(error);
        return 2;
    }
    // Help needs no configuration; --version does, because the version text comes from TORMain.
    if (o.help) {
        out(HelpText());
        return 0;
    }

    ConsoleResponder console(o.answerYes);
    Messages::SetResponder(&console);
    // Resets the responder on every return below, so the local console responder is never left
    // installed after Run.
    struct Restore {
        ~Restore() { Messages::SetResponder(nullptr); }
    } restore;

    Fonts::RegisterFonts();
    TORMain &main = TORMain::Instance();
    // Without a configuration every further step is refused with exit code 1.
    if (!main.ConfigurationFound())
        return 1;
    if (o.version) {
        out(main.Version + QLatin1Char('\n'));
        return 0;
    }

    // The headless run works on the same main window as the editor, only never shown.
    auto form = std::make_unique<TMainForm>();

    // The self-check only reports; it ends the run only when the window read the configuration
    // incompletely.
    if (o.selfCheck) {
        const TConfiguration &c = form->Config();
        out(QStringLiteral("%1\n").arg(form->windowTitle()));
        out(QStringLiteral("Konfiguration: %1\n").arg(main.ConfigurationPath()));
        out(QStringLiteral("Zuggattungen: %1\n").arg(main.TrainTypes.size()));
        out(QStringLiteral("Piktogramm-Prioritäten: %1\n").arg(main.PictoPrios.size()));
        out(QStringLiteral("Bahnhöfe: %1\n").arg(form->StationDirectory.size()));
        out(QStringLiteral("Höchstzahl Züge je Druck: %1\n").arg(c.MaxTrainsPerPrint));
        // Registering the fonts again serves as the test of whether the pictogram font is
        // available.
        out(QStringLiteral("Piktogrammschrift: %1\n")
                .arg(Fonts::RegisterFonts() ? QStringLiteral("geladen") : QStringLiteral("fehlt")));
        out(QStringLiteral("Qt-Übersetzung: %1\n")
                .arg(Startup::QtTranslationsInstalled() ? QStringLiteral("geladen") : QStringLiteral("fehlt")));
        // The reason was reported on standard error while the window was made.
        if (!form->ConfigurationRead()) {
            err(QStringLiteral("Die Konfiguration wurde nicht vollständig gelesen."));
            return 1;
        }
    }
    if (!o.importFile.isEmpty()) {
        if (!QFileInfo(o.importFile).isFile()) {
            err(QStringLiteral("Rohdatendatei nicht gefunden: %1").arg(o.importFile));
            return 1;
        }
        // A period given on the command line is applied below; asking for one first is noise.
        if (!form->ImportRawFile(o.importFile, !(o.validFrom.isValid() && o.validTo.isValid())))
            return 1;
        // Every step that changes tracks prints the track table again, so the output shows the
        // state after each step.
        printTracks();
    }
    if (!o.openFile.isEmpty()) {
        if (!QFileInfo(o.openFile).isFile()) {
            err(QStringLiteral("Transferdatei nicht gefunden: %1").arg(o.openFile));
            return 1;
        }
        // A missing file and an unreadable one give different messages, both with exit code 1.
        if (!form->OpenTransferFile(o.openFile)) {
            err(QStringLiteral("Transferdatei konnte nicht geöffnet werden: %1").arg(o.openFile));
            return 1;
        }
        printTracks();
    }
    QStringList changedTracks;
    if (!o.updateFile.isEmpty()) {
        // Runs only after --open, as parse requires; any exit code other than 0 ends the run.
        const int updated = updateDocument(o, form.get(), changedTracks);
        if (updated != 0)
            return updated;
    }
    if (o.distribute || !o.sortBy.isEmpty()) {
        // Distribution comes before sorting, so the sort sees each train on its final track.
        if (o.distribute && !DistributeAllTrains(form.get())) {
            err(QStringLiteral("Die Züge konnten nicht auf ihre Gleise verteilt werden."));
            return 1;
        }
        if (!o.sortBy.isEmpty() && !SortAllTracks(form.get(), o.sortBy == QLatin1String("number"))) {
            err(QStringLiteral("Die Gleise konnten nicht sortiert werden."));
            return 1;
        }
        printTracks();
    }
    if (o.stationGiven || o.validFrom.isValid() || o.validTo.isValid()) {
        // The order record of the document, created as the validity window would.
        TORDataToGrid &presenter = TORDataToGrid::Instance();
        // A showcase record is created when the document has none, so station and period always
        // have a place.
        if (!presenter.ShowCase())
            presenter.SetShowCase(std::make_unique<TORShowCase>());
        TORShowCase *sc = presenter.ShowCase();
        // The station name is trimmed; an empty name given on purpose still replaces the old one.
        if (o.stationGiven)
            sc->StationName = o.station.trimmed();
        if (o.validFrom.isValid())
            sc->OrderRangeFrom = ShowcaseOrder::DateText(o.validFrom);
        if (o.validTo.isValid())
            sc->OrderRangeTo = ShowcaseOrder::DateText(o.validTo);
    }
    // Saving comes after station and period so that the transfer file contains them.
    if (!o.saveFile.isEmpty()) {
        if (!form->SaveTransferFile(o.saveFile)) {
            err(QStringLiteral("Transferdatei wurde nicht gespeichert: %1").arg(o.saveFile));
            return 1;
        }
        out(QStringLiteral("Gespeichert: %1\n").arg(QFileInfo(o.saveFile).absoluteFilePath()));
    }
    if (!o.exportOrderFile.isEmpty()) {
        TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
        if (!sc) {
            err(QStringLiteral("Das Dokument hat keine Vitrinenangabe: es gibt nichts zu exportieren."));
            return 1;
        }
        // The order export needs a showcase record, which exists after --station, --valid-from or
        // --valid-to.
        if (!OutputFile::MayWrite(o.exportOrderFile)
            || !ShowcaseOrder::SaveRequestDocument(o.exportOrderFile, ShowcaseOrder::RequestDocumentOf(sc))) {
            err(QStringLiteral("Die Bestellanforderung konnte nicht gespeichert werden: %1").arg(o.exportOrderFile));
            return 1;
        }
        out(QStringLiteral("Exportiert: %1\n").arg(QFileInfo(o.exportOrderFile).absoluteFilePath()));
    }
    if (!o.pdfFile.isEmpty() || o.check) {
        // Posters come after every document step and so see every change above, including the
        // tracks changed by --update.
        const int posters = printPosters(o, form.get(), changedTracks);
        if (posters != 0)
            return posters;
    }
    // --edit ends Run in the editor's event loop, so no screenshot is taken; any error counted so
    // far refuses the editor with 1.
    if (o.edit) {
        // From here on the user answers: the window's own message boxes, the recovery copies
        // and the recent files of the editor.
        if (console.ErrorCount() > 0)
            return 1;
        // The console responder is removed first so that message boxes reach the user, and the
        // checkpoint makes the command-line steps one undoable step.
        Messages::SetResponder(nullptr);
        form->CheckpointDocument(QStringLiteral("Schritte der Befehlszeile"));
        form->show();
        form->StartEditorSession();
        return QCoreApplication::exec();
    }
    if (!o.screenshot.isEmpty()) {
        form->resize(1400, 900);
        form->show();
        // Lets the shown window lay out and paint at 1400 by 900 before it is grabbed.
        QCoreApplication::processEvents();
        const QImage picture = form->grab().toImage();
        if (!OutputFile::MayWrite(o.screenshot)
            || !OutputFile::Write(o.screenshot, [&](QIODevice &file) { return picture.save(&file, "PNG"); })) {
            err(QStringLiteral("Bild konnte nicht gespeichert werden: %1").arg(o.screenshot));
            return 1;
        }
    }
    // A step that reported an error through Messages without failing still gives exit code 1.
    return console.ErrorCount() > 0 ? 1 : 0;
}

} // namespace CommandLine
