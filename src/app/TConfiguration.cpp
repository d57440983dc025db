/*
 * Reads TORMain's ini file into a TConfiguration and writes reals back in the number form the file
 * already uses. ReadConfiguration clears the failure record and calls readAll, which reads in a
 * fixed order: folders, the EPS paths, the geometry reals in GeometryKeys order with the size
 * labels spliced in, the EPS reals and corrections, the colours, then TORMain's pictogram
 * priorities and train types. Every number passes through Reader, which records the first value
 * that does not convert in cfg and makes readAll return at once; ConfigurationFailureText words
 * that record. The key lists are built once in function-local statics.
 */
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <limits>

// A function-local static: built on the first call and shared by every caller until the process
// ends.
TConfiguration &Configuration()
{
    static TConfiguration cfg;
    return cfg;
}

// Compares the trimmed value but returns the untrimmed one when nothing matches, so a plain path
// keeps its surrounding blanks. Example: " ~/Daten " trims to "~/Daten", mid(2) gives "Daten", and
// the result is the home folder plus "/Daten"; a backslash after the tilde is handled the same
// way.
QString ExpandConfiguredFolder(const QString &value)
{
    const QString t = value.trimmed();
    if (t == QLatin1String("."))
        return AppPaths::ApplicationDir();
    if (t == QLatin1String("~"))
        return QDir::homePath();
    if (t.startsWith(QLatin1String("~/")) || t.startsWith(QLatin1String("~\\")))
        return QDir::homePath() + QLatin1Char('/') + t.mid(2);
    return value;
}

// 3 lengths × 3 areas × 4 slots × 2 parts × 2 coordinates give 144 keys, with the coordinate
// varying fastest. Each arg call fills the lowest remaining placeholders: area "ICON_", coordinate
// "TOP", slot 1, length "SHORT" and part "SHAPE" give "ICON_TOP_POS1_SHORT_SHAPE", and the next
// key is "ICON_LEFT_POS1_SHORT_SHAPE".
QStringList TConfiguration::PictogramSlotKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        const char *const lengths[] = {"SHORT", "SHORT18", "LONG"};
        const char *const areas[] = {"ICON_", "ICON_REGIO_BOTTOM_", "ICON_REGIO_TOP_"};
        const char *const parts[] = {"SHAPE", "LABEL"};
        const char *const coords[] = {"TOP", "LEFT"};
        for (const char *length : lengths)
            for (const char *area : areas)
                for (int slot = 1; slot <= 4; ++slot)
                    for (const char *part : parts)
                        for (const char *coord : coords)
                            out << QStringLiteral("%1%2_POS%3_%4_%5")
                                       .arg(QLatin1String(area), QLatin1String(coord))
                                       .arg(slot)
                                       .arg(QLatin1String(length), QLatin1String(part));
        return out;
    }();
    return keys;
}

