/*
 * Tests the platform layer under a German locale: strict and lenient number parsing and
 * formatting, joining of Windows-style relative paths, directory and copy helpers, the message
 * responders, a radio group widget, the search for the Ghostscript library among system folders,
 * and the in-memory registry. initTestCase switches to German once, so every case sees the comma
 * as decimal separator; the one case that switches to the C locale switches back before it ends.
 * Scripted cases fill a ScriptedResponder with answers that the Messages calls consume while it
 * lives. GUI cases start a 20 ms poll timer before opening a modal dialog, so the timer fires
 * inside that dialog's event loop, reads what it shows and rejects it.
 */
#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "platform/TRadioGroup.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs the private slots in declaration order, with initTestCase once before all of them.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // Every later case depends on this locale; floatToStrUsesLocaleSeparator restores it after its
    // switch to the C locale.
    void initTestCase() { TestSupport::UseGermanLocale(); }
    void strToFloat_data();
    void strToFloat();
    void strToInt_data();
    void strToInt();
    void floatToStrUsesLocaleSeparator();
    void joinWindowsStylePaths();
    void forceDirectoriesAndCopy();
    void backupDirFollowsEnvironment();
    void scriptedResponderRecordsAndAnswers();
    void fileDialogsStartInAFolderThatExists();
    void boxesShowTextAsTyped();
    void radioGroupFillsColumnByColumn();
    void ghostscriptLibraryAmongTheSystemLibraries();
    void memoryRegistryNamesAndSizes();
};

void TestPlatform::strToFloat_data()
{
    // ok and value belong to the strict parse, anyOk to the parse that takes either separator. For
    // example, "12.5" fails the strict parse in German but passes the lenient one, while "1.000,5"
    // fails both, so a group separator is never accepted.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("anyOk");
    QTest::newRow("comma") << "12,5" << true << 12.5 << true;
    QTest::newRow("point is an error in German") << "12.5" << false << 0.0 << true;
    QTest::newRow("blanks around") << " 3,25 " << true << 3.25 << true;
    QTest::newRow("integer") << "7" << true << 7.0 << true;
    QTest::newRow("negative") << "-0,5" << true << -0.5 << true;
    QTest::newRow("letter") << "1a" << false << 0.0 << false;
    QTest::newRow("empty") << "" << false << 0.0 << false;
    QTest::newRow("group separator") << "1.000,5" << false << 0.0 << false;
}

void TestPlatform::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(bool, anyOk);
    // The -99 sentinel shows whether StrToFloat writes its output when it fails.
    double v = -99;
    QCOMPARE(LocaleNumbers::StrToFloat(text, v), ok);
    if (ok)
        QCOMPARE(v, value);
    else
        QCOMPARE(v, -99.0); // untouched on failure
    // Only the result of the lenient parse is compared, not the value it writes.
    double w = 0;
    QCOMPARE(LocaleNumbers::StrToFloatAnySeparator(text, w), anyOk);
}

void TestPlatform::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "40" << true << 40;
    QTest::newRow("blanks") << " 20 " << true << 20;
    QTest::newRow("negative") << "-3" << true << -3;
    // "$1F" is read as hexadecimal: 1 × 16 + 15 = 31.
    QTest::newRow("hex") << "$1F" << true << 31;
    // A decimal number is rejected rather than truncated to 2.
    QTest::newRow("real") << "2,5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("text") << "zwanzig" << false << 0;
}

void TestPlatform::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int v = -99;
    QCOMPARE(LocaleNumbers::StrToInt(text, v), ok);
    // On failure the output must still hold the sentinel.
    QCOMPARE(v, ok ? value : -99);
}

void TestPlatform::floatToStrUsesLocaleSeparator()
{
    // 29.7 gets the German comma; 1200 comes out with neither a group separator nor decimals.
    QCOMPARE(LocaleNumbers::FloatToStr(29.7), QString("29,7"));
    QCOMPARE(LocaleNumbers::FloatToStr(1200), QString("1200"));
    // Under the C locale the same value gets a point, so FloatToStr follows the default locale at
    // call time.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(LocaleNumbers::FloatToStr(29.7), QString("29.7"));
    TestSupport::UseGermanLocale();
}

