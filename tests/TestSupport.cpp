/*
 * Sets up a test's surroundings and checks what the program draws. It writes files into a
 * temporary folder, copies the build's files beside a redirected program folder, makes a fresh
 * application object under the German locale, builds sample trains, and renders PDF pages to
 * images to read colours at points. UseShippedFiles runs the steps in a fixed order: home folder,
 * built files, program folder and application object, locale.
 */
#include "TestSupport.h"
#include "app/TORMain.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

namespace TestSupport {

// A file that cannot be opened is left unwritten and no error is given. The path comes back either
// way, so the test only notices when it reads the file.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// The override is set before the reset, so the application object made next looks for its files in
// dir.
void UseAppDir(const QString &dir)
{
    AppPaths::SetApplicationDirOverride(dir);
    TORMain::ResetForTests();
}

// Recurses into subfolders. QFile::copy does not overwrite, so a file already at the target keeps
// its old contents.
void CopyDir(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            CopyDir(fi.filePath(), to + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + "/" + fi.fileName());
    }
}

void InstallBuiltFiles(const QString &appDir)
{
    // HALTWEISER_BIN_DIR is a string macro from the build, joined to the literal at compile time.
    CopyDir(QStringLiteral(HALTWEISER_BIN_DIR "/Graphics"), appDir + "/Graphics");
    for (const char *f : {"Gleisfolge.ini", "DS100.csv", "haltweis.xsd"})
        QFile::copy(QStringLiteral(HALTWEISER_BIN_DIR "/") + QLatin1String(f), appDir + "/" + QLatin1String(f));
}

void UseGermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

void UseShippedFiles(const QTemporaryDir &dir)
{
    // The configured folders live under the home folder; keep them out of the real one.
    qputenv("HOME", dir.path().toUtf8());
    // The built files go in before UseAppDir, so the application object that UseAppDir makes finds
    // them.
    InstallBuiltFiles(dir.path());
    UseAppDir(dir.path());
    UseGermanLocale();
}

TORTrain *MakeTrain(const QString &time, const QString &no, const QStringList &objects)
{
    auto *t = new TORTrain;
    t->Time = time;
    t->Type = QStringLiteral("ICE");
    t->No = no;
    t->Dest = QStringLiteral("Hamburg");
    for (const QString &o : objects) {
        auto *w = new TORWaggon;
        w->Type = o;
        // Only a single digit counts as a wagon. For example, "1" is a wagon, while "12" and "L"
        // are not.
        w->IsWaggon = o.size() == 1 && o[0].isDigit();
        t->AppendWaggon(w);
    }
    return t;
}

QImage RenderPdfPage(const QString &pdf, int dpi, int page)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QTemporaryDir out;
    if (tool.isEmpty() || !out.isValid())
        return QImage();
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice()); // its warnings about Type 3 glyphs say nothing here
    // -f and -l set to the same page render only that page. -singlefile makes pdftoppm write
    // "page.png" with no page-number suffix, which is the name read below.
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                   out.filePath(QStringLiteral("page"))});
    // A run that takes longer than 60 seconds, or that fails, gives a null image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    // The image is loaded before the temporary folder is deleted on return.
    return QImage(out.filePath(QStringLiteral("page.png")));
}

QColor ColourAtMm(const QImage &page, int dpi, double xMm, double yMm)
{
    // Converts millimetres to pixels and truncates. At 150 dpi, 25.4 mm becomes pixel 150. A point
    // outside the page gives an invalid QColor.
    const QPoint at(int(xMm / 25.4 * dpi), int(yMm / 25.4 * dpi));
    return page.valid(at) ? page.pixelColor(at) : QColor();
}

} // namespace TestSupport
