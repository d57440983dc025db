#include "print/TOREPS.h"

#include "platform/Ghostscript.h"
#include "platform/Messages.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <functional>
#include <cmath>

namespace {
// Lines as a text file holds them: a line ends at CR LF, CR or LF; a last line without an end
// still counts, an end at the very end opens no further line.
QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QByteArray joinCrLf(const QList<QByteArray> &lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray &l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QByteArray &l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool readAll(const QString &file, QByteArray &bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return f.error() == QFile::NoError;
}

// Every "%%EndPageSetup", whatever its letter case, becomes the insertion.
// insertion(n) is what replaces the n-th comment (from 0).
QByteArray replaceEndPageSetup(const QByteArray &text, const std::function<QByteArray(int)> &insertion)
{
    static const QByteArray needle("%%endpagesetup");
    const QByteArray lower = text.toLower();
    QByteArray out;
    out.reserve(text.size());
    qsizetype from = 0;
    int page = 0;
    for (qsizetype at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, from)) {
        out.append(text.constData() + from, at - from);
        out += insertion(page++);
        from = at + needle.size();
    }
    out.append(text.constData() + from, text.size() - from);
    return out;
}
} // namespace

const QString &TOREPS::MsgPathMissing()
{
    static const QString s = QStringLiteral("ERROR: Fehler bei EPS Einbindung - EPS-Pfad fehlerhaft!");
    return s;
}
const QString &TOREPS::MsgFailed()
{
    static const QString s = QStringLiteral("ERROR: Fehler bei EPS Einbindung - Druckoptionen werden geschlossen!");
    return s;
}
const QString &TOREPS::MsgFilesUnreadable()
{
    static const QString s = QStringLiteral(
        "ERROR: EPS und/oder PostScript Datei konnten nicht geöffnet werden - Bitte Pfadangaben prüfen!");
    return s;
}

TOREPS::TOREPS(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile,
               const QString &pdfFile, const QString &ghostscriptLibrary)
    : BannerFile(bannerFile), PostScriptFile(postScriptFile), OutputFile(outputFile), PdfFile(pdfFile),
      GhostscriptLibrary(ghostscriptLibrary)
{
}

bool TOREPS::Process()
{
    if (!MergeBanner(BannerFile, PostScriptFile, OutputFile))
        return false;
    if (!ConvertToPdf(OutputFile, PdfFile, GhostscriptLibrary))
        return false;
    if (QFileInfo::exists(OutputFile))
        QFile::remove(OutputFile);
    if (QFileInfo::exists(PostScriptFile))
        QFile::remove(PostScriptFile);
    return true;
}

QString TOREPS::FormatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double factor = std::pow(10.0, decimals);
    // A value meant as 2.675 is stored a hair below it; snap such hairs before rounding halves
    // to even, so the rounding goes by the decimal value the user wrote.
    const double scaled = std::round(value * factor * 1e6) / 1e6;
    double rounded = std::nearbyint(scaled) / factor;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

QByteArray TOREPS::InsertionText(const QByteArray &bannerText) const { return InsertionText(bannerText, Placement); }

QByteArray TOREPS::InsertionText(const QByteArray &bannerText, const TEpsPlacement &p)
{
    const QByteArray x = FormatNumber(p.LeftMargin + p.EpsLeft, 2).toLatin1();
    const QByteArray y = FormatNumber(p.SheetHeight * 0.001 * p.EpsTop, 4).toLatin1();
    const QByteArray sx = FormatNumber(p.EpsScale1 * 0.01 * p.Scale, 2).toLatin1();
    const QByteArray sy = FormatNumber(p.EpsScale2 * 0.01 * p.Scale, 2).toLatin1();
    QByteArray t;
    t += "%%EndPageSetup";
    t += " \n\n";
    t += "\n %% ORVENDT EPS IMPORT START \n";
    t += " gsave \n";
    t += " 72 2.54 div dup scale \n";
    t += " 0 0 moveto \n";
    t += " " + x + " " + y + " translate \n";
    t += " " + sx + " " + sy + " " + "scale \n";
    t += " 180 rotate \n";
    t += " -1 1 scale \n";
    t += " /showpage { } def \n";
    t += " %%EPS \n";
    t += " \n";
    t += bannerText;
    t += "\n";
    t += "\n %% EPS \n";
    t += " grestore \n";
    t += " showpage \n";
    t += " %%EOF \n";
    t += " %% ORVENDT EPS IMPORT ENDE \n";
    return t;
}

