// Undo and redo of the document: snapshots, the history of states, and the main window's
// commands undone and redone through their keys.
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "dialogs/TFormEditDestStation.h"
#include "edit/TFormTrackRename.h"
#include "grid/TORDataToGrid.h"
#include "history/DocumentSnapshot.h"
#include "history/UndoHistory.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTabWidget>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

using Kind = MessageResponder::Kind;

namespace {

TORTrack *makeTrack(const QString &name)
{
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", name);
    track->Trains.push_back(TestSupport::MakeTrain("08.05", "612", {"2", "1", "s"}));
    track->Trains.push_back(TestSupport::MakeTrain("09.15", "1023", {"2", "2"}));
    track->Trains.push_back(TestSupport::MakeTrain("10.30", "77", {"1"}));
    return track;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray capture()
{
    const TORDataToGrid &p = TORDataToGrid::Instance();
    return DocumentSnapshot::Capture(p.TrackList(), p.TrainStore(), p.ShowCase());
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void snapshotKeepsEveryField();
    void snapshotRefusesDamagedBytes_data();
    void snapshotRefusesDamagedBytes();
    void historyStepsAndSavedState();
    void historyKeepsItsLimits();

    void undoRedoThroughKeys();
    void whatMakesAStep();
    void undoKeepsTheTrainStoreAndOrder();
    void menuKeysInGerman();

private:
    void activate();
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(m_fx.Grid(), k, m);
    }
    QString save(const QString &name);
    // Lets the event loop wait for events, as the program's loop does between two inputs.
    void idle()
    {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QTabWidget *pages() const { return m_fx.form->PageControl(); }

    WindowFixture m_fx;
    QTemporaryDir m_backups;
    QTemporaryDir m_out;
};

void TestUndo::initTestCase()
{
    TestSupport::UseGermanLocale();
    Startup::InstallQtTranslations();
    Fonts::RegisterFonts();
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

void TestUndo::menuKeysInGerman()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 7")}, true, false));
    // Entries bound to an action and plain entries name their keys alike, in German.
    for (const char *name : {"MenuSaveXMLDataPlain", "MenuUndo"}) {
        TMenuItem *item = m_fx.form->MenuItem(name);
        QVERIFY2(item, name);
        const QString keys = item->text().section(QLatin1Char('\t'), 1);
        QVERIFY2(!keys.isEmpty() && !keys.contains("Ctrl") && !keys.contains("Backspace"), qPrintable(keys));
    }
    QVERIFY(m_fx.form->MenuItem("MenuSaveXMLDataPlain")->text().endsWith("\tStrg+S"));
    m_fx.Stop();
}

void TestUndo::activate()
{
    m_fx.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx.form));
    m_fx.Grid()->setFocus();
}

QString TestUndo::save(const QString &name)
{
    const QString path = m_out.filePath(name);
    if (!m_fx.form->SaveTransferFile(path))
        return QString();
    return path;
}

// ---------------------------------------------------------------- snapshots

