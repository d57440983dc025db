/*
 * Tests for IniFile and TextCodec that write INI bytes into temporary folders and read, edit and
 * reread them. The fixture text kIni is shared by the lookup, order, edit and delete tests. Each
 * test builds a fresh IniFile on the written path, and rereads with a second IniFile to prove that
 * changes reached the disk. Data-driven slots pair with their _data rows through QtTest's naming
 * rule, and the encoding tests check that decoding and byte-exact rewriting keep each file's
 * original encoding.
 */
#include "TestSupport.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void lookupSemantics_data();
    void lookupSemantics();
    void sectionsAndKeysInFileOrder();
    void writeEditsInPlaceAndAppends();
    void deleteKeyAndSection();
    void windows1252RoundTrip();
    void missingFileReadsDefaultsAndCanBeCreated();
    void encodingDetection_data();
    void encodingDetection();
    void unicodeFilesKeepTheirEncoding_data();
    void unicodeFilesKeepTheirEncoding();
};

// Fixture shaped to probe parsing: a duplicate key differing only in case, an empty value, section
// names padded with blanks, and a padded key whose value itself contains "=", so only the first
// "=" can split it.
static const QByteArray kIni =
    "; comment\r\n"
    "[PREFERENCE]\r\n"
    "Rawdatapath = C:\\Roh \r\n"
    "Empty=\r\n"
    "rawdatapath=second wins never\r\n"
    "\r\n"
    "[MAXTRAINS   ]\r\n"
    "MaxTrainsPerPrint=40\r\n"
    "[  Other  ]\r\n"
    "  Key With Blanks  =  a = b  \r\n";

void TestIniFile::lookupSemantics_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trimmed value") << "PREFERENCE" << "Rawdatapath" << "C:\\Roh";
    QTest::newRow("case-insensitive, first wins") << "preference" << "RAWDATAPATH" << "C:\\Roh";
    QTest::newRow("empty value is not missing") << "PREFERENCE" << "Empty" << "";
    QTest::newRow("missing key gives default") << "PREFERENCE" << "Nope" << "<def>";
    // The query keeps the blanks, so matching must trim the requested name as well as the header
    // "[MAXTRAINS   ]".
    QTest::newRow("section with trailing blanks") << "MAXTRAINS   " << "MaxTrainsPerPrint" << "40";
    QTest::newRow("section name trimmed") << "MAXTRAINS" << "MaxTrainsPerPrint" << "40";
    // "  a = b  " trims to "a = b"; the key survives only if the line splits at its first "=".
    QTest::newRow("key with blanks, value with =") << "Other" << "Key With Blanks" << "a = b";
    QTest::newRow("missing section") << "Nowhere" << "Rawdatapath" << "<def>";
}

void TestIniFile::lookupSemantics()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // A new directory per row keeps rows from seeing each other's files.
    IniFile ini(TestSupport::WriteFile(dir, "a.ini", kIni));
    QCOMPARE(ini.ReadString(section, key, "<def>"), expected);
}

void TestIniFile::sectionsAndKeysInFileOrder()
{
    QTemporaryDir dir;
    IniFile ini(TestSupport::WriteFile(dir, "a.ini", kIni));
    QCOMPARE(ini.ReadSections(), QStringList({"PREFERENCE", "MAXTRAINS", "Other"}));
    // Lists both duplicate spellings, so ReadSection returns raw key lines in file order without
    // folding case.
    QCOMPARE(ini.ReadSection("preference"), QStringList({"Rawdatapath", "Empty", "rawdatapath"}));
    QVERIFY(ini.ReadSection("missing").isEmpty());
    QVERIFY(ini.ValueExists("PREFERENCE", "Empty"));
    QVERIFY(!ini.ValueExists("PREFERENCE", "Nope"));
}