// readAll walks this list in order, splices the size labels in after SIZE_Wagon_Short_WIDTH_1 and
// picks defaults by key name, so moving or renaming a key changes where, and with which default,
// it is read.
QStringList TConfiguration::GeometryKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        out << QStringLiteral("SIZE_Wagon_Long_HEIGHT") << QStringLiteral("SIZE_Wagon_Long_WIDTH")
            << QStringLiteral("SIZE_Wagon_Short_HEIGHT") << QStringLiteral("SIZE_Wagon_Short_WIDTH")
            // the first two gaps come before the variant size set
            << QStringLiteral("TRAINSPLITTER_SHORT") << QStringLiteral("TRAINSPLITTER_LONG")
            << QStringLiteral("SIZE_Wagon_Long_HEIGHT_1") << QStringLiteral("SIZE_Wagon_Long_WIDTH_1")
            << QStringLiteral("SIZE_Wagon_Short_HEIGHT_1") << QStringLiteral("SIZE_Wagon_Short_WIDTH_1")
            // double-deck wagons
            << QStringLiteral("SIZE_Wagon_Long_DoubleStack_Half_WIDTH")
            << QStringLiteral("SIZE_Wagon_Long_DoubleStack_Half2_WIDTH")
            << QStringLiteral("SIZE_Wagon_Long_DoubleStack_Half2_LEFT")
            << QStringLiteral("SIZE_Wagon_Short_DoubleStack_Half_WIDTH")
            << QStringLiteral("SIZE_Wagon_Short_DoubleStack_Half_WIDTH_1")
            << QStringLiteral("POSITION_DoubleStack_TOP") << QStringLiteral("POSITION_DoubleStack_HEIGHT")
            // regional wagons
            << QStringLiteral("POSITION_Regio_TOP") << QStringLiteral("POSITION_Regio_HEIGHT")
            // the remaining gaps
            << QStringLiteral("TRAINSPLITTER_SHORT_WIN7") << QStringLiteral("TRAINSPLITTER_LONG_WIN7")
            << QStringLiteral("TRAINSPLITTER_SHORT_1") << QStringLiteral("TRAINSPLITTER_LONG_1")
            << QStringLiteral("TRAINSPLITTER_SHORT_1_WIN7") << QStringLiteral("TRAINSPLITTER_LONG_1_WIN7")
            // train start
            << QStringLiteral("POSITION_StartTrain_LEFT") << QStringLiteral("POSITION_StartTrain_TOP")
            // wagon background icon (the file spells "Backgroud")
            << QStringLiteral("ICON_WagonBackgroud_WIDTH") << QStringLiteral("ICON_WagonBackgroud_Height")
            << QStringLiteral("ICON_WagonBackgroud_WIDTH_SMALL")
            << QStringLiteral("ICON_WagonBackgroud_Height_SMALL") << QStringLiteral("ICON_HEIGHT")
            << QStringLiteral("ICON_WIDTH");
        // The 144 slot keys sit between ICON_WIDTH and the POS16/POS17 label keys.
        out << PictogramSlotKeys();
        out << QStringLiteral("ICON_TOP_POS16_LONG_LABEL") << QStringLiteral("ICON_LEFT_POS16_LONG_LABEL")
            << QStringLiteral("ICON_SIZE_POS16_LONG_LABEL") << QStringLiteral("ICON_TOP_POS17_LONG_LABEL")
            << QStringLiteral("ICON_LEFT_POS17_LONG_LABEL") << QStringLiteral("ICON_SIZE_POS17_LONG_LABEL")
            << QStringLiteral("ICON_Width_POS17_LONG_LABEL") << QStringLiteral("ICON_Height_POS17_LONG_LABEL")
            // locomotive symbol
            << QStringLiteral("LOC_SHAPE_TOP_SHORT") << QStringLiteral("LOC_SHAPE_LEFT_SHORT")
            << QStringLiteral("LOC_LABEL_TOP_ARROW") << QStringLiteral("LOC_LABEL_LEFT_ARROW")
            << QStringLiteral("LOC_LABEL_TOP_SHORT") << QStringLiteral("LOC_LABEL_LEFT_SHORT")
            << QStringLiteral("LOC_LABEL_LEFT_SHORT_REGIO") << QStringLiteral("LOC_SHORT_SIZE")
            << QStringLiteral("LOC_SHAPE_TOP_LONG") << QStringLiteral("LOC_SHAPE_LEFT_LONG")
            << QStringLiteral("LOC_LABEL_TOP_LONG") << QStringLiteral("LOC_LABEL_LEFT_LONG")
            << QStringLiteral("LOC_LONG_SIZE")
            // wagon background shapes (the file spells "LABLE")
            << QStringLiteral("BACKGROUNDWAGON_SHAPE_TOP_SHORT") << QStringLiteral("BACKGROUNDWAGON_SHAPE_LEFT_SHORT")
            << QStringLiteral("BACKGROUNDWAGON_LABLE_TOP_LONG") << QStringLiteral("BACKGROUNDWAGON_LABLE_LEFT_LONG")
            << QStringLiteral("BACKGROUNDWAGON_SHAPE1_TOP_LONG") << QStringLiteral("BACKGROUNDWAGON_SHAPE1_LEFT_LONG")
            << QStringLiteral("BACKGROUNDWAGON_SHAPE2_TOP_LONG") << QStringLiteral("BACKGROUNDWAGON_SHAPE2_LEFT_LONG")
            << QStringLiteral("BACKGROUNDWAGON_SHAPE2_WIDTH_LONG") << QStringLiteral("BACKGROUNDWAGON_SHAPE_TOP_LONG")
            << QStringLiteral("BACKGROUNDWAGON_SHAPE_LEFT_LONG") << QStringLiteral("BACKGROUNDWAGON_SHAPE2_LEFT_LONG_2")
            << QStringLiteral("BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2")
            // class label colour marks (the file spells "WACON")
            << QStringLiteral("WACONICON_COLOR_LABEL_TOP_POINT") << QStringLiteral("WACONICON_COLOR_LABEL_TOP_POINT_C")
            << QStringLiteral("WACONICON_COLOR_LABEL_TOP_POINT_C2") << QStringLiteral("WACONICON_COLOR_LABEL_LEFT_POINT")
            << QStringLiteral("WACONICON_COLOR_LABEL_LEFT_POINT_C") << QStringLiteral("WACONICON_COLOR_LABEL_LEFT_POINT_C2")
            << QStringLiteral("WACONICON_COLOR_LABEL_TOP_NOSMOKE") << QStringLiteral("WACONICON_COLOR_LABEL_TOP_NOSMOKE_C")
            << QStringLiteral("WACONICON_COLOR_LABEL_TOP_NOSMOKE_C2") << QStringLiteral("WACONICON_COLOR_LABEL_LEFT_NOSMOKE")
            << QStringLiteral("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C") << QStringLiteral("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C2")
            // wagon symbol
            << QStringLiteral("WAGONICON_SHAPE_TOP_SHORT") << QStringLiteral("WAGONICON_SHAPE_LEFT_SHORT")
            << QStringLiteral("WAGONICON_LABEL_TOP_SHORT") << QStringLiteral("WAGONICON_LABEL_LEFT_SHORT")
            << QStringLiteral("WAGONICON_NR_TOP_SHORT") << QStringLiteral("WAGONICON_NR_LEFT_SHORT")
            << QStringLiteral("WAGONICON_SHAPE_TOP_LONG") << QStringLiteral("WAGONICON_SHAPE_LEFT_LONG")
            << QStringLiteral("WAGONICON_LABEL_TOP_LONG") << QStringLiteral("WAGONICON_LABEL_LEFT_LONG")
            << QStringLiteral("WAGONICON_NR_TOP_LONG") << QStringLiteral("WAGONICON_NR_LEFT_LONG")
            // destination
            << QStringLiteral("TRAIN_DEST_LABEL_TOP") << QStringLiteral("TRAIN_DEST_LABEL_LEFT")
            // poster grid
            << QStringLiteral("INITIAL_POSITION_LEFT") << QStringLiteral("INITIAL_POSITION_DOWN")
            << QStringLiteral("IN_BETWEEN_SPACE") << QStringLiteral("COLUMN_SPACE_RIGHT")
            << QStringLiteral("COLUMN_SPACE_DOWN")
            // legend
            << QStringLiteral("WAGGON_LEGENDE_WIDTH") << QStringLiteral("WAGGON_LEGENDE_HEIGHT")
            << QStringLiteral("LANGUAGE_WIDTH") << QStringLiteral("LINESPACE_TRAINTYPE")
            << QStringLiteral("COLUMN_QUANTITY_TRAINTYPE") << QStringLiteral("LINESPACE_WAGGONTYPE_ONE_LINE")
            << QStringLiteral("LINESPACE_WAGGONTYPE_MULTI_LINE") << QStringLiteral("COLUMN_QUANTITY_WAGGONTYPE")
            << QStringLiteral("LINESPACE_SYMBOLTYPE_ONE_LINE") << QStringLiteral("LINESPACE_SYMBOLTYPE_MULTI_LINE")
            << QStringLiteral("COLUMN_QUANTITY_SYMBOLTYPE");
        return out;
    }();
    return keys;
}

