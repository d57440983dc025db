#include "print/TOREPS.h"

#include "platform/Ghostscript.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <cmath>

namespace {
constexpr qsizetype kPiece = 1 << 16;
using Sink = std::function<bool(const char *, qsizetype)>;

// Lines as a text file holds them, written again with CR LF: a line ends at CR LF, CR or LF;
// a last line without an end gets one, an end at the very end opens no further line. Works
// piece by piece, so a line end split between two pieces is still one line end.
class CrLfWriter {
public:
    explicit CrLfWriter(Sink sink) : m_sink(std::move(sink)) { m_buffer.reserve(kPiece + 2); }
    bool Feed(const char *data, qsizetype size)
    {
        qsizetype i = 0;
        if (m_pendingCr && size > 0) {
            m_pendingCr = false;
            lineEnd();
            if (data[0] == '\n')
                i = 1;
        }
        while (i < size) {
            // The text up to the next line end goes on as it is.
            qsizetype j = i;
            while (j < size && data[j] != '\r' && data[j] != '\n')
                ++j;
            if (j > i) {
                m_buffer.append(data + i, j - i);
                m_atLineEnd = false;
            }
            if (j == size)
                break;
            if (data[j] == '\n') {
                lineEnd();
                i = j + 1;
            } else if (j + 1 < size) {
                lineEnd();
                i = data[j + 1] == '\n' ? j + 2 : j + 1;
            } else {
                m_pendingCr = true; // its LF may start the next piece
                i = j + 1;
            }
            if (m_buffer.size() >= kPiece && !flush())
                return false;
        }
        return m_buffer.size() < kPiece || flush();
    }
    bool Feed(const QByteArray &bytes) { return Feed(bytes.constData(), bytes.size()); }
    bool Finish()
    {
        if (m_pendingCr || !m_atLineEnd)
            lineEnd();
        m_pendingCr = false;
        return flush();
    }

private:
    void lineEnd()
    {
        m_buffer += "\r\n";
        m_atLineEnd = true;
    }
    bool flush()
    {
        if (m_buffer.isEmpty())
            return true;
        const bool ok = m_sink(m_buffer.constData(), m_buffer.size());
        m_buffer.resize(0); // keeps its room for the next piece
        return ok;
    }
    Sink m_sink;
    QByteArray m_buffer;
    bool m_pendingCr = false;
    bool m_atLineEnd = true;
};

// Every "%%EndPageSetup", whatever its letter case, becomes an insertion; everything else passes
// on unchanged. insert(n) writes what replaces the n-th comment (from 0).
class PageSetupReplacer {
public:
    PageSetupReplacer(Sink sink, std::function<bool(int)> insert)
        : m_sink(std::move(sink)), m_insert(std::move(insert))
    {
    }
    bool Feed(const char *data, qsizetype size)
    {
        static const QByteArray needle("%%endpagesetup");
        m_pending.append(data, size);
        const QByteArray lower = m_pending.toLower();
        qsizetype from = 0;
        for (qsizetype at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, from)) {
            if (!m_sink(m_pending.constData() + from, at - from) || !m_insert(m_page++))
                return false;
            from = at + needle.size();
        }
        // The start of a comment may be at the end of this piece: it waits for the next one.
        const qsizetype keep = qMin(m_pending.size() - from, needle.size() - 1);
        const qsizetype pass = m_pending.size() - from - keep;
        if (pass > 0 && !m_sink(m_pending.constData() + from, pass))
            return false;
        m_pending.remove(0, from + pass);
        return true;
    }
    bool Finish()
    {
        const bool ok = m_pending.isEmpty() || m_sink(m_pending.constData(), m_pending.size());
        m_pending.clear();
        return ok;
    }

private:
    Sink m_sink;
    std::function<bool(int)> m_insert;
    QByteArray m_pending;
    int m_page = 0;
};

// Reads a device from its start in pieces; false when reading fails.
bool readPieces(QIODevice &in, const Sink &sink)
{
    if (!in.isSequential() && !in.seek(0))
        return false;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!sink(piece.constData(), n))
            return false;
    }
}