void TestIniFile::writeEditsInPlaceAndAppends()
{
    QTemporaryDir dir;
    const QString path = TestSupport::WriteFile(dir, "a.ini", kIni);
    IniFile ini(path);
    // Section and key are spelled differently from the file, yet the existing first match is
    // updated rather than added anew.
    QVERIFY(ini.WriteString("preference", "RAWDATAPATH", "D:\\Neu"));
    QVERIFY(ini.WriteString("MAXTRAINS", "Extra", "7"));
    QVERIFY(ini.WriteString("Fresh", "K", "V"));

    IniFile again(path);
    QCOMPARE(again.ReadString("PREFERENCE", "Rawdatapath", ""), QString("D:\\Neu"));
    QCOMPARE(again.ReadString("MAXTRAINS", "Extra", ""), QString("7"));
    QCOMPARE(again.ReadString("Fresh", "K", ""), QString("V"));
    // The key keeps its place and spelling; the new key lands in its own section.
    QCOMPARE(again.ReadSection("PREFERENCE").first(), QString("Rawdatapath"));
    // A new key in an existing section goes after that section's last key, not at the end of the
    // file.
    QCOMPARE(again.ReadSection("MAXTRAINS"), QStringList({"MaxTrainsPerPrint", "Extra"}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The rewritten line loses the padding around "=" and the old trailing blank, while the
    // comment and header bytes stay as they were.
    QVERIFY(bytes.startsWith("; comment\r\n[PREFERENCE]\r\nRawdatapath=D:\\Neu\r\n"));
    // An unknown section is appended at the end of the file with CRLF endings.
    QVERIFY(bytes.endsWith("[Fresh]\r\nK=V\r\n"));
}

void TestIniFile::deleteKeyAndSection()
{
    QTemporaryDir dir;
    const QString path = TestSupport::WriteFile(dir, "a.ini", kIni);
    IniFile ini(path);
    QVERIFY(ini.DeleteKey("PREFERENCE", "Rawdatapath"));
    // The first match is gone; the duplicate below it is now the first.
    QCOMPARE(IniFile(path).ReadString("PREFERENCE", "Rawdatapath", ""), QString("second wins never"));
    QVERIFY(ini.EraseSection("Other"));
    QVERIFY(!IniFile(path).SectionExists("Other"));
    QVERIFY(ini.DeleteKey("PREFERENCE", "not there")); // deleting nothing is no failure
}

void TestIniFile::windows1252RoundTrip()
{
    QTemporaryDir dir;
    // Bytes that are not valid UTF-8, so the file must be read as Windows-1252; the expected text
    // on the next lines shows how they map.
    const QString path = TestSupport::WriteFile(dir, "a.ini", "[LANGUAGE_DE]\r\nh=Fahrrad-Bef\xF6rderung \x80\r\n");
    IniFile ini(path);
    QVERIFY(!ini.IsUtf8());
    QCOMPARE(ini.ReadString("LANGUAGE_DE", "h", ""), QString::fromUtf8("Fahrrad-Beförderung €"));
    QVERIFY(ini.WriteString("LANGUAGE_DE", "k", QString::fromUtf8("Großraum")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The whole file is compared byte for byte: the old line is untouched and the new value is
    // encoded back to single bytes instead of UTF-8.
    QCOMPARE(f.readAll(), QByteArray("[LANGUAGE_DE]\r\nh=Fahrrad-Bef\xF6rderung \x80\r\nk=Gro\xDFraum\r\n"));
}

void TestIniFile::missingFileReadsDefaultsAndCanBeCreated()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("new.ini"));
    // Constructing on a missing path does not create the file; reads still return the caller's
    // default.
    QVERIFY(!ini.Exists());
    QCOMPARE(ini.ReadString("A", "B", "d"), QString("d"));
    QVERIFY(ini.WriteString("A", "B", "c"));
    QCOMPARE(IniFile(dir.filePath("new.ini")).ReadString("A", "B", ""), QString("c"));
    // A write into a folder that does not exist reports failure.
    IniFile bad(dir.filePath("no/such/dir/x.ini"));
    QVERIFY(!bad.WriteString("A", "B", "c"));
}

void TestIniFile::encodingDetection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("utf8") << QByteArray("M\xC3\xBCnchen") << QString::fromUtf8("München") << true;
    QTest::newRow("bom utf8") << QByteArray("\xEF\xBB\xBFK\xC3\xB6ln") << QString::fromUtf8("Köln") << true;
    QTest::newRow("utf16le bom") << QByteArray("\xFF\xFE" "A\0\xFC\0", 6) << QString::fromUtf8("Aü") << true;
    QTest::newRow("cp1252") << QByteArray("K\xF6ln \x84x\x93") << QString::fromUtf8("Köln „x“") << false;
    // A lead byte with no continuation cannot be UTF-8, so the whole buffer falls back to
    // Windows-1252.
    QTest::newRow("truncated utf8 is cp1252") << QByteArray("ab\xC3") << QString::fromUtf8("abÃ") << false;
}

void TestIniFile::encodingDetection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    // Starting the flag at the opposite of the expected value proves decodeAuto sets it in both
    // directions, not only one.
    bool was = !utf8;
    QCOMPARE(TextCodec::decodeAuto(bytes, &was), text);
    QCOMPARE(was, utf8);
}

