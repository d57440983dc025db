/*
 * Turns a PDF that the caller renders into PostScript laid out the way a printer driver would
 * write it. Print asks for the target, renders the PDF into a temporary folder, and converts it
 * with pdftops or, without pdftops, with Ghostscript's ps2write. For pdftops output,
 * UnicodeGlyphNames renames glyphs from the PDF's ToUnicode maps, which unicodeNamesOf reads with
 * pdfObjects, reference and glyphName. DriverText then sets CR LF line ends with corrected stream
 * lengths and adds a page set-up at each %%EndPageSetup. An empty DriverText result makes Print
 * fail, and only a complete result reaches the target through OutputFile::Write.
 */
#include "platform/PostScriptPrinter.h"

#include "platform/Ghostscript.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/PrintToFileDialog.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Line ends become CR LF; a CR LF stays as it is.
void appendCrLf(QByteArray &out, const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        // Example: "a\nb\r\n" becomes "a\r\nb\r\n". A '\n' at the start of a piece always gets a
        // CR, because the byte before it lies outside data.
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
            out += '\r';
        out += data[i];
    }
}

// ps2write's reader takes each stream by its length, so every stream is converted on its own
// and its /Length rewritten.
bool crLfWithLengths(const QByteArray &in, QByteArray &out)
{
    // Only a stream whose dictionary closes directly before "stream\n" is measured; all other text
    // is just converted.
    static const QByteArray marker(">>stream\n");
    out.clear();
    out.reserve(in.size() + in.size() / 16);
    // from is the first input byte not yet copied to out.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = in.indexOf(marker, from);
        if (at < 0) {
            appendCrLf(out, in.constData() + from, in.size() - from);
            return true;
        }
        const qsizetype dataStart = at + marker.size();
        const qsizetype object = in.lastIndexOf(" obj", at);
        const qsizetype key = in.lastIndexOf("/Length", at);
        // The /Length must belong to the stream's own object, so it has to come after the last "
        // obj" before the marker.
        if (key < 0 || key < object)
            return false;
        // Skips the seven characters of "/Length".
        qsizetype numberStart = key + 7;
        while (numberStart < at && in[numberStart] == ' ')
            ++numberStart;
        qsizetype numberEnd = numberStart;
        while (numberEnd < at && in[numberEnd] >= '0' && in[numberEnd] <= '9')
            ++numberEnd;
        bool ok = false;
        const qsizetype length = in.mid(numberStart, numberEnd - numberStart).toLongLong(&ok);
        // An indirect length ("12 0 R") cannot be rewritten here.
        if (!ok || length < 0 || dataStart + length > in.size() || in.mid(numberEnd, 3) == " 0 ")
            return false;
        QByteArray data;
        // The data is converted on its own so that its new size is known. Example: "a\nb" with
        // /Length 3 becomes "a\r\nb" with /Length 4.
        appendCrLf(data, in.constData() + dataStart, length);
        // Copies the text up to the number, then the new length, then the rest of the dictionary
        // up to the data.
        appendCrLf(out, in.constData() + from, numberStart - from);
        out += QByteArray::number(data.size());
        appendCrLf(out, in.constData() + numberEnd, dataStart - numberEnd);
        out += data;
        // The bytes after the data, such as the line end before endstream, are converted in the
        // next round.
        from = dataStart + length;
    }
}