bool TOREPS::MergeBanner(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile)
{
    if (!QFileInfo(postScriptFile).isFile() || !QFileInfo(bannerFile).isFile())
        return false;
    // Both files are 8-bit text and stay so byte for byte; only the line ends become CR LF.
    QByteArray postScript, banner;
    if (!readAll(postScriptFile, postScript) || !readAll(bannerFile, banner)) {
        Messages::Error(MsgFilesUnreadable());
        return false;
    }
    const QByteArray bannerText = joinCrLf(splitLines(banner));
    const QByteArray common = InsertionText(bannerText);
    const QByteArray merged =
        replaceEndPageSetup(joinCrLf(splitLines(postScript)), [&](int page) -> QByteArray {
            if (PagePlacements.isEmpty())
                return common;
            // A page beyond the list (a printer may add one) keeps the last page's placement.
            return InsertionText(bannerText, PagePlacements.at(qMin(page, int(PagePlacements.size()) - 1)));
        });
    QSaveFile out(outputFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(joinCrLf(splitLines(merged))) < 0 || !out.commit()) {
        Messages::Error(MsgFilesUnreadable());
        return false;
    }
    return true;
}

QList<QByteArray> TOREPS::ConversionArguments(const QString &postScriptFile, const QString &pdfFile)
{
    // ".setpdfwrite" is gone from current interpreters, where calling it is an error that fails
    // every conversion; it is called only where it still exists.
    return {"ps2pdf",
            "-dNOPAUSE",
            "-dBATCH",
            "-dSAFER",
            "-sDEVICE=pdfwrite",
            "-sOutputFile=" + QFile::encodeName(pdfFile),
            "-c",
            "/.setpdfwrite where { pop .setpdfwrite } if",
            "-f",
            QFile::encodeName(postScriptFile)};
}

bool TOREPS::ConvertToPdf(const QString &postScriptFile, const QString &pdfFile, const QString &library)
{
    const QString file = LibraryFor(library);
    if (file == QLatin1String("0"))
        return false;
    return Ghostscript::Run(file, ConversionArguments(postScriptFile, pdfFile)) == 0;
}

QString TOREPS::LibraryFor(const QString &configured)
{
    if (configured != QLatin1String("0") && !configured.isEmpty() && QFileInfo(configured).isFile())
        return configured;
    return FindGhostscriptLibrary();
}

QString TOREPS::FindGhostscriptLibrary() { return FindGhostscriptLibrary(Registry::Instance()); }

QString TOREPS::FindGhostscriptLibrary(Registry &registry)
{
    QString base = QStringLiteral("SOFTWARE\\AFPL Ghostscript");
    Registry::Key key = registry.OpenKey(base);
    if (!key) {
        base = QStringLiteral("SOFTWARE\\GPL Ghostscript");
        key = registry.OpenKey(base);
    }
    if (!key)
        return QStringLiteral("0");
    QString result = QStringLiteral("0");
    QString version;
    // The version's name goes into a buffer of nine characters.
    if (registry.EnumKey(key, 0, 9, version)) {
        if (const Registry::Key sub = registry.OpenKey(base + QLatin1Char('\\') + version)) {
            QString dll;
            if (registry.ReadText(sub, QStringLiteral("GS_DLL"), 260, dll))
                result = dll;
            registry.CloseKey(sub);
        }
    }
    registry.CloseKey(key);
    return result;
}