void TestIniFile::unicodeFilesKeepTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("bom");
    // Both enum kinds are stored as int and cast back in the test.
    QTest::addColumn<int>("codec"); // QStringConverter::Encoding
    QTest::addColumn<int>("encoding"); // IniFile::Encoding
    QTest::newRow("utf8 with bom") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8)
                                   << int(IniFile::Encoding::Utf8Bom);
    QTest::newRow("utf16le") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE)
                             << int(IniFile::Encoding::Utf16LE);
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE)
                             << int(IniFile::Encoding::Utf16BE);
    // This mark begins with the same two bytes as the UTF-16LE mark, so the row checks that the
    // longer mark is recognised.
    QTest::newRow("utf32le") << QByteArray("\xFF\xFE\0\0", 4) << int(QStringConverter::Utf32LE)
                             << int(IniFile::Encoding::Utf32LE);
    QTest::newRow("utf32be") << QByteArray("\0\0\xFE\xFF", 4) << int(QStringConverter::Utf32BE)
                             << int(IniFile::Encoding::Utf32BE);
}

// A Unicode file stays in its encoding and keeps its byte-order mark when a value is written.
void TestIniFile::unicodeFilesKeepTheirEncoding()
{
    QFETCH(QByteArray, bom);
    QFETCH(int, codec);
    QFETCH(int, encoding);
    // The encoder is built without a byte-order-mark flag, so the mark is added by hand and the
    // body bytes can be compared alone.
    auto encode = [codec](const QString &text) {
        QStringEncoder enc{QStringConverter::Encoding(codec)};
        return QByteArray(enc.encode(text));
    };
    // A leading U+FEFF after the mark is text and must survive as such.
    const QString before = QString::fromUtf8("[LANGUAGE_DE]\r\nh=\uFEFFFahrrad-Beförderung €\r\n");
    QTemporaryDir dir;
    const QString path = TestSupport::WriteFile(dir, "u.ini", bom + encode(before));
    IniFile ini(path);
    QCOMPARE(int(ini.FileEncoding()), encoding);
    QCOMPARE(ini.ReadString("LANGUAGE_DE", "h", ""),
             QChar(0xFEFF) + QString::fromUtf8("Fahrrad-Beförderung €"));
    QVERIFY(ini.WriteString("LANGUAGE_DE", "k", QString::fromUtf8("Großraum ✓")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The exact bytes show the mark is written once, the U+FEFF in the text is kept, and the new
    // line is in the file's encoding.
    QCOMPARE(f.readAll(), bom + encode(before + QString::fromUtf8("k=Großraum ✓\r\n")));
    QCOMPARE(IniFile(path).ReadString("LANGUAGE_DE", "k", ""), QString::fromUtf8("Großraum ✓"));
}

// Runs the tests under a QCoreApplication, with no GUI; the moc include below is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