// These keys are stored under value number 0, for example "CMYK_BLACK#0"; the mixed keys below are
// read twice, as numbers 1 and 2.
QStringList TConfiguration::SingleColorKeys()
{
    return {QStringLiteral("CMYK_WAGGONCLASS_1"), QStringLiteral("CMYK_WAGGONCLASS_2"),
            QStringLiteral("CMYK_WAGGONCLASS_5"), QStringLiteral("CMYK_WAGGONCLASS_8"),
            QStringLiteral("CMYK_WAGGONCLASS_9"), QStringLiteral("CMYK_WAGGONCLASS_a"),
            QStringLiteral("CMYK_WAGGONCLASS_b"), QStringLiteral("CMYK_WAGGONCLASS_c"),
            QStringLiteral("CMYK_WAGGONCLASS_e"), QStringLiteral("CMYK_WAGGONCLASS_g"),
            QStringLiteral("CMYK_WAGGONCLASS_k"), QStringLiteral("CMYK_WAGGONCLASS_h"),
            QStringLiteral("CMYK_NIGHTBLUE"),     QStringLiteral("CMYK_SIGNALBLUE"),
            QStringLiteral("CMYK_BLACK"),         QStringLiteral("CMYK_TRAFFICRED"),
            QStringLiteral("CMYK_GREY"),          QStringLiteral("CMYK_LIGHTGREY"),
            QStringLiteral("CMYK_ORANGE")};
}