// The sheet of the page whose set-up ends at pos: the last %%PageBoundingBox before it.
bool pageSize(const QByteArray &text, qsizetype pos, QByteArray &width, QByteArray &height)
{
    static const QByteArray key("%%PageBoundingBox:");
    // Searches backwards from pos, so the box found is the nearest one before this page's comment.
    qsizetype at = text.lastIndexOf(key, pos);
    if (at < 0)
        at = text.indexOf("%%BoundingBox:");
    if (at < 0 || at > pos)
        return false;
    // After crLfWithLengths each line ends in CR, so the CR ends the comment.
    const qsizetype end = text.indexOf('\r', at);
    const QList<QByteArray> numbers =
        text.mid(at, end - at).mid(text.mid(at, end - at).indexOf(':') + 1).simplified().split(' ');
    // Width and height are the upper right x and y. Example: "%%PageBoundingBox: 0 0 595 842"
    // gives width "595" and height "842".
    if (numbers.size() != 4)
        return false;
    bool okW = false, okH = false;
    const double w = numbers[2].toDouble(&okW), h = numbers[3].toDouble(&okH);
    if (!okW || !okH || w <= 0 || h <= 0)
        return false;
    // Kept as text, so the numbers go into the output exactly as written.
    width = numbers[2];
    height = numbers[3];
    return true;
}
} // namespace

namespace {
// The objects of a PDF file by number: the text from "N 0 obj" to the next object.
QHash<int, QByteArray> pdfObjects(const QByteArray &pdf)
{
    static const QRegularExpression header(QStringLiteral("(?:^|[\\r\\n])(\\d+) 0 obj\\b"));
    // Latin-1 maps each byte to one character, so match positions are also byte offsets into pdf.
    const QString text = QString::fromLatin1(pdf);
    QHash<int, QByteArray> objects;
    int number = -1;
    qsizetype start = 0;
    for (auto it = header.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An object's text runs from its header up to the next header, so it includes endobj and
        // anything in between. The last object runs to the end of the file, and a later object
        // with the same number replaces an earlier one.
        if (number >= 0)
            objects.insert(number, pdf.mid(start, m.capturedStart() - start));
        number = m.captured(1).toInt();
        start = m.capturedEnd();
    }
    if (number >= 0)
        objects.insert(number, pdf.mid(start));
    return objects;
}

int reference(const QByteArray &object, const char *key)
{
    // The optional '[' lets an array such as "/DescendantFonts [12 0 R]" give its first entry, 12.
    // A miss gives -1, and looking up -1 gives an empty object, which empties the rest of the
    // chain.
    const QRegularExpression re(QStringLiteral("%1\\s*\\[?\\s*(\\d+) 0 R").arg(QRegularExpression::escape(QLatin1String(key))));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(object));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A glyph name for UTF-16 code units written in hex ("0041", "00660069"): uniXXXX for each
// character of the basic plane, uXXXXX beyond it; empty for nothing usable.
QByteArray glyphName(const QByteArray &hex)
{
    QList<uint> units;
    // Reads whole groups of four hex digits; a shorter group left at the end is ignored.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        units << hex.mid(i, 4).toUInt(nullptr, 16);
    QList<uint> points;
    for (qsizetype i = 0; i < units.size(); ++i) {
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size())
            points << 0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00), ++i;
        else
            points << units[i];
    }
    // Empty means the glyph keeps the name it has.
    if (points.isEmpty() || points.contains(0))
        return QByteArray();
    // Only a lone supplementary character gets the uXXXXX form, for example "u1F600"; a sequence
    // that contains one is rejected.
    if (points.size() == 1 && points[0] > 0xFFFF)
        return "u" + QByteArray::number(points[0], 16).toUpper();
    QByteArray name = "uni";
    for (uint p : points) {
        if (p > 0xFFFF)
            return QByteArray();
        // Example: "00660069" gives "uni00660069", one name for the whole sequence.
        name += QByteArray::number(p, 16).toUpper().rightJustified(4, '0');
    }
    return name;
}