void TestPlatform::joinWindowsStylePaths()
{
    const QString sep = QDir::separator();
    // Join drops the leading backslash of the second part, turns its backslashes into separators
    // and adds no second separator after a base that ends in one.
    QCOMPARE(AppPaths::Join("/opt/hw", "\\DS100.csv"), QDir::toNativeSeparators("/opt/hw/DS100.csv"));
    QCOMPARE(AppPaths::Join("/opt/hw/", "\\Graphics\\1.bmp"),
             QDir::toNativeSeparators("/opt/hw/Graphics/1.bmp"));
    // With an empty base the result is the bare name, with no leading separator.
    QCOMPARE(AppPaths::Join("", "\\DS100.csv"), QString("DS100.csv"));
    Q_UNUSED(sep);
}

void TestPlatform::forceDirectoriesAndCopy()
{
    QTemporaryDir dir;
    const QString deep = dir.filePath("a/b/c");
    // Every missing level of a/b/c is created in one call.
    QVERIFY(AppPaths::ForceDirectories(deep));
    QVERIFY(QDir(deep).exists());
    // A path of blanks only is refused.
    QVERIFY(!AppPaths::ForceDirectories("   "));
    const QString src = TestSupport::WriteFile(dir, "s.txt", "one");
    const QString dst = dir.filePath("a/d.txt");
    // The destination folder "a" already exists from the ForceDirectories call above.
    QVERIFY(AppPaths::CopyNoOverwrite(src, dst));
    // The source now says "two"; the second copy must fail and the destination must keep "one".
    TestSupport::WriteFile(dir, "s.txt", "two");
    QVERIFY(!AppPaths::CopyNoOverwrite(src, dst)); // never overwrites
    QFile f(dst);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("one"));
    QVERIFY(AppPaths::FileDate(dst).isValid());
    // FileDate of a missing file is an invalid date-time rather than an error.
    QVERIFY(!AppPaths::FileDate(dir.filePath("none")).isValid());
}

void TestPlatform::backupDirFollowsEnvironment()
{
    // The environment variable overrides the backup folder completely; without it the default
    // folder name ends in "Temp".
    qputenv("HALTWEISER_BACKUP_DIR", "/tmp/hw-backup-test");
    QCOMPARE(AppPaths::BackupDir(), QString("/tmp/hw-backup-test"));
    qunsetenv("HALTWEISER_BACKUP_DIR");
    QVERIFY(AppPaths::BackupDir().endsWith("Temp"));
}

void TestPlatform::scriptedResponderRecordsAndAnswers()
{
    // While r lives, the Messages calls go to it; it records every text by kind and answers from
    // its queues.
    ScriptedResponder r;
    // Each Confirm and InputQuery takes one queued answer; once a queue is empty, Confirm answers
    // No and InputQuery returns false.
    r.confirmAnswers = {true};
    r.inputAnswers = {QStringLiteral("Gleis 3")};
    // An error is recorded even though it takes no answer.
    Messages::Error("E");
    QVERIFY(Messages::Confirm("Q1"));
    QVERIFY(!Messages::Confirm("Q2")); // the queue is empty: No
    QString value = "default";
    QVERIFY(Messages::InputQuery("Cap", "Prompt", value));
    QCOMPARE(value, QString("Gleis 3"));
    QVERIFY(!Messages::InputQuery("Cap", "Prompt", value));
    // Confirmation texts are recorded in call order, including the one answered from an empty
    // queue.
    QCOMPARE(r.Texts(MessageResponder::Kind::Confirmation), QStringList({"Q1", "Q2"}));
    QCOMPARE(r.Texts(MessageResponder::Kind::Error), QStringList({"E"}));

    QDialog dlg;
    dlg.setWindowTitle("Form");
    bool shown = false;
    // ExecModal shows the dialog, passes it to the next queued handler and returns that handler's
    // result; the dialog is hidden again afterwards.
    r.modalHandlers.append([&](QDialog *d) {
        shown = d->isVisible();
        return 7;
    });
    QCOMPARE(Messages::ExecModal(&dlg), 7);
    QVERIFY(shown);
    QVERIFY(!dlg.isVisible());
    // With no handler left, the result is Rejected.
    QCOMPARE(Messages::ExecModal(&dlg), int(QDialog::Rejected)); // no handler left
}

