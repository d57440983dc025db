#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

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

    TEpsPlacement Placement;
    // One placement per page, in page order, where the pages differ (posters of several tracks
    // have scales of their own); when empty every page takes Placement.
    QList<TEpsPlacement> PagePlacements;

    // MergeBanner, ConvertToPdf, then the PostScript and output files are deleted. True when all
    // went through; after a failure the files in between stay for a look.
    bool Process();
    // Writes the PostScript file with the banner after every page set-up into outputFile (lines
    // ending in CR LF). False, with a message when a file cannot be read or written, or silently
    // when the PostScript or banner file does not exist.
    bool MergeBanner(const QString &bannerFile, const QString &postScriptFile, const QString &outputFile);
    // Converts the PostScript file into the PDF file with the Ghostscript library (the given file,
    // or the registry's when it is "0" or missing). True when every library call returned 0.
    bool ConvertToPdf(const QString &postScriptFile, const QString &pdfFile, const QString &library);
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

    QString BannerFile, PostScriptFile, OutputFile, PdfFile, GhostscriptLibrary;
};
