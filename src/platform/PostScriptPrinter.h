#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// The built-in printer that prints into a PostScript file, as a PostScript printer driver set to
// print into a file would: it asks for the output file, renders the document to PDF, converts
// that with Poppler's pdftops (its fonts stay TrueType fonts with Unicode glyph names), or with
// Ghostscript's ps2write device where pdftops is missing, and writes PostScript with CR LF line ends in which
// every page's set-up ends with "%%EndPageSetup". At that comment the page is set up like a
// driver's device space: origin at the top left corner, y downwards, 720 units per inch.
namespace PostScriptPrinter {
// The name the printer is installed under.
QString Name();
// The Ghostscript library the printer works with: the one installed on this machine, found as a
// driver finds it, independent of the program's own configuration.
QString Library();
// The printer is there when the Ghostscript library it needs is (library is not "0" or empty).
bool Installed(const QString &library = Library());

// Asks for the output file in the print-to-file dialog (unless fileName is given), lets
// renderPdf write the document into the PDF file it is handed, and converts it into the output
// file. False when the dialog was cancelled (cancelled is then set, if given) or a step failed;
// the output file is then untouched.
bool Print(const QString &library, const std::function<bool(const QString &pdfFile)> &renderPdf,
           QWidget *parent, const QString &fileName = QString(), bool *cancelled = nullptr);

// The PostScript of Poppler's converter with its glyph names ("c41") replaced by the Unicode
// names ("uni0041") that the PDF file's ToUnicode maps give, so that text stays text; fonts and
// glyphs the maps do not name keep their names.
QByteArray UnicodeGlyphNames(const QByteArray &pdf, const QByteArray &postScript);

// The printer's PostScript for the converter's output: each page's size set before its
// "%%EndPageSetup" with the device-like coordinates around the comment, every line ended by
// CR LF and every stream's length adjusted to match. Empty when a stream cannot be measured.
QByteArray DriverText(const QByteArray &ps2writeOutput);
} // namespace PostScriptPrinter
