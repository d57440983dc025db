#pragma once
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

class IniFile;

// Every value ReadConfiguration copies out of Gleisfolge.ini. The process holds one
// (Configuration()); the main window reads into it at start-up and on "Ini-Datei neu laden".
struct TConfiguration {
    // PREFERENCE (folders, expanded by ExpandConfiguredFolder)
    QString Rawdatapath, Importpath, Exportpath, DSpath, Picturepath;
    // "MAXTRAINS   "
    int MaxTrainsPerPrint = 0;
    // EPS paths (the four path values are expanded like the folders; the printer name is not)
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

    // The key whose value did not convert in the last reading (with its section and the value
    // as read); empty when none did.
    QString FailedKey, FailedSection, FailedValue;

    // Key names of the geometry reals in the order they are read (item by item, without the
    // EPS reals and the corrections, which follow later in the reading).
    static QStringList GeometryKeys();
    // The 144 pictogram slot keys in reading order: length (SHORT, SHORT18, LONG), then area
    // (ICON_, ICON_REGIO_BOTTOM_, ICON_REGIO_TOP_), slot 1..4, SHAPE before LABEL, TOP before LEFT.
    static QStringList PictogramSlotKeys();
    // Colour keys of CMYK_RGB_COLORS read with value number 0, and those read as 1 and 2.
    static QStringList SingleColorKeys();
    static QStringList MixedColorKeys();
    // Pictogram letters whose priorities are read, in reading order.
    static QString PictogramPriorityLetters();
};

TConfiguration &Configuration();

// Turns a configured folder into a usable path. Gleisfolge.ini is shipped with portable values:
// "~" or a leading "~/" stands for the user's home folder (QDir::homePath()), and a value of
// exactly "." for the folder of the executable (AppPaths::ApplicationDir()). Anything else,
// including a blank value, is returned unchanged.
QString ExpandConfiguredFolder(const QString &value);

// Reads the whole configuration from TORMain's file into cfg. True when the five folders of
// PREFERENCE are all non-blank after trimming and nothing failed. A value that does not convert
// stops the reading there: what was read before stays, everything later keeps its old contents.
// Also fills TORMain's pictogram priorities and appends the train-type catalogue to its list.
// Reals are read with a decimal comma or a decimal point whatever the user's locale, so the
// shipped file works on an English or Swiss system too.
bool ReadConfiguration(TConfiguration &cfg);

// The message for a reading that stopped at a value that did not convert; empty when none did.
QString ConfigurationFailureText(const TConfiguration &cfg, const QString &fileName);

// Writes a real in the form the file already uses: with the decimal separator of the key's
// present value, else of the first decimal number in the file, else of the user's locale.
bool WriteConfigurationReal(IniFile &ini, const QString &section, const QString &key, double value);