// The glyph names of every composite font by its name as embedded ("ABCDEF+Font"), taken from
// its ToUnicode map: character id -> name.
QHash<QByteArray, QHash<int, QByteArray>> unicodeNamesOf(const QByteArray &pdf)
{
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
    static const QRegularExpression hexItem(QStringLiteral("<([0-9A-Fa-f]+)>"));
    static const QRegularExpression fontName(QStringLiteral("/FontName\\s*/([^\\s/<>\\[\\]()]+)"));
    const QHash<int, QByteArray> objects = pdfObjects(pdf);
    QHash<QByteArray, QHash<int, QByteArray>> fonts;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // Only composite fonts are handled. The chain runs from the Type0 font to its descendant
        // font, then to that font's descriptor, whose /FontName is the key.
        if (!it.value().contains("/Type0"))
            continue;
        const QByteArray descendant = objects.value(reference(it.value(), "/DescendantFonts"));
        const QByteArray descriptor = objects.value(reference(descendant, "/FontDescriptor"));
        const QByteArray cmap = objects.value(reference(it.value(), "/ToUnicode"));
        const QRegularExpressionMatch name = fontName.match(QString::fromLatin1(descriptor));
        // A filtered CMap is skipped, since its text cannot be read without decoding.
        if (!name.hasMatch() || cmap.isEmpty() || cmap.contains("/Filter"))
            continue;
        QHash<int, QByteArray> &names = fonts[name.captured(1).toLatin1()];
        const QString text = QString::fromLatin1(cmap);
        for (qsizetype from = 0;;) {
            const qsizetype chars = text.indexOf(QLatin1String("beginbfchar"), from);
            const qsizetype ranges = text.indexOf(QLatin1String("beginbfrange"), from);
            if (chars < 0 && ranges < 0)
                break;
            // Blocks are taken in file order: whichever of bfchar and bfrange comes next.
            const bool isRange = chars < 0 || (ranges >= 0 && ranges < chars);
            const qsizetype begin = isRange ? ranges : chars;
            const qsizetype end = text.indexOf(QLatin1String(isRange ? "endbfrange" : "endbfchar"), begin);
            if (end < 0)
                break;
            const QString block = text.mid(begin, end - begin);
            if (!isRange) {
                for (auto m = single.globalMatch(block); m.hasNext();) {
                    const QRegularExpressionMatch c = m.next();
                    names.insert(c.captured(1).toInt(nullptr, 16), glyphName(c.captured(2).toLatin1()));
                }
            } else {
                for (auto m = range.globalMatch(block); m.hasNext();) {
                    const QRegularExpressionMatch r = m.next();
                    const int low = r.captured(1).toInt(nullptr, 16), high = r.captured(2).toInt(nullptr, 16);
                    const QString target = r.captured(3);
                    // Reversed ranges and ranges over 65536 codes are skipped, which bounds the
                    // loop below.
                    if (high < low || high - low > 0xFFFF)
                        continue;
                    // In the array form each code takes the next entry, and the loop stops when
                    // either the codes or the entries run out.
                    if (target.startsWith(QLatin1Char('['))) {
                        int code = low;
                        for (auto h = hexItem.globalMatch(target); h.hasNext() && code <= high; ++code)
                            names.insert(code, glyphName(h.next().captured(1).toLatin1()));
                    } else {
                        // In the base form each code takes first plus its offset. Example: <20>
                        // <22> <0041> names 0x20 uni0041, 0x21 uni0042 and 0x22 uni0043.
                        const uint first = target.mid(1, target.size() - 2).toUInt(nullptr, 16);
                        for (int code = low; code <= high; ++code)
                            names.insert(code, glyphName(QByteArray::number(first + uint(code - low), 16).rightJustified(4, '0')));
                    }
                }
            }
            // The search goes on after this block's end keyword.
            from = end;
        }
    }
    return fonts;
}
} // namespace