QStringList TConfiguration::MixedColorKeys()
{
    return {QStringLiteral("CMYK_WAGGONCLASS_3"), QStringLiteral("CMYK_WAGGONCLASS_4"),
            QStringLiteral("CMYK_WAGGONCLASS_6"), QStringLiteral("CMYK_WAGGONCLASS_7"),
            QStringLiteral("CMYK_WAGGONCLASS_i")};
}

// Reading order of the priorities; readPictogramPriorities sends lower-case letters and the braces
// to SYMBOLS and every other letter to SYMBOLS_G.
QString TConfiguration::PictogramPriorityLetters()
{
    return QStringLiteral("UpADlymxBnocgfdhbaGHIJkew{}");
}

namespace {

const QString kPreference = QStringLiteral("PREFERENCE");
// The section name keeps its trailing blanks and must match the file exactly;
// ConfigurationFailureText trims it only for display.
const QString kMaxTrains = QStringLiteral("MAXTRAINS   ");
const QString kEps = QStringLiteral("EPS");
const QString kReport = QStringLiteral("REPORTSETTINGS");
const QString kColors = QStringLiteral("CMYK_RGB_COLORS");

// Reads values in order and remembers the first one that did not convert; each Read* returns
// false from then on, so the caller can stop at once and leave everything later untouched.
class Reader {
public:
    // Keeps references only, so the ini file and the configuration must outlive the Reader.
    Reader(IniFile &ini, TConfiguration &cfg) : m_ini(ini), m_cfg(cfg) {}