void TestPlatform::fileDialogsStartInAFolderThatExists()
{
    // The configured raw data folder does not exist yet: the dialog opens the nearest folder
    // above it, with an empty file name field rather than the missing folder's name.
    QTemporaryDir dir;
    const QString missing = dir.filePath("Haltweiser/Rohdaten");
    GuiResponder gui;
    // The same check runs for the open dialog and the save dialog.
    for (bool save : {false, true}) {
        QString folder, name;
        bool seen = false;
        QTimer poll;
        // OpenFile and SaveFile block until their dialog closes, so this poll runs inside the
        // dialog's own event loop; it records the folder and the name field and then rejects,
        // which makes the call return an empty string.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                    seen = true;
                    folder = dialog->directory().absolutePath();
                    // When no field of that object name exists, name stays empty, which the final
                    // check accepts.
                    if (auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit"))
                        name = edit->text();
                    dialog->reject();
                }
        });
        poll.start(20);
        const MessageResponder::FileRequest req{"Rohdaten importieren", missing, "*.csv",
                                                "CSV-Datei (*.csv)", "CSV"};
        QCOMPARE(save ? gui.SaveFile(req) : gui.OpenFile(req), QString());
        QVERIFY(seen);
        // Both "Haltweiser" and "Rohdaten" are missing, so the dialog must climb two levels to the
        // temporary folder itself.
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        // The name field may show the filter pattern or nothing, never the missing folder's name.
        QVERIFY2(name.isEmpty() || name == "*.csv", qPrintable(name));
    }
}

void TestPlatform::boxesShowTextAsTyped()
{
    // An order entry named "7<b>&" is shown as typed, not as bold markup.
    const QString text = QStringLiteral("7<b>&");
    GuiResponder gui;
    // kind 0 is an error box, 1 a confirmation and 2 an input query, all showing the same text.
    for (int kind = 0; kind < 3; ++kind) {
        QString shownAs;
        bool plain = false;
        int width = 0, needed = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // Until the box is open there is no active modal widget, and early ticks do nothing.
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            // A short text ("Druck beendet !") still leaves the caption whole in a title bar.
            QFont titleFont = QApplication::font();
            titleFont.setBold(true);
            // The reference font is the application font in bold, at least 10 points; the box must
            // be as wide as its caption in that font plus 100 pixels. For example, a caption
            // measuring 150 px needs a box at least 250 px wide.
            titleFont.setPointSize(qMax(10, titleFont.pointSize()));
            width = box->width();
            needed = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 100;
            for (QLabel *label : box->findChildren<QLabel *>())
                if (label->text().contains(QLatin1String("7<b>&"))) {
                    shownAs = label->text();
                    plain = label->textFormat() == Qt::PlainText;
                }
            if (auto *dialog = qobject_cast<QDialog *>(box))
                dialog->reject();
        });
        poll.start(20);
        QString value;
        if (kind == 0)
            gui.Show(MessageResponder::Kind::Error, text);
        else if (kind == 1)
            gui.Confirm(text);
        else
            gui.InputQuery(QStringLiteral("Eingabe"), text, value);
        QCOMPARE(shownAs, text);
        QVERIFY2(plain, qPrintable(QString::number(kind)));
        // The width rule is checked for the error box and the confirmation only, not for the input
        // query.
        if (kind < 2)
            QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    }
}

// QTEST_MAIN defines main() for this test class.
QTEST_MAIN(TestPlatform)
void TestPlatform::radioGroupFillsColumnByColumn()
{
    // Four items in two columns are filled column by column: items 0 and 1 form column 0, items 2
    // and 3 form column 1.
    TRadioGroup group("Sprachauswahl", {"DE", "DE/EN", "DE/FR", "DE/EN/FR"}, 2);
    QCOMPARE(group.title(), QString("Sprachauswahl"));
    QCOMPARE(group.Count(), 4);
    // No item is selected at the start.
    QCOMPARE(group.ItemIndex(), -1);
    auto *grid = qobject_cast<QGridLayout *>(group.layout());
    QVERIFY(grid);
    int row = -1, col = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(group.Button(2)), &row, &col, &rs, &cs);
    QCOMPARE(QPoint(col, row), QPoint(1, 0)); // "DE/FR" heads the second column
    QList<int> clicked;
    // ItemClicked carries the index of the clicked button; here it fires once, for the click on
    // item 3.
    connect(&group, &TRadioGroup::ItemClicked, [&](int i) { clicked << i; });
    group.Button(3)->click();
    QCOMPARE(group.ItemIndex(), 3);
    QCOMPARE(clicked, QList<int>{3});
    group.SetItemIndex(1);
    QCOMPARE(group.ItemIndex(), 1);
    // An index of -1 clears the selection; the clicks after it check that only one button is
    // checked at a time.
    group.SetItemIndex(-1);
    QCOMPARE(group.ItemIndex(), -1);
    group.Button(0)->click(); // still one at a time afterwards
    group.Button(2)->click();
    QCOMPARE(group.ItemIndex(), 2);
    QVERIFY(!group.Button(0)->isChecked());
}