namespace PostScriptPrinter {

QString Name() { return QStringLiteral("Haltweiser PostScript"); }

QString Library() { return SystemRegistry::GhostscriptDll(); }

// "0" stands for no library.
bool Installed(const QString &library) { return !library.isEmpty() && library != QLatin1String("0"); }

QByteArray DriverText(const QByteArray &ps2writeOutput)
{
    QByteArray text;
    // Converted first, so the search below can rely on CR LF around the comment.
    if (!crLfWithLengths(ps2writeOutput, text))
        return QByteArray();
    static const QByteArray comment("\r\n%%EndPageSetup\r\n");
    QByteArray out;
    out.reserve(text.size() + 4096);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(comment); at >= 0; at = text.indexOf(comment, from)) {
        QByteArray w, h;
        // A single page without a readable size makes the whole result empty, and Print then
        // fails.
        if (!pageSize(text, at, w, h))
            return QByteArray();
        // Copies through the CR LF before the comment; the comment is written again below, inside
        // the set-up.
        out.append(text.constData() + from, at + 2 - from);
        // The sheet, then the device space just around the comment; whatever follows the comment
        // runs in the page's own coordinates again.
        out += "<< /PageSize [" + w + " " + h + "] >> setpagedevice\r\n";
        // What is drawn there also defines in a dictionary of its own, so that a banner's
        // "/showpage { } def" ends with it and the page is still put out.
        out += "10 dict begin gsave 0 " + h + " translate 0.1 -0.1 scale\r\n";
        // Inside the set-up, 0.1 -0.1 scale gives 720 units per inch with y going down from the
        // top. Example: with h = 842, device y 100 lands at 842 - 10 = 832 points.
        out += "%%EndPageSetup\r\n";
        // Restores the page's own coordinates and closes the dictionary opened above.
        out += "grestore end\r\n";
        from = at + comment.size();
    }
    out.append(text.constData() + from, text.size() - from);
    return out;
}

QByteArray UnicodeGlyphNames(const QByteArray &pdf, const QByteArray &postScript)
{
    const QHash<QByteArray, QHash<int, QByteArray>> fonts = unicodeNamesOf(pdf);
    // Without any named font, the converter's text is returned unchanged.
    if (fonts.isEmpty())
        return postScript;
    // The suffix numbers a 256-glyph part of the font. Example: in "ABCDEF+Font_01", glyph /c41 is
    // character id 0x141.
    static const QRegularExpression fontStart(QStringLiteral("^/FontName /(\\S+)_([0-9a-f]{2}) def"));
    static const QRegularExpression glyph(QStringLiteral("/c([0-9a-f]{2})(?=[\\s]|$)"));
    QByteArray out;
    out.reserve(postScript.size() + postScript.size() / 8);
    const QHash<int, QByteArray> *names = nullptr;
    int chunk = 0;
    QHash<int, QByteArray> chosen; // code -> name within the font being read
    QSet<QByteArray> taken;
    qsizetype from = 0;
    while (from < postScript.size()) {
        // Each line keeps its own '\n'.
        qsizetype end = postScript.indexOf('\n', from);
        end = end < 0 ? postScript.size() : end + 1;
        const QByteArray line = postScript.mid(from, end - from);
        from = end;
        // A new font starts, so the names chosen and taken so far are forgotten.
        if (line.startsWith("/FontName /")) {
            const QRegularExpressionMatch m = fontStart.match(QString::fromLatin1(line));
            const auto font = m.hasMatch() ? fonts.constFind(m.captured(1).toLatin1()) : fonts.cend();
            names = font != fonts.cend() ? &font.value() : nullptr;
            chunk = m.hasMatch() ? m.captured(2).toInt(nullptr, 16) : 0;
            chosen.clear();
            taken.clear();
        } else if (line.startsWith("FontName currentdict end definefont")) {
            // The definition ends here, so /cXX names after it are left alone.
            names = nullptr;
        }
        if (!names || !line.contains("/c")) {
            out += line;
            continue;
        }
        QString text = QString::fromLatin1(line);
        QString result;
        qsizetype last = 0;
        for (auto it = glyph.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int code = m.captured(1).toInt(nullptr, 16);
            // The first name chosen for a code holds for the rest of the font, so every use of
            // that code gets the same name.
            if (!chosen.contains(code)) {
                QByteArray name = names->value(chunk * 256 + code);
                // Two glyphs of one character (a variant) keep apart by a suffix readers ignore.
                if (!name.isEmpty())
                    for (int n = 1; taken.contains(name); ++n)
                        name = names->value(chunk * 256 + code) + '.' + QByteArray::number(n);
                chosen.insert(code, name);
                if (!name.isEmpty())
                    taken.insert(name);
            }
            const QByteArray name = chosen.value(code);
            // A code without a Unicode name keeps its /cXX name.
            if (name.isEmpty())
                continue;
            result += text.mid(last, m.capturedStart() - last) + QLatin1Char('/') + QString::fromLatin1(name);
            last = m.capturedEnd();
        }
        result += text.mid(last);
        // Going back to Latin-1 restores the original bytes, because the line was read as Latin-1.
        out += result.toLatin1();
    }
    return out;
}