    QString Text(const QString &section, const QString &key, const QString &def) const
    {
        return m_ini.ReadString(section, key, def);
    }
    // On a failed conversion target keeps its old value, and the key, section and text are
    // recorded in the configuration. The default text goes through the same conversion, so a
    // missing key yields its default.
    bool Int(const QString &section, const QString &key, const QString &def, int &target)
    {
        int v = 0;
        const QString text = Text(section, key, def);
        if (!LocaleNumbers::StrToInt(text, v))
            return fail(section, key, text);
        target = v;
        return true;
    }
    // Same contract as Int; the conversion accepts a decimal comma or a decimal point, whatever
    // the locale.
    bool Real(const QString &section, const QString &key, const QString &def, double &target)
    {
        double v = 0;
        const QString text = Text(section, key, def);
        if (!LocaleNumbers::StrToFloatAnySeparator(text, v))
            return fail(section, key, text);
        target = v;
        return true;
    }
    // Stores the converted value in cfg.Geometry under the exact key name, replacing any value
    // from an earlier reading; on failure the hash entry stays as it was.
    bool Geometry(const QString &section, const QString &key, const QString &def = QStringLiteral("0"))
    {
        double v = 0;
        if (!Real(section, key, def, v))
            return false;
        m_cfg.Geometry.insert(key, v);
        return true;
    }

private:
    // Returns false so a caller can end with return fail(...).
    bool fail(const QString &section, const QString &key, const QString &value)
    {
        m_cfg.FailedKey = key;
        m_cfg.FailedSection = section;
        m_cfg.FailedValue = value;
        return false;
    }
    IniFile &m_ini;
    TConfiguration &m_cfg;
};

// Clears prios first, so after a failure it holds just the letters read before the failing one, in
// reading order.
bool readPictogramPriorities(Reader &r, std::vector<PictoPrio> &prios)
{
    prios.clear();
    static const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz{}");
    for (const QChar letter : TConfiguration::PictogramPriorityLetters()) {
        // Membership in lower decides the section: 'a' and '{' are read from SYMBOLS, 'U' and 'G'
        // from SYMBOLS_G. Each letter is its own key, with default 0.
        const QString section = lower.contains(letter) ? QStringLiteral("SYMBOLS") : QStringLiteral("SYMBOLS_G");
        int v = 0;
        if (!r.Int(section, QString(letter), QStringLiteral("0"), v))
            return false;
        // Example of the clamp below: 40000 becomes 32767 and -40000 becomes -32768.
        PictoPrio p;
        // Every letter in the list is ASCII, so toLatin1 returns its own code.
        p.Letter = letter.toLatin1();
        // The priority is a 16-bit field; keep out-of-range values at its ends instead of wrapping.
        p.Priority = static_cast<qint16>(qBound(int(std::numeric_limits<qint16>::min()), v,
                                                int(std::numeric_limits<qint16>::max())));
        prios.push_back(p);
    }
    return true;
}

// Appends one entry per key of TRAINTYPES, from the last key to the first; widths and gaps
// default to the general wagon geometry read just before.
bool readTrainTypes(Reader &r, const IniFile &ini, const TConfiguration &cfg, std::vector<TTrainType> &types)
{
    // Per-type widths and gaps are read from AlternateTrainDisplay, keyed by the type's short name
    // plus a suffix.
    const QString alt = QStringLiteral("AlternateTrainDisplay");
    const QStringList keys = ini.ReadSection(QStringLiteral("TRAINTYPES"));
    // Walks the keys backwards but stores each key's position in Index: for keys "IC","RE" the
    // list gets RE with Index 1, then IC with Index 0. types is not cleared, and entries pushed
    // before a failure stay.
    for (int i = keys.size() - 1; i >= 0; --i) {
        const QString &name = keys.at(i);
        TTrainType t;
        t.Index = i;
        t.ShortName = name;
        t.LongName = ini.ReadString(QStringLiteral("TRAINTYPES"), name, QString());
        // The default is the general geometry value formatted back to text, so Real can parse it
        // as if it came from the file. Geometry must already hold these keys; otherwise cfg.Real
        // gives 0.
        auto def = [&cfg](const char *key) {
            return LocaleNumbers::FloatToStr(cfg.Real(QLatin1String(key)));
        };
        // The || chain stops at the first failing read, and the half-filled t is then dropped.
        if (!r.Real(alt, name + QStringLiteral("_SIZE_LONG_WIDTH"), def("SIZE_Wagon_Long_WIDTH"), t.LongWidth)
            || !r.Real(alt, name + QStringLiteral("_SIZE_SHORT_WIDTH"), def("SIZE_Wagon_Short_WIDTH"), t.ShortWidth)
            || !r.Real(alt, name + QStringLiteral("__SHORT_TRAINSPLITTER"), def("TRAINSPLITTER_SHORT"), t.ShortSplitter)
            || !r.Real(alt, name + QStringLiteral("_LONG_TRAINSPLITTER"), def("TRAINSPLITTER_LONG"), t.LongSplitter))
            return false;
        types.push_back(t);
    }
    return true;
}

bool readAll(IniFile &ini, TConfiguration &cfg)
{
    TORMain &app = TORMain::Instance();
    Reader r(ini, cfg);
    // Folder values default to empty; ReadConfiguration rejects a blank folder only after the
    // whole reading.
    auto folder = [&](const char *key) {
        return ExpandConfiguredFolder(r.Text(kPreference, QLatin1String(key), QString()));
    };

    // Folders, the poster's train limit and the PostScript/PDF paths.
    cfg.Rawdatapath = folder("Rawdatapath");
    cfg.Importpath = folder("Importpath");
    cfg.Exportpath = folder("Exportpath");
    cfg.DSpath = folder("DSpath");
    cfg.Picturepath = folder("Picturepath");
    // Defaults to 40 when the key is missing; a non-numeric value stops the reading before any EPS
    // path is read.
    if (!r.Int(kMaxTrains, QStringLiteral("MaxTrainsPerPrint"), QStringLiteral("40"), cfg.MaxTrainsPerPrint))
        return false;
    cfg.PostScriptPath = ExpandConfiguredFolder(r.Text(kEps, QStringLiteral("PostScriptPath"), QString()));
    cfg.GhostScriptPath = ExpandConfiguredFolder(r.Text(kEps, QStringLiteral("GhostScriptPath"), QString()));
    cfg.PostScriptPrinterName = r.Text(kEps, QStringLiteral("PostScriptPrinterName"), QString());
    cfg.OutputPath = ExpandConfiguredFolder(r.Text(kEps, QStringLiteral("OutputPath"), QString()));
    cfg.PDFPath = ExpandConfiguredFolder(r.Text(kEps, QStringLiteral("PDFPath"), QString()));

    // Only the import and export folders are created. Failing to create one only warns, and the
    // reading goes on.
    if (!AppPaths::ForceDirectories(cfg.Importpath))
        Messages::Warning(QStringLiteral("Import - Pfad konnte nicht angelegt werden!"));
    if (!AppPaths::ForceDirectories(cfg.Exportpath))
        Messages::Warning(QStringLiteral("Export - Pfad konnte nicht angelegt werden!"));

    // Poster geometry. The size labels and variant numbers sit between the variant sizes and
    // the double-deck keys, as in the file's own layout.
    if (!r.Int(kReport, QStringLiteral("DYN_LABEL_COUNT"), QStringLiteral("20"), cfg.DYN_LABEL_COUNT))
        return false;
    const QStringList geometry = TConfiguration::GeometryKeys();
    // Counting from 0, SIZE_Wagon_Short_WIDTH_1 is entry 9, so labelsAfter is 10 and the labels
    // and XML numbers are read just before SIZE_Wagon_Long_DoubleStack_Half_WIDTH.
    const int labelsAfter = geometry.indexOf(QStringLiteral("SIZE_Wagon_Short_WIDTH_1")) + 1;
    for (int i = 0; i < geometry.size(); ++i) {
        // The block runs once, before the key at labelsAfter. The label texts are plain strings
        // and cannot fail; the four XML numbers can.
        if (i == labelsAfter) {
            cfg.SIZE_Wagon_Long_WIDTH_Text = r.Text(kReport, QStringLiteral("SIZE_Wagon_Long_WIDTH_Text"), QStringLiteral("26,4 m"));
            cfg.SIZE_Wagon_Short_WIDTH_Text = r.Text(kReport, QStringLiteral("SIZE_Wagon_Short_WIDTH_Text"), QStringLiteral("13,2 m"));
            cfg.SIZE_Wagon_Long_WIDTH_1_Text = r.Text(kReport, QStringLiteral("SIZE_Wagon_Long_WIDTH_1_Text"), QStringLiteral("18,4 m"));
            cfg.SIZE_Wagon_Short_WIDTH_1_Text = r.Text(kReport, QStringLiteral("SIZE_Wagon_Short_WIDTH_1_Text"), QStringLiteral("9,4 m"));
            if (!r.Int(kReport, QStringLiteral("SIZE_Wagon_Long_WIDTH_XML"), QStringLiteral("0"), cfg.SIZE_Wagon_Long_WIDTH_XML)
                || !r.Int(kReport, QStringLiteral("SIZE_Wagon_Short_WIDTH_XML"), QStringLiteral("0"), cfg.SIZE_Wagon_Short_WIDTH_XML)
                || !r.Int(kReport, QStringLiteral("SIZE_Wagon_Long_WIDTH_1_XML"), QStringLiteral("0"), cfg.SIZE_Wagon_Long_WIDTH_1_XML)
                || !r.Int(kReport, QStringLiteral("SIZE_Wagon_Short_WIDTH_1_XML"), QStringLiteral("0"), cfg.SIZE_Wagon_Short_WIDTH_1_XML))
                return false;
        }
        const QString &key = geometry.at(i);
        // Defaults: COLUMN_QUANTITY_TRAINTYPE gets 7, the other COLUMN_QUANTITY_ keys (WAGGONTYPE,
        // SYMBOLTYPE) get 8, and every other key gets 0.
        QString def = QStringLiteral("0");
        if (key == QLatin1String("COLUMN_QUANTITY_TRAINTYPE"))
            def = QStringLiteral("7");
        else if (key.startsWith(QLatin1String("COLUMN_QUANTITY_")))
            def = QStringLiteral("8");
        if (!r.Geometry(kReport, key, def))
            return false;
    }

    // Banner position and scale, then the poster corrections.
    for (const char *key : {"EPS_TOP", "EPS_LEFT", "EPS_SCALE1", "EPS_SCALE2"})
        if (!r.Geometry(kEps, QLatin1String(key)))
            return false;
    // PDFOUT stays text, with default "0".
    cfg.PDFOUT = r.Text(kEps, QStringLiteral("PDFOUT"), QStringLiteral("0"));
    // The corrections are stored in Geometry as KORREKTUR_1 to KORREKTUR_7, each with default 0.
    for (int n = 1; n <= 7; ++n)
        if (!r.Geometry(kReport, QStringLiteral("KORREKTUR_%1").arg(n)))
            return false;

    // Print colours. Train-type colours are read for every CMYK_TRAINTYPE_ key present, so a
    // type without a colour of its own falls back to grey through Color().
    cfg.ColorType = r.Text(kColors, QStringLiteral("ColorType"), QString());
    // Colour reads have no failure path here: LoadColor's result is stored without a check. Colors
    // is never cleared, so a key removed from the file keeps its colour from an earlier reading.
    for (const QString &key : TConfiguration::SingleColorKeys())
        cfg.Colors.insert(TConfiguration::ColorKey(key, 0), app.LoadColor(&ini, key, 0));
    for (const QString &key : TConfiguration::MixedColorKeys())
        for (int valueNo = 1; valueNo <= 2; ++valueNo)
            cfg.Colors.insert(TConfiguration::ColorKey(key, valueNo), app.LoadColor(&ini, key, valueNo));
    // The prefix match ignores case, but the key is stored as spelled in the file and the hash
    // lookup in Color() is case-sensitive, so callers must use the file's spelling.
    for (const QString &key : ini.ReadSection(kColors))
        if (key.startsWith(QLatin1String("CMYK_TRAINTYPE_"), Qt::CaseInsensitive))
            cfg.Colors.insert(TConfiguration::ColorKey(key, 0), app.LoadColor(&ini, key, 0));

    // Priorities come before train types, so a failure here leaves the train-type list as it was.
    if (!readPictogramPriorities(r, app.PictoPrios))
        return false;
    return readTrainTypes(r, ini, cfg, app.TrainTypes);
}

} // namespace