void TestPlatform::ghostscriptLibraryAmongTheSystemLibraries()
{
    QTemporaryDir a, b;
    // "libgsl.so.27" shares the prefix but is a different library and must be ignored;
    // "libgs.so.10" and "libgs.so.10.00" are one version, of which the fuller name is kept.
    for (const char *name : {"libgs.so", "libgs.so.9.56", "libgs.so.10", "libgs.so.10.00", "libgsl.so.27"})
        TestSupport::WriteFile(a, name, "x");
    TestSupport::WriteFile(b, "libgs.so.9.99", "x");
    QString version;
    // The highest version wins; of a library and its short link the fuller name is kept.
    QCOMPARE(SystemRegistry::FindGhostscriptLibrary({b.path(), a.path()}, &version), a.filePath("libgs.so.10.00"));
    QCOMPARE(version, QString("10.00"));
    QCOMPARE(SystemRegistry::FindGhostscriptLibrary({b.path()}, &version), b.filePath("libgs.so.9.99"));
    // A folder that does not exist gives an empty path and also empties version.
    QCOMPARE(SystemRegistry::FindGhostscriptLibrary({a.filePath("fehlt")}, &version), QString());
    QCOMPARE(version, QString());
}

void TestPlatform::memoryRegistryNamesAndSizes()
{
    MemoryRegistry r;
    // Value paths and key names are matched without regard to case, as the mixed spellings in the
    // lookups below show.
    r.AddValue("SOFTWARE\\Firma\\Programm", "Pfad", "C:\\Programme");
    r.AddKey("software\\firma\\Zweites");
    const Registry::Key key = r.OpenKey("SOFTWARE\\FIRMA");
    QVERIFY(key);
    QString name;
    // The size argument counts the terminating character: "Programm" has eight characters and
    // needs 9.
    QVERIFY(r.EnumKey(key, 0, 9, name));
    QCOMPARE(name, QString("Programm"));
    QVERIFY(!r.EnumKey(key, 0, 8, name)); // eight characters need a ninth for the end
    // Subkeys are enumerated in the order they were added; index 2 is past the end.
    QVERIFY(r.EnumKey(key, 1, 9, name));
    QCOMPARE(name, QString("Zweites"));
    QVERIFY(!r.EnumKey(key, 2, 9, name));
    const Registry::Key sub = r.OpenKey("SOFTWARE\\Firma\\Programm");
    QString value;
    // "C:\\Programme" is twelve bytes, so 13 with its end; 12 is too small and a missing value
    // fails as well.
    QVERIFY(r.ReadText(sub, "pfad", 260, value));
    QCOMPARE(value, QString("C:\\Programme"));
    QVERIFY(!r.ReadText(sub, "Pfad", 12, value)); // the value and its end need 13 bytes
    QVERIFY(!r.ReadText(sub, "Fehlt", 260, value));
    // A missing key opens as the null key 0.
    QCOMPARE(r.OpenKey("SOFTWARE\\Fehlt"), Registry::Key(0));
    r.CloseKey(sub);
    // OpenKeys counts the keys still open: after closing sub, only key remains.
    QCOMPARE(r.OpenKeys(), 1);
    r.CloseKey(key);
    QCOMPARE(r.OpenKeys(), 0);
    // A closed key handle can no longer be enumerated.
    QVERIFY(!r.EnumKey(key, 0, 9, name)); // closed
}

#include "tst_platform.moc"
