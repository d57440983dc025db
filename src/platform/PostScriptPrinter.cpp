#include "platform/PostScriptPrinter.h"

#include "platform/Ghostscript.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/PrintToFileDialog.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Line ends become CR LF; a CR LF stays as it is.
void appendCrLf(QByteArray &out, const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
            out += '\r';
        out += data[i];
    }
}

// ps2write's reader takes each stream by its length, so every stream is converted on its own
// and its /Length rewritten.
bool crLfWithLengths(const QByteArray &in, QByteArray &out)
{
    static const QByteArray marker(">>stream\n");
    out.clear();
    out.reserve(in.size() + in.size() / 16);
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
        if (key < 0 || key < object)
            return false;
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
        appendCrLf(data, in.constData() + dataStart, length);
        appendCrLf(out, in.constData() + from, numberStart - from);
        out += QByteArray::number(data.size());
        appendCrLf(out, in.constData() + numberEnd, dataStart - numberEnd);
        out += data;
        from = dataStart + length;
    }
}

// The sheet of the page whose set-up ends at pos: the last %%PageBoundingBox before it.
bool pageSize(const QByteArray &text, qsizetype pos, QByteArray &width, QByteArray &height)
{
    static const QByteArray key("%%PageBoundingBox:");
    qsizetype at = text.lastIndexOf(key, pos);
    if (at < 0)
        at = text.indexOf("%%BoundingBox:");
    if (at < 0 || at > pos)
        return false;
    const qsizetype end = text.indexOf('\r', at);
    const QList<QByteArray> numbers =
        text.mid(at, end - at).mid(text.mid(at, end - at).indexOf(':') + 1).simplified().split(' ');
    if (numbers.size() != 4)
        return false;
    bool okW = false, okH = false;
    const double w = numbers[2].toDouble(&okW), h = numbers[3].toDouble(&okH);
    if (!okW || !okH || w <= 0 || h <= 0)
        return false;
    width = numbers[2];
    height = numbers[3];
    return true;
}
} // namespace

namespace PostScriptPrinter {

QString Name() { return QStringLiteral("Haltweiser PostScript"); }

QString Library() { return SystemRegistry::GhostscriptDll(); }

bool Installed(const QString &library) { return !library.isEmpty() && library != QLatin1String("0"); }

QByteArray DriverText(const QByteArray &ps2writeOutput)
{
    QByteArray text;
    if (!crLfWithLengths(ps2writeOutput, text))
        return QByteArray();
    static const QByteArray comment("\r\n%%EndPageSetup\r\n");
    QByteArray out;
    out.reserve(text.size() + 4096);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(comment); at >= 0; at = text.indexOf(comment, from)) {
        QByteArray w, h;
        if (!pageSize(text, at, w, h))
            return QByteArray();
        out.append(text.constData() + from, at + 2 - from);
        // The sheet, then the device space just around the comment; whatever follows the comment
        // runs in the page's own coordinates again.
        out += "<< /PageSize [" + w + " " + h + "] >> setpagedevice\r\n";
        out += "gsave 0 " + h + " translate 0.1 -0.1 scale\r\n";
        out += "%%EndPageSetup\r\n";
        out += "grestore\r\n";
        from = at + comment.size();
    }
    out.append(text.constData() + from, text.size() - from);
    return out;
}

bool Print(const QString &library, const std::function<bool(const QString &)> &renderPdf, QWidget *parent,
           const QString &fileName, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (!Installed(library))
        return false;
    QString target = fileName;
    if (target.isEmpty()) {
        PrintToFileDialog dialog(parent);
        target = Messages::ExecModal(&dialog) == QDialog::Accepted ? dialog.FileName() : QString();
        if (target.isEmpty()) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
    }
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    const QString pdf = work.filePath(QStringLiteral("druck.pdf"));
    const QString ps = work.filePath(QStringLiteral("druck.ps"));
    if (!renderPdf(pdf))
        return false;
    const QList<QByteArray> args = {"ps2write", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=ps2write",
                                    "-dSetPageSize=false", "-sOutputFile=" + QFile::encodeName(ps),
                                    QFile::encodeName(pdf)};
    Ghostscript::Job job;
    job.ReadFiles = {pdf};
    job.WriteFiles = {ps};
    job.TempFolder = work.filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(job.TempFolder) || Ghostscript::Run(library, args, job) != 0)
        return false;
    QFile in(ps);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = DriverText(in.readAll());
    if (text.isEmpty())
        return false;
    return OutputFile::Write(target, [&text](QIODevice &out) { return out.write(text) == text.size(); });
}

} // namespace PostScriptPrinter