// Clearing the record first means a successful reading leaves FailedKey empty, and a missing ini
// file returns false with no record.
bool ReadConfiguration(TConfiguration &cfg)
{
    cfg.FailedKey.clear();
    cfg.FailedSection.clear();
    cfg.FailedValue.clear();
    IniFile *ini = TORMain::Instance().Ini.get();
    if (!ini)
        return false;
    if (!readAll(*ini, cfg))
        return false;
    // A blank folder also fails the reading but leaves no record, so ConfigurationFailureText
    // returns an empty string for it.
    for (const QString *folder : {&cfg.Rawdatapath, &cfg.Importpath, &cfg.Exportpath, &cfg.DSpath, &cfg.Picturepath})
        if (folder->trimmed().isEmpty())
            return false;
    return true;
}

// Example: a failure in "MAXTRAINS   " shows the section as [MAXTRAINS].
QString ConfigurationFailureText(const TConfiguration &cfg, const QString &fileName)
{
    if (cfg.FailedKey.isEmpty())
        return QString();
    return QStringLiteral("Die Konfigurationsdatei \"%1\" konnte nicht vollständig gelesen werden:\n"
                          "Der Wert \"%2\" von \"%3\" im Abschnitt [%4] ist keine gültige Zahl.\n"
                          "Alle Werte ab dieser Stelle fehlen.")
        .arg(fileName, cfg.FailedValue, cfg.FailedKey, cfg.FailedSection.trimmed());
}