void TestUndo::snapshotKeepsEveryField()
{
    QTemporaryDir dir;
    TestSupport::UseShippedFiles(dir);
    TORDataToGrid::ResetForTests();
    TORDataToGrid &p = TORDataToGrid::Instance();

    // Values off their defaults everywhere, texts with characters outside Latin-1.
    TORTrack *a = makeTrack("Gleis 1");
    a->BannerFile = "/tmp/banner €.bmp";
    a->NeedsRebuild = true;
    TORTrain *t = a->Trains.front();
    t->Marker = "5";
    t->Anno = "Mo - Fr\nnicht 24.12.";
    t->DestVia = {"Köln", "", "Łódź"};
    t->TrainAlignment = 1;
    t->LongSplitter = 2.5;
    t->ThirdFourthDestination = true;
    TORWaggon *w = t->Waggons().front();
    w->Symbols = "abc";
    w->Marked = true;
    w->SetFrom("Montag");
    w->SetTo("Freitag");
    w->DiffWidthIndex = 2;
    w->ShortWidth = 1.25;
    p.SetTrackList(new QList<TORTrack *>({a, makeTrack("Gleis 2")}));
    p.TrainStore()->Trains.push_back(TestSupport::MakeTrain("11.11", "9", {"3"}));
    auto sc = std::make_unique<TORShowCase>();
    sc->StationName = "Neustadt (Weinstr)";
    sc->Specimens = 3;
    auto *row = new TORShowCaseRows;
    row->Gleis = "1";
    row->CompleteTrack = true;
    row->PaperFormat_Width = 1380.5;
    sc->AppendRow(row);
    p.SetShowCase(std::move(sc));

    const QByteArray bytes = capture();
    DocumentSnapshot::Document doc;
    QVERIFY(DocumentSnapshot::Read(bytes, doc));
    QCOMPARE(int(doc.tracks.size()), 2);
    QCOMPARE(doc.trainStoreIndex, 2);
    QCOMPARE(doc.tracks[0]->Trains.front()->DestVia, t->DestVia);
    QCOMPARE(doc.tracks[0]->Trains.front()->Waggons().front()->From(), QString("Mo"));
    QCOMPARE(doc.showCase->RowAt(0)->Owner, doc.showCase.get());

    // Read back and captured again: the same bytes, so no field was lost or changed.
    QList<TORTrack *> copy;
    for (auto &track : doc.tracks)
        copy << track.get();
    copy.insert(doc.trainStoreIndex, doc.trainStore.get());
    QCOMPARE(DocumentSnapshot::Capture(&copy, doc.trainStore.get(), doc.showCase.get()), bytes);

    // One changed value anywhere makes another capture.
    w->Placeholder = "x";
    QVERIFY(capture() != bytes);
    w->Placeholder.clear();
    p.ShowCase()->RowAt(0)->Reprint = true;
    QVERIFY(capture() != bytes);
    p.ShowCase()->RowAt(0)->Reprint = false;
    QCOMPARE(capture(), bytes);
    TORDataToGrid::ResetForTests();
}

void TestUndo::snapshotRefusesDamagedBytes_data()
{
    QTest::addColumn<int>("cut");   // bytes kept (-1: all)
    QTest::addColumn<int>("flip");  // byte made 0xFF (-1: none)
    QTest::newRow("empty") << 0 << -1;
    QTest::newRow("magic only") << 4 << -1;
    QTest::newRow("cut in a text") << 40 << -1;
    QTest::newRow("one byte short") << -2 << -1;
    QTest::newRow("huge track count") << -1 << 8;
    QTest::newRow("wrong magic") << -1 << 0;
}

void TestUndo::snapshotRefusesDamagedBytes()
{
    QFETCH(int, cut);
    QFETCH(int, flip);
    QList<TORTrack *> tracks{makeTrack("Gleis 1")};
    QByteArray bytes = DocumentSnapshot::Capture(&tracks, nullptr, nullptr);
    qDeleteAll(tracks);
    if (cut == -2)
        bytes.chop(1);
    else if (cut >= 0)
        bytes.truncate(cut);
    if (flip >= 0)
        bytes[flip + 3] = char(0x7F); // the high byte of a count or of the magic
    DocumentSnapshot::Document doc;
    QVERIFY(!DocumentSnapshot::Read(bytes, doc));
    QVERIFY(doc.tracks.empty());
}

// ---------------------------------------------------------------- the history

