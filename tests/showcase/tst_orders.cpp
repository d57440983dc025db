/*
 * Drives the showcase order window, its export, the two dialogs of the summary page and the main
 * window's way into them, through real widgets and simulated input. Before each test, init starts
 * a WindowFixture holding one track, and cleanup closes a still visible window and stops the
 * fixture. The showcase record is reached through the TORDataToGrid singleton, so entries appended
 * to it before the window opens are what the window shows. Messages, questions, file requests and
 * modal dialogs go to a scripted responder, whose queued answers and handlers each test sets
 * beforehand and whose recorded texts it checks afterwards. The type and leave helpers imitate
 * typing and then leaving a field, because the window checks fields when they lose focus.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "dialogs/EditDispatcher.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "platform/TRadioGroup.h"
#include "showcase/ShowcaseOrder.h"
#include "showcase/SizeFields.h"
#include "showcase/TFormEditPartNumber.h"
#include "showcase/TFormShowcaseFormat.h"
#include "showcase/TFormVitrine.h"
#include "showcase/TORShowCase.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// One track with a station header row, a reference row and a name, plus one train; it is handed to
// the fixture in init.
TORTrack *makeTrack()
{
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    track->Trains.push_back(TestSupport::MakeTrain("08.05", "612", {"s", "2", "1"}));
    return track;
}

// A complete row with fixed values (sizes 1000, 700, 950 and 650, case kind 2, count 1, material
// BLF, ordered, language DE). Tests change single fields of it, and the expected grid row in
// windowListsTracksInOrder repeats these numbers. Callers add it with AppendRow.
TORShowCaseRows *entry(const QString &gleis, bool completeTrack = false)
{
    auto *row = new TORShowCaseRows;
    row->Gleis = gleis;
    row->PaperFormat_Height = 1000;
    row->PaperFormat_Width = 700;
    row->ShownPaperFormat_Height = 950;
    row->ShownPaperFormat_Width = 650;
    row->ShowCaseType = 2;
    row->CountTrackIndicator = 1;
    row->Material = QStringLiteral("BLF");
    row->Order = true;
    row->CompleteTrack = completeTrack;
    row->Language = QStringLiteral("DE");
    return row;
}

// Replaces a field's text as a user does, and leaves the field.
void type(QLineEdit *field, const QString &text)
{
    // Focus comes first so that the later focus-out reaches a field that had focus. Selecting all
    // makes the typed keys replace the text instead of adding to it.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Sends a focus-out straight to the field, so that its leaving check runs (emptying bad sizes,
// clearing a mark) whatever widget would get focus next.
void leave(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Column col of every row below the header rows, in grid order; a grid holding only headers gives
// an empty list.
QStringList column(const HtmlGrid *grid, int col)
{
    QStringList out;
    for (int row = ShowcaseOrder::kHeaderRows; row < grid->RowCount(); ++row)
        out << grid->Cell(col, row);
    return out;
}

} // namespace

class TestOrders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void trackSortKey_data();
    void trackSortKey();
    void windowListsTracksInOrder();
    void headerFieldsFromTheRecord();

    void takeOverChecksTheFields_data();
    void takeOverChecksTheFields();
    void takeOverAndChangeAnEntry();
    void onlyOneCollectiveEntry();
    void deletionAsksByTrack_data();
    void deletionAsksByTrack();
    void orderResetAndTabChange();
    void calendarDatesAreStoredAtOnce();
    void importedRecordWithZeroDates();
    void okChecksStationAndDates();
    void cancelKeepsTakenOverEntries();

    void exportWithEmptyStationName();
    void exportEscapesInsertedTexts();

    void formatDialog();
    void partNumberDialog();
    void sizeWarnings_data();
    void sizeWarnings();

    void mainWindowOpensTheOrderWindow();
    void summaryPageOpensTheOrderDialogs();
    void windowsSpeakGermanAndFit();

private:
    // The main form of the running fixture; it exists only between init and cleanup.
    TMainForm *form() const { return m_fx.form; }
    // The scripted responder: its queued answers and handlers serve the next messages and dialogs,
    // and it records what was shown.
    ScriptedResponder *responder() const { return m_fx.responder; }
    // Read through the singleton on each call rather than kept, so it is the record of the fixture
    // now running.
    TORShowCase *record() const { return TORDataToGrid::Instance().ShowCase(); }
    // Shows the order window without blocking and waits until it is exposed. It returns null if
    // that fails, which every caller checks with QVERIFY.
    TFormVitrine *openWindow();
    // Types into the track field and the five size fields of the order window, leaving each one
    // after typing.
    void fillEntry(TFormVitrine *w, const QString &track, const QStringList &values);

    WindowFixture m_fx;
    // A temporary directory whose path goes into HALTWEISER_BACKUP_DIR in initTestCase. It lives
    // as long as the test object does.
    QTemporaryDir m_backups;
};

void TestOrders::initTestCase()
{
    // German locale and Qt translations, since the tests compare German texts and decimal commas.
    TestSupport::UseGermanLocale();
    QVERIFY(Startup::InstallQtTranslations());
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

// Each test gets a fresh fixture with its own track, so changes to the record do not carry over to
// the next test.
void TestOrders::init() { QVERIFY(m_fx.Start({makeTrack()}, true, true)); }

void TestOrders::cleanup()
{
    // After a failure partway through, the window may still be open; rejecting it first closes it
    // before the fixture stops.
    if (form() && form()->FormVitrine()->isVisible())
        form()->FormVitrine()->reject();
    m_fx.Stop();
}

TFormVitrine *TestOrders::openWindow()
{
    // The window belongs to the form; showing it non-modally leaves the test in control.
    TFormVitrine *w = form()->FormVitrine();
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

// Track (ignored on the collective tab), then height, width, visible height, visible width, count.
void TestOrders::fillEntry(TFormVitrine *w, const QString &track, const QStringList &values)
{
    // On the collective tab the track field is hidden, so the track argument is ignored there.
    if (w->eTrack->isVisible())
        type(w->eTrack, track);
    // Same order as the values list: height, width, visible height, visible width, count.
    QLineEdit *fields[] = {w->eHeight, w->eWidth, w->eVisibleHeight, w->eVisibleWidth, w->eCount};
    for (int i = 0; i < 5; ++i) {
        // value(i) gives an empty string past the end of the list, so a shorter list leaves the
        // trailing fields empty.
        type(fields[i], values.value(i));
        leave(fields[i]);
    }
}

// ---------------------------------------------------------------- order of the entries

void TestOrders::trackSortKey_data()
{
    // The key is the number times 100 plus the letter's place in the alphabet, in either case,
    // with an optional space before the letter. For example "12a" gives 1200 + 1 = 1201 and "2z"
    // gives 200 + 26 = 226. Two letters, a hyphen, an empty string, a non-ASCII letter or an
    // overlong number give no key.
    QTest::addColumn<QString>("gleis");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("key");
    QTest::newRow("12") << "12" << true << qint64(1200);
    QTest::newRow("12a") << "12a" << true << qint64(1201);
    QTest::newRow("12A") << "12A" << true << qint64(1201);
    QTest::newRow("3 b") << "3 b" << true << qint64(302);
    QTest::newRow("0") << "0" << true << qint64(0);
    QTest::newRow("2z") << "2z" << true << qint64(226);
    QTest::newRow("letter twice") << "aa" << false << qint64(0);
    QTest::newRow("hyphen") << "1-2" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("umlaut") << "3ä" << false << qint64(0);
    QTest::newRow("far too long") << "123456789012345678901" << false << qint64(0);
}

void TestOrders::trackSortKey()
{
    QFETCH(QString, gleis);
    QFETCH(bool, ok);
    QFETCH(qint64, key);
    // Starting at -1 means a success that never sets the key fails the comparison.
    qint64 got = -1;
    QCOMPARE(TrackSortKey(gleis, got), ok);
    if (ok)
        QCOMPARE(got, key);
}

// Entries are appended in the order 10, 1-2, 2, 2a, 0, and only "2a" carries the collective flag.
void TestOrders::windowListsTracksInOrder()
{
    // A track number without a sort key ("1-2") is listed last instead of locking the window.
    for (const char *g : {"10", "1-2", "2", "2a", "0"})
        record()->AppendRow(entry(QLatin1String(g), QByteArray(g) == "2a"));
    // Index 1 is "1-2" here, because the rows are still in the order they were appended. Once the
    // window has opened, the record holds the sorted order checked below.
    record()->RowAt(1)->Material = QStringLiteral("Banner");
    record()->RowAt(1)->Order = false;
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // Opening the window says nothing, even though "1-2" has no sort key.
    QVERIFY(responder()->records.isEmpty());
    // The track grid lists the keyed tracks by key, then the unkeyed "1-2" last. "2a" is listed
    // here despite its collective flag. Only "0" goes to the collective grid.
    QCOMPARE(column(w->TrackGrid, 0), (QStringList{"2", "2a", "10", "1-2"}));
    QCOMPARE(column(w->CompleteTrackGrid, 0), QStringList{"0"});
    QStringList order;
    for (const TORShowCaseRows *r : record()->Rows())
        order << r->Gleis;
    QCOMPARE(order, (QStringList{"0", "2", "2a", "10", "1-2"})); // the record keeps the order
    // One row: sizes, case kind, count, material, order flag, collective flag, language.
    QStringList row;
    // Row 4 is the first row below the headers and shows "2".
    for (int col = 0; col < ShowcaseOrder::kColumns; ++col)
        row << w->TrackGrid->Cell(col, 4);
    // Material and order each take two cross columns: column 7 marks BLF and column 8 banner,
    // column 9 ordered and column 10 not ordered. Column 11 is the collective flag, and column 12
    // the language.
    QCOMPARE(row, (QStringList{"2", "1000", "700", "950", "650", "2", "1", "X", "", "X", "", "", "DE"}));
    QCOMPARE(w->TrackGrid->Cell(7, 7), QString());
    QCOMPARE(w->TrackGrid->Cell(8, 7), QString("X"));  // "1-2": banner
    QCOMPARE(w->TrackGrid->Cell(10, 7), QString("X")); // not ordered
    QCOMPARE(w->TrackGrid->Cell(11, 5), QString("X")); // "2a" goes onto the collective poster
    // The headers, the collective one in red.
    QCOMPARE(w->TrackGrid->Cell(0, 0), QString("Angaben zum Bestellen von Haltweisern für einzelne Gleise:"));
    // The heading is merged across all 13 columns of its row.
    QCOMPARE(w->TrackGrid->MergedRect(0, 0), QRect(0, 0, 13, 1));
    QCOMPARE(w->CompleteTrackGrid->Cell(0, 0),
             QString("Angaben zum Bestellen eines Sammel-Haltweisers mit allen Gleisen:"));
    QCOMPARE(w->CompleteTrackGrid->CellFontColor(3, 4), QColor(Qt::red));
    // The track column of the collective grid is shrunk to width 1, while the track grid keeps 50.
    QCOMPARE(w->CompleteTrackGrid->ColWidth(0), 1);
    QCOMPARE(w->TrackGrid->ColWidth(0), 50);
    QCOMPARE(w->TrackGrid->Cell(7, 1), QString("Material:"));
    // The merged block starting at column 9, row 1 covers two columns and two rows: the heading
    // over the pair of order columns.
    QCOMPARE(w->TrackGrid->MergedRect(9, 2), QRect(9, 1, 2, 2));
    // The case-kind heading lists each kind with its number; PlainText removes the markup before
    // the comparison.
    QCOMPARE(HtmlGrid::PlainText(w->TrackGrid->Cell(5, 3)),
             QString("Einzelvitrine[1]\nDoppelvitrine[2]\nDreifachvitrine[3]\nVierfachvitrine[4]"));
    // Selecting a row loads its entry; a header row clears the fields.
    w->TrackGrid->SelectCell(3, 7);
    QCOMPARE(w->eTrack->text(), QString("1-2"));
    QCOMPARE(w->rgMaterial->ItemIndex(), 1);
    QCOMPARE(w->rgOrder->ItemIndex(), 1);
    QCOMPARE(w->cbShowCaseType->currentIndex(), 1);
    QCOMPARE(w->SelectedEntry(), record()->RowAt(4));
    // Row 2 is a header row: no entry is selected, and the fields fall back to the first item.
    w->TrackGrid->SelectCell(3, 2);
    QVERIFY(!w->SelectedEntry());
    QVERIFY(w->eTrack->text().isEmpty());
    QCOMPARE(w->rgMaterial->ItemIndex(), 0);
}

void TestOrders::headerFieldsFromTheRecord()
{
    record()->StationName = "ff"; // a code, in any case, shows the station's name
    record()->OrderOccasion = "EVU";
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // The window title carries the program version.
    QCOMPARE(w->windowTitle(), QString("Vitrine 2.0.0.0"));
    // The station code from the record is shown as the station's full name.
    QCOMPARE(w->eStation->text(), QString("Frankfurt(Main)Hbf"));
    QCOMPARE(w->eFrom->text(), QString("01.01.2025"));
    QCOMPARE(w->eTo->text(), QString("31.12.2025"));
    // "EVU" is item 1 of the occasion group.
    QCOMPARE(w->rgOccasion->ItemIndex(), 1);
    QVERIFY(w->btOk->hasFocus());
    // OK stores the name as shown.
    QTest::mouseClick(w->btOk, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // OK stores the resolved name rather than the code that was in the record.
    QCOMPARE(record()->StationName, QString("Frankfurt(Main)Hbf"));
    QCOMPARE(record()->OrderOccasion, QString("EVU"));
    QVERIFY(form()->Modified());
    // Closing emptied the window.
    QVERIFY(w->eStation->text().isEmpty());
    // Closing the window empties the grid down to its header rows.
    QCOMPARE(w->TrackGrid->RowCount(), ShowcaseOrder::kHeaderRows);
}

// ---------------------------------------------------------------- taking over

void TestOrders::takeOverChecksTheFields_data()
{
    // Each row makes exactly one field invalid and names that field by its object name, together
    // with the error text expected.
    QTest::addColumn<QString>("track");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    const QStringList all = {"1000", "700", "950", "650", "2"};
    // A track made of spaces counts as no track.
    QTest::newRow("no track") << "  " << all << "eTrack" << "Eine gültige Gleissnummer muss angegeben werden !";
    QTest::newRow("letters as height") << "5" << QStringList{"abc", "700", "950", "650", "2"} << "eHeight"
                                       << "Eine Vitrinenhöhe muss angegeben werden !";
    QTest::newRow("negative width") << "5" << QStringList{"1000", "-5", "950", "650", "2"} << "eWidth"
                                    << "Eine Vitrinenbreite muss angegeben werden !";
    QTest::newRow("no visible height") << "5" << QStringList{"1000", "700", "", "650", "2"} << "eVisibleHeight"
                                       << "Sichtbare Höhe muss angegeben werden !";
    QTest::newRow("zero visible width") << "5" << QStringList{"1000", "700", "950", "0", "2"} << "eVisibleWidth"
                                        << "Sichtbare Breite muss angegeben werden !";
    // A count with a decimal comma is rejected: the count must be a whole number.
    QTest::newRow("decimal count") << "5" << QStringList{"1000", "700", "950", "650", "1,5"} << "eCount"
                                   << "Anzahl der Exemplare muss angeben werden !";
}

void TestOrders::takeOverChecksTheFields()
{
    QFETCH(QString, track);
    QFETCH(QStringList, values);
    QFETCH(QString, field);
    QFETCH(QString, message);
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    fillEntry(w, track, values);
    auto *failing = w->findChild<QLineEdit *>(field);
    // For size fields, leave() has already emptied text that is no positive number, while the
    // track field keeps what was typed.
    if (field != "eTrack")
        QVERIFY(failing->text().isEmpty()); // leaving the field emptied what is no positive number
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    // Exactly one error is shown for the attempt, and nothing is added to the record.
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList{message});
    QVERIFY(TFormVitrine::IsMarked(failing));
    QVERIFY(failing->hasFocus());
    QCOMPARE(record()->RowCount(), 0);
    // A size field turns white again when it is left; the track field stays red.
    leave(failing);
    QCOMPARE(TFormVitrine::IsMarked(failing), field == "eTrack");
}

// Surrounding spaces are trimmed, so " 7a " and " 1200 " are stored as "7a" and 1200.
void TestOrders::takeOverAndChangeAnEntry()
{
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    fillEntry(w, " 7a ", {" 1200 ", "800", "1100", "750", "3"});
    // Combo index 2 becomes case kind 3, language item 3 becomes "DE/EN/FR", material item 1
    // becomes Banner, and order item 1 becomes not ordered.
    w->cbShowCaseType->setCurrentIndex(2);
    w->rgLanguage->SetItemIndex(3);
    w->rgMaterial->SetItemIndex(1);
    w->rgOrder->SetItemIndex(1);
    w->cbCompleteTrack->setChecked(true);
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QVERIFY(responder()->records.isEmpty());
    QCOMPARE(record()->RowCount(), 1);
    const TORShowCaseRows *e = record()->RowAt(0);
    QCOMPARE(e->Gleis, QString("7a"));
    QCOMPARE(e->PaperFormat_Height, 1200.0);
    QCOMPARE(e->ShownPaperFormat_Width, 750.0);
    QCOMPARE(e->ShowCaseType, 3);
    QCOMPARE(e->CountTrackIndicator, 3);
    QCOMPARE(e->Material, QString("Banner"));
    QVERIFY(!e->Order);
    QVERIFY(e->CompleteTrack);
    QCOMPARE(e->Language, QString("DE/EN/FR"));
    // The new entry points back at the record that holds it.
    QCOMPARE(e->Owner, record());
    QVERIFY(form()->Modified());
    QVERIFY(w->eTrack->text().isEmpty()); // fields cleared for the next entry
    QCOMPARE(column(w->TrackGrid, 0), QStringList{"7a"});

    // Selected, the entry takes the fields; a value that is no whole number aborts.
    w->TrackGrid->SelectCell(1, 4);
    QCOMPARE(w->eHeight->text(), QString("1200"));
    w->eCount->setText("x1"); // not left, so not filtered
    // The unfiltered "x1" aborts with the size error and leaves the entry's count at 3.
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error),
             QStringList{"Fehler beim Anlegen der Vitrinen-Bestellung -> Maße prüfen!"});
    QCOMPARE(e->CountTrackIndicator, 3);
    w->eCount->setText("4");
    // With the entry selected, a new track number renames it, and taking over changes it instead
    // of adding a second row.
    type(w->eTrack, "8");
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QCOMPARE(record()->RowCount(), 1);
    QCOMPARE(e->Gleis, QString("8"));
    QCOMPARE(e->CountTrackIndicator, 4);
}

void TestOrders::onlyOneCollectiveEntry()
{
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // On the collective tab, both the track field and the collective checkbox are hidden.
    w->PageControl1->setCurrentWidget(w->tsCompleteTrack);
    QVERIFY(!w->eTrack->isVisible());
    QVERIFY(!w->cbCompleteTrack->isVisible());
    fillEntry(w, QString(), {"1000", "700", "950", "650", "1"});
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QCOMPARE(record()->RowCount(), 1);
    // The collective entry gets track "0", and its own collective flag stays false.
    QCOMPARE(record()->RowAt(0)->Gleis, QString("0"));
    QVERIFY(!record()->RowAt(0)->CompleteTrack);
    QCOMPARE(column(w->CompleteTrackGrid, 0), QStringList{"0"});
    // A second one is not made; nothing is asked or said.
    fillEntry(w, QString(), {"500", "300", "450", "250", "2"});
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QCOMPARE(record()->RowCount(), 1);
    QCOMPARE(record()->RowAt(0)->PaperFormat_Height, 1000.0);
    QVERIFY(responder()->records.isEmpty());
    // Nor through track "0" on the other tab; there the user is told why.
    w->PageControl1->setCurrentWidget(w->tsVitrine);
    // Track "0" on the single-track tab runs into the same limit, but there an error is shown and
    // the track field is marked.
    fillEntry(w, "0", {"500", "300", "450", "250", "2"});
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QCOMPARE(record()->RowCount(), 1);
    QCOMPARE(record()->RowAt(0)->PaperFormat_Height, 1000.0);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error),
             QStringList{"Es gibt bereits eine Sammel-HLTW-Bestellung (Gleis 0) !"});
    QVERIFY(TFormVitrine::IsMarked(w->eTrack));
}

// For the collective entry, the question names "Sammel-HWG" instead of a track number.
void TestOrders::deletionAsksByTrack_data()
{
    QTest::addColumn<bool>("collective");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::newRow("collective, yes") << true << true
                                     << "Soll der Vitrinen Eintrag für  Sammel-HWG wirklich gelöscht werden ?";
    QTest::newRow("track, yes") << false << true << "Soll der Vitrinen Eintrag für Gleis 5 wirklich gelöscht werden ?";
    QTest::newRow("track, no") << false << false << "Soll der Vitrinen Eintrag für Gleis 5 wirklich gelöscht werden ?";
}

void TestOrders::deletionAsksByTrack()
{
    QFETCH(bool, collective);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    record()->AppendRow(entry("5"));
    record()->AppendRow(entry("0"));
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // With nothing selected, Delete neither asks nor removes anything.
    QTest::mouseClick(w->btDelete, Qt::LeftButton); // nothing selected: nothing asked
    QVERIFY(responder()->records.isEmpty());
    if (collective)
        w->PageControl1->setCurrentWidget(w->tsCompleteTrack);
    HtmlGrid *grid = collective ? w->CompleteTrackGrid : w->TrackGrid;
    // Row 4 is the only entry in either grid: "5" in the track grid, "0" in the collective grid.
    grid->SelectCell(2, 4);
    // One scripted answer for the one question.
    responder()->confirmAnswers = {yes};
    QTest::mouseClick(w->btDelete, Qt::LeftButton);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Confirmation), QStringList{question});
    // Only a yes removes the entry, shrinks its grid to the headers and marks the form modified.
    QCOMPARE(record()->RowCount(), yes ? 1 : 2);
    QCOMPARE(record()->FindRow(collective ? "0" : "5") == nullptr, yes);
    QCOMPARE(grid->RowCount(), ShowcaseOrder::kHeaderRows + (yes ? 0 : 1));
    QCOMPARE(form()->Modified(), yes);
}

void TestOrders::orderResetAndTabChange()
{
    record()->AppendRow(entry("3", true));
    record()->AppendRow(entry("4", false));
    record()->AppendRow(entry("12", true));
    record()->AppendRow(entry("0"));
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // A tab change reads the header anew: an unsaved station edit is replaced.
    w->eStation->setText("ungespeichert");
    w->PageControl1->setCurrentWidget(w->tsCompleteTrack);
    QVERIFY(w->eStation->text().isEmpty());
    // Column 11, the collective flag, is hidden in the collective grid.
    QVERIFY(w->CompleteTrackGrid->isColumnHidden(11));
    QStringList listed;
    // Row 0 of the list is its heading. The rows after it name the tracks flagged for the
    // collective poster in key order, so "3" and "12" appear, while "4" (not flagged) and "0" do
    // not.
    for (int row = 1; row < w->TrackListBox->RowCount(); ++row)
        listed << w->TrackListBox->Cell(0, row);
    QCOMPARE(w->TrackListBox->Cell(0, 0), QString("Gleise:"));
    QCOMPARE(listed, (QStringList{"3", "12"}));
    w->PageControl1->setCurrentWidget(w->tsVitrine);
    QVERIFY(w->eTrack->isVisible());
    QVERIFY(w->cbCompleteTrack->isVisible());

    // Reset clears the order flag of every entry.
    QTest::mouseClick(w->btReset, Qt::LeftButton);
    QVERIFY(responder()->records.isEmpty()); // without asking
    for (const TORShowCaseRows *r : record()->Rows())
        QVERIFY(!r->Order);
    // Column 10 is "not ordered"; the three rows are "3", "4" and "12" of the track grid.
    QCOMPARE(column(w->TrackGrid, 10), (QStringList{"X", "X", "X"}));
    QVERIFY(form()->Modified());
}

void TestOrders::calendarDatesAreStoredAtOnce()
{
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    QString calendar;
    // Runs while the calendar dialog is modal. It rejects if the calendar did not open on today,
    // so that the date checks then fail; otherwise it picks a date, presses Button1 and returns
    // the dialog's result.
    responder()->modalHandlers << [&](QDialog *d) {
        calendar = d->objectName();
        auto *c = d->findChild<QCalendarWidget *>();
        if (c->selectedDate() != QDate::currentDate())
            return int(QDialog::Rejected); // opens on today
        c->setSelectedDate(QDate(2026, 12, 13));
        QTest::mouseClick(d->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        return d->result();
    };
    QTest::mouseClick(w->btTo, Qt::LeftButton);
    QCOMPARE(calendar, QString("FrameDateChange"));
    // The picked date is shown in the field and written to the record at once, which marks the
    // form modified.
    QCOMPARE(w->eTo->text(), QString("13.12.2026"));
    QCOMPARE(record()->OrderRangeTo, QString("13.12.2026"));
    QVERIFY(form()->Modified());
    // Cancelling the window keeps the date: it was stored at once.
    w->reject();
    QCOMPARE(record()->OrderRangeTo, QString("13.12.2026"));
}

void TestOrders::importedRecordWithZeroDates()
{
    // A record built from a station header with the code RM has "0" as its dates.
    TORDataToGrid::Instance().CreateShowcaseFromHeader("Bahnhof;Gleis;RM;");
    QCOMPARE(record()->OrderRangeFrom, QString("0"));
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->eStation->text(), QString("Mannheim Hbf"));
    // "0" is shown as it is, not as an empty field.
    QCOMPARE(w->eFrom->text(), QString("0"));
    QCOMPARE(w->eTo->text(), QString("0"));
    QCOMPARE(w->rgOccasion->ItemIndex(), 0); // "0" is no reason: the first stays
    QTest::mouseClick(w->btOk, Qt::LeftButton);
    QVERIFY(responder()->records.isEmpty());
    // OK accepts "0" dates, and the occasion left on its first item is stored by its text.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(record()->OrderOccasion, QString("Fahrplanwechsel"));
    QCOMPARE(record()->StationName, QString("Mannheim Hbf"));
}

void TestOrders::okChecksStationAndDates()
{
    // With no from-date and no station name, OK fails on the station first.
    record()->OrderRangeFrom.clear();
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    QTest::mouseClick(w->btOk, Qt::LeftButton);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList{"Ein Bahnhofsname muss angegeben werden !"});
    QVERIFY(TFormVitrine::IsMarked(w->eStation));
    QVERIFY(w->isVisible());
    type(w->eStation, "Fulda");
    responder()->Clear();
    QTest::mouseClick(w->btOk, Qt::LeftButton);
    // Once the station is given, the date is checked. The mark moves from the station to the
    // from-field, and focus goes to its date button.
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList{"Ein Datum muss angegeben werden !"});
    QVERIFY(TFormVitrine::IsMarked(w->eFrom));
    QVERIFY(!TFormVitrine::IsMarked(w->eStation));
    QVERIFY(w->btFrom->hasFocus());
    QVERIFY(w->isVisible());
    // Because the check failed, the typed station was not written to the record.
    QVERIFY(record()->StationName.isEmpty()); // nothing stored
}

void TestOrders::cancelKeepsTakenOverEntries()
{
    record()->StationName = "Fulda";
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // The station and occasion edits are dropped on cancel, while the entry taken over before
    // stays in the record.
    type(w->eStation, "Kassel");
    w->rgOccasion->SetItemIndex(2);
    fillEntry(w, "1", {"1000", "700", "950", "650", "1"});
    QTest::mouseClick(w->btTakeOver, Qt::LeftButton);
    QTest::mouseClick(w->btCancel, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(record()->StationName, QString("Fulda"));
    QVERIFY(record()->OrderOccasion.isEmpty());
    QCOMPARE(record()->RowCount(), 1);
    // Closing resets the occasion group to its first item.
    QCOMPARE(w->rgOccasion->ItemIndex(), 0);
}

// ---------------------------------------------------------------- export

void TestOrders::exportWithEmptyStationName()
{
    record()->AppendRow(entry("1", true));
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    const QString file = m_fx.dir->filePath("_EXPORT.html");
    // The scripted file dialog returns this path.
    responder()->fileAnswers = {file};
    QTest::mouseClick(w->btExport, Qt::LeftButton);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList{"Ein Bahnhofsname muss angegeben werden !"});
    // With an empty station, the suggested file name is only "_EXPORT", with the html extension.
    QCOMPARE(responder()->fileRequests.size(), 1);
    QCOMPARE(responder()->fileRequests.first().fileName, QString("_EXPORT"));
    QCOMPARE(responder()->fileRequests.first().defaultExtension, QString("html"));
    // The station error is shown, but the file is still written and the window stays open.
    QVERIFY(w->isVisible());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The whole document is one line ending in CR LF.
    QVERIFY(bytes.endsWith("</body></html>\r\n"));
    QCOMPARE(bytes.count('\n'), 1); // one line
    QVERIFY(bytes.startsWith("<html><head><title>Haltweiser - Vitrinen Bestellanforderung</title></head><body>"));
    // Stored period; the pieces in their order.
    const QList<QByteArray> pieces = {"Bahnhof:&nbsp;&nbsp;</font><font style=\"text-align:justify;\"></font></div>",
                                      "Zeitraum:&nbsp;&nbsp;</font><font style=\"text-align:justify;\">01.01.2025"
                                      "</font><font> bis </font><font>31.12.2025</font></div>",
                                      "Bestellart:&nbsp;&nbsp;",
                                      "Sammel-Haltweisers",
                                      "einzelne Gleise",
                                      "Gleise:",
                                      "</body></html>"};
    // Each piece is searched from where the previous one was found, so they must occur in this
    // order. A missing piece gives -1, which fails found >= at.
    qsizetype at = 0;
    for (const QByteArray &p : pieces) {
        const qsizetype found = bytes.indexOf(p, at);
        QVERIFY2(found >= at, p.constData());
        at = found;
    }
    // Beyond ASCII only as references, so that any code page reads it.
    QVERIFY(bytes.contains("H&#246;he[mm]:"));
    // Every byte is below 0x80.
    for (const char c : bytes)
        QVERIFY(uchar(c) < 0x80);
}

void TestOrders::exportEscapesInsertedTexts()
{
    // Markup characters in the station, the date, the occasion and a track must reach the export
    // as text.
    record()->StationName = "A<b>&C";
    record()->OrderRangeFrom = "1.1.<i>";
    record()->SetOrderOccasion("Sonstiges");
    record()->AppendRow(entry("<1>&", true));
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // The cell shows the track as typed, and the export does too.
    QCOMPARE(HtmlGrid::PlainText(w->TrackGrid->Cell(0, 4)), QString("<1>&"));
    // The document is built straight from the record and the three grids' HTML, without going
    // through the file dialog.
    const QString document = ShowcaseOrder::RequestDocument(*record(), w->CompleteTrackGrid->ToHtmlTable(),
                                                            w->TrackGrid->ToHtmlTable(),
                                                            w->TrackListBox->ToHtmlTable());
    QVERIFY(document.contains(">A&lt;b&gt;&amp;C</font>"));
    QVERIFY(document.contains(">1.1.&lt;i&gt;</font>"));
    QVERIFY(document.contains(">&lt;1&gt;&amp;</td>"));
    QVERIFY(!document.contains("<b>"));
    QVERIFY(!document.contains("<i>"));
    QVERIFY(!document.contains("<1>"));
    // The file name drops what no file name may hold.
    responder()->fileAnswers = {QString()};
    w->eStation->setText("Frankfurt/Main");
    QTest::mouseClick(w->btExport, Qt::LeftButton);
    // "/" becomes "_", and "_EXPORT" is appended: "Frankfurt/Main" gives "Frankfurt_Main_EXPORT".
    QCOMPARE(responder()->fileRequests.first().fileName, QString("Frankfurt_Main_EXPORT"));
}

// ---------------------------------------------------------------- summary page dialogs

void TestOrders::formatDialog()
{
    record()->AppendRow(entry("4"));
    record()->RowAt(0)->ShowCaseType = 3;
    record()->RowAt(0)->CountTrackIndicator = 0;
    HtmlGrid summary;
    // The summary grid is built from the record, and the entry ends up in row 13.
    TORDataToGrid::Instance().BuildShowcaseGrid(&summary);
    TFormShowcaseFormat *d = FormShowcaseFormat(*form());
    QCOMPARE(d->windowTitle(), QString("Vitrinenformate"));

    // The entry shown in row 13: "Dreifachvitrine" checked, count on its first item.
    d->Prepare(&summary, 13, 2);
    // Case kind 3 checks the third button, and a count of 0 shows on the first item of the count
    // box.
    QVERIFY(d->rbType[2]->isChecked());
    QCOMPARE(d->cbCount->currentIndex(), 0);
    QCOMPARE(d->eTrack->text(), QString("4"));
    // An invalid height is refused, and nothing is written to the entry.
    d->ePaperHeight->setText("abc");
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList{"Fehler in der Eingabe der Papier - Höhe !"});
    QCOMPARE(record()->RowAt(0)->PaperFormat_Height, 1000.0); // nothing stored
    // The comma decimal "84,1" is stored as 84.1. Button 3 stores kind 4, and count index 2 stores
    // 3.
    d->ePaperHeight->setText("84,1");
    d->rbType[3]->setChecked(true);
    d->cbCount->setCurrentIndex(2);
    d->cbReprint->setChecked(true);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    const TORShowCaseRows *e = record()->RowAt(0);
    QCOMPARE(e->PaperFormat_Height, 84.1);
    QCOMPARE(e->ShowCaseType, 4);
    QCOMPARE(e->CountTrackIndicator, 3);
    QVERIFY(e->Reprint);
    // The entry remembers the summary row it was edited from.
    QCOMPARE(e->SummaryRow, 13);
    // The summary row is redrawn at once, with "x" in column 9 for the reprint.
    QCOMPARE(summary.Cell(1, 13), QString("84,1")); // the page is drawn anew
    QCOMPARE(summary.Cell(9, 13), QString("x"));

    // A row without an entry makes a new one; "Zeile löschen" removes the row's entry.
    d->Prepare(&summary, 14, 0);
    QVERIFY(d->eTrack->text().isEmpty());
    QVERIFY(d->rbType[0]->isChecked());
    // Row 14 has no entry, so there is nothing to delete.
    QVERIFY(!d->btDeleteRow->isEnabled());
    d->eTrack->setText("<9>");
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    QCOMPARE(record()->RowCount(), 2);
    QCOMPARE(record()->RowAt(1)->Gleis, QString("<9>"));
    // The summary cell holds the typed track escaped as HTML.
    QCOMPARE(summary.Cell(0, 14), QString("&lt;9&gt;")); // shown as typed
    d->Prepare(&summary, 13, 0);
    QTest::mouseClick(d->btDeleteRow, Qt::LeftButton);
    QCOMPARE(record()->RowCount(), 1);
    // After row 13's entry is removed and the page is redrawn, the remaining "<9>" entry moves up
    // into row 13.
    QCOMPARE(HtmlGrid::PlainText(summary.Cell(0, 13)), QString("<9>"));
}

void TestOrders::partNumberDialog()
{
    TORShowCase *sc = record();
    sc->PartNumber = "4711";
    sc->OrderKind = TFormEditPartNumber::OrderKinds().at(1);
    sc->Specimens = 3;
    sc->ShowCaseCount = 2;
    sc->PaperFormat_Height = 59.4;
    sc->ExtraOrder = true;
    HtmlGrid summary;
    TORDataToGrid::Instance().BuildShowcaseGrid(&summary);
    TFormEditPartNumber *d = FormEditPartNumber(*form());
    // Row 3 of the summary page opens the dialog on the record's own values.
    d->Prepare(&summary, 3, 1);
    QCOMPARE(d->ePartNumber->text(), QString("4711"));
    QCOMPARE(d->cbOrderKind->currentIndex(), 1);
    QCOMPARE(d->cbSpecimens->currentText(), QString("3"));
    QCOMPARE(d->cbShowCaseCount->currentText(), QString("2"));
    // Decimals are shown with a comma.
    QCOMPARE(d->ePaperHeight->text(), QString("59,4"));
    QVERIFY(d->cbExtraOrder->isChecked());
    QVERIFY(d->pnExtraOrder->isEnabled());
    QCOMPARE(d->btDateFrom->text(), QString("01.01.2025"));

    // Shown, so that the visibility checks that follow reflect the dialog's own widgets.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The fourth kind hides and unchecks the extra order, enables the panel, empties the sizes.
    d->cbOrderKind->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted here by hand.
    emit d->cbOrderKind->activated(3);
    QVERIFY(!d->cbExtraOrder->isVisible());
    QVERIFY(!d->cbExtraOrder->isChecked());
    QVERIFY(d->pnExtraOrder->isEnabled());
    QVERIFY(d->ePaperHeight->text().isEmpty());
    // An invalid width is refused, and the record keeps its order kind.
    d->ePaperWidth->setText("4x");
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList{"Fehler in der Eingabe der Papier - Breite !"});
    QCOMPARE(sc->OrderKind, TFormEditPartNumber::OrderKinds().at(1)); // nothing stored
    d->ePaperWidth->setText("42");
    // Item 7 of the specimens box stores 8.
    d->cbSpecimens->setCurrentIndex(7);

    // A date through the masked date window; the button shows and the record keeps the short form.
    responder()->modalHandlers << [](QDialog *dd) {
        auto *mask = dd->findChild<QLineEdit *>("meDatum");
        mask->setText("08.Mär 2026");
        QTest::mouseClick(dd->findChild<QPushButton *>("btOk"), Qt::LeftButton);
        return dd->result();
    };
    QTest::mouseClick(d->btDateTo, Qt::LeftButton);
    QCOMPARE(d->btDateTo->text(), QString("08.03.2026"));
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(sc->OrderKind, TFormEditPartNumber::OrderKinds().at(3));
    QCOMPARE(sc->Specimens, 8);
    QCOMPARE(sc->PaperFormat_Height, 59.4); // an empty field keeps the stored value
    QCOMPARE(sc->PaperFormat_Width, 42.0);
    QVERIFY(!sc->ExtraOrder);
    QCOMPARE(sc->OrderRangeTo, QString("08.03.2026"));
    // The summary page is redrawn: cell (1, 0) shows the new kind, and cell (8, 7) shows the new
    // to-date.
    QCOMPARE(summary.Cell(1, 0), TFormEditPartNumber::OrderKinds().at(3));
    QCOMPARE(summary.Cell(8, 7), QString("08.03.2026"));
    // Closing reset the dialog.
    QCOMPARE(d->btDateTo->text(), TFormEditPartNumber::NoDate);
    QCOMPARE(d->cbOrderKind->currentIndex(), 0);
}

void TestOrders::sizeWarnings_data()
{
    // A warning is expected when the visible size exceeds the full size or the full size is empty.
    // Equal sizes, or a visible "8,5" against 8, give none.
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<bool>("warned");
    QTest::newRow("larger") << "80" << "85" << true;
    QTest::newRow("equal") << "80" << "80" << false;
    QTest::newRow("no paper size") << "" << "5" << true;
    QTest::newRow("not an integer") << "8" << "8,5" << false;
}

void TestOrders::sizeWarnings()
{
    QFETCH(QString, full);
    QFETCH(QString, visible);
    QFETCH(bool, warned);
    TFormShowcaseFormat *format = FormShowcaseFormat(*form());
    TFormEditPartNumber *part = FormEditPartNumber(*form());
    part->pnExtraOrder->setEnabled(true); // as with an extra order
    // The matching field pair in each of the two dialogs, with the warning text it should raise.
    const struct {
        QLineEdit *full, *visible;
        const char *warning;
    } pairs[] = {{format->ePaperHeight, format->eVisibleHeight, SizeFields::HeightWarning},
                 {part->ePaperWidth, part->eVisibleWidth, SizeFields::WidthWarning}};
    for (const auto &p : pairs) {
        // The dialog is shown so that the typed keys reach the field.
        p.visible->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.visible->window()));
        // Cleared, so that only the warnings of this pair are counted.
        responder()->Clear();
        p.full->setText(full);
        // The visible field is emptied and then typed key by key, so that any warning comes from
        // typing alone, without leaving the field.
        p.visible->clear();
        QTest::keyClicks(p.visible, visible);
        const QStringList warnings = responder()->Texts(MessageResponder::Kind::Warning);
        QCOMPARE(warnings.contains(QString::fromUtf8(p.warning)), warned);
    }
}

// ---------------------------------------------------------------- main window

void TestOrders::mainWindowOpensTheOrderWindow()
{
    QAction *action = form()->Action("OpenShowCase");
    QVERIFY(action->isEnabled());
    TFormVitrine *w = form()->FormVitrine();
    // The collective tab is selected first; opening from the main window brings back the "Vitrine"
    // tab.
    w->PageControl1->setCurrentWidget(w->tsCompleteTrack);
    QString tab;
    // Runs while the order window is modal: it notes the current tab, enters a station and presses
    // OK.
    responder()->modalHandlers << [&](QDialog *d) {
        tab = w->PageControl1->tabText(w->PageControl1->currentIndex());
        w->eStation->setText("Fulda");
        QTest::mouseClick(w->btOk, Qt::LeftButton);
        return d->result();
    };
    action->trigger();
    QCOMPARE(tab, QString("Vitrine"));
    QCOMPARE(record()->StationName, QString("Fulda"));
    // Status panel 1 shows the stored station.
    QCOMPARE(form()->StatusPanel(1)->text(), QString("Bahnhof: Fulda"));

    // Without a period the question comes first; the window it opens is not shown twice.
    record()->OrderRangeTo = "0";
    responder()->Clear();
    // The first question is answered yes, which opens the window. After OK the question comes
    // again and is answered no, which ends the loop.
    responder()->confirmAnswers = {true, false};
    int shown = 0;
    responder()->modalHandlers << [&](QDialog *d) {
        ++shown;
        QTest::mouseClick(w->btOk, Qt::LeftButton);
        return d->result();
    };
    action->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Confirmation).size(), 2); // asked again after OK
}

void TestOrders::summaryPageOpensTheOrderDialogs()
{
    // The summary page is found by its tab title.
    QTabWidget *pc = form()->PageControl();
    int summary = -1;
    for (int i = 0; i < pc->count(); ++i)
        if (pc->tabText(i) == "Vitrinenangabe")
            summary = i;
    QVERIFY(summary >= 0);
    QStringList opened;
    // Notes each modal dialog's name and rejects it, so that nothing is changed.
    auto note = [&](QDialog *d) {
        opened << d->objectName();
        d->reject();
        return d->result();
    };
    responder()->modalHandlers << note;
    // Switching to the summary page opens the order window modally.
    pc->setCurrentIndex(summary); // the page shows the order window
    QCOMPARE(opened, QStringList{"FormVitrine"});
    opened.clear();
    // Three handlers are queued for rows 5, 10 and 13, but only two of those rows open a dialog:
    // first the part-number dialog, then the format dialog.
    for (int i = 0; i < 3; ++i)
        responder()->modalHandlers << note;
    for (int row : {5, 10, 13})
        EditObjectAt(*form(), row, 1);
    QCOMPARE(opened, (QStringList{"FormEditPartNumber", "FormShowcaseFormat"}));
    // Rejected dialogs leave the form unmodified.
    QVERIFY(!form()->Modified());
}

void TestOrders::windowsSpeakGermanAndFit()
{
    record()->StationName = "RM";
    record()->SetOrderOccasion("EVU");
    // Every entry except "2a" is flagged for the collective poster.
    for (const char *g : {"0", "1", "2", "2a", "10"})
        record()->AppendRow(entry(QLatin1String(g), QByteArray(g) != "2a"));
    // The entries differ in material, language, order, case kind and count, so that every kind of
    // cell has content.
    record()->RowAt(2)->Material = "Banner";
    record()->RowAt(2)->Language = "DE/EN";
    record()->RowAt(3)->Order = false;
    record()->RowAt(3)->ShowCaseType = 1;
    record()->RowAt(4)->CountTrackIndicator = 2;
    TFormVitrine *w = openWindow();
    QVERIFY(w);
    // Maximised on a screen of 1024 pixels at least (the test screen is smaller).
    w->showNormal();
    w->resize(1024, 700);
    // The short wait lets the layout settle after resizing.
    QTest::qWait(50);
    QVERIFY2(w->minimumSizeHint().width() <= 1024, qPrintable(QString::number(w->minimumSizeHint().width())));
    // Part-number values for the record, so that its dialog shows filled fields.
    record()->PartNumber = "B-2026-0815";
    record()->ExtraOrder = true;
    record()->Specimens = 2;
    record()->ShowCaseCount = 2;
    record()->PaperFormat_Height = 118.9;
    record()->PaperFormat_Width = 84.1;
    record()->VisiblePaperFormat_Height = 114;
    record()->VisiblePaperFormat_Width = 80;
    HtmlGrid summary;
    FormEditPartNumber(*form())->Prepare(&summary, 2, 1);
    FormShowcaseFormat(*form())->Prepare(&summary, 14, 1);
    QList<QDialog *> dialogs = {w, FormEditPartNumber(*form()), FormShowcaseFormat(*form())};
    // Both tabs of the order window, and for each tab all three dialogs.
    for (int tab = 0; tab < 2; ++tab) {
        w->PageControl1->setCurrentIndex(tab);
        for (QDialog *d : dialogs) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            // Every visible label, button and combo box must be at least as wide as its minimum
            // size hint, so that no German text is cut off.
            for (QWidget *c : d->findChildren<QWidget *>()) {
                if (!c->isVisible() || !(qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c) ||
                                         qobject_cast<QComboBox *>(c)))
                    continue;
                QVERIFY2(c->width() >= c->minimumSizeHint().width(),
                         qPrintable(d->objectName() + "/" + c->objectName() + " " + QString::number(c->width()) + " in " + QString::number(d->width())));
            }
            // Screenshots for looking at them.
            const QString shots = qEnvironmentVariable("HALTWEISER_SCREENSHOTS");
            // Screenshots are saved only when the variable is set; the order window's file name
            // also carries the tab number.
            if (!shots.isEmpty())
                d->grab().save(QStringLiteral("%1/%2%3.png").arg(shots, d->objectName(),
                                                                d == w ? QString::number(tab) : QString()));
        }
    }
    // And the order request of this order, to open in a browser.
    if (!qEnvironmentVariable("HALTWEISER_SCREENSHOTS").isEmpty()) {
        responder()->fileAnswers = {qEnvironmentVariable("HALTWEISER_SCREENSHOTS") + "/Bestellanforderung.html"};
        QTest::mouseClick(w->btExport, Qt::LeftButton);
        QVERIFY(responder()->Texts(MessageResponder::Kind::Error).isEmpty());
    }
}

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
