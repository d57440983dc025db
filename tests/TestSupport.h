#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TORTrain;

// Shared helpers of the test suites.
namespace TestSupport {
// Writes text (UTF-8) to dir/name and returns the path.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);
// Points "beside the executable" at dir (with a Gleisfolge.ini written from iniText when given)
// and makes a fresh TORMain; the German locale is set.
void UseAppDir(const QString &dir);
void UseGermanLocale();
// Copies a folder with everything below it.
void CopyDir(const QString &from, const QString &to);
// Puts the files the build lays beside the program (Gleisfolge.ini, DS100.csv, haltweis.xsd,
// Graphics) into appDir, for suites that run the program's windows on the shipped files.
void InstallBuiltFiles(const QString &appDir);
// All of the above for one folder: the home folder (where the configured folders are made), the
// built files beside the program, a fresh TORMain and the German locale.
void UseShippedFiles(const QTemporaryDir &dir);
// An ICE to Hamburg with the given objects: one-character digit codes are wagons, the rest
// heads, locomotives and arrows. The caller owns it.
TORTrain *MakeTrain(const QString &time, const QString &no, const QStringList &objects);
// A page of a PDF file (counted from 1) as pdftoppm renders it at the resolution; null when
// pdftoppm is missing or fails, or the page does not exist.
QImage RenderPdfPage(const QString &pdf, int dpi, int page = 1);
// The colour at a point given in millimetres from the page's top left corner.
QColor ColourAtMm(const QImage &page, int dpi, double xMm, double yMm);
} // namespace TestSupport