void TestUndo::historyStepsAndSavedState()
{
    UndoHistory h;
    UndoHistory::View v;
    h.Reset("A", v);
    QVERIFY(!h.CanUndo() && !h.CanRedo() && h.IsClean());
    QVERIFY(!h.Record("nichts", "A", v)); // unchanged: no step
    QVERIFY(h.Record("eins", "B", v));
    QVERIFY(h.Record("zwei", "C", v));
    QCOMPARE(h.UndoName(), QString("zwei"));
    QVERIFY(!h.IsClean());

    QVERIFY(h.Undo());
    QCOMPARE(h.CurrentDocument(), QByteArray("B"));
    QCOMPARE(h.RedoName(), QString("zwei"));
    QVERIFY(h.Undo());
    QCOMPARE(h.CurrentDocument(), QByteArray("A"));
    QVERIFY(h.IsClean()); // back at what was loaded
    QVERIFY(!h.Undo());
    QVERIFY(h.Redo());
    h.MarkClean("B2"); // saved here, the writer normalised the document
    QCOMPARE(h.CurrentDocument(), QByteArray("B2"));
    QVERIFY(h.IsClean());
    QVERIFY(h.CanRedo());

    // A new step drops the redo steps; undoing it comes back to the saved state.
    QVERIFY(h.Record("drei", "D", v));
    QVERIFY(!h.CanRedo());
    QCOMPARE(h.Steps(), 2);
    QVERIFY(h.Undo());
    QVERIFY(h.IsClean());
    QCOMPARE(h.CurrentDocument(), QByteArray("B2"));
    QVERIFY(h.Undo());
    QCOMPARE(h.CurrentDocument(), QByteArray("A"));
    // Undone below the saved state and changed anew: the saved state is out of reach.
    QVERIFY(h.Record("vier", "E", v));
    QVERIFY(!h.IsClean());
    QVERIFY(h.Undo());
    QVERIFY(!h.IsClean());
}