bool Print(const QString &library, const std::function<bool(const QString &)> &renderPdf, QWidget *parent,
           const QString &fileName, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    // Fails without setting cancelled, so the caller can tell a missing printer from a cancelled
    // dialog.
    if (!Installed(library))
        return false;
    QString target = fileName;
    if (target.isEmpty()) {
        PrintToFileDialog dialog(parent);
        // The dialog runs through the responder, so a headless run rejects it and is treated as
        // cancelled.
        target = Messages::ExecModal(&dialog) == QDialog::Accepted ? dialog.FileName() : QString();
        if (target.isEmpty()) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
    }
    // Both the PDF and the PostScript stay in this folder, which is removed when Print returns.
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    const QString pdf = work.filePath(QStringLiteral("druck.pdf"));
    const QString ps = work.filePath(QStringLiteral("druck.ps"));
    if (!renderPdf(pdf))
        return false;
    // Poppler's converter keeps the poster's TrueType fonts as fonts (Ghostscript's ps2write
    // turns the PDF's composite fonts into Type 3 glyph procedures, which lose the text); the
    // glyphs then get their Unicode names, so that the PDF made from the PostScript is
    // searchable again. Without it, ps2write still gives a correct picture.
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("pdftops"));
    if (!converter.isEmpty()) {
        QProcess process;
        process.start(converter, {QStringLiteral("-level2"), QStringLiteral("-origpagesizes"), pdf, ps});
        if (!process.waitForFinished(Ghostscript::TimeoutSeconds() * 1000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            // A run that did not finish in time is killed and briefly waited for before giving up.
            process.kill();
            process.waitForFinished(1000);
            return false;
        }
    } else {
        const QList<QByteArray> args = {"ps2write", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=ps2write",
                                        "-dSetPageSize=false", "-sOutputFile=" + QFile::encodeName(ps),
                                        QFile::encodeName(pdf)};
        Ghostscript::Job job;
        job.ReadFiles = {pdf};
        job.WriteFiles = {ps};
        // The Ghostscript job gets its own temporary folder inside the work folder, created before
        // the run.
        job.TempFolder = work.filePath(QStringLiteral("tmp"));
        if (!QDir().mkpath(job.TempFolder) || Ghostscript::Run(library, args, job) != 0)
            return false;
    }
    QFile in(ps), source(pdf);
    if (!in.open(QIODevice::ReadOnly) || !source.open(QIODevice::ReadOnly))
        return false;
    // The glyph names are replaced only in pdftops output; ps2write output goes straight to
    // DriverText.
    const QByteArray text = DriverText(converter.isEmpty() ? in.readAll() : UnicodeGlyphNames(source.readAll(), in.readAll()));
    if (text.isEmpty())
        return false;
    // The whole text is written at once; the target is replaced only if all of it was written and
    // committed.
    return OutputFile::Write(target, [&text](QIODevice &out) { return out.write(text) == text.size(); });
}

} // namespace PostScriptPrinter
