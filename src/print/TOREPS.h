#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;
class QTemporaryDir;
class Registry;

// Where and how large the banner goes: the report's left margin L (mm), the sheet height H (mm),
// the poster's final scale S (percent) and the four banner settings of the configuration.
struct TEpsPlacement {
    double LeftMargin = 20;
    double SheetHeight = 1380;
    double Scale = 100;
    double EpsLeft = 0, EpsTop = 0, EpsScale1 = 100, EpsScale2 = 100;
};

// The EPS banner of a poster: merges the banner into every page of the printed PostScript file,
// turns the result into PDF through the Ghostscript library and removes the files in between.
class TOREPS {
public:
    TOREPS(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile,
           const QString &pdfFile, const QString &ghostscriptLibrary);
    ~TOREPS();

    // Gives this print a private folder of its own (removed with this object) and moves the
    // PostScript and output files into it under their configured names, so two prints never
    // share a file and a print never removes a file it did not make. False when the folder
    // cannot be made.
    bool Prepare();

    TEpsPlacement Placement;
    // One placement per page, in page order, where the pages differ (posters of several tracks
    // have scales of their own); when empty every page takes Placement.
    QList<TEpsPlacement> PagePlacements;

    // MergeBanner, ConvertToPdf, then the PostScript and output files are deleted (after
    // Prepare the whole private folder goes with this object, whatever happened). True when all
    // went through. The PDF file is never deleted.
    bool Process();
    // Writes the PostScript file with the banner after every page set-up into outputFile (lines
    // ending in CR LF). False, with a message when a file cannot be read or written, or silently
    // when the PostScript or banner file does not exist. Both files are read piece by piece, so
    // memory stays small whatever their size and the number of pages.
    bool MergeBanner(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile);
    // Converts the PostScript file into the PDF file with the Ghostscript library (the given file,
    // or the registry's when it is "0" or missing). True when every library call returned 0.
    // The interpreter runs with a temporary folder of its own, may read only the PostScript file
    // and write only its result in that folder, and gets Ghostscript::TimeoutSeconds(); the
    // result replaces the PDF file only when it is complete, so a failure keeps the previous one.
    bool ConvertToPdf(const QString &postScriptFile, const QString &pdfFile, const QString &library);
    // Writes what MergeBanner writes into a device.
    bool WriteMerged(QIODevice &banner, QIODevice &postScript, QIODevice &out) const;
    // The library named in the registry under AFPL or GPL Ghostscript, or "0".
    static QString FindGhostscriptLibrary(Registry &registry);
    static QString FindGhostscriptLibrary();
    // The library a conversion uses: the configured one when it exists, else the registry's ("0").
    static QString LibraryFor(const QString &configured);

    // The text put in place of each "%%EndPageSetup" (it starts with that comment itself).
    QByteArray InsertionText(const QByteArray &bannerText) const;
    static QByteArray InsertionText(const QByteArray &bannerText, const TEpsPlacement &placement);
    // The ten arguments of the conversion.
    static QList<QByteArray> ConversionArguments(const QString &postScriptFile, const QString &pdfFile);
    // A number rounded to the decimals, halves to even, in its shortest form with a point.
    static QString FormatNumber(double value, int decimals);

    static const QString &MsgPathMissing();
    static const QString &MsgFailed();
    static const QString &MsgFilesUnreadable();
    // %1: the seconds.
    static QString MsgTimedOut(int seconds);
    // %1: the PDF file, %2: the reason.
    static QString MsgPdfNotWritten(const QString &pdfFile, const QString &reason);

    QString BannerFile, PostScriptFile, OutputFile, PdfFile, GhostscriptLibrary;

private:
    std::unique_ptr<QTemporaryDir> m_work;
};
