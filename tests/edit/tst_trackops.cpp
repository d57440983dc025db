/*
 * A Qt Test suite for track-level commands on a window with three tracks (Gleis 7 with three
 * trains, Gleis 8 with one, an empty Gleis 9), followed by the summary page "Vitrinenangabe" and
 * the train store "Zugspeicher". It covers renaming and deleting tracks, the object and cell-text
 * clipboards, inserting objects, arrows and blank rows, deleting objects and choosing a banner
 * picture. Commands are driven by keys on the focused grid, by firing actions or by calling the
 * operations directly. Dialogs are answered by handlers queued on the scripted responder, and
 * results are read back from model fields, tab captions, cell text, selection fields and the
 * form's modified flag.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "dialogs/TFormEditWagon.h"
#include "dialogs/TFormTrainHead.h"
#include "edit/Clipboards.h"
#include "edit/RowObjects.h"
#include "edit/TFormTrackRename.h"
#include "edit/TrackOperations.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using Kind = MessageResponder::Kind;

namespace {
// Information text shown when the new name is already used by another track.
const QString kDuplicate = QStringLiteral("Ein Gleis mit dieser Bezeichnung ist schon vorhanden!");
// Information text shown when the rename field holds only blanks.
const QString kEmptyName = QStringLiteral("Das Eingabefeld darf nicht leer sein!");
// Information text shown when a track still holding trains is to be deleted.
const QString kTrackNotEmpty = QStringLiteral(
    "Das Gleis kann nicht gelöscht werden, \nda sich darauf noch Züge befinden !");

// Builds a track with the shared header rows and the given trains, in list order.
TORTrack *track(const QString &name, const QList<TORTrain *> &trains)
{
    auto *t = new TORTrack;
    t->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", name);
    for (TORTrain *train : trains)
        t->Trains.push_back(train);
    return t;
}

// Object types in train order, for comparing orders as string lists.
QStringList types(const TORTrain *t)
{
    QStringList out;
    for (const TORWaggon *w : t->Waggons())
        out << w->Type;
    return out;
}

// Captions of all pages in tab order, track pages first.
QStringList pageCaptions(const QTabWidget *pages)
{
    QStringList out;
    for (int i = 0; i < pages->count(); ++i)
        out << pages->tabText(i);
    return out;
}

// With HALTWEISER_SCREENSHOTS set, the form is saved there as a picture to look at.
void shoot(QWidget *form, const QString &name)
{
    // An unset variable yields an empty string, so no picture is taken.
    const QString dir = qEnvironmentVariable("HALTWEISER_SCREENSHOTS");
    if (!dir.isEmpty())
        form->grab().save(dir + "/" + name + ".png");
}

// The four ways a handler can close the rename form: the accept button, Return in the field, the
// cancel button or Escape.
enum class Finish { Accept, Enter, Cancel, Escape };

// Answers the rename form: types the name into the field and finishes as told.
ScriptedResponder::ModalHandler renameTo(const QString &typed, Finish finish = Finish::Accept,
                                         QStringList *shown = nullptr)
{
    // The lambda copies typed, finish and the shown pointer, so it can run after this function has
    // returned.
    return [=](QDialog *d) {
        auto *f = qobject_cast<TFormTrackRename *>(d);
        // Any other dialog is rejected, so an unexpected modal closes instead of blocking the
        // test.
        if (!f)
            return int(QDialog::Rejected);
        // Records the proposal the form opened with, before the field is cleared.
        if (shown)
            *shown << f->edTrackCaption->text();
        // The old text is cleared and the name typed through key events, so the field reacts as it
        // would to a user.
        f->edTrackCaption->selectAll();
        QTest::keyClick(f->edTrackCaption, Qt::Key_Delete);
        QTest::keyClicks(f->edTrackCaption, typed);
        // The return value is the dialog's result after finishing, which the responder hands back
        // to the code that opened it.
        switch (finish) {
        case Finish::Accept: QTest::mouseClick(f->btAccept, Qt::LeftButton); break;
        case Finish::Enter: QTest::keyClick(f->edTrackCaption, Qt::Key_Return); break;
        case Finish::Cancel: QTest::mouseClick(f->btCancel, Qt::LeftButton); break;
        case Finish::Escape: QTest::keyClick(f, Qt::Key_Escape); break;
        }
        return d->result();
    };
}
} // namespace

class TestTrackOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void renameProposal_data();
    void renameProposal();
    void renameForm_data();
    void renameForm();
    void renameRefusesAnEmptyName();
    void resetPutsTheProposalBack();
    void renameRefusesADuplicateAndAsksAgain();
    void renameLeavesSpecialPagesAlone();
    void deleteTrack();
    void deletingTheLastTrackSkipsTheSummaryPage();
    void tabMenuActsOnTheClickedTab();

    void copyPastesManyTimesAndIntoOtherTrains();
    void cutAndPasteBack();
    void objectClipboardNeedsObjectColumns();
    void clipboardKeysFollowTheClickedColumn();
    void cellText_data();
    void cellText();
    void cellTextOnTheRightHalfAndNotOnTheSummaryPage();

    void insertionIndex_data();
    void insertionIndex();
    void insertWithEditor_data();
    void insertWithEditor();
    void insertNeedsItsColumn_data();
    void insertNeedsItsColumn();
    void arrowsGoIntoEverySelectedRow();
    void arrowIntoAHeaderRowStopsWithItsMessage();
    void insertBlankLine();
    void deleteObjectsWithTheKey();
    void deleteObjectsOnlyFromObjectColumns();
    void bannerPicture();

private:
    // Owns the started window and the temporary directory used by the banner test.
    WindowFixture m_fx;
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
    // Pointers to the three tracks built in init; the delete tests check that these are gone from
    // the track list.
    TORTrack *m_seven = nullptr;
    TORTrack *m_eight = nullptr;
    TORTrack *m_nine = nullptr;

    QTabWidget *pages() const { return m_form->PageControl(); }
    HtmlGrid *grid() const { return TORMain::Instance().CurrentGrid(pages()); }
    TORTrain *trainAt(int row) const { return static_cast<TORTrain *>(grid()->CellObject(0, row)); }
    // The page index is found through the page widget that holds the track's grid.
    void showTrack(const TORTrack *t) { pages()->setCurrentIndex(pages()->indexOf(t->Grid->parentWidget())); }
    void activate();
    void click(int col, int row, Qt::KeyboardModifiers m = Qt::NoModifier) { m_fx.Click(col, row, m); }
    // Pressed on one cell, released on another: the range between them.
    void drag(int fromCol, int fromRow, int toCol, int toRow)
    {
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, m_fx.CellCenter(fromCol, fromRow));
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, m_fx.CellCenter(toCol, toRow));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(grid(), k, m); }
    void trigger(const char *name) { m_form->Action(QString::fromLatin1(name))->trigger(); }
    void select(int left, int top, int right, int bottom)
    {
        // SetProgramSelection lets the form set the grid selection and its own selection fields
        // together.
        m_form->SetProgramSelection(grid(), left, top, right, bottom);
    }
};

void TestTrackOps::initTestCase()
{
    TestSupport::UseGermanLocale();
}

void TestTrackOps::init()
{
    using TestSupport::MakeTrain;
    // Gleis 7, row 2: "s" 7-8, "2" 9-10, "1" 11-12, "3" 13-14; row 3: "2" 7-8, "2" 9-10;
    // row 4: "q" 7-8, "1" 9-10, "r" 11-12.
    m_seven = track("Gleis 7", {MakeTrain("08.05", "612", {"s", "2", "1", "3"}),
                                MakeTrain("09.15", "1023", {"2", "2"}),
                                MakeTrain("10.30", "77", {"q", "1", "r"})});
    // Gleis 8 holds a single train, 500, with one "2"; its name is the duplicate the rename tests
    // type.
    m_eight = track("Gleis 8", {MakeTrain("11.00", "500", {"2"})});
    m_nine = track("Gleis 9", {});
    // Notes data of train 612, which the cell-text clipboard tests copy and cut.
    m_seven->Trains[0]->Name = "Sprinter";
    m_seven->Trains[0]->Anno = "täglich\n";
    m_seven->Trains[0]->AnnoRawData = "tgl";
    // A via stop on 1023, which must travel with a cut destination.
    m_seven->Trains[1]->DestVia = QStringList{"Hannover Hbf"};
    // QVERIFY leaves init at once if the window cannot start.
    QVERIFY(m_fx.Start({m_seven, m_eight, m_nine}, true, true));
    m_form = m_fx.form;
    m_responder = m_fx.responder;
    // A second call must not connect again (every command would run twice).
    ConnectTrackActions(m_form);
    // The row and column numbers in every test rest on 612 being on row 2 and its "3" starting at
    // 13.
    QCOMPARE(trainAt(2)->No, QString("612"));
    QCOMPARE(m_seven->Trains[0]->Waggons()[3]->GridCol, 13);
}

void TestTrackOps::cleanup()
{
    m_fx.Stop();
    m_form = nullptr;
    m_responder = nullptr;
}

// Real key and mouse events need an active window and a focused grid.
void TestTrackOps::activate()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    grid()->setFocus();
}

// ---------------------------------------------------------------- renaming

void TestTrackOps::renameProposal_data()
{
    // Each row pairs a track caption with the text the rename form should propose for it.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("proposal");
    // These rows pin the expected proposals. A caption beginning with "Gleis" in either case loses
    // that word, and a caption without it is kept whole.
    QTest::newRow("numbered") << "Gleis 7" << "7";
    QTest::newRow("import track") << "ohne Gleisnummer" << "Gleisnummer";
    QTest::newRow("typed in lower case") << "gleis 3a" << "3a";
    QTest::newRow("deleted trains") << "Gleis gelöschte Züge" << "gelöschte Züge";
    // A name from a file without the usual beginning is proposed whole, not cut.
    QTest::newRow("without prefix") << "12" << "12";
}

// Both the static Proposal and a filled form give the same text. The form's Result() is still the
// original caption while nothing has been accepted.
void TestTrackOps::renameProposal()
{
    QFETCH(QString, caption);
    QFETCH(QString, proposal);
    QCOMPARE(TFormTrackRename::Proposal(caption), proposal);
    TFormTrackRename form;
    form.Fill(caption);
    QCOMPARE(form.edTrackCaption->text(), proposal);
    QCOMPARE(form.Result(), caption);
}

void TestTrackOps::renameForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("finish");
    QTest::addColumn<QString>("name");
    QTest::newRow("accept") << "7a" << int(Finish::Accept) << "Gleis 7a";
    QTest::newRow("enter, blanks trimmed") << "  12 " << int(Finish::Enter) << "Gleis 12";
    QTest::newRow("cancel") << "7a" << int(Finish::Cancel) << "Gleis 7";
    QTest::newRow("escape") << "7a" << int(Finish::Escape) << "Gleis 7";
    QTest::newRow("unchanged") << "7" << int(Finish::Accept) << "Gleis 7";
}

// The typed text is trimmed and given the "Gleis " prefix back. Cancel and Escape keep the old
// name, and an unchanged name does not mark the document modified.
void TestTrackOps::renameForm()
{
    QFETCH(QString, typed);
    QFETCH(int, finish);
    QFETCH(QString, name);
    QStringList shown;
    // The handler runs when the form opens, and stores the proposal it saw in shown.
    m_responder->modalHandlers << renameTo(typed, Finish(finish), &shown);
    // Through the key, as the user would.
    activate();
    // Ctrl+Shift+R on the grid opens the rename form.
    key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shown, QStringList{"7"});
    QCOMPARE(m_responder->Texts(Kind::Modal), QStringList{"Gleis umbenennen"});
    // The new name must appear in the track, in its tab caption and in the lookup by name.
    QCOMPARE(m_seven->No, name);
    QCOMPARE(pages()->tabText(0), name);
    QCOMPARE(TORMain::Instance().FindTrackByName(name), m_seven);
    // The document counts as modified only when the name actually changed.
    QCOMPARE(m_form->Modified(), name != "Gleis 7");
    QCOMPARE(m_responder->Texts(Kind::Information), QStringList());
}

// With a blank field, Accept shows the information message and the form stays open with result 0.
// Only Cancel closes it, and RenameTrack then returns false.
void TestTrackOps::renameRefusesAnEmptyName()
{
    bool stayedOpen = false;
    m_responder->modalHandlers << [&](QDialog *d) {
        auto *f = qobject_cast<TFormTrackRename *>(d);
        f->edTrackCaption->setText("   ");
        QTest::mouseClick(f->btAccept, Qt::LeftButton);
        // This is read right after the click, while the handler still has the form, to prove the
        // form was not closed by the refusal.
        stayedOpen = f->isVisible() && f->result() == 0;
        QTest::mouseClick(f->btCancel, Qt::LeftButton);
        return d->result();
    };
    QVERIFY(!TrackOperations::RenameTrack(*m_form));
    QVERIFY(stayedOpen);
    QCOMPARE(m_responder->Texts(Kind::Information), QStringList{kEmptyName});
    QCOMPARE(m_seven->No, QString("Gleis 7"));
    QVERIFY(!m_form->Modified());
}

// Checks the form on its own: the initial focus, the tab order, Return on a focused button, the
// reset button, the button widths and the stay-on-top flag.
void TestTrackOps::resetPutsTheProposalBack()
{
    TFormTrackRename form;
    form.Fill("Gleis 7");
    // The form is shown without exec(), so the checks below can run while it is visible.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The accept button holds the focus when the form opens.
    QCOMPARE(QApplication::focusWidget(), form.btAccept);
    shoot(&form, "trackrename");
    // Tab walks the buttons in their order and comes back to the field.
    for (QWidget *next : std::initializer_list<QWidget *>{form.btReset, form.btCancel,
                                                          form.edTrackCaption, form.btAccept}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Enter on a focused button presses that button: on "Abbrechen" it cancels.
    form.edTrackCaption->setText("99");
    // Return on the focused Cancel button rejects the form, even though the field was changed to
    // "99".
    form.btCancel->setFocus();
    QTest::keyClick(form.btCancel, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(form.Result(), QString("Gleis 7"));
    // The form is shown again after the rejection, for the reset check.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.edTrackCaption->setText("99");
    // Reset puts back the proposal "7" instead of the typed "99".
    QTest::mouseClick(form.btReset, Qt::LeftButton);
    QCOMPARE(form.edTrackCaption->text(), QString("7"));
    // The whole text of every control fits.
    for (QPushButton *b : {form.btAccept, form.btReset, form.btCancel})
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    // The stay-on-top flag is set on the form.
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

// A duplicate name is refused, and the form reopens with the original proposal, not with the
// refused text.
void TestTrackOps::renameRefusesADuplicateAndAsksAgain()
{
    QStringList shown;
    // Gleis 8 exists: refused, and the form comes again with the first proposal.
    m_responder->modalHandlers << renameTo("8", Finish::Accept, &shown)
                               << renameTo("7b", Finish::Accept, &shown);
    // Trace: "8" hits Gleis 8, so the message is shown and the form opens again. "7b" is accepted,
    // and RenameTrack returns true.
    QVERIFY(TrackOperations::RenameTrack(*m_form));
    QCOMPARE(m_responder->Texts(Kind::Information), QStringList{kDuplicate});
    // Both showings proposed "7", so the refused "8" was not carried into the second one.
    QCOMPARE(shown, (QStringList{"7", "7"}));
    QCOMPARE(m_seven->No, QString("Gleis 7b"));
    QCOMPARE(m_eight->No, QString("Gleis 8"));
    QCOMPARE(pageCaptions(pages()).mid(0, 3), (QStringList{"Gleis 7b", "Gleis 8", "Gleis 9"}));

    // Giving up after a refusal leaves the name.
    m_responder->Clear();
    // After a refusal, cancelling the second form makes RenameTrack return false and leaves "Gleis
    // 7b".
    m_responder->modalHandlers << renameTo("8") << renameTo("x", Finish::Cancel);
    QVERIFY(!TrackOperations::RenameTrack(*m_form));
    QCOMPARE(m_responder->Texts(Kind::Information), QStringList{kDuplicate});
    QCOMPARE(m_seven->No, QString("Gleis 7b"));
}

// On the train store page, rename and delete do nothing and record no message or dialog.
void TestTrackOps::renameLeavesSpecialPagesAlone()
{
    // The train store is the last page.
    pages()->setCurrentIndex(pages()->count() - 1); // the train store
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Zugspeicher"));
    trigger("RenameTrack");
    trigger("DeleteTrack");
    QVERIFY(m_responder->records.isEmpty());
    QCOMPARE(pages()->tabText(pages()->count() - 1), QString("Zugspeicher"));
}

// ---------------------------------------------------------------- deleting tracks

void TestTrackOps::deleteTrack()
{
    // With trains: refused.
    trigger("DeleteTrack");
    // Gleis 7 still has trains, so the deletion is refused with a message and all five pages
    // remain.
    QCOMPARE(m_responder->Texts(Kind::Information), QStringList{kTrackNotEmpty});
    QCOMPARE(pageCaptions(pages()).size(), 5);
    QVERIFY(!m_form->Modified());

    // Empty: gone with its page, without a question; the first page becomes active.
    m_responder->Clear();
    // Gleis 9 has no trains and is the third page.
    showTrack(m_nine);
    QCOMPARE(pages()->currentIndex(), 2);
    // An empty track is deleted without a question, its page goes, the first page becomes current
    // and the document is marked modified.
    trigger("DeleteTrack");
    QVERIFY(m_responder->records.isEmpty());
    QCOMPARE(pageCaptions(pages()),
             (QStringList{"Gleis 7", "Gleis 8", "Vitrinenangabe", "Zugspeicher"}));
    QVERIFY(!TORMain::Instance().FindTrackByName("Gleis 9"));
    QCOMPARE(TORDataToGrid::Instance().TrackCount(), 3); // 7, 8 and the train store
    QCOMPARE(pages()->currentIndex(), 0);
    // Removing the track marks the document changed.
    QVERIFY(m_form->Modified());
    // The commands work on the page now shown.
    click(9, 2);
    // After the deletion, the click and the copy act on the grid now shown (Gleis 7), so the
    // clipboard gets its "2".
    QCOMPARE(m_form->SelLeft, 9);
    trigger("CopyMarkedObjects");
    QCOMPARE(types(TORMain::Instance().ObjectClipboard.get()), QStringList{"2"});
}

void TestTrackOps::deletingTheLastTrackSkipsTheSummaryPage()
{
    // Gleis 7 and 8 emptied into the train store: deleting 7, then 8, leaves the summary page
    // first, and its order window must not open for a deletion.
    for (TORTrack *t : {m_seven, m_eight}) {
        // The trains are handed to the train store and the tracks' lists cleared, which lets Gleis
        // 7 and 8 be deleted.
        for (TORTrain *train : t->Trains)
            TORDataToGrid::Instance().TrainStore()->Trains.push_back(train);
        t->Trains.clear();
    }
    // Deleting Gleis 9 makes the first page, Gleis 7, current, so the next two deletions take 7
    // and then 8.
    showTrack(m_nine);
    trigger("DeleteTrack");
    // Each deletion acts on the page current at that moment.
    trigger("DeleteTrack"); // Gleis 7, the first page
    trigger("DeleteTrack"); // Gleis 8
    QCOMPARE(pageCaptions(pages()), (QStringList{"Vitrinenangabe", "Zugspeicher"}));
    // After the last track goes, the current page is index 1, the train store, not the summary
    // page; no dialog or message is recorded.
    QCOMPARE(pages()->currentIndex(), 1);
    QVERIFY(m_responder->records.isEmpty());
}

void TestTrackOps::tabMenuActsOnTheClickedTab()
{
    // Gleis 7 is shown; the tab of the empty Gleis 9 is right-clicked and "Gleis löschen"
    // chosen: Gleis 9 goes, not the page that happened to be shown.
    QTabBar *bar = pages()->tabBar();
    // Tab 2 is Gleis 9, which is right-clicked while Gleis 7 is shown.
    const QPoint at = bar->tabRect(2).center();
    QTest::mouseMove(bar, at);
    // The context menu event is sent directly, so the tab bar's handler records which tab was
    // clicked and opens the page menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    // QTRY_VERIFY waits for the popup, since showing it may not be immediate.
    QMenu *menu = m_form->PmPageControl();
    QTRY_VERIFY(menu->isVisible());
    TMenuItem *del = m_form->MenuItem("pmDeleteTrack");
    QVERIFY(del->isEnabled());
    // The menu is hidden before the entry is fired, so no open popup is left during the deletion.
    menu->hide();
    // The deletion acts on the clicked tab, so Gleis 9 goes and Gleis 7 stays.
    del->trigger();
    QCOMPARE(pageCaptions(pages()),
             (QStringList{"Gleis 7", "Gleis 8", "Vitrinenangabe", "Zugspeicher"}));
    QVERIFY(TORMain::Instance().FindTrackByName("Gleis 7"));
}

// ---------------------------------------------------------------- object clipboard

void TestTrackOps::copyPastesManyTimesAndIntoOtherTrains()
{
    activate();
    // "2" and "1" of train 612, marked with a click and a shift-click.
    drag(9, 2, 11, 2);
    // The drag from column 9 to 11 ends on "1", so the marked range covers "2" and "1".
    QCOMPARE(m_form->SelRight, 11);
    // Copying does not change the train and does not mark the document modified.
    key(Qt::Key_C, Qt::ControlModifier);
    TORTrain *clip = TORMain::Instance().ObjectClipboard.get();
    QCOMPARE(types(clip), (QStringList{"2", "1"}));
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    QVERIFY(!m_form->Modified());

    // Pasted in front of the "r" of train 77 and again in front of its "q".
    click(11, 4);
    // Train 77 is q (7), 1 (9), r (11), so pasting at column 11 inserts the copies in front of
    // "r".
    key(Qt::Key_V, Qt::ControlModifier);
    // The pasted pair then starts at 11 and ends at 13, and that range stays selected.
    QCOMPARE(types(trainAt(4)), (QStringList{"q", "1", "2", "1", "r"}));
    // The pasted objects stay selected.
    QCOMPARE(m_form->SelLeft, 11);
    QCOMPARE(m_form->SelRight, 13);
    // Pasting again at column 7 puts a second copy in front of "q".
    click(7, 4);
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(types(trainAt(4)), (QStringList{"2", "1", "q", "1", "2", "1", "r"}));
    // Copies each time: the clipboard keeps its own objects.
    QCOMPARE(TORMain::Instance().ObjectClipboard.get(), clip);
    // The clipboard keeps the same train and its own objects, and no pasted object shares a
    // pointer with it, so each paste inserts fresh copies.
    QCOMPARE(types(clip), (QStringList{"2", "1"}));
    for (const TORWaggon *w : clip->Waggons())
        for (const TORWaggon *o : trainAt(4)->Waggons())
            QVERIFY(w != o);
    QVERIFY(m_form->Modified());

    // Into a train of another track, behind its end.
    showTrack(m_eight);
    activate();
    // Train 500 ends at column 8, so a click at 20 lies behind it and the paste appends the pair;
    // "1" then fills column 11.
    click(20, 2);
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"2", "2", "1"}));
    // The cell at column 11 is no longer blank, so the grid was redrawn after the paste.
    QCOMPARE(HtmlGrid::PlainText(grid()->Cell(11, 2)).isEmpty(), false);
    QVERIFY(m_responder->records.isEmpty());
}

void TestTrackOps::cutAndPasteBack()
{
    activate();
    // The drag covers "1" at 11 and "3" at 13.
    drag(11, 2, 13, 2);
    // Cutting removes both objects from the train, fills the clipboard with them and blanks their
    // cells.
    key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2"}));
    QCOMPARE(types(TORMain::Instance().ObjectClipboard.get()), (QStringList{"1", "3"}));
    QVERIFY(m_form->Modified());
    QVERIFY(HtmlGrid::PlainText(grid()->Cell(11, 2)).trimmed().isEmpty());
    // A new copy empties the clipboard first.
    click(7, 3);
    // A new copy replaces the clipboard content, so only the "2" from train 1023 remains in it.
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(types(TORMain::Instance().ObjectClipboard.get()), QStringList{"2"});
    click(7, 2);
    // Pasting at column 7 puts that "2" in front of "s".
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"2", "s", "2"}));
}

void TestTrackOps::objectClipboardNeedsObjectColumns()
{
    // The sector row and the train columns hold no objects: nothing is taken, no message.
    select(7, 1, 9, 1);
    // A selection in the sector row or in a train column takes no objects and records no message.
    trigger("CopyMarkedObjects");
    select(2, 2, 2, 2);
    trigger("CopyMarkedObjects");
    trigger("CutMarkedObjects");
    // The clipboard exists but holds no objects.
    QVERIFY(TORMain::Instance().ObjectClipboard->Waggons().empty());
    QVERIFY(m_responder->records.isEmpty());
    // Beyond the train's end the copy is refused with its message.
    select(9, 3, 30, 3);
    // Train 1023 ends at column 10, so a range running to 30 crosses its end and the copy is
    // refused with a message.
    trigger("CopyMarkedObjects");
    QCOMPARE(m_responder->Texts(Kind::Information),
             QStringList{"Es kann nur innerhalb eines Zuges verschoben werden"});
    // An empty clipboard pastes nothing and changes nothing.
    select(9, 3, 9, 3);
    // With an empty object clipboard, a paste leaves the train and the modified flag untouched.
    trigger("PasteObjects");
    QCOMPARE(types(trainAt(3)), (QStringList{"2", "2"}));
    QVERIFY(!m_form->Modified());
}

// The Ctrl+C, Ctrl+X and Ctrl+V keys pick a clipboard by the clicked column: notes and destination
// cells use the text clipboard, object cells use the object clipboard.
void TestTrackOps::clipboardKeysFollowTheClickedColumn()
{
    activate();
    TORMain &main = TORMain::Instance();
    // The notes cell: Ctrl+C takes the notes, not objects.
    click(3, 2);
    // Ctrl+C on the notes cell copies train data into TextClipboard and records column 3 as its
    // source.
    key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(main.TextClipboard);
    // TextClipColumn remembers which kind of cell was copied, which decides where a later paste
    // may go.
    QCOMPARE(main.TextClipColumn, 3);
    QCOMPARE(main.TextClipboard->Name, QString("Sprinter"));
    // The object clipboard stays empty after a text copy.
    QVERIFY(main.ObjectClipboard->Waggons().empty());
    // An object: Ctrl+C takes the object; the notes stay in their clipboard.
    click(13, 2);
    // An object copy leaves the text clipboard and its column as they were.
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(types(main.ObjectClipboard.get()), QStringList{"3"});
    // The object copy did not change TextClipColumn.
    QCOMPARE(main.TextClipColumn, 3);
    // Back on a notes cell, Ctrl+V pastes the notes and leaves the objects alone.
    click(3, 3);
    // Pasting on the notes cell of train 1023 gives it the copied name and leaves its objects
    // alone.
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_seven->Trains[1]->Name, QString("Sprinter"));
    QCOMPARE(types(trainAt(3)), (QStringList{"2", "2"}));
    // The destination cell of train 1023: Ctrl+X cuts the destination, Ctrl+V on train 77 puts
    // it there.
    click(5, 3);
    // Cutting the destination clears both Dest and DestVia of train 1023.
    key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_seven->Trains[1]->Dest, QString());
    QCOMPARE(m_seven->Trains[1]->DestVia, QStringList());
    click(6, 4); // the right half of the merged destination cell
    key(Qt::Key_V, Qt::ControlModifier);
    // Train 77 receives the cut destination together with its via list, and the redrawn cell shows
    // the via stop.
    QCOMPARE(m_seven->Trains[2]->Dest, QString("Hamburg"));
    QCOMPARE(m_seven->Trains[2]->DestVia, QStringList{"Hannover Hbf"});
    QVERIFY(HtmlGrid::PlainText(grid()->Cell(5, 4)).contains("Hannover Hbf"));
    // The current cell is moved to the merged cell's left column, 5.
    QCOMPARE(m_form->CurrentCol, 5);
    QCOMPARE(m_form->CurrentRow, 4);
    QVERIFY(m_form->Modified());
    QVERIFY(m_responder->records.isEmpty());
}

// Each row gives a source column, copy or cut, a target column, and whether the paste takes
// effect. A paste only works into the same kind of cell it was copied from.
void TestTrackOps::cellText_data()
{
    QTest::addColumn<int>("fromCol");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("toCol");
    QTest::addColumn<bool>("pasted");
    // Column 3 is the notes cell and column 5 the destination cell.
    QTest::newRow("notes copied") << 3 << false << 3 << true;
    QTest::newRow("notes cut") << 3 << true << 3 << true;
    QTest::newRow("destination copied") << 5 << false << 5 << true;
    QTest::newRow("destination cut") << 5 << true << 5 << true;
    // Notes cannot be pasted onto a destination, nor a destination onto notes; the target stays as
    // it was.
    QTest::newRow("notes onto destination") << 3 << true << 5 << false;
    QTest::newRow("destination onto notes") << 5 << false << 3 << false;
}

// Copies or cuts row 2's notes or destination, pastes at row 4, and checks the fields, the redrawn
// cells and the modified flag at each step.
void TestTrackOps::cellText()
{
    QFETCH(int, fromCol);
    QFETCH(bool, cut);
    QFETCH(int, toCol);
    QFETCH(bool, pasted);
    // Source is train 612 on row 2 and target is train 77 on row 4.
    TORTrain *source = m_seven->Trains[0];
    TORTrain *target = m_seven->Trains[2];
    source->Dest.clear();
    // Eight via parts together with ThirdFourthDestination give the source a four-part destination
    // to carry over.
    source->DestVia = QStringList{"links", "Berlin Hbf", "rechts", "Köln Hbf", "C - D", "Bonn", "E", "Ulm"};
    source->ThirdFourthDestination = true;
    target->Name = "Alt";
    const QString targetDest = target->Dest;
    // Resets the history after these direct edits, so Modified() only reflects the commands below.
    m_form->ResetHistory(); // the trains as the document was loaded

    select(fromCol, 2, fromCol, 2);
    // A cut of the notes clears Name, Anno and AnnoRawData. A cut of the destination clears
    // DestVia and both extra destination flags. A copy changes nothing.
    trigger(cut ? "CutCellText" : "CopyCellText");
    if (cut && fromCol == 3) {
        QCOMPARE(source->Name, QString());
        QCOMPARE(source->Anno, QString());
        QCOMPARE(source->AnnoRawData, QString());
        QVERIFY(!HtmlGrid::PlainText(grid()->Cell(3, 2)).contains("Sprinter"));
    } else if (cut) {
        QCOMPARE(source->DestVia, QStringList());
        QVERIFY(!source->SecondDestination);
        // The four-part mode goes with its parts.
        QVERIFY(!source->ThirdFourthDestination);
        QVERIFY(!HtmlGrid::PlainText(grid()->Cell(5, 2)).contains("Berlin"));
    } else {
        QCOMPARE(source->Name, QString("Sprinter"));
        QVERIFY(source->ThirdFourthDestination);
    }
    // Only a cut marks the document modified here.
    QCOMPARE(m_form->Modified(), cut);
    // The clipboard is the train's data as it was, whatever happens to the train.
    QCOMPARE(TORMain::Instance().TextClipboard->Name, QString("Sprinter"));

    // The target cell is on row 4, train 77, in the column given by the row.
    select(toCol, 4, toCol, 4);
    trigger("PasteCellText");
    // A notes paste copies all three notes fields. A destination paste copies the empty Dest, all
    // eight parts and the four-part flag.
    if (pasted && toCol == 3) {
        QCOMPARE(target->Name, QString("Sprinter"));
        QCOMPARE(target->Anno, QString("täglich\n"));
        QCOMPARE(target->AnnoRawData, QString("tgl"));
        QVERIFY(HtmlGrid::PlainText(grid()->Cell(3, 4)).contains("Sprinter"));
    } else if (pasted) {
        QCOMPARE(target->Dest, QString());
        QCOMPARE(target->DestVia.size(), 8);
        QVERIFY(target->ThirdFourthDestination);
        QVERIFY(HtmlGrid::PlainText(grid()->Cell(5, 4)).contains("Köln Hbf"));
    } else {
        QCOMPARE(target->Name, QString("Alt"));
        QCOMPARE(target->Dest, targetDest);
        QVERIFY(!target->ThirdFourthDestination);
    }
    // The document is modified if either the cut or the paste changed a train.
    QCOMPARE(m_form->Modified(), cut || pasted);
    QVERIFY(m_responder->records.isEmpty());
}

void TestTrackOps::cellTextOnTheRightHalfAndNotOnTheSummaryPage()
{
    // The right half of the notes cell is the notes cell.
    m_form->CurrentCol = 4;
    // Column 4 is the right half of the notes cell, and the copy records column 3 as its source.
    m_form->CurrentRow = 2;
    // The call returns false here, even though the notes were copied into the text clipboard.
    QVERIFY(!Clipboards::CopyCellText(*m_form));
    QCOMPARE(TORMain::Instance().TextClipColumn, 3);
    // Other columns take no part.
    delete TORMain::Instance().TextClipboard;
    // The clipboard pointer is deleted and nulled by hand, so the loop below can tell whether any
    // copy filled it again.
    TORMain::Instance().TextClipboard = nullptr;
    // Columns 0 to 2 and the object columns 7 and 9 are not text cells, so no copy fills the
    // clipboard.
    for (int col : {0, 1, 2, 7, 9}) {
        select(col, 2, col, 2);
        trigger("CopyCellText");
        QVERIFY(!TORMain::Instance().TextClipboard);
    }
    // The summary page has no trains to take from.
    pages()->setCurrentIndex(3);
    // Index 3 is the summary page, which holds no trains.
    QCOMPARE(pages()->tabText(3), QString("Vitrinenangabe"));
    m_responder->Clear();
    m_form->CurrentCol = 3;
    m_form->CurrentRow = 2;
    // A cut there fails and leaves the text clipboard empty.
    QVERIFY(!Clipboards::CutCellText(*m_form));
    QVERIFY(!TORMain::Instance().TextClipboard);
}

// ---------------------------------------------------------------- insertions

void TestTrackOps::insertionIndex_data()
{
    // Each row gives a selection column and the object list index an insertion there should use.
    QTest::addColumn<int>("selLeft");
    QTest::addColumn<int>("index");
    // "s" 7-8, "2" 9-10, "1" 11-12, "3" 13-14
    QTest::newRow("first object") << 7 << 0;
    // Left of the train counts as the front, index 0.
    QTest::newRow("left of the train") << 6 << 0;
    QTest::newRow("middle object") << 9 << 1;
    // Either half of an object gives that object's index.
    QTest::newRow("its right half") << 10 << 1;
    // On the last object, or anywhere behind the train, the index is the object count, 4, so the
    // new object is appended.
    QTest::newRow("last object") << 13 << 4;
    QTest::newRow("right half of the last") << 14 << 4;
    // Column 30, behind the train, also gives 4.
    QTest::newRow("behind the train") << 30 << 4;
}

// Checks InsertionIndex against train 612 for each data row.
void TestTrackOps::insertionIndex()
{
    QFETCH(int, selLeft);
    QFETCH(int, index);
    // Train 612 is s 7-8, 2 9-10, 1 11-12, 3 13-14.
    QCOMPARE(RowObjects::InsertionIndex(*m_seven->Trains[0], selLeft), index);
    // A train without objects gives index 0 for every column.
    TORTrain empty;
    QCOMPARE(RowObjects::InsertionIndex(empty, selLeft), 0);
}

// Each row gives a head or a wagon, the clicked column, whether the editor is confirmed, the
// resulting order and the column of the new object.
void TestTrackOps::insertWithEditor_data()
{
    QTest::addColumn<bool>("head");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("newCol");
    // The order before insertion; cancelled rows expect it back unchanged.
    const QStringList before{"s", "2", "1", "3"};
    // The new wagon, of class "5", goes in front of the "2" and takes its column, 9.
    QTest::newRow("wagon in front of the middle") << false << 9 << true
                                                  << QStringList{"s", "5", "2", "1", "3"} << 9;
    // On the last object the wagon is appended, after "3" at 13-14, so it starts at column 15.
    QTest::newRow("wagon on the last object is appended")
        << false << 13 << true << QStringList{"s", "2", "1", "3", "5"} << 15;
    QTest::newRow("wagon behind the train") << false << 25 << true
                                            << QStringList{"s", "2", "1", "3", "5"} << 15;
    // Cancelling removes the inserted object again, so the order is unchanged and no column is
    // checked.
    QTest::newRow("wagon at the end cancelled") << false << 13 << false << before << -1;
    QTest::newRow("wagon in the middle cancelled") << false << 11 << false << before << -1;
    // The head inserted at column 7 becomes "q" and takes the front.
    QTest::newRow("head in front") << true << 7 << true << QStringList{"q", "s", "2", "1", "3"} << 7;
    QTest::newRow("head at the end") << true << 13 << true
                                     << QStringList{"s", "2", "1", "3", "q"} << 15;
    QTest::newRow("head cancelled") << true << 9 << false << before << -1;
}

// Ctrl+Alt+G inserts a wagon and Ctrl+Alt+T a head. Each opens an editor on the newly inserted
// object: OK keeps it, and Cancel takes it out again and restores the cells.
void TestTrackOps::insertWithEditor()
{
    QFETCH(bool, head);
    QFETCH(int, col);
    QFETCH(bool, ok);
    QFETCH(QStringList, after);
    QFETCH(int, newCol);
    TORTrain *train = m_seven->Trains[0];
    // A copy of the pointer list, used to check that no existing object is replaced.
    const std::vector<TORWaggon *> old = train->Waggons();
    QString cellBefore = grid()->Cell(13, 2);
    // Filled by the handler with the column of the object under edit, and whether that object is
    // still flagged IsNew.
    int editedCol = -1;
    bool wasNew = false;
    m_responder->modalHandlers << [&](QDialog *d) {
        // The wagon editor names the edited column in Col, and class "5" is chosen from its combo
        // box by item data.
        if (auto *e = qobject_cast<TFormEditWagon *>(d)) {
            editedCol = e->Col;
            // While the editor is open, the object at that column must be the one just inserted,
            // still flagged IsNew.
            wasNew = train->ObjectAtColumn(e->Col) && train->ObjectAtColumn(e->Col)->IsNew;
            e->cbWaggonClass->setCurrentIndex(e->cbWaggonClass->findData("5"));
            QTest::mouseClick(ok ? e->btOk : e->btCancel, Qt::LeftButton);
        } else if (auto *h = qobject_cast<TFormTrainHead *>(d)) {
            // The head editor shows no column, so the form's selection start stands in for it.
            editedCol = m_form->SelLeft;
            wasNew = train->ObjectAtColumn(editedCol) && train->ObjectAtColumn(editedCol)->IsNew;
            // The first symbol in the list is chosen, and the click on OK or Cancel closes the
            // editor.
            h->lbLocSymbol->setCurrentRow(0); // "ICE - Triebkopf links"
            QTest::mouseClick(ok ? h->btOk : h->btCancel, Qt::LeftButton);
        }
        return d->result();
    };
    activate();
    click(col, 2);
    // Ctrl+Alt+T inserts a head and Ctrl+Alt+G a wagon at the clicked column.
    key(head ? Qt::Key_T : Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);

    // Only one modal opens, the editor itself.
    QCOMPARE(m_responder->Texts(Kind::Modal).size(), 1);
    // The editor opened on the new object, wherever it went.
    QCOMPARE(editedCol, ok ? newCol : editedCol);
    // For cancelled rows the column is compared with itself, so only this IsNew check applies to
    // them.
    QVERIFY(wasNew);
    QCOMPARE(types(train), after);
    // Every earlier object is still in the train by pointer, so the insertion did not rebuild the
    // list.
    for (TORWaggon *w : old)
        QVERIFY(std::find(train->Waggons().begin(), train->Waggons().end(), w) != train->Waggons().end());
    // A confirmed insert clears IsNew, has length 2, is a wagon exactly when not a head, and
    // becomes the selected cell.
    if (ok) {
        TORWaggon *made = train->ObjectAtColumn(newCol);
        QVERIFY(made);
        // The IsNew flag is cleared once the editor is confirmed.
        QVERIFY(!made->IsNew);
        QCOMPARE(made->IsWaggon, !head);
        QCOMPARE(made->Length, 2);
        QCOMPARE(m_form->SelLeft, newCol);
        QCOMPARE(m_form->SelTop, 2);
        QCOMPARE(grid()->Selection().topLeft(), QPoint(newCol, 2));
        QVERIFY(m_form->Modified());
        QVERIFY(!HtmlGrid::PlainText(grid()->Cell(newCol, 2)).isEmpty());
    } else {
        // On cancel the pointer list equals the saved one, cell 13 is unchanged and column 15 is
        // blank again.
        QCOMPARE(train->Waggons(), old);
        QCOMPARE(grid()->Cell(13, 2), cellBefore);
        // Column 15 is blank, so the cancelled object left nothing behind in the grid.
        QVERIFY(HtmlGrid::PlainText(grid()->Cell(15, 2)).trimmed().isEmpty());
        QVERIFY(!m_form->Modified());
        QCOMPARE(m_form->SelLeft, col);
    }
}

// Each row gives an insert action, the selected column on row 3 and whether something is inserted.
void TestTrackOps::insertNeedsItsColumn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("inserted");
    // Column 6 belongs to the destination cell: heads and right arrows are not inserted there, but
    // a left arrow is.
    QTest::newRow("head at the destination") << "InsertTrain" << 6 << false;
    QTest::newRow("right arrow at the destination") << "InsertArrowRight" << 6 << false;
    // A left arrow at column 6 is placed at the front of train 1023.
    QTest::newRow("left arrow at the destination") << "InsertArrowLeft" << 6 << true;
    // Column 5 takes nothing at all.
    QTest::newRow("left arrow at the notes") << "InsertArrowLeft" << 5 << false;
    QTest::newRow("left arrow at the first object") << "InsertArrowLeft" << 7 << true;
}

// None of these cases opens a dialog, whether or not an arrow is inserted.
void TestTrackOps::insertNeedsItsColumn()
{
    QFETCH(QString, action);
    QFETCH(int, col);
    QFETCH(bool, inserted);
    // The selection is a single cell on row 3, train 1023 (2, 2).
    select(col, 3, col, 3);
    trigger(qPrintable(action));
    // When inserted, the left arrow goes in front of the first "2".
    QCOMPARE(types(trainAt(3)),
             inserted ? (QStringList{"&lt;", "2", "2"}) : (QStringList{"2", "2"}));
    QVERIFY(m_responder->Texts(Kind::Modal).isEmpty());
}

// With three rows selected, an arrow is inserted into each train at the selected column. Row 3
// shows the append rule: column 9 there is the last object, so the arrow goes behind it.
void TestTrackOps::arrowsGoIntoEverySelectedRow()
{
    activate();
    // The drag covers column 9 on rows 2 to 4.
    drag(9, 2, 9, 4);
    QCOMPARE(m_form->SelBottom, 4);
    // Ctrl+Alt+Right inserts ">" arrows.
    key(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    // Row 2 gets its arrow in front of "2" at 9.
    QCOMPARE(types(trainAt(2)), (QStringList{"s", ">", "2", "1", "3"}));
    // Column 9 holds the last object of train 1023: the arrow goes behind it.
    QCOMPARE(types(trainAt(3)), (QStringList{"2", "2", ">"}));
    // Row 4 (q 7, 1 9, r 11) gets its arrow in front of "1".
    QCOMPARE(types(trainAt(4)), (QStringList{"q", ">", "1", "r"}));
    // Every inserted arrow is one column wide, no longer flagged new and not a wagon.
    for (int row = 2; row <= 4; ++row)
        for (const TORWaggon *w : trainAt(row)->Waggons())
            if (w->Type == ">") {
                QCOMPARE(w->Length, 1);
                QVERIFY(!w->IsNew);
                QVERIFY(!w->IsWaggon);
            }
    QVERIFY(m_responder->records.isEmpty());
    QVERIFY(m_form->Modified());
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->SelBottom, 4);
    // One row: the arrow stays selected.
    click(7, 3);
    // Ctrl+Alt+Left at column 7 puts "&lt;" at the front of train 1023.
    key(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    // With a single row, the new one-column arrow stays selected, so SelLeft and SelRight both
    // become 7.
    QCOMPARE(types(trainAt(3)), (QStringList{"&lt;", "2", "2", ">"}));
    QCOMPARE(m_form->SelLeft, 7);
    QCOMPARE(m_form->SelRight, 7);
}

void TestTrackOps::arrowIntoAHeaderRowStopsWithItsMessage()
{
    // The selection includes sector row 1, so no train is found for it.
    select(9, 1, 9, 2);
    trigger("InsertArrowRight");
    // The error stops the whole command: row 2 gets no arrow and the document stays unmodified.
    QCOMPARE(m_responder->Texts(Kind::Error), QStringList{"Fehler beim Ermitteln des Zugs."});
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    QVERIFY(!m_form->Modified());
}

void TestTrackOps::insertBlankLine()
{
    activate();
    // Column 2 on row 4 is the information area of train 77.
    click(2, 4);
    // Ctrl+N inserts an empty train below the clicked one. It becomes the fourth train, appears on
    // row 5, starts at column 7 and adds one grid row.
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_seven->Trains.size(), size_t(4));
    // The new empty train is the fourth entry of the track's list.
    TORTrain *blank = m_seven->Trains[3];
    QCOMPARE(blank->No, QString());
    QCOMPARE(blank->Time, QString());
    QVERIFY(blank->Waggons().empty());
    // A blank train still starts at the first object column.
    QCOMPARE(blank->TrainBeginIndex, 7);
    QCOMPARE(trainAt(5), blank);
    QCOMPARE(grid()->RowCount(), 6);
    QVERIFY(m_form->Modified());
    // The row chosen stays selected; again, and the next blank row comes right below it.
    QCOMPARE(m_form->SelTop, 4);
    // A second Ctrl+N with the selection still on row 4 puts another blank row directly below 77,
    // and the first blank moves down.
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_seven->Trains.size(), size_t(5));
    QCOMPARE(trainAt(5)->Waggons().size(), size_t(0));
    // Train 77 itself stays on row 4.
    QCOMPARE(trainAt(4)->No, QString("77"));
    // A wagon can be inserted into the blank row.
    m_responder->modalHandlers << [](QDialog *d) {
        // The handler confirms the wagon editor without changing anything.
        auto *e = qobject_cast<TFormEditWagon *>(d);
        QTest::mouseClick(e->btOk, Qt::LeftButton);
        return d->result();
    };
    // Column 12 on the blank row: with no objects, the new wagon goes to the train start, column
    // 7.
    click(12, 5);
    key(Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(trainAt(5)->Waggons().size(), size_t(1));
    // The new wagon starts at column 7, the blank train's start, even though the click was on
    // column 12.
    QCOMPARE(trainAt(5)->Waggons()[0]->GridCol, 7);
}

void TestTrackOps::deleteObjectsWithTheKey()
{
    activate();
    // Two rows marked: only the objects of the top row go.
    drag(9, 2, 11, 3);
    // The Delete key removes only the top row's marked objects, "2" at 9 and "1" at 11. Row 3 is
    // untouched.
    key(Qt::Key_Delete);
    // Only "s" and "3" are left in train 612.
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "3"}));
    QCOMPARE(types(trainAt(3)), (QStringList{"2", "2"}));
    // "3" moves up to column 9, and its old cell at 11 is blanked.
    QCOMPARE(trainAt(2)->Waggons()[1]->GridCol, 9);
    // The cell at column 11 is blank after the redraw.
    QVERIFY(HtmlGrid::PlainText(grid()->Cell(11, 2)).trimmed().isEmpty());
    QVERIFY(m_form->Modified());
    QCOMPARE(m_form->SelLeft, 9);
    // The right half of the last object selects it too.
    click(10, 2);
    // Column 10 is the right half of "3" at 9-10, so Delete removes it and only "s" remains.
    key(Qt::Key_Delete);
    QCOMPARE(types(trainAt(2)), QStringList{"s"});
    QVERIFY(m_responder->records.isEmpty());
}

void TestTrackOps::deleteObjectsOnlyFromObjectColumns()
{
    // The focused cell decides: a selection started in the train columns deletes nothing.
    select(3, 2, 12, 2);
    // The current cell is column 3, so the command deletes nothing, even though the range reaches
    // the objects.
    trigger("DeleteObject");
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    // The sector row neither.
    select(7, 1, 12, 1);
    // Column 7 is an object column, but on the sector row, so again nothing is deleted.
    m_form->CurrentCol = 7;
    // The sector row holds no train, so the command leaves train 612 as it was.
    trigger("DeleteObject");
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    // Neither attempt marked the document modified.
    QVERIFY(!m_form->Modified());
}

void TestTrackOps::bannerPicture()
{
    // The path only has to be returned by the file request; nothing here writes a picture to it.
    const QString picture = m_fx.dir->path() + "/banner.jpg";
    // The queued path answers the first file request; the second trigger finds no answer queued,
    // and the banner is expected to stay.
    m_responder->fileAnswers << picture;
    // The banner is set on the current track, Gleis 7.
    trigger("SetBannerToTrack");
    QCOMPARE(m_seven->BannerFile, picture);
    // The track's tab shows that a banner is set, and which.
    QTabWidget *pages = m_form->PageControl();
    // The current tab gets an icon and a tooltip ending with the file name, and the status bar
    // names the track and file.
    QVERIFY(!pages->tabIcon(pages->currentIndex()).isNull());
    QVERIFY(pages->tabToolTip(pages->currentIndex()).endsWith("banner.jpg"));
    QCOMPARE(m_form->statusBar()->currentMessage(), QString("Werbebanner für Gleis 7: banner.jpg"));
    // Exactly one file dialog was requested.
    QCOMPARE(m_responder->fileRequests.size(), 1);
    const MessageResponder::FileRequest req = m_responder->fileRequests.first();
    // The dialog opens in the configured picture directory, with "*.*" as the file name and a
    // filter starting with the allowed picture formats.
    QCOMPARE(req.directory, m_form->Config().Picturepath);
    QCOMPARE(req.fileName, QString("*.*"));
    QVERIFY2(req.filter.startsWith("Zulässige Grafikformate (*.bmp *.jpg *.jpeg)"), qPrintable(req.filter));
    // Cancelled: the banner stays.
    trigger("SetBannerToTrack");
    // The cancelled second request leaves the earlier banner in place.
    QCOMPARE(m_seven->BannerFile, picture);
    // Only the chosen track got a banner.
    QVERIFY(m_eight->BannerFile.isEmpty());
}

// Generates main(), which creates the application object and runs every private slot of
// TestTrackOps.
QTEST_MAIN(TestTrackOps)
#include "tst_trackops.moc"
