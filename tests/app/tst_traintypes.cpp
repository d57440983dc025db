/*
 * Tests the train-type catalogue kept in Gleisfolge.ini: how TORMain parses colours, filters type
 * names, reads, writes and deletes types, loads the catalogue and counts trains per track, and how
 * the TFormEditTrainTypes dialog edits the same file. Before each test, init writes kCatalogue
 * into a fresh temporary directory, points the application directory there, switches to the German
 * locale and creates the TORMain instance. cleanup then resets the singleton and clears the
 * directory override. Each test creates a ScriptedResponder so that it can assert the exact
 * message texts, their kinds and their count.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TFormEditTrainTypes.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using Kind = MessageResponder::Kind;

namespace {
// Both %1 placeholders become the temporary directory path in init. Widths use decimal commas
// (26,4 is read back as 26.4 under the German locale). The AlternateTrainDisplay entries override
// the REPORTSETTINGS defaults for RE only: long width 20 and short splitter 0,25.
const char *const kCatalogue =
    "[PREFERENCE]\n"
    "Rawdatapath=raw\nImportpath=%1/import\nExportpath=%1/export\nDSpath=ds\nPicturepath=pic\n"
    "[REPORTSETTINGS]\n"
    "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\nTRAINSPLITTER_SHORT=0,5\nTRAINSPLITTER_LONG=1\n"
    "[CMYK_RGB_COLORS]\n"
    "ColorType=CMYK\n"
    "CMYK_TRAINTYPE_ICE=0-100-100-0\n"
    "CMYK_TRAINTYPE_IC=100-0-0-20\n"
    "[TRAINTYPES]\n"
    "ICE=InterCityExpress\n"
    "IC=InterCity\n"
    "RE=Regional-Express\n"
    "[AlternateTrainDisplay]\n"
    "RE_SIZE_LONG_WIDTH=20\n"
    "RE__SHORT_TRAINSPLITTER=0,25\n"
    "[SYMBOLS_TRAINTYPES]\n"
    "ICE=1\n"
    "IC=2\n"
    "RE=3\n";

// Sets only Type, because CountTrainsByType is exercised on the type text alone.
TORTrain *train(const QString &type)
{
    auto *t = new TORTrain();
    t->Type = type;
    return t;
}
} // namespace

class TestTrainTypes : public QObject {
    Q_OBJECT

private:
    // Replaced in each init. Resetting the unique_ptr destroys the previous QTemporaryDir, which
    // removes its directory and files.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString iniPath() const { return m_dir->filePath(QStringLiteral("Gleisfolge.ini")); }

    // TORMain::Instance() is called last, after the file, the application directory and the locale
    // are in place.
    void useIni(const QString &text)
    {
        TestSupport::WriteFile(*m_dir, QStringLiteral("Gleisfolge.ini"), text.toUtf8());
        TestSupport::UseAppDir(m_dir->path());
        TestSupport::UseGermanLocale();
        TORMain::Instance();
    }

    // What is on disk, read afresh.
    QString onDisk(const QString &section, const QString &key) const
    {
        return IniFile(iniPath()).ReadString(section, key, QStringLiteral("<none>"));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        useIni(QString::fromLatin1(kCatalogue).arg(m_dir->path()));
    }

    void cleanup()
    {
        // Without the reset, the next test would reuse the instance that points at the previous,
        // now deleted, directory.
        TORMain::ResetForTests();
        AppPaths::SetApplicationDirOverride(QString());
    }

    void loadColor_data()
    {
        QTest::addColumn<QString>("colorType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("valueNo");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<bool>("reported");
        const QColor grey(128, 128, 128);
        QTest::newRow("black") << "CMYK" << "0-0-0-100" << 0 << QColor(0, 0, 0) << false;
        QTest::newRow("cyan") << "CMYK" << "100-0-0-0" << 0 << QColor(0, 255, 255) << false;
        QTest::newRow("red") << "CMYK" << "0-100-100-0" << 0 << QColor(255, 0, 0) << false;
        // The CMYK rows fit channel = 255 - (C + K) * 2.55, truncated and floored at 0. For
        // 10-20-30-40: 255-127=128, 255-153=102, 255-178=77. For 50-50-50-50 the truncation leaves
        // 1 rather than 0.
        QTest::newRow("truncated scaling") << "CMYK" << "50-50-50-50" << 0 << QColor(1, 1, 1) << false;
        QTest::newRow("with black share") << "CMYK" << "100-0-0-20" << 0 << QColor(0, 204, 204) << false;
        QTest::newRow("blanks around parts") << "CMYK" << " 10 - 20 - 30 - 40 " << 0 << QColor(128, 102, 77) << false;
        QTest::newRow("over 100 percent") << "CMYK" << "0-0-150-0" << 0 << QColor(255, 255, 0) << false;
        // With "a/b", valueNo 1 picks a, 2 picks b and 0 also picks a. A value without a slash
        // answers every valueNo.
        QTest::newRow("mixed, first half") << "CMYK" << "100-0-0-0/0-0-0-100" << 1 << QColor(0, 255, 255) << false;
        QTest::newRow("mixed, second half") << "CMYK" << "100-0-0-0/0-0-0-100" << 2 << QColor(0, 0, 0) << false;
        QTest::newRow("mixed, value 0") << "CMYK" << "100-0-0-0 / 0-0-0-100" << 0 << QColor(0, 255, 255) << false;
        QTest::newRow("single for value 2") << "CMYK" << "0-100-100-0" << 2 << QColor(255, 0, 0) << false;
        QTest::newRow("rgb") << "RGB" << "10-20-30" << 0 << QColor(10, 20, 30) << false;
        QTest::newRow("rgb mixed") << "RGB" << "255-0-0/0-0-255" << 2 << QColor(0, 0, 255) << false;
        // Grey 128,128,128 is the fallback. The value is reported only when it is present but
        // malformed: out of range, a non-digit, or the wrong number of parts for the colour type.
        // Empty or missing values give grey silently.
        QTest::newRow("rgb out of range") << "RGB" << "256-0-0" << 0 << grey << true;
        QTest::newRow("cmyk letter") << "CMYK" << "10-x-0-0" << 0 << grey << true;
        QTest::newRow("cmyk three parts") << "CMYK" << "10-0-0" << 0 << grey << true;
        QTest::newRow("rgb with four parts") << "RGB" << "0-0-0-100" << 0 << grey << true;
        QTest::newRow("empty half") << "CMYK" << "0-0-0-100/" << 2 << grey << false;
        QTest::newRow("empty value") << "CMYK" << "" << 0 << grey << false;
        // The dialog saves a type without colour values as "---".
        QTest::newRow("dialog's empty colour") << "CMYK" << "---" << 0 << grey << false;
        QTest::newRow("dialog's empty colour, blanks") << "CMYK" << " - -  - " << 0 << grey << false;
        QTest::newRow("empty colour, rgb") << "RGB" << "--" << 0 << grey << false;
        QTest::newRow("one channel only") << "CMYK" << "--50-" << 0 << grey << true;
        QTest::newRow("missing value") << "CMYK" << QString() << 0 << grey << false;
        // ColorType must match "CMYK" or "RGB" exactly. Lower case or an empty type gives grey
        // without a message.
        QTest::newRow("type in lower case") << "cmyk" << "0-0-0-100" << 0 << grey << false;
        QTest::newRow("no type") << "" << "0-0-0-100" << 0 << grey << false;
    }

    void loadColor()
    {
        QFETCH(QString, colorType);
        QFETCH(QString, value);
        QFETCH(int, valueNo);
        QFETCH(QColor, expected);
        QFETCH(bool, reported);
        QString text = QStringLiteral("[CMYK_RGB_COLORS]\nColorType=") + colorType + QLatin1Char('\n');
        // A null value leaves the key out entirely, while an empty string writes "CMYK_TEST=" with
        // nothing after it. Both must give silent grey.
        if (!value.isNull())
            text += QStringLiteral("CMYK_TEST=") + value + QLatin1Char('\n');
        const QString file = TestSupport::WriteFile(*m_dir, QStringLiteral("colors.ini"), text.toUtf8());
        IniFile ini(file);
        // Created before the call so that it records every message LoadColor raises.
        ScriptedResponder messages;
        const QColor got = TORMain::Instance().LoadColor(&ini, QStringLiteral("CMYK_TEST"), valueNo);
        QCOMPARE(got, expected);
        // The message names the key and the file it was read from, so the expected text is built
        // from the actual file path.
        const QStringList expectedMessages =
            reported ? QStringList{QStringLiteral(
                           "Funktion:\n"
                           "TORMain::LoadColor(TIniFile *AHWSIni, UnicodeString CMYK_Color_Description, int ValueNo)\n"
                           "\n"
                           "Fehler:\n"
                           "CMYK-Farbe \"CMYK_TEST\" konnte nicht aus \"%1\" ausgelesen oder berechnet werden")
                                      .arg(file)}
                     : QStringList();
        QCOMPARE(messages.Texts(Kind::Information), expectedMessages);
        // Matching the total count as well ensures no message of another kind was raised.
        QCOMPARE(messages.records.size(), expectedMessages.size());
    }

    // The poster and the legend ask for a colour once per train or entry: a faulty value is
    // reported once, and again only when it has changed.
    void faultyColourIsReportedOnce()
    {
        const QString file = TestSupport::WriteFile(*m_dir, QStringLiteral("colors.ini"),
                                                    "[CMYK_RGB_COLORS]\nColorType=CMYK\nCMYK_TEST=1-x-0-0\n");
        IniFile ini(file);
        ScriptedResponder messages;
        // Five identical reads of the same faulty value must give grey each time but raise only
        // one message.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(TORMain::Instance().LoadColor(&ini, QStringLiteral("CMYK_TEST"), 0), QColor(128, 128, 128));
        QCOMPARE(messages.records.size(), 1);
        // Writing through the same IniFile changes the value, so the next read reports once more,
        // and the read after it stays silent.
        QVERIFY(ini.WriteString(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TEST"), QStringLiteral("1-y")));
        TORMain::Instance().LoadColor(&ini, QStringLiteral("CMYK_TEST"), 0);
        TORMain::Instance().LoadColor(&ini, QStringLiteral("CMYK_TEST"), 0);
        QCOMPARE(messages.records.size(), 2);
    }

    void filterAndDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<QString>("digits");
        QTest::newRow("slash and number") << "IC/EC 2013" << "ICEC" << "2013";
        QTest::newRow("blanks around") << "  ICE 1 " << "ICE" << "1";
        // Digits and '/' are removed and outer blanks are trimmed, but inner blanks stay. "IR 2 X"
        // loses its digit and keeps both blanks around it.
        QTest::newRow("inner blanks stay") << "IR 2 X" << "IR  X" << "2";
        QTest::newRow("digits only") << "4711" << "" << "4711";
        QTest::newRow("plain") << "ICE" << "ICE" << "";
        QTest::newRow("empty") << "" << "" << "";
        // The digits are collected in their order of appearance: "S5X/7" gives "57".
        QTest::newRow("digits inside") << "S5X/7" << "SX" << "57";
    }

    void filterAndDigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, filtered);
        QFETCH(QString, digits);
        QCOMPARE(TORMain::Instance().FilterTrainType(text), filtered);
        QCOMPARE(TORMain::Instance().TrainTypeDigits(text), digits);
    }

    void colourKeyOfNamesWithDigits()
    {
        ScriptedResponder messages;
        TORMain &app = TORMain::Instance();
        // Written under the full name, read back under the filtered one.
        QVERIFY(app.WriteTrainTypeCmyk(QStringLiteral("RE 1"), QStringLiteral("0-0-0-100")));
        QCOMPARE(onDisk(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_RE 1")),
                 QStringLiteral("0-0-0-100"));
        QCOMPARE(onDisk(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_RE")), QStringLiteral("<none>"));
        QCOMPARE(app.ReadTrainTypeCmyk(QStringLiteral("RE 1")), QString());
        QCOMPARE(app.TrainTypeColour(QStringLiteral("RE 1")), QColor(128, 128, 128));

        QVERIFY(app.WriteTrainTypeCmyk(QStringLiteral("RE"), QStringLiteral("0-100-100-0")));
        QCOMPARE(app.ReadTrainTypeCmyk(QStringLiteral("RE")), QStringLiteral("0-100-100-0"));
        QCOMPARE(app.ReadTrainTypeCmyk(QStringLiteral("RE 1")), QStringLiteral("0-100-100-0"));
        QCOMPARE(app.TrainTypeColour(QStringLiteral("RE 1")), QColor(255, 0, 0));
        // "IC/EC 2013" filters to "ICEC", which has no colour and is grey. "IC 2013" filters to
        // "IC" and takes its 100-0-0-20 colour.
        QCOMPARE(app.TrainTypeColour(QStringLiteral("IC/EC 2013")), QColor(128, 128, 128));
        QCOMPARE(app.TrainTypeColour(QStringLiteral("IC 2013")), QColor(0, 204, 204));
        // A type with no colour key yields grey without any message.
        QCOMPARE(messages.records.size(), 0);
    }

    void writesThatWouldBreakTheFileAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Each row would corrupt the INI layout: an '=' or bracket in the key, a leading ';', a
        // blank key, or a line break that would start a new section.
        QTest::newRow("equals sign in name") << "A=B" << "1";
        QTest::newRow("section-like name") << "[X]" << "1";
        QTest::newRow("comment-like name") << ";X" << "1";
        QTest::newRow("empty name") << "  " << "1";
        QTest::newRow("line break in value") << "X" << "1\n[PREFERENCE]";
    }

    void writesThatWouldBreakTheFileAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Snapshot of the raw bytes, compared after the refused writes to prove the file was not
        // touched at all.
        const QByteArray before = f.readAll();
        f.close();
        ScriptedResponder messages;
        TORMain &app = TORMain::Instance();
        QVERIFY(!app.WriteTrainTypePriority(name, value));
        QVERIFY(!app.WriteTrainTypeLongName(name, value));
        QVERIFY(!app.WriteTrainTypeCmyk(name, value));
        // Each writer refuses on its own and reports its own error, in the order called.
        QCOMPARE(messages.Texts(Kind::Error),
                 (QStringList{QStringLiteral("Fehler beim Schreiben der Priorität !"),
                              QStringLiteral("Fehler beim Schreiben der Langbezeichnung !"),
                              QStringLiteral("Fehler beim Schreiben der CMYK-Farbwerte !")}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void readWriteDelete()
    {
        ScriptedResponder messages;
        TORMain &app = TORMain::Instance();
        // Priority comes from SYMBOLS_TRAINTYPES, the long name from TRAINTYPES and the colour
        // from CMYK_RGB_COLORS under the CMYK_TRAINTYPE_ prefix. An unknown type reads as an empty
        // string.
        QCOMPARE(app.ReadTrainTypePriority(QStringLiteral("IC")), QStringLiteral("2"));
        QCOMPARE(app.ReadTrainTypeLongName(QStringLiteral("IC")), QStringLiteral("InterCity"));
        QCOMPARE(app.ReadTrainTypeCmyk(QStringLiteral("IC")), QStringLiteral("100-0-0-20"));
        QCOMPARE(app.ReadTrainTypePriority(QStringLiteral("XX")), QString());

        QVERIFY(app.WriteTrainTypePriority(QStringLiteral("IRE"), QStringLiteral("7")));
        QVERIFY(app.WriteTrainTypeLongName(QStringLiteral("IRE"), QStringLiteral("InterRegioExpress")));
        QCOMPARE(onDisk(QStringLiteral("SYMBOLS_TRAINTYPES"), QStringLiteral("IRE")), QStringLiteral("7"));
        QCOMPARE(onDisk(QStringLiteral("TRAINTYPES"), QStringLiteral("IRE")), QStringLiteral("InterRegioExpress"));

        QStringList list;
        QVERIFY(app.ListTrainTypes(list));
        // New types are appended after the existing ones in file order.
        QCOMPARE(list, (QStringList{"ICE", "IC", "RE", "IRE"}));

        // Deleting removes the type's key from all three sections. ICE, whose name starts with IC,
        // stays.
        QVERIFY(app.DeleteTrainType(QStringLiteral("IC")));
        QCOMPARE(onDisk(QStringLiteral("SYMBOLS_TRAINTYPES"), QStringLiteral("IC")), QStringLiteral("<none>"));
        QCOMPARE(onDisk(QStringLiteral("TRAINTYPES"), QStringLiteral("IC")), QStringLiteral("<none>"));
        QCOMPARE(onDisk(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_IC")), QStringLiteral("<none>"));
        QCOMPARE(onDisk(QStringLiteral("TRAINTYPES"), QStringLiteral("ICE")), QStringLiteral("InterCityExpress"));
        QCOMPARE(messages.records.size(), 0);
    }

    void catalogueIsReadFromTheLastKey()
    {
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        TORMain &app = TORMain::Instance();
        QCOMPARE(int(app.TrainTypes.size()), 3);
        QStringList order;
        for (const TTrainType &t : app.TrainTypes)
            order << t.ShortName;
        // The types end up in reverse file order. Index keeps the file position, so RE, listed
        // first, has Index 2.
        QCOMPARE(order, (QStringList{"RE", "IC", "ICE"}));

        const TTrainType *re = app.FindTrainType(QStringLiteral("RE"));
        QVERIFY(re);
        QCOMPARE(re->Index, 2);
        QCOMPARE(re->LongName, QStringLiteral("Regional-Express"));
        // RE takes LongWidth and ShortSplitter from AlternateTrainDisplay and the other two values
        // from REPORTSETTINGS. IC uses only the defaults.
        QCOMPARE(re->LongWidth, 20.0);
        QCOMPARE(re->ShortWidth, 13.2);
        QCOMPARE(re->ShortSplitter, 0.25);
        QCOMPARE(re->LongSplitter, 1.0);
        const TTrainType *ic = app.FindTrainType(QStringLiteral("IC"));
        QVERIFY(ic);
        QCOMPARE(ic->LongWidth, 26.4);
        QCOMPARE(ic->ShortSplitter, 0.5);

        // ICE sits last in the list but has Index 0, matching its file position. The lookup
        // matches case and blanks exactly.
        QCOMPARE(app.IndexOfTrainType(QStringLiteral("ICE")), 0);
        QCOMPARE(app.IndexOfTrainType(QStringLiteral("ice")), -1);
        QCOMPARE(app.IndexOfTrainType(QStringLiteral("XX")), -1);
        QVERIFY(!app.FindTrainType(QStringLiteral("ICE ")));
    }

    void reloadingAppendsAndKeepsTheFirstEntries()
    {
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        TORMain &app = TORMain::Instance();
        QVERIFY(app.WriteTrainTypeLongName(QStringLiteral("RE"), QStringLiteral("RegionalExpress neu")));
        // A second read appends another three entries instead of replacing them, which gives 6.
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(int(app.TrainTypes.size()), 6);
        // FindTrainType returns the first match, so the old RE survives. The newly read RE sits at
        // position 3 because the second batch is also reversed.
        QCOMPARE(app.FindTrainType(QStringLiteral("RE"))->LongName, QStringLiteral("Regional-Express"));
        QCOMPARE(app.TrainTypes.at(3).LongName, QStringLiteral("RegionalExpress neu"));
    }

    void countTrainsByType()
    {
        QList<TORTrack *> tracks;
        auto *five = new TORTrack();
        five->No = QStringLiteral("5");
        for (const char *type : {"ICE 1", "ICE", "ice 7", "XYZ", "4711", "", "IC/EC 2013", "RE 12"})
            five->Trains.push_back(train(QLatin1String(type)));
        auto *seven = new TORTrack();
        // Track numbers are compared after trimming, so "7 " matches "7" and " 5 " below matches
        // "5".
        seven->No = QStringLiteral("7 ");
        seven->Trains.push_back(train(QStringLiteral("IC")));
        tracks << seven << five;

        ScriptedResponder messages;
        TORMain &app = TORMain::Instance();
        QCOMPARE(app.CountTrainsByType(tracks, QStringLiteral(" 5 ")),
                 QStringLiteral("Anzahl der Züge: 6; ICE: 3; RE: 1; ??: 2;"));
        QCOMPARE(app.CountTrainsByType(tracks, QStringLiteral("7")), QStringLiteral("Anzahl der Züge: 1; IC: 1;"));
        // No track matches, so only the zero total appears.
        QCOMPARE(app.CountTrainsByType(tracks, QStringLiteral("Zugspeicher")), QStringLiteral("Anzahl der Züge: 0;"));
        QCOMPARE(messages.records.size(), 0);
        qDeleteAll(tracks);
    }

    void countWithoutConfigurationFile()
    {
        QFile::remove(iniPath());
        ScriptedResponder messages;
        TestSupport::UseAppDir(m_dir->path());
        TORMain &app = TORMain::Instance();
        // Discards any messages raised up to this point, so that only the message from counting is
        // checked.
        messages.Clear();
        // Without the file the count gives an empty string and reports that the types could not be
        // read.
        QCOMPARE(app.CountTrainsByType({}, QStringLiteral("5")), QString());
        QCOMPARE(messages.Texts(Kind::Error), QStringList{QStringLiteral("Fehler beim Einlesen der Zuggattungen !")});
    }

    // ---- the dialog ----

    void dialogShowsTheList()
    {
        TFormEditTrainTypes dlg;
        // Sets up a state that the opening dialog must reset: the long name is cleared and the
        // short name disabled.
        dlg.eLongName->setText(QStringLiteral("alt"));
        dlg.eShortName->setEnabled(true);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Zuggattungen bearbeiten"));
        QCOMPARE(dlg.lbTrainTypes->count(), 3);
        // The list shows the types in file order, unlike TrainTypes.
        QCOMPARE(dlg.lbTrainTypes->item(2)->text(), QStringLiteral("RE"));
        QCOMPARE(dlg.eLongName->text(), QString());
        QVERIFY(!dlg.eShortName->isEnabled());
        QVERIFY(dlg.btNew->isEnabled());
        QVERIFY(dlg.btDelete->isEnabled());
        QCOMPARE(dlg.findChild<QPushButton *>(QStringLiteral("btSave"))->text(), QStringLiteral("&Speichern"));
        // The CMYK fields carry object names that findChild can use.
        QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("eCMYK4")), dlg.eCMYK4);
    }

    void dialogFillsFieldsFromTheFile()
    {
        // Writes only a priority for S. The dialog still lists S as item 3.
        TORMain::Instance().WriteTrainTypePriority(QStringLiteral("S"), QStringLiteral("4"));
        ScriptedResponder messages;
        TFormEditTrainTypes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QListWidget *lb = dlg.lbTrainTypes;
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(1)).center());
        QCOMPARE(dlg.ePrio->text(), QStringLiteral("2"));
        QCOMPARE(dlg.eShortName->text(), QStringLiteral("IC"));
        QCOMPARE(dlg.eLongName->text(), QStringLiteral("InterCity"));
        // The stored value 100-0-0-20 is split into the four CMYK fields.
        QCOMPARE(dlg.eCMYK1->text(), QStringLiteral("100"));
        QCOMPARE(dlg.eCMYK4->text(), QStringLiteral("20"));
        QCOMPARE(messages.records.size(), 0);

        // A type with a priority only: the other fields are reported, in order, and left empty.
        QCOMPARE(lb->item(3)->text(), QStringLiteral("S"));
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(3)).center());
        // Each missing part is reported separately, long name before colour, and its field is left
        // empty.
        QCOMPARE(messages.Texts(Kind::Error),
                 (QStringList{QStringLiteral("Keine Langbezeichnung zu dieser Zuggattung vorhanden!"),
                              QStringLiteral("Keine CMYK-Farbwerte zu dieser Zuggattung vorhanden!")}));
        QCOMPARE(dlg.ePrio->text(), QStringLiteral("4"));
        QCOMPARE(dlg.eShortName->text(), QStringLiteral("S"));
        QCOMPARE(dlg.eLongName->text(), QString());
        QCOMPARE(dlg.eCMYK1->text(), QString());
    }

    void dialogSavesANewType()
    {
        ScriptedResponder messages;
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        TFormEditTrainTypes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.btNew, Qt::LeftButton);
        // New unlocks the short name and disables New and Delete until the entry is saved.
        QVERIFY(dlg.eShortName->isEnabled());
        QVERIFY(!dlg.btNew->isEnabled());
        QVERIFY(!dlg.btDelete->isEnabled());
        // The blanks typed around the values are trimmed before saving.
        QTest::keyClicks(dlg.ePrio, QStringLiteral(" 4 "));
        QTest::keyClicks(dlg.eShortName, QStringLiteral(" IRE "));
        QTest::keyClicks(dlg.eLongName, QStringLiteral("InterRegioExpress"));
        QTest::keyClicks(dlg.eCMYK1, QStringLiteral("0"));
        QTest::keyClicks(dlg.eCMYK2, QStringLiteral(" 50"));
        QTest::keyClicks(dlg.eCMYK3, QStringLiteral("100"));
        QTest::keyClicks(dlg.eCMYK4, QStringLiteral("0"));
        QTest::mouseClick(dlg.btSave, Qt::LeftButton);

        QCOMPARE(messages.records.size(), 0);
        QCOMPARE(onDisk(QStringLiteral("SYMBOLS_TRAINTYPES"), QStringLiteral("IRE")), QStringLiteral("4"));
        QCOMPARE(onDisk(QStringLiteral("TRAINTYPES"), QStringLiteral("IRE")), QStringLiteral("InterRegioExpress"));
        // The four CMYK fields are joined with '-'.
        QCOMPARE(onDisk(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_IRE")),
                 QStringLiteral("0-50-100-0"));
        QCOMPARE(dlg.lbTrainTypes->count(), 4);
        // After a successful save the list grows by one, the fields are cleared and the dialog
        // returns to its idle button state.
        QCOMPARE(dlg.eShortName->text(), QString());
        QVERIFY(!dlg.eShortName->isEnabled());
        QVERIFY(dlg.btNew->isEnabled());
        // The dialog changes only the file.
        QVERIFY(!TORMain::Instance().FindTrainType(QStringLiteral("IRE")));
    }

    void dialogSavesEmptyColourFields()
    {
        ScriptedResponder messages;
        TFormEditTrainTypes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.btNew, Qt::LeftButton);
        QTest::keyClicks(dlg.ePrio, QStringLiteral("5"));
        QTest::keyClicks(dlg.eShortName, QStringLiteral("RE 1"));
        QTest::keyClicks(dlg.eLongName, QStringLiteral("RegionalExpress Linie 1"));
        QTest::mouseClick(dlg.btSave, Qt::LeftButton);
        QCOMPARE(messages.records.size(), 0);
        // Empty CMYK fields still join to "---", which LoadColor treats as empty.
        QCOMPARE(onDisk(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_RE 1")), QStringLiteral("---"));
        QCOMPARE(onDisk(QStringLiteral("TRAINTYPES"), QStringLiteral("RE 1")), QStringLiteral("RegionalExpress Linie 1"));
        // Such a type is grey, and the next start says nothing about it.
        QCOMPARE(TORMain::Instance().LoadColor(TORMain::Instance().Ini.get(), QStringLiteral("CMYK_TRAINTYPE_RE 1"), 0),
                 QColor(128, 128, 128));
        TConfiguration cfg;
        // Reloading the configuration must stay silent about the "---" entry.
        ReadConfiguration(cfg);
        QCOMPARE(messages.records.size(), 0);
    }

    void dialogNeedsAllFields_data()
    {
        QTest::addColumn<QString>("prio");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("longName");
        // A value of blanks only counts as empty.
        QTest::newRow("no priority") << " " << "IRE" << "InterRegioExpress";
        QTest::newRow("no short name") << "4" << "" << "InterRegioExpress";
        QTest::newRow("no long name") << "4" << "IRE" << "  ";
    }

    void dialogNeedsAllFields()
    {
        QFETCH(QString, prio);
        QFETCH(QString, name);
        QFETCH(QString, longName);
        ScriptedResponder messages;
        TFormEditTrainTypes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.btNew, Qt::LeftButton);
        QTest::keyClicks(dlg.ePrio, prio);
        QTest::keyClicks(dlg.eShortName, name);
        QTest::keyClicks(dlg.eLongName, longName);
        QTest::mouseClick(dlg.btSave, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Alle Felder müssen ausgefüllt werden !")});
        // Nothing is written for IRE.
        QCOMPARE(onDisk(QStringLiteral("SYMBOLS_TRAINTYPES"), QStringLiteral("IRE")), QStringLiteral("<none>"));
        // The typed short name stays so that it can be corrected.
        QCOMPARE(dlg.eShortName->text(), name);
    }

    void dialogReportsAFailedSave()
    {
        ScriptedResponder messages;
        TFormEditTrainTypes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.btNew, Qt::LeftButton);
        QTest::keyClicks(dlg.ePrio, QStringLiteral("4"));
        QTest::keyClicks(dlg.eShortName, QStringLiteral("IC=EC"));
        QTest::keyClicks(dlg.eLongName, QStringLiteral("x"));
        QTest::mouseClick(dlg.btSave, Qt::LeftButton);
        // Saving stops at the first failed write: only the priority error appears, followed by the
        // dialog's own save error.
        QCOMPARE(messages.Texts(Kind::Error), (QStringList{QStringLiteral("Fehler beim Schreiben der Priorität !"),
                                                           QStringLiteral("Fehler beim Speichern !")}));
        QCOMPARE(dlg.eShortName->text(), QStringLiteral("IC=EC"));
        // The key "IC=EC" must not have altered the existing IC priority.
        QCOMPARE(onDisk(QStringLiteral("SYMBOLS_TRAINTYPES"), QStringLiteral("IC")), QStringLiteral("2"));
    }

    void dialogDeletesWithoutAsking()
    {
        ScriptedResponder messages;
        // Two "no" answers are queued. If the dialog asked for confirmation, the delete would be
        // declined.
        messages.confirmAnswers << false << false;
        TFormEditTrainTypes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        QTest::mouseClick(dlg.btDelete, Qt::LeftButton);
        // Delete with no type selected only reports that nothing was chosen.
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Keine Zuggatung zum Löschen ausgewählt !")});
        messages.Clear();

        QListWidget *lb = dlg.lbTrainTypes;
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(0)).center());
        QCOMPARE(dlg.eShortName->text(), QStringLiteral("ICE"));
        QTest::mouseClick(dlg.btDelete, Qt::LeftButton);
        // The delete happens without any message, and the type's keys go from all three sections.
        QCOMPARE(messages.records.size(), 0);
        QCOMPARE(onDisk(QStringLiteral("TRAINTYPES"), QStringLiteral("ICE")), QStringLiteral("<none>"));
        QCOMPARE(onDisk(QStringLiteral("SYMBOLS_TRAINTYPES"), QStringLiteral("ICE")), QStringLiteral("<none>"));
        QCOMPARE(onDisk(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_ICE")), QStringLiteral("<none>"));
        QCOMPARE(lb->count(), 2);
        QCOMPARE(dlg.eShortName->text(), QString());
    }

    void dialogRunsModallyThroughTheMessageService()
    {
        ScriptedResponder messages;
        TFormEditTrainTypes dlg;
        int listed = -1;
        // The handler takes the place of the modal loop: it records the list size the dialog
        // shows, presses Close and returns the dialog's result.
        messages.modalHandlers << [&listed](QDialog *d) {
            auto *form = static_cast<TFormEditTrainTypes *>(d);
            listed = form->lbTrainTypes->count();
            QTest::mouseClick(form->btClose, Qt::LeftButton);
            return form->result();
        };
        Messages::ExecModal(&dlg);
        QCOMPARE(listed, 3);
        // Closing through btClose leaves the dialog rejected.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestTrainTypes)
#include "tst_traintypes.moc"
