#pragma once
#include <QColor>
#include <QHash>
#include <QString>

class IniFile;

// Every value ReadConfiguration copies out of Gleisfolge.ini. The process holds one
// (Configuration()); the main window reads into it at start-up and on "Ini-Datei neu laden".
struct TConfiguration {
    // PREFERENCE
    QString Rawdatapath, Importpath, Exportpath, DSpath, Picturepath;
    // "MAXTRAINS   "
    int MaxTrainsPerPrint = 0;
    // EPS paths
    QString PostScriptPath, GhostScriptPath, PostScriptPrinterName, OutputPath, PDFPath;
    // REPORTSETTINGS
    int DYN_LABEL_COUNT = 0;
    // Every real-valued key read at start-up (REPORTSETTINGS geometry, the EPS reals, KORREKTUR_n,
    // the three COLUMN_QUANTITY_* keys), by its exact key name. Missing from the hash = not read yet.
    QHash<QString, double> Geometry;
    double Real(const QString &key) const { return Geometry.value(key, 0.0); }
    // Wagon size labels and their variant numbers.
    QString SIZE_Wagon_Long_WIDTH_Text, SIZE_Wagon_Short_WIDTH_Text;
    QString SIZE_Wagon_Long_WIDTH_1_Text, SIZE_Wagon_Short_WIDTH_1_Text;
    int SIZE_Wagon_Long_WIDTH_XML = 0, SIZE_Wagon_Short_WIDTH_XML = 0;
    int SIZE_Wagon_Long_WIDTH_1_XML = 0, SIZE_Wagon_Short_WIDTH_1_XML = 0;
    // EPS
    QString PDFOUT;
    // CMYK_RGB_COLORS: colour by key and value number, as ColorKey(key, valueNo).
    QString ColorType;
    QHash<QString, QColor> Colors;
    static QString ColorKey(const QString &key, int valueNo)
    {
        return key + QLatin1Char('#') + QString::number(valueNo);
    }
    QColor Color(const QString &key, int valueNo = 0) const
    {
        return Colors.value(ColorKey(key, valueNo), QColor(128, 128, 128));
    }
};

TConfiguration &Configuration();

// Reads the whole configuration from TORMain's file into cfg. True when the five folders of
// PREFERENCE are all non-blank after trimming and nothing failed.
bool ReadConfiguration(TConfiguration &cfg);