void TestUndo::historyKeepsItsLimits()
{
    UndoHistory h;
    h.Reset("0", {});
    for (int i = 1; i <= UndoHistory::MaxSteps + 20; ++i)
        QVERIFY(h.Record(QString::number(i), QByteArray::number(i), {}));
    QCOMPARE(h.Steps(), UndoHistory::MaxSteps);
    QVERIFY(!h.IsClean());
    int undone = 0;
    while (h.Undo())
        ++undone;
    QCOMPARE(undone, UndoHistory::MaxSteps);
    QCOMPARE(h.CurrentDocument(), QByteArray::number(20));

    // Big states: beyond the budget only the least number of steps stays.
    UndoHistory big;
    big.Reset(QByteArray(), {});
    QByteArray noise(2 * 1024 * 1024, Qt::Uninitialized);
    quint32 x = 1;
    for (int i = 0; i < UndoHistory::MinSteps + 30; ++i) {
        for (char &c : noise) { // incompressible
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        QVERIFY(big.Record("s", noise, {}));
    }
    QCOMPARE(big.Steps(), UndoHistory::MinSteps);
    QVERIFY(big.MemoryBytes() > UndoHistory::MemoryBudget);
}

// ---------------------------------------------------------------- the window

void TestUndo::undoRedoThroughKeys()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 7"), makeTrack("Gleis 8")}, true, true));
    TMainForm *form = m_fx.form;
    QAction *undo = form->Action("Undo");
    QAction *redo = form->Action("Redo");
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    const QString original = save("original.xml");
    QVERIFY(!original.isEmpty());
    const QByteArray originalState = capture();
    activate();

    // 1. a wagon moved with its key (the move never marked the document changed on its own)
    const auto types = []() {
        QStringList out;
        for (const TORWaggon *w : TORMain::Instance().FindTrackByName("Gleis 7")->Trains[0]->Waggons())
            out << w->Type;
        return out;
    };
    m_fx.Click(TORMain::Instance().FindTrackByName("Gleis 7")->Trains[0]->Waggons()[0]->GridCol, 2);
    key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(types(), QStringList({"1", "2", "s"}));
    QVERIFY(form->Modified());
    QCOMPARE(form->ModifiedIndicator()->text(), QString("Geändert"));
    QCOMPARE(undo->text(), QString("Rückgängig: Objekt(e) rechts schieben"));
    QVERIFY(undo->isEnabled());
    const QRect movedSelection(form->SelLeft, form->SelTop, form->SelRight - form->SelLeft + 1, 1);

    // 2. a destination edited in its dialog, opened by a double click
    m_fx.responder->modalHandlers << [](QDialog *d) {
        auto *dest = qobject_cast<TFormEditDestStation *>(d);
        dest->eDestStation->setText("Bremen Hbf");
        QTest::mouseClick(dest->btOk, Qt::LeftButton);
        return d->result();
    };
    QTest::mouseDClick(m_fx.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, m_fx.CellCenter(6, 3));
    QCOMPARE(TORMain::Instance().FindTrackByName("Gleis 7")->Trains[1]->Dest, QString("Bremen Hbf"));
    QCOMPARE(undo->text(), QString("Rückgängig: Objekt bearbeiten"));

    // 3. a train deleted with its key (it goes to the new page of deleted trains)
    const int pagesBefore = pages()->count();
    m_fx.Click(1, 4);
    m_fx.responder->confirmAnswers << true;
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(TORMain::Instance().FindTrackByName("Gleis 7")->Trains.size(), size_t(2));
    QCOMPARE(pages()->count(), pagesBefore + 1);
    QCOMPARE(undo->text(), QString("Rückgängig: Markierten Zug / Züge löschen"));

    // 4. the track renamed with its key
    activate();
    m_fx.responder->modalHandlers << [](QDialog *d) {
        auto *f = qobject_cast<TFormTrackRename *>(d);
        f->edTrackCaption->setText("9");
        QTest::mouseClick(f->btAccept, Qt::LeftButton);
        return d->result();
    };
    key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 9"));
    QCOMPARE(undo->text(), QString("Rückgängig: Gleis umbenennen"));

    const QString edited = save("edited.xml");
    QVERIFY(!edited.isEmpty());
    QVERIFY(!form->Modified());
    QVERIFY(undo->isEnabled()); // saving keeps the history
    QCOMPARE(form->History().Steps(), 4);

    // Everything undone by its key: the document saves as the original did.
    const QStringList names = {"Gleis umbenennen", "Markierten Zug / Züge löschen",
                               "Objekt bearbeiten", "Objekt(e) rechts schieben"};
    for (const QString &name : names) {
        activate();
        QCOMPARE(undo->text(), "Rückgängig: " + name);
        key(Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(redo->text(), "Wiederholen: " + name);
    }
    QVERIFY(!undo->isEnabled());
    QCOMPARE(capture(), originalState);
    QCOMPARE(pages()->count(), pagesBefore);
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 7"));
    // The move's state comes back with the selection it had before the move.
    QCOMPARE(form->SelTop, 2);
    QVERIFY(form->Modified()); // the document differs from the file saved last
    const QString undone = save("undone.xml");
    QVERIFY(!undone.isEmpty());
    QCOMPARE(readAll(undone), readAll(original));

    // Everything redone: the document saves as the edited one did.
    for (int i = 0; i < names.size(); ++i) {
        activate();
        key(Qt::Key_Y, Qt::ControlModifier);
    }
    QVERIFY(!redo->isEnabled());
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 9"));
    QCOMPARE(pages()->count(), pagesBefore + 1);
    const QString redone = save("redone.xml");
    QVERIFY(!redone.isEmpty());
    QCOMPARE(readAll(redone), readAll(edited));

    // The move redone shows the moved wagon selected again.
    for (int i = 0; i < 3; ++i)
        form->UndoExecute();
    QCOMPARE(form->SelTop, movedSelection.top());
    QCOMPARE(form->SelLeft, movedSelection.left());
    m_fx.Stop();
}

void TestUndo::whatMakesAStep()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 7")}, true, true));
    TMainForm *form = m_fx.form;
    activate();

    // View settings are no change of the document.
    key(Qt::Key_F9);
    QCOMPARE(TORDataToGrid::Instance().RowHeight, 60);
    form->Action("ShowTrainInformationAlways")->trigger();
    QVERIFY(!form->Action("Undo")->isEnabled());
    QVERIFY(!form->Modified());
    QCOMPARE(form->ModifiedIndicator()->text(), QString());

    // A train operation marks the document changed (it did not on its own) and is one step.
    m_fx.Click(1, 2);
    form->SetProgramSelection(m_fx.Grid(), 1, 2, 2, 2);
    key(Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(TORMain::Instance().FindTrackByName("Gleis 7")->Trains[1]->No, QString("612"));
    QVERIFY(form->Modified());
    QCOMPARE(form->History().Steps(), 1);
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Markierten Zug/Züge nach unten verschieben"));

    // A change made outside any command is found once the window is idle after the input.
    TORMain::Instance().FindTrackByName("Gleis 7")->Trains[0]->Name = "Rheingold";
    QTest::mouseClick(m_fx.Grid()->viewport(), Qt::LeftButton, {}, m_fx.CellCenter(2, 2));
    QCOMPARE(form->History().Steps(), 1);
    idle();
    QCOMPARE(form->History().Steps(), 2);
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Änderung"));

    // Typed into the grid: sector letters and a track number in the first column.
    m_fx.Grid()->SetCell(9, 1, "cx");
    form->GridCellsChanged(9, 1);
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Sektoren bearbeiten"));
    m_fx.Grid()->SetCell(0, 3, "5");
    form->GridCellsChanged(0, 3);
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Gleis in der 1. Spalte eintragen"));
    QCOMPARE(form->History().Steps(), 4);
    form->UndoExecute();
    form->UndoExecute();
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Änderung"));

    // The menu entries show what the keys will undo.
    QMenu *edit = form->FindMenu("Bearbeiten");
    QCOMPARE(edit->actions().at(0)->text().section('\t', 0, 0), QString("Rückgängig: Änderung"));
    QCOMPARE(edit->actions().at(1)->text().section('\t', 0, 0), QString("Wiederholen: Sektoren bearbeiten"));
    QCOMPARE(form->Action("Undo")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    QCOMPARE(form->Action("Redo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));

    // Opening a document clears the history.
    const QString file = save("doc.xml");
    QVERIFY(!file.isEmpty());
    QVERIFY(form->Action("Undo")->isEnabled());
    QVERIFY(form->OpenTransferFile(file));
    QVERIFY(!form->Action("Undo")->isEnabled());
    QVERIFY(!form->Action("Redo")->isEnabled());
    QVERIFY(!form->Modified());
    m_fx.Stop();
}

void TestUndo::undoKeepsTheTrainStoreAndOrder()
{
    // The train store outlives every load and is the presenter's own object: undo gives it its
    // trains back in place. The order record comes back with the state.
    QVERIFY(m_fx.Start({makeTrack("Gleis 7")}, true, false));
    TMainForm *form = m_fx.form;
    TORDataToGrid &p = TORDataToGrid::Instance();
    TORTrack *store = p.TrainStore();
    store->Trains.push_back(TestSupport::MakeTrain("12.00", "4711", {"2"}));
    p.ShowCase()->StationName = "Alt";
    TORTrack *seven = TORMain::Instance().FindTrackByName("Gleis 7");
    seven->Trains[0]->Dest = "Basel SBB";
    form->ResetHistory();

    store->Trains.push_back(seven->Trains.back());
    seven->Trains.pop_back();
    p.ShowCase()->StationName = "Neu";
    form->CheckpointDocument("Zug in den Zugspeicher");
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Zug in den Zugspeicher"));

    // The text clipboard points at the object list of the train it was copied from, which the
    // undo frees: it keeps its texts and lets go of the list.
    form->SetProgramSelection(seven->Grid, 5, 2, 5, 2);
    form->Action("CopyCellText")->trigger();
    QVERIFY(TORMain::Instance().TextClipboard && TORMain::Instance().TextClipboard->SharesWaggons());

    form->UndoExecute();
    QVERIFY(!TORMain::Instance().TextClipboard->SharesWaggons());
    QCOMPARE(TORMain::Instance().TextClipboard->Dest, QString("Basel SBB"));
    QCOMPARE(p.TrainStore(), store);
    QCOMPARE(store->Trains.size(), size_t(1));
    QCOMPARE(store->Trains[0]->No, QString("4711"));
    QCOMPARE(TORMain::Instance().FindTrackByName("Gleis 7")->Trains.size(), size_t(3));
    QCOMPARE(p.ShowCase()->StationName, QString("Alt"));
    QCOMPARE(p.TrackList()->last(), store);

    form->RedoExecute();
    QCOMPARE(store->Trains.size(), size_t(2));
    QCOMPARE(store->Trains[1]->No, QString("77"));
    QCOMPARE(p.ShowCase()->StationName, QString("Neu"));
    // Its page shows what it holds: two header rows and the two trains.
    QVERIFY(store->Grid);
    QCOMPARE(store->Grid->RowCount(), 4);
    m_fx.Stop();
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
