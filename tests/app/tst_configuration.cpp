/*
 * Tests ReadConfiguration and its helpers against a Gleisfolge.ini written fresh for each test in
 * a temporary folder. The cases cover defaults, blank folder keys, reals with a comma or a point
 * under several locales, and how a value that does not convert stops the reading and leaves what
 * came after it untouched. They also cover folder creation and home-folder expansion, pictogram
 * priorities and slot names, the shipped file, writing reals back, and colours. init gives each
 * test its own folder, useIni writes the file and makes a fresh application object that reads it,
 * and cleanup resets that object and the folder override. Messages are caught by a
 * ScriptedResponder.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>

using Kind = MessageResponder::Kind;

class TestConfiguration : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The five folders, all inside the test's own folder.
    QString folders(const QString &overrides = QString()) const
    {
        QString text = QStringLiteral("[PREFERENCE]\n");
        const QStringList keys = {QStringLiteral("Rawdatapath"), QStringLiteral("Importpath"),
                                  QStringLiteral("Exportpath"), QStringLiteral("DSpath"),
                                  QStringLiteral("Picturepath")};
        for (const QString &k : keys) {
            if (overrides.contains(k + QLatin1Char('=')))
                continue;
            text += k + QLatin1Char('=') + path(k.toLower()) + QLatin1Char('\n');
        }
        return text + overrides;
    }

    // Writes Gleisfolge.ini and makes a fresh application object that opens it.
    void useIni(const QString &text)
    {
        // The order matters: the file must exist before UseAppDir resets the application object.
        // Instance() then builds the new object, which opens this file.
        TestSupport::WriteFile(*m_dir, QStringLiteral("Gleisfolge.ini"), text.toUtf8());
        TestSupport::UseAppDir(m_dir->path());
        TestSupport::UseGermanLocale();
        TORMain::Instance();
    }

private slots:
    void init()
    {
        // A new folder for each test, so no file carries over from one test to the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // Resets the application object and the folder override, so the next test does not read
        // this test's folder.
        TORMain::ResetForTests();
        AppPaths::SetApplicationDirOverride(QString());
    }

    void onlyFoldersGiveDefaults()
    {
        ScriptedResponder messages;
        useIni(folders());
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(messages.Texts(), QStringList());
        QCOMPARE(cfg.FailedKey, QString());
        QCOMPARE(cfg.Importpath, path(QStringLiteral("importpath")));
        // Values that the file leaves out get the defaults checked here, including the four wagon
        // width texts written with a decimal comma.
        QCOMPARE(cfg.MaxTrainsPerPrint, 40);
        QCOMPARE(cfg.DYN_LABEL_COUNT, 20);
        QCOMPARE(cfg.SIZE_Wagon_Long_WIDTH_Text, QStringLiteral("26,4 m"));
        QCOMPARE(cfg.SIZE_Wagon_Short_WIDTH_Text, QStringLiteral("13,2 m"));
        QCOMPARE(cfg.SIZE_Wagon_Long_WIDTH_1_Text, QStringLiteral("18,4 m"));
        QCOMPARE(cfg.SIZE_Wagon_Short_WIDTH_1_Text, QStringLiteral("9,4 m"));
        QCOMPARE(cfg.SIZE_Wagon_Long_WIDTH_XML, 0);
        QCOMPARE(cfg.PDFOUT, QStringLiteral("0"));

        // The expected geometry keys are GeometryKeys plus four EPS keys and KORREKTUR_1 to
        // KORREKTUR_7. All of them default to 0, except the train-type column count, which is 7,
        // and the wagon and symbol column counts, which are 8.
        QStringList expectedKeys = TConfiguration::GeometryKeys();
        expectedKeys << QStringLiteral("EPS_TOP") << QStringLiteral("EPS_LEFT") << QStringLiteral("EPS_SCALE1")
                     << QStringLiteral("EPS_SCALE2");
        for (int n = 1; n <= 7; ++n)
            expectedKeys << QStringLiteral("KORREKTUR_%1").arg(n);
        QCOMPARE(cfg.Geometry.size(), expectedKeys.size());
        for (const QString &key : expectedKeys) {
            QVERIFY2(cfg.Geometry.contains(key), qPrintable(key));
            double expected = 0;
            if (key == QLatin1String("COLUMN_QUANTITY_TRAINTYPE"))
                expected = 7;
            else if (key == QLatin1String("COLUMN_QUANTITY_WAGGONTYPE")
                     || key == QLatin1String("COLUMN_QUANTITY_SYMBOLTYPE"))
                expected = 8;
            QVERIFY2(cfg.Geometry.value(key) == expected, qPrintable(key));
        }

        // No colour model configured: every colour is the neutral grey, without a message each.
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_BLACK")), QColor(128, 128, 128));
        // The second colour of a two-colour key also gets an entry when nothing is configured.
        QVERIFY(cfg.Colors.contains(TConfiguration::ColorKey(QStringLiteral("CMYK_WAGGONCLASS_3"), 2)));
        // With no SYMBOLS sections, the priority list still holds 27 letters. With no TRAINTYPES
        // section, there are no train types.
        QCOMPARE(int(TORMain::Instance().PictoPrios.size()), 27);
        QVERIFY(TORMain::Instance().TrainTypes.empty());
    }

    void blankFolderFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("warnings");
        // A folder key made only of blanks fails the reading. Only Import and Export warn that the
        // folder could not be created; the other three fail without a message.
        QTest::newRow("Rawdatapath") << "Rawdatapath" << QStringList();
        QTest::newRow("Importpath") << "Importpath"
                                    << QStringList{QStringLiteral("Import - Pfad konnte nicht angelegt werden!")};
        QTest::newRow("Exportpath") << "Exportpath"
                                    << QStringList{QStringLiteral("Export - Pfad konnte nicht angelegt werden!")};
        QTest::newRow("DSpath") << "DSpath" << QStringList();
        QTest::newRow("Picturepath blanks only") << "Picturepath" << QStringList();
    }

    void blankFolderFails()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, warnings);
        ScriptedResponder messages;
        // The sections after the blank folder key hold values that the test checks afterwards.
        // Their section name ends in blanks on purpose.
        useIni(folders(key + QStringLiteral("=   \n"))
               + QStringLiteral("[MAXTRAINS   ]\nMaxTrainsPerPrint=33\n"
                                "[REPORTSETTINGS]\nKORREKTUR_7=1,5\n"
                                "[TRAINTYPES]\nICE=InterCityExpress\n"));
        TConfiguration cfg;
        QVERIFY(!ReadConfiguration(cfg));
        QCOMPARE(messages.Texts(Kind::Warning), warnings);
        // Everything else was read all the same.
        QCOMPARE(cfg.FailedKey, QString());
        QCOMPARE(cfg.MaxTrainsPerPrint, 33);
        QCOMPARE(cfg.Real(QStringLiteral("KORREKTUR_7")), 1.5);
        QCOMPARE(int(TORMain::Instance().TrainTypes.size()), 1);
    }

    // The shipped file and files from other systems work whatever the user's locale is.
    void realsWithCommaOrPointInAnyLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *name : {"de_DE", "en_US", "de_CH", "en_GB", "fr_FR"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void realsWithCommaOrPointInAnyLocale()
    {
        QFETCH(QString, locale);
        // One value is written with a comma, one with a point, one as a whole number, and one
        // width is an alternate width of a train type.
        useIni(folders() + QStringLiteral("[REPORTSETTINGS]\nSIZE_Wagon_Long_HEIGHT=3,25\n"
                                          "SIZE_Wagon_Long_WIDTH=12.5\nSIZE_Wagon_Short_WIDTH=7\n"
                                          "[TRAINTYPES]\nICE=InterCityExpress\n"
                                          "[AlternateTrainDisplay]\nICE_SIZE_SHORT_WIDTH=8.75\n"));
        // The locale is switched only after useIni, which sets German, so only the reading runs
        // under it. It is set back before QVERIFY, because a failing QVERIFY returns early and
        // would leave the locale changed for later tests.
        QLocale::setDefault(QLocale(locale));
        TConfiguration cfg;
        const bool ok = ReadConfiguration(cfg);
        TestSupport::UseGermanLocale();
        QVERIFY2(ok, qPrintable(cfg.FailedKey));
        QCOMPARE(cfg.Real(QStringLiteral("SIZE_Wagon_Long_WIDTH")), 12.5);
        QCOMPARE(cfg.Real(QStringLiteral("SIZE_Wagon_Long_HEIGHT")), 3.25);
        QCOMPARE(cfg.Real(QStringLiteral("SIZE_Wagon_Short_WIDTH")), 7.0);
        const auto &types = TORMain::Instance().TrainTypes;
        QCOMPARE(int(types.size()), 1);
        QCOMPARE(types.front().ShortWidth, 8.75);
        // The defaults of the train type come from the general geometry, in any locale.
        QCOMPARE(types.front().LongWidth, 12.5);
    }

    void badRealStopsTheReading()
    {
        // "12,5 mm" is not a number. The keys before it in the file are read, and the keys after
        // it, including the CMYK, SYMBOLS and TRAINTYPES sections, are not.
        useIni(folders() + QStringLiteral("[MAXTRAINS   ]\nMaxTrainsPerPrint=12\n"
                                          "[REPORTSETTINGS]\nDYN_LABEL_COUNT=30\nSIZE_Wagon_Long_HEIGHT=3,25\n"
                                          "SIZE_Wagon_Long_WIDTH=12,5 mm\nSIZE_Wagon_Short_WIDTH=7\nKORREKTUR_1=2\n"
                                          "[CMYK_RGB_COLORS]\nColorType=CMYK\nCMYK_BLACK=0-0-0-100\n"
                                          "[SYMBOLS]\np=4\n[TRAINTYPES]\nICE=InterCityExpress\n"));
        TORMain &app = TORMain::Instance();
        // A priority that exists before the reading shows whether the failed reading replaced the
        // list. The list keeps its single entry.
        app.PictoPrios.push_back(PictoPrio{'x', 9});
        TConfiguration cfg;
        // Values set before the reading show that keys after the bad one are not overwritten. The
        // 99 and "alt" both survive.
        cfg.Geometry.insert(QStringLiteral("SIZE_Wagon_Short_WIDTH"), 99);
        cfg.SIZE_Wagon_Long_WIDTH_Text = QStringLiteral("alt");
        QVERIFY(!ReadConfiguration(cfg));
        QCOMPARE(cfg.FailedKey, QStringLiteral("SIZE_Wagon_Long_WIDTH"));
        QCOMPARE(cfg.FailedSection, QStringLiteral("REPORTSETTINGS"));
        QCOMPARE(cfg.FailedValue, QStringLiteral("12,5 mm"));
        // The failure text names the file, the value, the key and the section, and says that every
        // value from that point on is missing.
        QCOMPARE(ConfigurationFailureText(cfg, QStringLiteral("/x/Gleisfolge.ini")),
                 QStringLiteral("Die Konfigurationsdatei \"/x/Gleisfolge.ini\" konnte nicht vollständig "
                                "gelesen werden:\nDer Wert \"12,5 mm\" von \"SIZE_Wagon_Long_WIDTH\" im "
                                "Abschnitt [REPORTSETTINGS] ist keine gültige Zahl.\nAlle Werte ab dieser "
                                "Stelle fehlen."));
        // Read before the bad key.
        QCOMPARE(cfg.MaxTrainsPerPrint, 12);
        QCOMPARE(cfg.DYN_LABEL_COUNT, 30);
        QCOMPARE(cfg.Real(QStringLiteral("SIZE_Wagon_Long_HEIGHT")), 3.25);
        // The bad key and everything after it keep their previous contents.
        QVERIFY(!cfg.Geometry.contains(QStringLiteral("SIZE_Wagon_Long_WIDTH")));
        QCOMPARE(cfg.Real(QStringLiteral("SIZE_Wagon_Short_WIDTH")), 99.0);
        QCOMPARE(cfg.SIZE_Wagon_Long_WIDTH_Text, QStringLiteral("alt"));
        QVERIFY(!cfg.Geometry.contains(QStringLiteral("KORREKTUR_1")));
        // The colour section comes after the bad key in the file, so no colours were read.
        QVERIFY(cfg.Colors.isEmpty());
        QCOMPARE(int(app.PictoPrios.size()), 1);
        QVERIFY(app.TrainTypes.empty());
    }

    // A value that does not convert stops the reading wherever it stands.
    void conversionErrorAnywhere_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("failedKey");
        QTest::addColumn<int>("prios");
        QTest::addColumn<int>("types");
        // "4O" ends in the letter O, not a zero, so it does not convert to a whole number.
        QTest::newRow("train limit") << "[MAXTRAINS   ]\nMaxTrainsPerPrint=4O\n"
                                     << "MaxTrainsPerPrint" << 0 << 0;
        // A key that ends in _XML takes whole numbers only, so "2,0" fails even though it is a
        // valid real.
        QTest::newRow("integer given as real") << "[REPORTSETTINGS]\nSIZE_Wagon_Short_WIDTH_1_XML=2,0\n"
                                               << "SIZE_Wagon_Short_WIDTH_1_XML" << 0 << 0;
        QTest::newRow("pictogram slot") << "[REPORTSETTINGS]\nICON_REGIO_TOP_LEFT_POS4_LONG_LABEL=x\n"
                                        << "ICON_REGIO_TOP_LEFT_POS4_LONG_LABEL" << 0 << 0;
        QTest::newRow("banner scale") << "[EPS]\nEPS_SCALE2=1/2\n" << "EPS_SCALE2" << 0 << 0;
        // A point and a comma in the same value do not convert in either form.
        QTest::newRow("point and comma") << "[EPS]\nEPS_SCALE1=1.000,5\n" << "EPS_SCALE1" << 0 << 0;
        QTest::newRow("correction") << "[REPORTSETTINGS]\nKORREKTUR_7=-\n" << "KORREKTUR_7" << 0 << 0;
        // "D" is the fourth letter read: the three before it are kept.
        QTest::newRow("pictogram priority") << "[SYMBOLS_G]\nD=zwei\n" << "D" << 3 << 0;
        // The SYMBOLS sections come before this one and are read in full, giving 27 priorities. Of
        // the two train types listed, one is kept when the ICE alternate width fails.
        QTest::newRow("alternate width")
            << "[TRAINTYPES]\nICE=a\nRE=b\n[AlternateTrainDisplay]\nICE_LONG_TRAINSPLITTER=1,5 mm\n"
            << "ICE_LONG_TRAINSPLITTER" << 27 << 1;
    }

    void conversionErrorAnywhere()
    {
        QFETCH(QString, content);
        QFETCH(QString, failedKey);
        QFETCH(int, prios);
        QFETCH(int, types);
        useIni(folders() + content);
        TConfiguration cfg;
        QVERIFY(!ReadConfiguration(cfg));
        QCOMPARE(cfg.FailedKey, failedKey);
        // The prios and types columns count what was read before the failing key.
        QCOMPARE(int(TORMain::Instance().PictoPrios.size()), prios);
        QCOMPARE(int(TORMain::Instance().TrainTypes.size()), types);
    }

    void emptyValueIsNotAMissingKey_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("failedKey");
        // An empty value fails like a bad one for the whole-number key and for the real key that
        // has a default. The text key accepts an empty value and stores an empty string.
        QTest::newRow("integer") << "[MAXTRAINS   ]\nMaxTrainsPerPrint=\n" << false << "MaxTrainsPerPrint";
        QTest::newRow("real with a default") << "[REPORTSETTINGS]\nCOLUMN_QUANTITY_TRAINTYPE=\n" << false
                                             << "COLUMN_QUANTITY_TRAINTYPE";
        QTest::newRow("text") << "[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH_Text=\n" << true << "";
    }

    void emptyValueIsNotAMissingKey()
    {
        QFETCH(QString, content);
        QFETCH(bool, result);
        QFETCH(QString, failedKey);
        useIni(folders() + content);
        TConfiguration cfg;
        QCOMPARE(ReadConfiguration(cfg), result);
        QCOMPARE(cfg.FailedKey, failedKey);
        if (result)
            QCOMPARE(cfg.SIZE_Wagon_Long_WIDTH_Text, QString(""));
    }

    void sectionNameWithTrailingBlanks()
    {
        // The section name has blanks before its closing bracket and is still found.
        useIni(folders() + QStringLiteral("[MAXTRAINS   ]\nMaxTrainsPerPrint=12\n"));
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(cfg.MaxTrainsPerPrint, 12);
    }

    // A folder several levels below existing ones is created with all its parents. The other
    // configured folders are created too, and no message appears.
    void missingFoldersAreCreatedWithParents()
    {
        ScriptedResponder messages;
        const QString deep = path(QStringLiteral("a/b/c/import"));
        useIni(folders(QStringLiteral("Importpath=") + deep + QLatin1Char('\n')));
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(QFileInfo(path(QStringLiteral("exportpath"))).isDir());
        QCOMPARE(messages.Texts(), QStringList());
    }

    void folderThatCannotBeCreatedWarnsAndGoesOn()
    {
        ScriptedResponder messages;
        // plainfile is a regular file, so no folder can be created beneath it.
        TestSupport::WriteFile(*m_dir, QStringLiteral("plainfile"), "x");
        useIni(folders(QStringLiteral("Exportpath=") + path(QStringLiteral("plainfile/export")) + QLatin1Char('\n'))
               + QStringLiteral("[MAXTRAINS   ]\nMaxTrainsPerPrint=5\n[REPORTSETTINGS]\nKORREKTUR_3=2\n"));
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(messages.Texts(Kind::Warning), QStringList{QStringLiteral("Export - Pfad konnte nicht angelegt werden!")});
        QCOMPARE(cfg.Real(QStringLiteral("KORREKTUR_3")), 2.0);
    }

    void homeAndProgramFolderAreExpanded()
    {
        // HOME is pointed at a folder inside the test's folder and restored before QVERIFY, so an
        // early return never leaves it changed.
        const QByteArray oldHome = qgetenv("HOME");
        const QString home = path(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toLocal8Bit());
        // The cases: "~/" at the start is expanded to HOME, "." becomes the program folder, "~"
        // alone becomes HOME, and a "~" inside a path is kept. PDFPath is expanded, but
        // PostScriptPrinterName is left as written.
        useIni(folders(QStringLiteral("Importpath=~/Haltweiser/Import\nExportpath=.\nDSpath=~\n"
                                      "Picturepath=pictures/~\n"))
               + QStringLiteral("[EPS]\nPDFPath=~/pdf\nPostScriptPrinterName=~\n"));
        TConfiguration cfg;
        const bool ok = ReadConfiguration(cfg);
        qputenv("HOME", oldHome);
        QVERIFY(ok);
        QCOMPARE(QDir::cleanPath(cfg.Importpath), home + QStringLiteral("/Haltweiser/Import"));
        QVERIFY(QFileInfo(home + QStringLiteral("/Haltweiser/Import")).isDir());
        QCOMPARE(cfg.Exportpath, m_dir->path());
        QCOMPARE(cfg.DSpath, home);
        QCOMPARE(cfg.Picturepath, QStringLiteral("pictures/~"));
        QCOMPARE(QDir::cleanPath(cfg.PDFPath), home + QStringLiteral("/pdf"));
        QCOMPARE(cfg.PostScriptPrinterName, QStringLiteral("~"));
    }

    void withoutConfigurationFileNothingIsRead()
    {
        ScriptedResponder messages;
        // No Gleisfolge.ini is written, so the reading fails and the integer setting stays at 0.
        TestSupport::UseAppDir(m_dir->path());
        TConfiguration cfg;
        QVERIFY(!ReadConfiguration(cfg));
        QCOMPARE(cfg.MaxTrainsPerPrint, 0);
    }

    void pictogramPriorities()
    {
        // Lower-case letters and braces live in SYMBOLS, the others in SYMBOLS_G, although
        // the file's key look-up ignores case.
        useIni(folders() + QStringLiteral("[SYMBOLS]\np=5\na=2\n{=11\nA=99\n"
                                          "[SYMBOLS_G]\nU=7\nA=3\na=98\nC=40\n"));
        TORMain &app = TORMain::Instance();
        // The 'Z' entry added before the reading is gone afterwards. The list always holds the
        // same 27 letters in a fixed order, whatever the file says.
        app.PictoPrios.push_back(PictoPrio{'Z', 1});
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));

        QString letters;
        for (const PictoPrio &p : app.PictoPrios)
            letters += QLatin1Char(p.Letter);
        QCOMPARE(letters, QStringLiteral("UpADlymxBnocgfdhbaGHIJkew{}"));
        QCOMPARE(app.PriorityOfLetter(QLatin1Char('U')), 7);
        QCOMPARE(app.PriorityOfLetter(QLatin1Char('p')), 5);
        QCOMPARE(app.PriorityOfLetter(QLatin1Char('a')), 2);
        QCOMPARE(app.PriorityOfLetter(QLatin1Char('A')), 3);
        QCOMPARE(app.PriorityOfLetter(QLatin1Char('{')), 11);
        QCOMPARE(app.PriorityOfLetter(QLatin1Char('x')), 0);

        // A second reading replaces the list instead of adding to it.
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(int(app.PictoPrios.size()), 27);
    }

    void pictogramOrderReadsTheFileEachTime()
    {
        // In each comparison below, the entry with the lower priority comes first. For example,
        // a=2 against A=3 gives a negative result, and p=5 against A=3 gives a positive one.
        useIni(folders() + QStringLiteral("[SYMBOLS]\np=5\na=2\n[SYMBOLS_G]\nA=3\nC=1\n"
                                          "[SYMBOLS_WAGGONTYPES]\n1.Kl=2\n2.Kl=1\n"
                                          "[SYMBOLS_TRAINTYPES]\nICE=1\nIC=2\n"));
        TORMain &app = TORMain::Instance();
        QVERIFY(app.ComparePictogramLetters(QStringLiteral("a"), QStringLiteral("A")) < 0);
        QVERIFY(app.ComparePictogramLetters(QStringLiteral("p"), QStringLiteral("A")) > 0);
        QVERIFY(app.ComparePictogramLetters(QStringLiteral("C"), QStringLiteral("A")) < 0);
        // Two letters with no priority in the file compare equal. An empty string sorts before a
        // letter and before a train type.
        QCOMPARE(app.ComparePictogramLetters(QStringLiteral(" "), QStringLiteral("q")), 0);
        QVERIFY(app.ComparePictogramLetters(QString(), QStringLiteral("a")) < 0);
        // 1.Kl has priority 2 and 2.Kl has priority 1, so 1.Kl sorts after 2.Kl.
        QVERIFY(app.CompareWaggonTypeEntries(QStringLiteral("1.Kl"), QStringLiteral("2.Kl")) > 0);
        QVERIFY(app.CompareTrainTypeEntries(QStringLiteral("ICE"), QStringLiteral("IC")) < 0);
        QVERIFY(app.CompareTrainTypeEntries(QStringLiteral(""), QStringLiteral("ICE")) < 0);

        // After ICE's priority is written as 9, the same comparison now puts ICE after IC. This
        // shows the order is read from the file each time.
        QVERIFY(app.WriteTrainTypePriority(QStringLiteral("ICE"), QStringLiteral("9")));
        QVERIFY(app.CompareTrainTypeEntries(QStringLiteral("ICE"), QStringLiteral("IC")) > 0);
    }

    void pictogramSlotNames()
    {
        const QStringList keys = TConfiguration::PictogramSlotKeys();
        // There are 144 slot keys and no two are the same.
        QCOMPARE(keys.size(), 144);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 144);
        // In the order, TOP and LEFT alternate for each shape and label. The REGIO_BOTTOM_TOP
        // group starts at index 16, and the SHORT18 variants start at index 48.
        QCOMPARE(keys.first(), QStringLiteral("ICON_TOP_POS1_SHORT_SHAPE"));
        QCOMPARE(keys.at(1), QStringLiteral("ICON_LEFT_POS1_SHORT_SHAPE"));
        QCOMPARE(keys.at(2), QStringLiteral("ICON_TOP_POS1_SHORT_LABEL"));
        QCOMPARE(keys.at(16), QStringLiteral("ICON_REGIO_BOTTOM_TOP_POS1_SHORT_SHAPE"));
        QCOMPARE(keys.at(48), QStringLiteral("ICON_TOP_POS1_SHORT18_SHAPE"));
        QCOMPARE(keys.last(), QStringLiteral("ICON_REGIO_TOP_LEFT_POS4_LONG_LABEL"));
        QVERIFY(keys.indexOf(QStringLiteral("ICON_REGIO_BOTTOM_TOP_POS2_SHORT18_SHAPE"))
                < keys.indexOf(QStringLiteral("ICON_LEFT_POS4_LONG_LABEL")));

        // Slot keys from the middle and the end of the list are read, including a negative value,
        // along with two keys that are not slot keys.
        useIni(folders() + QStringLiteral("[REPORTSETTINGS]\nICON_LEFT_POS4_LONG_LABEL=4,5\n"
                                          "ICON_REGIO_BOTTOM_TOP_POS2_SHORT18_SHAPE=1,25\n"
                                          "ICON_REGIO_TOP_LEFT_POS3_LONG_LABEL=-2\n"
                                          "ICON_WagonBackgroud_Height=6\nWACONICON_COLOR_LABEL_TOP_POINT_C2=3\n"));
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(cfg.Real(QStringLiteral("ICON_LEFT_POS4_LONG_LABEL")), 4.5);
        QCOMPARE(cfg.Real(QStringLiteral("ICON_REGIO_BOTTOM_TOP_POS2_SHORT18_SHAPE")), 1.25);
        QCOMPARE(cfg.Real(QStringLiteral("ICON_REGIO_TOP_LEFT_POS3_LONG_LABEL")), -2.0);
        QCOMPARE(cfg.Real(QStringLiteral("ICON_WagonBackgroud_Height")), 6.0);
        QCOMPARE(cfg.Real(QStringLiteral("WACONICON_COLOR_LABEL_TOP_POINT_C2")), 3.0);
    }

    void shippedFileReadsCompletely_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *name : {"de_DE", "en_US", "de_CH", "en_GB"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void shippedFileReadsCompletely()
    {
        QFETCH(QString, locale);
        // The shipped file is read from the source tree. HOME points into the test folder, so the
        // "~" folders the file names are created there.
        QFile shipped(QStringLiteral(HALTWEISER_SOURCE_DIR "/resources/Gleisfolge.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray oldHome = qgetenv("HOME");
        const QString home = path(QStringLiteral("home"));
        qputenv("HOME", home.toLocal8Bit());
        ScriptedResponder messages;
        TestSupport::WriteFile(*m_dir, QStringLiteral("Gleisfolge.ini"), shipped.readAll());
        TestSupport::UseAppDir(m_dir->path());
        QLocale::setDefault(QLocale(locale));
        TConfiguration cfg;
        const bool ok = ReadConfiguration(cfg);
        TestSupport::UseGermanLocale();
        qputenv("HOME", oldHome);
        QVERIFY2(ok, qPrintable(cfg.FailedKey));
        QCOMPARE(messages.Texts(), QStringList());
        // The shipped DSpath resolves to the program folder. Import and Export are created under
        // the redirected home folder.
        QCOMPARE(cfg.DSpath, m_dir->path());
        QVERIFY(QFileInfo(home + QStringLiteral("/Haltweiser/Import")).isDir());
        QVERIFY(QFileInfo(home + QStringLiteral("/Haltweiser/Export")).isDir());
        QVERIFY(cfg.Real(QStringLiteral("SIZE_Wagon_Long_WIDTH")) > 0);
        // Each entry in the TRAINTYPES section becomes exactly one train type.
        QCOMPARE(int(TORMain::Instance().TrainTypes.size()),
                 TORMain::Instance().Ini->ReadSection(QStringLiteral("TRAINTYPES")).size());
        QVERIFY(!TORMain::Instance().TrainTypes.empty());
        QVERIFY(cfg.ColorType == QLatin1String("CMYK") || cfg.ColorType == QLatin1String("RGB"));
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_BLACK")), QColor(0, 0, 0));
    }

    // A real goes back in the form the file uses, not in the form of the user's locale.
    void realsAreWrittenInTheFilesForm_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("written");
        // The rule for the decimal sign: the key's own current value decides first; then the
        // file's first decimal value; then the user's locale. For example, KEY=2,5 is written as
        // "12,75" even for an English user.
        const QString own = QStringLiteral("[REPORTSETTINGS]\nA=1\nKEY=2,5\nB=3.5\n");
        QTest::newRow("own comma, English user") << own << "en_US" << "12,75";
        QTest::newRow("own point, German user")
            << QStringLiteral("[REPORTSETTINGS]\nA=1,5\nKEY=2.5\n") << "de_DE" << "12.75";
        // EPS_TOP=7 has no decimal sign, so EPS_SCALE1=0,5 is the file's first decimal value and
        // the comma is used.
        QTest::newRow("file's first decimal, English user")
            << QStringLiteral("[EPS]\nEPS_TOP=7\nEPS_SCALE1=0,5\n[REPORTSETTINGS]\nKEY=3\n") << "en_US" << "12,75";
        QTest::newRow("new key, file's first decimal") << QStringLiteral("[EPS]\nEPS_SCALE1=0.5\n") << "de_DE"
                                                       << "12.75";
        // With no decimal value in the file at all, de_CH writes a point and de_DE writes a comma.
        QTest::newRow("no decimals: the locale's") << QStringLiteral("[REPORTSETTINGS]\nKEY=3\n") << "de_CH"
                                                   << "12.75";
        QTest::newRow("no decimals, German user") << QStringLiteral("[REPORTSETTINGS]\nKEY=3\n") << "de_DE"
                                                  << "12,75";
    }

    void realsAreWrittenInTheFilesForm()
    {
        QFETCH(QString, content);
        QFETCH(QString, locale);
        QFETCH(QString, written);
        const QString file = TestSupport::WriteFile(*m_dir, QStringLiteral("w.ini"), content.toUtf8());
        IniFile ini(file);
        // The locale is set only around the write, and restored before QVERIFY.
        QLocale::setDefault(QLocale(locale));
        const bool ok = WriteConfigurationReal(ini, QStringLiteral("REPORTSETTINGS"), QStringLiteral("KEY"), 12.75);
        TestSupport::UseGermanLocale();
        QVERIFY(ok);
        QCOMPARE(IniFile(file).ReadString(QStringLiteral("REPORTSETTINGS"), QStringLiteral("KEY"), QString()),
                 written);
    }

    void colorsOfTheTable()
    {
        ScriptedResponder messages;
        // CMYK values are four percentages joined by "-". A "/" separates the first and second
        // colour of a key, which are then read with index 1 and 2. For example, 100-0-0-0 gives
        // (0, 255, 255).
        useIni(folders() + QStringLiteral("[CMYK_RGB_COLORS]\nColorType=CMYK\nCMYK_BLACK=0-0-0-100\n"
                                          "CMYK_WAGGONCLASS_3=100-0-0-0/0-100-100-0\nCMYK_TRAINTYPE_ICE=0-100-100-0\n"
                                          "CMYK_ORANGE=0-abc-0-0\n"));
        TConfiguration cfg;
        QVERIFY(ReadConfiguration(cfg));
        QCOMPARE(cfg.ColorType, QStringLiteral("CMYK"));
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_BLACK")), QColor(0, 0, 0));
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_WAGGONCLASS_3"), 1), QColor(0, 255, 255));
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_WAGGONCLASS_3"), 2), QColor(255, 0, 0));
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_TRAINTYPE_ICE")), QColor(255, 0, 0));
        // A value that does not parse gives the neutral grey, and exactly one information message
        // naming its key.
        QCOMPARE(cfg.Color(QStringLiteral("CMYK_ORANGE")), QColor(128, 128, 128));
        // Only the value that does not parse is reported.
        QCOMPARE(messages.Texts(Kind::Information).size(), 1);
        QVERIFY(messages.Texts(Kind::Information).first().contains(QStringLiteral("\"CMYK_ORANGE\"")));
    }
};

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
