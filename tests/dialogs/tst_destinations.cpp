/*
 * Drives the main window's destination dialog and its track-range dialog through simulated mouse
 * and keyboard input, and checks what they show and what they write back into the trains. Before
 * each test, init starts a fresh window on the track built by makeTrack. open queues a modal
 * handler with the fixture's responder and then double-clicks a destination cell, so the handler
 * runs while the dialog is modal. Handlers only record values into captured locals or check the
 * dialog's own widgets; checks on the train run after open returns. The pause timers are fired by
 * runOut instead of waited for, and width checks build texts of known pixel width in the dialog's
 * own fonts.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "dialogs/TFormEditDestStation.h"
#include "dialogs/TFormEditTrackRange.h"
#include "dialogs/TWidthMarker.h"
#include "dialogs/TrainTextEditing.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Fonts.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

// Row 2: to Hamburg over two via stations with a blank line between them. Row 3: a divided
// train. Row 4: a train of four parts. Row 5: a train whose note is 80 mm wide (made by a test).
TORTrack *makeTrack()
{
    auto *track = new TORTrack;
    // The name "Gleis 1" is what track() looks up by, so the two must stay equal.
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    TORTrain *normal = TestSupport::MakeTrain("08.05", "612", {"2", "1"});
    // The empty middle entry is a blank via line; fillAndApplyByMode expects it to survive in
    // Memo1 and in DestVia unchanged.
    normal->DestVia = QStringList{"Hannover Hbf", "", "Göttingen"};
    track->Trains.push_back(normal);
    TORTrain *divided = TestSupport::MakeTrain("09.15", "1023", {"2", "2"});
    // Divided and four-part trains keep Dest empty and hold their parts in DestVia as alternating
    // range and destination pairs, so indexes 1 and 3, and for four parts also 5 and 7, are
    // destinations.
    divided->Dest.clear();
    divided->SecondDestination = true;
    divided->DestVia = QStringList{"linker Zugteil", "Kiel Hbf", "rechter Zugteil", "Lübeck Hbf"};
    track->Trains.push_back(divided);
    TORTrain *parts = TestSupport::MakeTrain("10.30", "77", {"2"});
    parts->Dest.clear();
    parts->ThirdFourthDestination = true;
    // Eight entries make four range/destination pairs; the fourth pair is empty, and index 7 is
    // the slot the last row of lookupAfterThePause fills.
    parts->DestVia = QStringList{"links", "Kiel Hbf", "C - D", "Lübeck Hbf", "rechts", "Flensburg", "", ""};
    track->Trains.push_back(parts);
    return track;
}

// The narrowest text of "x" that reaches the width in the font.
QString textOfWidth(const QFont &font, double pixels)
{
    // Starts empty and appends one x while the text is still narrower, so the result is at least
    // the width; for example, with 7 px per x and 20 px asked, three x (21 px) are returned, and a
    // width of zero or less gives an empty text.
    const QFontMetrics metrics(font);
    QString text;
    while (metrics.horizontalAdvance(text) < pixels)
        text += 'x';
    return text;
}

// The widest text of "x" that stays below the width.
QString textBelow(const QFont &font, double pixels)
{
    // Measures the text with one more x before appending, so the result stays strictly below; with
    // 7 px per x and 20 px asked, two x (14 px) come back, because three would reach 21 px.
    const QFontMetrics metrics(font);
    QString text;
    while (metrics.horizontalAdvance(text + 'x') < pixels)
        text += 'x';
    return text;
}

// The pause timer runs out without waiting for it.
void runOut(QTimer *timer)
{
    // Invoking the timeout signal by name runs the connected slots at once; the timer itself is
    // not stopped here, so callers check afterwards that the dialog stopped it. A failed QVERIFY
    // returns only from this helper.
    QVERIFY(timer->isActive());
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

void type(QWidget *field, const QString &text)
{
    // Focus comes first so that a later Tab or button press counts as leaving this field, which
    // the look-up tests depend on.
    field->setFocus();
    QTest::keyClicks(field, text);
}

// Both look children up by object name and yield null if no child has that name, so names in the
// data tables must match the dialog's object names exactly.
QPushButton *button(QDialog *d, const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); }
QLineEdit *edit(QDialog *d, const QString &name) { return d->findChild<QLineEdit *>(name); }

} // namespace

// Qt Test runs initTestCase once, init and cleanup around every test slot, and each _data slot
// feeds its rows to the slot of the same name.
class TestDestinations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillAndApplyByMode_data();
    void fillAndApplyByMode();
    void secondDestinationOnANormalTrain();
    void checkBoxesExcludeEachOther();
    void modeOfTheLastTrainIsNotKept();
    void cancelChangesNothing();

    void lookupAfterThePause_data();
    void lookupAfterThePause();
    void leavingTheFieldLooksUp();
    void viaStations();
    void okByItsKeyLooksUp();

    void destinationLimit_data();
    void destinationLimit();
    void markersOnATrackWithAWideNote();
    void markersOfThePanels();

    void rangePreview_data();
    void rangePreview();
    void rangeIntoTheDestination();

    void dialogsSpeakGermanAndFit_data();
    void dialogsSpeakGermanAndFit();

private:
    // Opens the destination dialog of a row as a double click does and lets handler drive it.
    void open(int row, const std::function<void(TFormEditDestStation *)> &handler);
    // Rows are grid rows; makeTrack's trains sit in rows 2, 3 and 4.
    TORTrain *trainAt(int row) const { return TrainAtRow(*m_fx.form, row); }
    // The window's one destination dialog is reused across openings, which lets tests inspect its
    // state after it has closed.
    TFormEditDestStation *dialog() const { return FormEditDestStation(*m_fx.form); }
    // Looked up by name each time, because init builds a new track for every test.
    TORTrack *track() const { return TORMain::Instance().FindTrackByName("Gleis 1"); }

    // m_fx is restarted for every test; m_backups lives for the whole run and is removed with the
    // test object.
    WindowFixture m_fx;
    QTemporaryDir m_backups;
};

void TestDestinations::initTestCase()
{
    // The German locale and Qt's translations are installed before any window exists, because the
    // text tests expect German captions and button texts.
    TestSupport::UseGermanLocale();
    QVERIFY(Startup::InstallQtTranslations());
    Fonts::RegisterFonts();
    // Exported once, before init starts the first window, pointing at the directory that exists
    // for the whole run.
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

// A new track from makeTrack for every test keeps one test's edits out of the next; if Start
// fails, QVERIFY aborts only that test.
void TestDestinations::init() { QVERIFY(m_fx.Start({makeTrack()}, true, true)); }

void TestDestinations::cleanup() { m_fx.Stop(); }

void TestDestinations::open(int row, const std::function<void(TFormEditDestStation *)> &handler)
{
    // Prepended so that this handler serves the next modal dialog, while handlers appended
    // beforehand (as in rangeIntoTheDestination) wait for the range dialogs opened from inside it;
    // handler is captured by value so the queued lambda owns its copy.
    m_fx.responder->modalHandlers.prepend([handler](QDialog *d) {
        // Activation is needed for key clicks and mnemonics such as Alt+O to reach the dialog; if
        // it never becomes active, only a warning is printed and the test goes on.
        QApplication::setActiveWindow(d);
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the dialog is not active: its keys may go astray");
        handler(qobject_cast<TFormEditDestStation *>(d));
        // The result set by the handler's OK or cancel click is handed back to the responder.
        return d->result();
    });
    // Double-clicking column 6 of the row opens the dialog; the handler runs inside this call, so
    // when it returns the dialog is closed and the captured values are filled.
    QTest::mouseDClick(m_fx.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, m_fx.CellCenter(6, row));
}

// ---------------------------------------------------------------- filling and applying

void TestDestinations::fillAndApplyByMode_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("fields"); // object names of the panel's fields, in table order
    QTest::addColumn<QStringList>("texts");
    // Each row names the one panel expected to be visible for the train's mode and the texts its
    // fields should show, equal to the stored Dest or DestVia entries.
    QTest::newRow("normal") << 2 << "pNormalEdit" << QStringList{"eDestStation"} << QStringList{"Hamburg"};
    QTest::newRow("second destination")
        << 3 << "pSecondDest" << QStringList{"eRange1", "eSecondDestStation_1", "eRange2", "eSecondDestStation_2"}
        << QStringList{"linker Zugteil", "Kiel Hbf", "rechter Zugteil", "Lübeck Hbf"};
    QTest::newRow("four parts") << 4 << "pThirdFourthDest"
                                << QStringList{"eZugteil1Bereich", "eZugteil1Ziel", "eZugteil2Bereich",
                                               "eZugteil2Ziel", "eZugteil3Bereich", "eZugteil3Ziel",
                                               "eZugteil4Bereich", "eZugteil4Ziel"}
                                << QStringList{"links", "Kiel Hbf", "C - D", "Lübeck Hbf", "rechts", "Flensburg", "", ""};
}

void TestDestinations::fillAndApplyByMode()
{
    QFETCH(int, row);
    QFETCH(QString, panel);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);

    // Copied before opening, so that confirming unchanged texts can be compared with what the
    // train held.
    const QString dest = trainAt(row)->Dest;
    const QStringList via = trainAt(row)->DestVia;
    QStringList shown, visible;
    QString memo, caption;
    QWidget *focused = nullptr;
    open(row, [&](TFormEditDestStation *d) {
        caption = d->windowTitle();
        // Every visible panel is collected, so two panels shown at once fails the comparison as
        // well as a wrong one.
        for (const char *p : {"pNormalEdit", "pSecondDest", "pThirdFourthDest"})
            if (d->findChild<QWidget *>(p)->isVisible())
                visible << p;
        for (const QString &f : fields)
            shown << edit(d, f)->text();
        memo = d->Memo1->toPlainText();
        // Read before the OK click: the dialog must open with the focus on btOk.
        focused = d->focusWidget();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    // The caption is checked for each of the three modes.
    QCOMPARE(caption, QString("Eingabe Ziel/Zwischenbahnhöfe 2.0.0.0"));
    QCOMPARE(visible, QStringList{panel});
    QCOMPARE(shown, texts);
    if (panel == "pNormalEdit")
        QCOMPARE(memo, QString("Hannover Hbf\n\nGöttingen"));
    QCOMPARE(focused, static_cast<QWidget *>(dialog()->btOk));
    // Confirmed as it was: stored alike, the blank via line in its place, nothing changed.
    QCOMPARE(trainAt(row)->Dest, dest);
    QCOMPARE(trainAt(row)->DestVia, via);
    // Confirming texts that did not change must not mark the form modified, and the responder must
    // not have shown any error.
    QVERIFY(!m_fx.form->Modified());
    QCOMPARE(m_fx.responder->Texts(MessageResponder::Kind::Error), QStringList());
}

void TestDestinations::secondDestinationOnANormalTrain()
{
    QStringList emptied;
    open(2, [&](TFormEditDestStation *d) {
        // Checking the box on a normal train switches panels with all four fields empty; nothing
        // of "Hamburg" or the via lines is carried over.
        QTest::mouseClick(d->cbSecondDest, Qt::LeftButton);
        QVERIFY(d->pSecondDest->isVisible());
        QVERIFY(!d->pNormalEdit->isVisible());
        for (QLineEdit *e : {d->eRange1, d->eSecondDestStation_1, d->eRange2, d->eSecondDestStation_2})
            emptied << e->text();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QCOMPARE(emptied, QStringList({"", "", "", ""}));
    TORTrain *t = trainAt(2);
    QVERIFY(t->SecondDestination);
    QVERIFY(!t->ThirdFourthDestination);
    QCOMPARE(t->Dest, QString());
    // After OK the train holds the four empty fields of the panel in their order, with Dest
    // cleared.
    QCOMPARE(t->DestVia, QStringList({"", "", "", ""}));
    // Column 5 of row 2 is refreshed at once and no longer shows the old destination.
    QVERIFY(!HtmlGrid::PlainText(m_fx.Grid()->Cell(5, 2)).contains("Hamburg"));
    // QRect(5, 2, 1, 1) is the one cell at column 5, row 2, although the dialog was opened from
    // column 6.
    QCOMPARE(m_fx.Grid()->Selection(), QRect(5, 2, 1, 1));
    QVERIFY(m_fx.form->Modified());
    // "&OK" leaves the dialog in its normal form.
    QVERIFY(!dialog()->cbSecondDest->isChecked());
    QCOMPARE(dialog()->eDestStation->text(), QString());
}

void TestDestinations::checkBoxesExcludeEachOther()
{
    open(2, [&](TFormEditDestStation *d) {
        QTest::mouseClick(d->cbSecondDest, Qt::LeftButton);
        // Set directly rather than typed, only to see that switching modes discards it.
        d->eRange1->setText("links");
        // Checking the other box unchecks the first: the two modes exclude each other.
        QTest::mouseClick(d->cbThirdFourthDest, Qt::LeftButton);
        QVERIFY(!d->cbSecondDest->isChecked());
        QVERIFY(d->pThirdFourthDest->isVisible() && !d->pSecondDest->isVisible());
        d->eZugteilBereich[0]->setText("vorne");
        d->eZugteilZiel[0]->setText("Kiel Hbf");
        // The check-marker field joins the part's range and destination with one blank; that
        // joined text is what gets measured for the part.
        QCOMPARE(d->eCheckMarkers[0]->text(), QString("vorne Kiel Hbf"));
        QTest::mouseClick(d->cbSecondDest, Qt::LeftButton);
        QVERIFY(!d->cbThirdFourthDest->isChecked());
        QCOMPARE(d->eRange1->text(), QString()); // emptied again
        // Switching back again empties the four-part fields too, together with their marker text.
        QTest::mouseClick(d->cbThirdFourthDest, Qt::LeftButton);
        QCOMPARE(d->eZugteilZiel[0]->text(), QString());
        QCOMPARE(d->eCheckMarkers[0]->text(), QString());
        // Unchecking brings the normal panel back, empty.
        QTest::mouseClick(d->cbThirdFourthDest, Qt::LeftButton);
        QVERIFY(d->pNormalEdit->isVisible() && !d->pThirdFourthDest->isVisible());
        QCOMPARE(d->eDestStation->text(), QString());
        QCOMPARE(d->Memo1->toPlainText(), QString());
        // Cancel after all the switching leaves the stored "Hamburg" and the modified flag
        // untouched.
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    QCOMPARE(trainAt(2)->Dest, QString("Hamburg"));
    QVERIFY(!m_fx.form->Modified());
}

void TestDestinations::modeOfTheLastTrainIsNotKept()
{
    // A train of four parts confirmed, then a normal train opened: its own panel and texts.
    open(4, [](TFormEditDestStation *d) { QTest::mouseClick(d->btOk, Qt::LeftButton); });
    QString panel;
    open(2, [&](TFormEditDestStation *d) {
        panel = d->pNormalEdit->isVisible() ? "normal" : "other";
        QVERIFY(!d->cbThirdFourthDest->isChecked());
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QCOMPARE(panel, QString("normal"));
    QVERIFY(!trainAt(2)->ThirdFourthDestination);
    QCOMPARE(trainAt(2)->Dest, QString("Hamburg"));
    QCOMPARE(trainAt(2)->DestVia, QStringList({"Hannover Hbf", "", "Göttingen"}));
}

void TestDestinations::cancelChangesNothing()
{
    open(3, [](TFormEditDestStation *d) {
        // An edited destination plus a mode switch, then Cancel: nothing may reach the train.
        d->eSecondDestStation_1->setText("Bremen Hbf");
        QTest::mouseClick(d->cbThirdFourthDest, Qt::LeftButton);
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    QVERIFY(trainAt(3)->SecondDestination);
    QCOMPARE(trainAt(3)->DestVia.at(1), QString("Kiel Hbf"));
    QVERIFY(!m_fx.form->Modified());
    // After closing, the reused dialog is back in its normal form with neither box checked.
    QVERIFY(!dialog()->cbSecondDest->isChecked() && !dialog()->cbThirdFourthDest->isChecked());
    // isHidden tests the panel's own flag; isVisible would be false anyway because the dialog
    // itself is closed.
    QVERIFY(!dialog()->pNormalEdit->isHidden());
}

// ---------------------------------------------------------------- station look-up

void TestDestinations::lookupAfterThePause_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    // "which" is the number ChangedEdit reports for the field that started the timer: 1 for the
    // destination, 2 and 3 for the two parts, 7 for the fourth of four.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // The rows cover a code, the same code in lower case, a full name typed in lower case, and an
    // unknown code that must stay as typed.
    QTest::newRow("destination, code") << 2 << "eDestStation" << 1 << "AH" << "Hamburg Hbf";
    QTest::newRow("destination, lower case") << 2 << "eDestStation" << 1 << "ah" << "Hamburg Hbf";
    QTest::newRow("destination, name") << 2 << "eDestStation" << 1 << "kiel hbf" << "Kiel Hbf";
    QTest::newRow("destination, unknown code") << 2 << "eDestStation" << 1 << "XQZ" << "XQZ";
    QTest::newRow("first part") << 3 << "eSecondDestStation_1" << 2 << "AL" << "Lübeck Hbf";
    QTest::newRow("second part") << 3 << "eSecondDestStation_2" << 3 << "AK" << "Kiel Hbf";
    QTest::newRow("fourth of four") << 4 << "eZugteil4Ziel" << 7 << "AFL" << "Flensburg";
}

void TestDestinations::lookupAfterThePause()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(int, which);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QString beforePause, afterPause;
    int interval = 0;
    open(row, [&](TFormEditDestStation *d) {
        QLineEdit *e = edit(d, field);
        // Cleared first so the field holds only the typed text.
        e->clear();
        type(e, typed);
        // Read before the timer runs out: typing alone must not replace anything.
        beforePause = e->text();
        interval = d->ChangeTimer->interval();
        // ChangedEdit tells which field the timer belongs to, so that on expiry the right field is
        // replaced.
        QCOMPARE(d->ChangedEdit(), which);
        runOut(d->ChangeTimer);
        afterPause = e->text();
        // Stopped after the look-up, so it cannot fire a second time.
        QVERIFY(!d->ChangeTimer->isActive());
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QCOMPARE(beforePause, typed);
    QCOMPARE(interval, 3000);
    QCOMPARE(afterPause, result);
    // The destination field is saved to Dest; the part fields go to DestVia at 1, 3 or 7, the
    // destination slots of their pairs, and value() yields an empty string if the list were
    // shorter.
    if (field == "eDestStation")
        QCOMPARE(trainAt(row)->Dest, result);
    else
        QCOMPARE(trainAt(row)->DestVia.value(field == "eSecondDestStation_1" ? 1 : field == "eSecondDestStation_2" ? 3 : 7),
                 result);
}

void TestDestinations::leavingTheFieldLooksUp()
{
    QString left, partMeasure;
    bool pending = true;
    open(4, [&](TFormEditDestStation *d) {
        // Index 1 is the second part's destination field, eZugteil2Ziel.
        QLineEdit *e = d->eZugteilZiel[1];
        e->clear();
        type(e, "ADF");
        // Tab leaves the field: the look-up happens at once without waiting for the pause, and the
        // pending timer must be stopped.
        QTest::keyClick(e, Qt::Key_Tab);
        left = e->text();
        pending = d->ChangeTimer->isActive();
        // The marker joins part 2's stored range "C - D" with the name just looked up.
        partMeasure = d->eCheckMarkers[1]->text();
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    QCOMPARE(left, QString("Hamburg Dammtor"));
    QVERIFY(!pending);
    QCOMPARE(partMeasure, QString("C - D Hamburg Dammtor"));
}

void TestDestinations::viaStations()
{
    // A code is stored before opening so that the dialog has to show it by its name.
    trainAt(2)->DestVia = QStringList{"ADF", "", "Göttingen"};
    QString shown, afterPause, afterLeaving;
    bool pausing = false;
    int interval = 0;
    open(2, [&](TFormEditDestStation *d) {
        // A code stored in the file is shown by its name.
        shown = d->Memo1->toPlainText();
        d->Memo1->setFocus();
        d->Memo1->moveCursor(QTextCursor::End);
        // Return at the end starts a new line; typing on it starts ChangeTimer2, the via lines'
        // own timer, not the destination timer.
        QTest::keyClick(d->Memo1, Qt::Key_Return);
        QTest::keyClicks(d->Memo1, "ehg");
        pausing = d->ChangeTimer2->isActive();
        interval = d->ChangeTimer2->interval();
        runOut(d->ChangeTimer2);
        afterPause = d->Memo1->toPlainText();
        // Typed on: blanks around a code, a blank line, an unknown place.
        QTest::keyClick(d->Memo1, Qt::Key_Return);
        QTest::keyClick(d->Memo1, Qt::Key_Return);
        QTest::keyClicks(d->Memo1, "  edo  ");
        QTest::keyClick(d->Memo1, Qt::Key_Return);
        QTest::keyClicks(d->Memo1, " irgendwo ");
        // Tab leaves the memo and looks up every line: blanks around a code are trimmed, the blank
        // line is kept, and an unknown place stays as typed without its blanks.
        QTest::keyClick(d->Memo1, Qt::Key_Tab);
        afterLeaving = d->Memo1->toPlainText();
        QVERIFY(!d->ChangeTimer2->isActive());
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QCOMPARE(shown, QString("Hamburg Dammtor\n\nGöttingen"));
    QVERIFY(pausing);
    QCOMPARE(interval, 3000);
    QCOMPARE(afterPause, QString("Hamburg Dammtor\n\nGöttingen\nHagen Hbf"));
    QCOMPARE(afterLeaving, QString("Hamburg Dammtor\n\nGöttingen\nHagen Hbf\n\nDortmund Hbf\nirgendwo"));
    // Each memo line becomes one DestVia entry, blank lines included.
    QCOMPARE(trainAt(2)->DestVia,
             QStringList({"Hamburg Dammtor", "", "Göttingen", "Hagen Hbf", "", "Dortmund Hbf", "irgendwo"}));
    QVERIFY(m_fx.form->Modified());
}

void TestDestinations::okByItsKeyLooksUp()
{
    // Alt+O leaves no field: what leaving it would have looked up is looked up all the same.
    open(2, [&](TFormEditDestStation *d) {
        d->eDestStation->clear();
        type(d->eDestStation, "ee");
        // Alt+O presses OK without moving focus out of the field.
        QTest::keyClick(d->eDestStation, Qt::Key_O, Qt::AltModifier);
        // The mnemonic clicks with a short animation.
        QVERIFY(QTest::qWaitFor([d]() { return !d->isVisible(); }, 2000));
    });
    // "ee" was never left and its timer never ran out, yet OK looked it up before saving.
    QCOMPARE(trainAt(2)->Dest, QString("Essen Hbf"));
    open(2, [&](TFormEditDestStation *d) {
        d->Memo1->setFocus();
        d->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(d->Memo1, Qt::Key_Return);
        QTest::keyClicks(d->Memo1, "bl");
        // The same holds for a via line typed into the memo.
        QTest::keyClick(d->Memo1, Qt::Key_O, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([d]() { return !d->isVisible(); }, 2000));
    });
    QCOMPARE(trainAt(2)->DestVia, QStringList({"Hannover Hbf", "", "Göttingen", "Berlin Hbf (tief)"}));
}

// ---------------------------------------------------------------- width markers

void TestDestinations::destinationLimit_data()
{
    QTest::addColumn<double>("notesMm");
    QTest::addColumn<double>("limitMm");
    // All six rows agree with a limit of 161 mm minus the notes, kept between 56 and 105 mm: 80
    // gives 81, 105 gives 56, 120 would give 41 and is raised to 56, and up to 56 mm of notes the
    // limit stays at 105.
    QTest::newRow("no notes") << 0.0 << 105.0;
    QTest::newRow("40 mm") << 40.0 << 105.0;
    QTest::newRow("56 mm") << 56.0 << 105.0;
    QTest::newRow("80 mm") << 80.0 << 81.0;
    QTest::newRow("105 mm") << 105.0 << 56.0;
    QTest::newRow("120 mm") << 120.0 << 56.0;
}

void TestDestinations::destinationLimit()
{
    QFETCH(double, notesMm);
    QFETCH(double, limitMm);
    // Pixels turns millimetres into pixels; DestinationLimit takes and returns pixels, which
    // MmPerPixel turns back into millimetres, so the comparison allows 1e-9 for the rounding of
    // the round trip and reports the raw pixel value on failure.
    const double limit = WidthMarkers::DestinationLimit(WidthMarkers::Pixels(notesMm));
    QVERIFY2(std::abs(limit * WidthMarkers::MmPerPixel - limitMm) < 1e-9, qPrintable(QString::number(limit)));
}

void TestDestinations::markersOnATrackWithAWideNote()
{
    TORTrain *noted = trainAt(4);
    // The note is built at least 80 mm wide in the size-14 note font, so it becomes the track's
    // widest note; the trailing newline is dropped by trimmed() when measuring.
    noted->Anno = textOfWidth(TORTrack::NoteFont(14), WidthMarkers::Pixels(80)) + "\n";
    // The real width exceeds 80 mm by less than one x.
    const double noteMm = QFontMetrics(TORTrack::NoteFont(14)).horizontalAdvance(noted->Anno.trimmed()) *
                          WidthMarkers::MmPerPixel;
    double maxMm = 0;
    QString narrowColour, wideColour, warning, warningColour;
    bool warnedNarrow = true, warnedWide = false;
    open(2, [&](TFormEditDestStation *d) {
        maxMm = d->shMax->Offset() * WidthMarkers::MmPerPixel;
        // shMax sits at the limit computed from the track's widest note, and is drawn dotted.
        QCOMPARE(d->shMax->Offset(), WidthMarkers::DestinationLimit(track()->MaxAnnoWidth));
        QVERIFY(d->shMax->Dotted());
        const double limit = d->shMax->Offset();
        // Just below the limit the current marker is green and no warning shows.
        d->eDestStation->setText(textBelow(d->eDestStation->font(), limit));
        narrowColour = d->shCurrent->Color().name();
        warnedNarrow = d->lCutWarning->isVisible();
        // The current marker sits at the width the track holds in EditDestWidth after the text
        // changed.
        QCOMPARE(d->shCurrent->Offset(), double(track()->EditDestWidth));
        // One pixel past the limit turns the marker red, shows the warning and moves the current
        // marker right of the maximum.
        d->eDestStation->setText(textOfWidth(d->eDestStation->font(), limit + 1));
        wideColour = d->shCurrent->Color().name();
        warnedWide = d->lCutWarning->isVisible();
        warning = d->lCutWarning->text();
        warningColour = d->lCutWarning->palette().color(QPalette::WindowText).name();
        QVERIFY(d->shCurrent->x() > d->shMax->x());
        // Via lines typed afterwards do not hide what the destination says, and a long via
        // line alone warns as well.
        d->Memo1->setPlainText("Kiel");
        QVERIFY(d->lCutWarning->isVisible());
        QCOMPARE(d->shCurrent->Color().name(), QString("#ff0000"));
        d->eDestStation->setText("Kiel");
        QVERIFY(!d->lCutWarning->isVisible());
        d->Memo1->setPlainText("Kiel\n" + textOfWidth(d->Memo1->font(), limit + 1));
        QVERIFY(d->lCutWarning->isVisible());
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    // The note is 80 mm and a fraction of a letter: the destination keeps 81 mm less that fraction.
    QVERIFY2(noteMm >= 80 && noteMm < 83, qPrintable(QString::number(noteMm)));
    // For example, a note measuring 81.5 mm leaves 161 - 81.5 = 79.5 mm for the destination.
    QVERIFY2(std::abs(maxMm - (161 - noteMm)) < 1e-6, qPrintable(QString::number(maxMm)));
    QCOMPARE(narrowColour, QString("#00ff00"));
    QVERIFY(!warnedNarrow);
    QCOMPARE(wideColour, QString("#ff0000"));
    QVERIFY(warnedWide);
    QCOMPARE(warning, QString("!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!"));
    QCOMPARE(warningColour, QString("#ff0000"));
}

void TestDestinations::markersOfThePanels()
{
    // A divided train: each part has its markers; one long part warns whatever the other says.
    open(3, [&](TFormEditDestStation *d) {
        // This test has a fresh track without the wide note, so both parts' maximum markers sit at
        // the full 105 mm.
        QCOMPARE(d->shMax1->Offset(), WidthMarkers::Pixels(105));
        QCOMPARE(d->shMax2->Offset(), WidthMarkers::Pixels(105));
        // 106 mm in part one turns only that part's marker red; part two's stays green.
        d->eSecondDestStation_1->setText(textOfWidth(d->eSecondDestStation_1->font(), WidthMarkers::Pixels(106)));
        QCOMPARE(d->shCurrent1->Color().name(), QString("#ff0000"));
        QCOMPARE(d->shCurrent2->Color().name(), QString("#00ff00"));
        d->eRange2->setText("rechts");
        QVERIFY(d->lCutWarning->isVisible());
        // Four parts: the part's range and destination are measured together.
        QTest::mouseClick(d->cbThirdFourthDest, Qt::LeftButton);
        // Switching to four parts empties all fields, so the warning disappears.
        QVERIFY(!d->lCutWarning->isVisible());
        // About 60 mm of destination alone fits under 105 mm; once the range holds the same text,
        // the joined range and destination exceed it.
        const QString half = textOfWidth(d->eZugteilZiel[2]->font(), WidthMarkers::Pixels(60));
        d->eZugteilZiel[2]->setText(half);
        QVERIFY(!d->lCutWarning->isVisible());
        d->eZugteilBereich[2]->setText(half);
        QCOMPARE(d->shZugteilCurrent[2]->Color().name(), QString("#ff0000"));
        // The part's marker offset is the pixel width of the joined text "range destination" in
        // the marker field's font.
        QCOMPARE(d->shZugteilCurrent[2]->Offset(),
                 double(QFontMetrics(d->eCheckMarkers[2]->font()).horizontalAdvance(half + " " + half)));
        QVERIFY(d->lCutWarning->isVisible());
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    // None of the edits may raise an error message.
    QCOMPARE(m_fx.responder->Texts(MessageResponder::Kind::Error), QStringList());
}

// ---------------------------------------------------------------- track ranges

void TestDestinations::rangePreview_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("preview");
    // "sections" says whether both section boxes are enabled for the chosen item; mode 0 lists six
    // items and joins sections with "bis", mode 1 lists five and joins them with "-".
    QTest::addColumn<bool>("sections");
    QTest::newRow("0: linker Zugteil") << 0 << 0 << "C" << "E" << "linker Zugteil" << false;
    QTest::newRow("0: hinterer Zugteil") << 0 << 3 << "C" << "E" << "hinterer Zugteil" << false;
    QTest::newRow("0: C bis E") << 0 << 4 << "C" << "E" << "C bis E" << true;
    QTest::newRow("0: Gleisabschnitt C - E") << 0 << 5 << "C" << "E" << "Gleisabschnitt C - E" << true;
    QTest::newRow("1: rechts") << 1 << 1 << "C" << "E" << "rechts" << false;
    QTest::newRow("1: C - E") << 1 << 4 << "C" << "E" << "C - E" << true;
    // The section boxes hold 26 entries, so "Z" is the last one.
    QTest::newRow("1: A - Z") << 1 << 4 << "A" << "Z" << "A - Z" << true;
}

void TestDestinations::rangePreview()
{
    QFETCH(int, mode);
    QFETCH(int, item);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, preview);
    QFETCH(bool, sections);
    // Built directly on the stack, without the destination dialog, and destroyed when the test
    // slot ends.
    TFormEditTrackRange d(nullptr, "alt", mode);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.cbTrackRange->count(), mode == 0 ? 6 : 5);
    QCOMPARE(d.cbTrackRange->itemText(4), mode == 0 ? QString("<Abschnitt> bis <Abschnitt>")
                                                    : QString("<Abschnitt> - <Abschnitt>"));
    // Before any choice the preview is empty, the sections default to A and B, and the first
    // section box is disabled.
    QCOMPARE(d.ePreview->text(), QString());
    QCOMPARE(d.eTrackRangeSection1->currentText(), QString("A"));
    QCOMPARE(d.eTrackRangeSection2->currentText(), QString("B"));
    QCOMPARE(d.eTrackRangeSection2->count(), 26);
    QVERIFY(!d.eTrackRangeSection1->isEnabled());
    d.cbTrackRange->setCurrentIndex(item);
    d.eTrackRangeSection1->setCurrentText(from);
    d.eTrackRangeSection2->setCurrentText(to);
    QCOMPARE(d.ePreview->text(), preview);
    QCOMPARE(d.eTrackRangeSection1->isEnabled(), sections);
    QCOMPARE(d.eTrackRangeSection2->isEnabled(), sections);
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    // Result returns exactly the previewed text once OK is clicked.
    QCOMPARE(d.Result(), preview);
}

void TestDestinations::rangeIntoTheDestination()
{
    QStringList captions;
    QList<int> modes;
    // Builds one handler per range dialog; item, from and to are copied because the handler runs
    // later, while captions and modes are filled by reference.
    auto choose = [&](int item, const char *from, const char *to) {
        return [&, item, from, to](QDialog *dialog) {
            auto *r = qobject_cast<TFormEditTrackRange *>(dialog);
            captions << r->windowTitle();
            modes << r->Mode();
            r->cbTrackRange->setCurrentIndex(item);
            r->eTrackRangeSection1->setCurrentText(from);
            r->eTrackRangeSection2->setCurrentText(to);
            QTest::mouseClick(r->btOk, Qt::LeftButton);
            return r->result();
        };
    };
    // Appended behind the destination handler that open prepends, these serve the four range
    // dialogs in the order they open: btZugteil[1], btEdit, then btEdit2 twice; only the first two
    // record a caption and mode, hence two entries in modes.
    m_fx.responder->modalHandlers << choose(4, "C", "E") << choose(4, "C", "E")
                                  << [](QDialog *dialog) { // chosen, then cancelled
                                         auto *r = qobject_cast<TFormEditTrackRange *>(dialog);
                                         r->cbTrackRange->setCurrentIndex(0);
                                         QTest::mouseClick(r->btCancel, Qt::LeftButton);
                                         return r->result();
                                     }
                                  << [](QDialog *dialog) { // nothing chosen
                                         auto *r = qobject_cast<TFormEditTrackRange *>(dialog);
                                         QTest::mouseClick(r->btOk, Qt::LeftButton);
                                         return r->result();
                                     };
    QString range1, measured, cancelled, unchosen;
    open(4, [&](TFormEditDestStation *d) {
        // Part two's button opens the range dialog in mode 1, so "C - E" replaces part two's range
        // and joins the stored "Lübeck Hbf" in its marker.
        QTest::mouseClick(d->btZugteil[1], Qt::LeftButton);
        measured = d->eCheckMarkers[1]->text();
        QTest::mouseClick(d->cbSecondDest, Qt::LeftButton);
        // After the switch the fields are empty; btEdit opens mode 0 and writes "C bis E" into the
        // first range.
        QTest::mouseClick(d->btEdit, Qt::LeftButton);
        range1 = d->eRange1->text();
        d->eRange2->setText("vorne");
        QTest::mouseClick(d->btEdit2, Qt::LeftButton);
        // A cancelled range dialog leaves the typed range as it was.
        cancelled = d->eRange2->text();
        QTest::mouseClick(d->btEdit2, Qt::LeftButton);
        // OK without choosing anything also keeps it, since the empty preview is not written.
        unchosen = d->eRange2->text();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QCOMPARE(modes, QList<int>({1, 0}));
    QCOMPARE(captions.first(), QString("Angabe des Gleisbereichs 2.0.0.0"));
    QCOMPARE(measured, QString("C - E Lübeck Hbf"));
    QCOMPARE(range1, QString("C bis E"));
    QCOMPARE(cancelled, QString("vorne"));
    QCOMPARE(unchosen, QString("vorne"));
    // The destinations are empty because switching to the second-destination mode emptied them.
    QCOMPARE(trainAt(4)->DestVia, QStringList({"C bis E", "", "vorne", ""}));
    QVERIFY(trainAt(4)->SecondDestination);
    // Made for each edit and gone afterwards.
    QCOMPARE(dialog()->findChildren<TFormEditTrackRange *>().size(), 0);
}

// ---------------------------------------------------------------- texts, fit and tab order

void TestDestinations::dialogsSpeakGermanAndFit_data()
{
    QTest::addColumn<int>("row"); // 0: the range dialog
    // Texts are expected in child order: visible non-empty labels first, then all visible buttons,
    // check boxes included.
    QTest::addColumn<QStringList>("texts");    // visible labels, check boxes and buttons
    QTest::addColumn<QStringList>("tabOrder");
    QTest::newRow("normal")
        << 2 << QStringList{"Zielbahnhof:", "über Bahnhof:", "2. Zugziel angeben (bei ICE 2)", "3 - 4 Zugziele angeben",
                            "&OK", "&Abbrechen"}
        << QStringList{"cbSecondDest", "cbThirdFourthDest", "eDestStation", "Memo1", "btOk", "btCancel"};
    QTest::newRow("second destination")
        << 3 << QStringList{"Bei 'Angabe' können Angaben zum betreffenden Zugteil erfolgen, z.B. 'linker Zugteil' oder 'Gleisabschnitt D - E'",
                            "Bereichsangabe:", "Zielbahnhof:", "Bereichsangabe:", "Zielbahnhof:",
                            "2. Zugziel angeben (bei ICE 2)", "3 - 4 Zugziele angeben", "Bearbeiten", "Bearbeiten",
                            "&OK", "&Abbrechen"}
        << QStringList{"cbSecondDest", "cbThirdFourthDest", "eRange1", "btEdit", "eSecondDestStation_1",
                       "eRange2", "btEdit2", "eSecondDestStation_2", "btOk", "btCancel"};
    // The four-part tab order runs through range field, range button and destination field of each
    // part in turn.
    QStringList four = {"cbSecondDest", "cbThirdFourthDest"};
    for (int i = 1; i <= 4; ++i)
        four << QString("eZugteil%1Bereich").arg(i) << QString("btZugteil%1").arg(i) << QString("eZugteil%1Ziel").arg(i);
    four << "btOk" << "btCancel";
    QStringList fourTexts;
    for (int i = 1; i <= 4; ++i)
        fourTexts << "Bereichsangabe:" << "Zielbahnhof:";
    fourTexts << "2. Zugziel angeben (bei ICE 2)" << "3 - 4 Zugziele angeben";
    for (int i = 1; i <= 4; ++i)
        fourTexts << "Bearbeiten";
    fourTexts << "&OK" << "&Abbrechen";
    QTest::newRow("four parts") << 4 << fourTexts << four;
    QTest::newRow("range") << 0 << QStringList{"&Angabe:", "&Gleisabschnitt:", "-", "&Ok", "&Abbrechen"}
                           << QStringList{"cbTrackRange", "eTrackRangeSection1", "eTrackRangeSection2", "btOk", "btCancel"};
}

void TestDestinations::dialogsSpeakGermanAndFit()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, tabOrder);

    // A label is never a button, so no text is collected twice.
    auto check = [&](QDialog *d, const QString &shot) {
        QStringList shown;
        for (QWidget *w : d->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            if (auto *l = qobject_cast<QLabel *>(w)) {
                if (!l->text().isEmpty())
                    shown << l->text();
            }
        }
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->isVisible())
                shown << b->text();
        QCOMPARE(shown, texts);
        // Every visible label, button and group box must be wide enough for its minimum size hint;
        // a word-wrapped label must instead be tall enough for its text at its current width.
        for (QWidget *w : d->findChildren<QWidget *>()) {
            if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                                     qobject_cast<QGroupBox *>(w)))
                continue;
            auto *label = qobject_cast<QLabel *>(w);
            if (label && label->wordWrap())
                QVERIFY(w->height() >= label->heightForWidth(w->width()));
            else
                QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
        }
        // Screenshots are saved only when the variable names a directory.
        if (!qEnvironmentVariableIsEmpty("HALTWEISER_SCREENSHOTS"))
            d->grab().save(qEnvironmentVariable("HALTWEISER_SCREENSHOTS") + "/" + shot + ".png");
        QStringList walked;
        QWidget *w = d->findChild<QWidget *>(tabOrder.first());
        // Walks the focus chain from the first expected widget, skipping hidden widgets and those
        // without tab focus, and records each expected name once; it ends when all names are
        // found, the chain breaks, or after 500 steps, so a chain that never reaches a name ends
        // with a failed comparison.
        for (int i = 0; w && i < 500 && walked.size() < tabOrder.size(); ++i, w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible())
                continue;
            if (tabOrder.contains(w->objectName()) && !walked.contains(w->objectName()))
                walked << w->objectName();
        }
        QCOMPARE(walked, tabOrder);
    };

    if (row == 0) {
        TFormEditTrackRange d(nullptr, QString(), 0);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Item 5 is chosen so that the section boxes are enabled while texts, fit and tab order
        // are checked.
        d.cbTrackRange->setCurrentIndex(5);
        check(&d, "FormEditTrackRange");
        return;
    }
    open(row, [&](TFormEditDestStation *d) {
        check(d, QString("FormEditDestStation-%1").arg(row));
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    // Made once with the window.
    QCOMPARE(m_fx.form->findChildren<TFormEditDestStation *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(TestDestinations)
#include "tst_destinations.moc"
