#pragma once
#include <QColor>
#include <QHash>
#include <QString>

class IniFile;

// Every value ReadConfiguration copies out of Gleisfolge.ini; the main window holds one.
struct TConfiguration {
    // PREFERENCE
    QString Rawdatapath, Importpath, Exportpath, DSpath, Picturepath;
    // MAXTRAINS
    int MaxTrainsPerPrint = 0;
    // EPS paths
    QString PostScriptPath, GhostScriptPath, PostScriptPrinterName, OutputPath, PDFPath;
};

// Reads the whole configuration from TORMain's file into cfg. True when the five folders of
// PREFERENCE are all non-blank and nothing failed.
bool ReadConfiguration(TConfiguration &cfg);