namespace {
// The decimal separator a value is written with, or a null character when it has none.
QChar decimalSeparatorOf(const QString &value)
{
    // Optional sign, optional integer digits, one separator and at least one digit after it:
    // "12,5" gives ',', ".5" gives '.', and "3" and "1.000,5" give a null character.
    static const QRegularExpression decimal(QStringLiteral("^[-+]?\\d*([.,])\\d+$"));
    const QRegularExpressionMatch m = decimal.match(value.trimmed());
    return m.hasMatch() ? m.captured(1).at(0) : QChar();
}
} // namespace

bool WriteConfigurationReal(IniFile &ini, const QString &section, const QString &key, double value)
{
    // Search order: the key's present value, then each value in the file until the first decimal
    // one, then the default locale's decimal point, which PrepareApplication may have set to
    // German.
    QChar separator = decimalSeparatorOf(ini.ReadString(section, key, QString()));
    if (separator.isNull())
        for (const QString &v : ini.AllValues())
            if (!(separator = decimalSeparatorOf(v)).isNull())
                break;
    if (separator.isNull())
        separator = QLocale().decimalPoint().at(0);
    // Formats with the C locale, which always uses '.', then swaps in the chosen separator, so 2.5
    // becomes "2,5" for a comma file. Up to 15 significant digits; very large or small values come
    // out in exponent form.
    QString text = QLocale::c().toString(value, 'g', 15);
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return ini.WriteString(section, key, text);
}