// A PDF file written to its end: its header first, its end-of-file mark last.
bool isCompletePdf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 64 || !f.read(5).startsWith("%PDF-") || !f.seek(f.size() - 32))
        return false;
    return f.read(32).trimmed().endsWith("%%EOF");
}

QByteArray insertionHead(const TEpsPlacement &p)
{
    const QByteArray x = TOREPS::FormatNumber(p.LeftMargin + p.EpsLeft, 2).toLatin1();
    const QByteArray y = TOREPS::FormatNumber(p.SheetHeight * 0.001 * p.EpsTop, 4).toLatin1();
    const QByteArray sx = TOREPS::FormatNumber(p.EpsScale1 * 0.01 * p.Scale, 2).toLatin1();
    const QByteArray sy = TOREPS::FormatNumber(p.EpsScale2 * 0.01 * p.Scale, 2).toLatin1();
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
    return t;
}

QByteArray insertionTail()
{
    QByteArray t;
    t += "\n";
    t += "\n %% EPS \n";
    t += " grestore \n";
    t += " showpage \n";
    t += " %%EOF \n";
    t += " %% ORVENDT EPS IMPORT ENDE \n";
    return t;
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

QString TOREPS::MsgTimedOut(int seconds)
{
    return QStringLiteral("ERROR: Ghostscript hat die PDF-Datei nach %1 Sekunden nicht fertiggestellt und wurde "
                          "abgebrochen - bitte die EPS-Datei prüfen!")
        .arg(seconds);
}
QString TOREPS::MsgPdfNotWritten(const QString &pdfFile, const QString &reason)
{
    return QStringLiteral("ERROR: Die PDF-Datei „%1“ konnte nicht geschrieben werden (%2). Eine vorhandene Datei "
                          "bleibt unverändert.")
        .arg(QDir::toNativeSeparators(pdfFile), reason);
}

TOREPS::TOREPS(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile,
               const QString &pdfFile, const QString &ghostscriptLibrary)
    : BannerFile(bannerFile), PostScriptFile(postScriptFile), OutputFile(outputFile), PdfFile(pdfFile),
      GhostscriptLibrary(ghostscriptLibrary)
{
}

TOREPS::~TOREPS() = default;

bool TOREPS::Prepare()
{
    auto work = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("haltweiser-druck-XXXXXX")));
    if (!work->isValid())
        return false;
    // The configured names stay recognisable; only the folder is this print's own.
    QString ps = QFileInfo(PostScriptFile).fileName(), out = QFileInfo(OutputFile).fileName();
    if (ps.isEmpty())
        ps = QStringLiteral("Haltweiser_Plakat.ps");
    if (out.isEmpty() || out == ps)
        out = QFileInfo(ps).completeBaseName() + QStringLiteral("_EPS.ps");
    PostScriptFile = work->filePath(ps);
    OutputFile = work->filePath(out);
    m_work = std::move(work);
    return true;
}

bool TOREPS::Process()
{
    if (!MergeBanner(BannerFile, PostScriptFile, OutputFile))
        return false;
    if (!ConvertToPdf(OutputFile, PdfFile, GhostscriptLibrary))
        return false;
    // Files of a private folder go with it; given files are removed here, but never the PDF.
    const QString pdf = QFileInfo(PdfFile).absoluteFilePath();
    for (const QString &file : {OutputFile, PostScriptFile})
        if (QFileInfo::exists(file) && QFileInfo(file).absoluteFilePath() != pdf)
            QFile::remove(file);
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
    return insertionHead(p) + bannerText + insertionTail();
}

bool TOREPS::WriteMerged(QIODevice &banner, QIODevice &postScript, QIODevice &out) const
{
    auto write = [&out](const char *data, qsizetype size) { return out.write(data, size) == size; };
    // Merged text in, lines with CR LF out.
    CrLfWriter lines(write);
    auto toLines = [&lines](const char *data, qsizetype size) { return lines.Feed(data, size); };
    auto insert = [&](int page) {
        const TEpsPlacement &placement =
            PagePlacements.isEmpty()
                ? Placement
                // A page beyond the list (a printer may add one) keeps the last page's placement.
                : PagePlacements.at(qMin(page, int(PagePlacements.size()) - 1));
        if (!lines.Feed(insertionHead(placement)))
            return false;
        // The banner, as text lines, straight from its file for every page.
        CrLfWriter bannerLines(toLines);
        if (!readPieces(banner, [&](const char *d, qsizetype n) { return bannerLines.Feed(d, n); })
            || !bannerLines.Finish())
            return false;
        return lines.Feed(insertionTail());
    };
    PageSetupReplacer replacer(toLines, insert);
    // The PostScript file's own lines first become CR LF lines, as the banner's do.
    CrLfWriter postScriptLines([&](const char *d, qsizetype n) { return replacer.Feed(d, n); });
    return readPieces(postScript, [&](const char *d, qsizetype n) { return postScriptLines.Feed(d, n); })
           && postScriptLines.Finish() && replacer.Finish() && lines.Finish();
}

bool TOREPS::MergeBanner(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile)
{
    if (!QFileInfo(postScriptFile).isFile() || !QFileInfo(bannerFile).isFile())
        return false;
    // Both files are 8-bit text and stay so byte for byte; only the line ends become CR LF.
    QFile postScript(postScriptFile), banner(bannerFile);
    if (!postScript.open(QIODevice::ReadOnly) || !banner.open(QIODevice::ReadOnly)
        || !OutputFile::Write(outputFile, [&](QIODevice &out) { return WriteMerged(banner, postScript, out); })) {
        Messages::Error(MsgFilesUnreadable());
        return false;
    }
    return true;
}

QList<QByteArray> TOREPS::ConversionArguments(const QString &postScriptFile, const QString &pdfFile)
{
    // ".setpdfwrite" is gone from current interpreters, where calling it is an error that fails
    // every conversion; it is called only where it still exists. Every font is embedded, the
    // banner's standard fonts too, so that the poster looks the same on every machine.
    return {"ps2pdf",
            "-dNOPAUSE",
            "-dBATCH",
            "-dSAFER",
            "-sDEVICE=pdfwrite",
            "-sOutputFile=" + QFile::encodeName(pdfFile),
            "-c",
            "<< /NeverEmbed [ ] /EmbedAllFonts true >> setdistillerparams "
            "/.setpdfwrite where { pop .setpdfwrite } if",
            "-f",
            QFile::encodeName(postScriptFile)};
}

bool TOREPS::ConvertToPdf(const QString &postScriptFile, const QString &pdfFile, const QString &library)
{
    const QString file = LibraryFor(library);
    if (file == QLatin1String("0"))
        return false;
    // The interpreter works in a folder of its own; its result is only taken when complete.
    QTemporaryDir own(QDir(QDir::tempPath()).filePath(QStringLiteral("haltweiser-gs-XXXXXX")));
    const QString work = m_work ? m_work->filePath(QStringLiteral("ghostscript")) : own.path();
    if ((!m_work && !own.isValid()) || !QDir().mkpath(work + QStringLiteral("/tmp")))
        return false;
    const QString result = work + QStringLiteral("/ergebnis.pdf");
    Ghostscript::Job job;
    job.ReadFiles = {postScriptFile};
    job.WriteFiles = {result};
    job.TempFolder = work + QStringLiteral("/tmp");
    const int code = Ghostscript::Run(file, ConversionArguments(postScriptFile, result), job);
    if (code == Ghostscript::TimedOut)
        Messages::Error(MsgTimedOut(Ghostscript::TimeoutSeconds()));
    // A full disk can leave a cut-off file even when the interpreter said nothing.
    if (code != 0 || !isCompletePdf(result))
        return false;
    QString reason;
    if (!OutputFile::CopyFrom(pdfFile, result, &reason)) {
        Messages::Error(MsgPdfNotWritten(pdfFile, reason));
        return false;
    }
    return true;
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
