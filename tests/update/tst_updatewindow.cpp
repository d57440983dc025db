// The timetable update in the editor: "Datei › Rohdaten aktualisieren…", the report window and
// the undo step, driven as a user would through the menu.
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TMainForm.h"
#include "grid/TORDataToGrid.h"
#include "history/DocumentSnapshot.h"
#include "import/RawImport.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Messages.h"
#include "update/TimetableUpdate.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {
const char *const kBase =
    "Wagenstandsanzeiger;Fahrplanjahr 2025;RM;Mannheim Hbf;gültig vom 01.01.2025 bis 31.12.2025;\n"
    ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;\n"
    "\"1\";'08.00';\"ICE\n100\";\"|Mo-Fr\";\"Basel SBB|8500010\";\"C\n1.Kl 11\";\"2.Kl 21\";\"Zugende\"\n"
    "\"1\";'09.00';\"IC\n200\";\"|\";\"Köln Hbf|8000207\";\"2.Kl 21\";\"Zugende\"\n"
    "\"2\";'10.00';\"RE\n300\";\"|\";\"Stuttgart Hbf|8000096\";\"h.Kl 1\";\"Zugende\"\n";

QByteArray nextOf(const QByteArray &base)
{
    QByteArray next = base;
    next.replace("'09.00';\"IC\n200\"", "'09.10';\"IC\n200\""); // retimed
    next.replace("\"2\";'10.00'", "\"3\";'10.00'");           // moved to a new track
    return next;
}

QByteArray document()
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    return DocumentSnapshot::Capture(p.TrackList(), p.TrainStore(), p.ShowCase());
}
} // namespace

class TestUpdateWindow : public QObject {
    Q_OBJECT
    WindowFixture m_fx;

private slots:
    // Stops the fixture after each test function, so the next test starts without a window left
    // over from this one.
    void cleanup() { m_fx.Stop(); }

    void menuUpdatesReportsAndUndoes()
    {
        // The document as the distribution leaves the base, with one edit.
        const QStringList lines = RawImport::DecodeLines(kBase);
        // The base data is parsed into a single track that holds every train; the loop below
        // regroups those trains into one track per name.
        std::unique_ptr<TORTrack> imported = RawImport::ParseLines(lines, RawImport::Options()).track;
        QVERIFY(imported);
        QList<TORTrack *> tracks;
        // A track is created the first time TimetableUpdate::TrackNameOf yields a name and reused
        // after that, so kBase gives two tracks, the first with two trains and the second with
        // one.
        for (TORTrain *t : imported->Trains) {
            const QString name = TimetableUpdate::TrackNameOf(t->Marker);
            TORTrack *target = nullptr;
            for (TORTrack *x : tracks)
                if (x->No == name)
                    target = x;
            if (!target) {
                target = new TORTrack;
                target->SetRows(imported->Row1, imported->Row2, name);
                tracks << target;
            }
            // The marker is read for the track name before it is cleared, so the name lookup must
            // stay ahead of this line.
            t->Marker.clear();
            target->Trains.push_back(t);
        }
        // Empties the imported track's list so that the trains are listed only by the new tracks.
        imported->Trains.clear();
        tracks.first()->Trains.front()->Name = QStringLiteral("Rheinblick");
        QVERIFY(m_fx.Start(tracks, true, true));
        TMainForm *form = m_fx.form;
        form->ResetHistory();
        const QByteArray before = document();

        const QString base = TestSupport::WriteFile(*m_fx.dir, "alt.csv", kBase);
        const QString next = TestSupport::WriteFile(*m_fx.dir, "neu.csv", nextOf(kBase));
        // Queued answers for the file dialogs, in order: first the new data, then the base, which
        // the user has to pick because none is known yet.
        m_fx.responder->fileAnswers << next << base; // no base known yet: the user chooses it
        QStringList shown;
        m_fx.responder->modalHandlers << [&](QDialog *d) {
            shown << d->windowTitle();
            auto *tree = d->findChild<QTreeWidget *>("tvChanges");
            for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
                for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                    shown << tree->topLevelItem(i)->text(0) + " | " + tree->topLevelItem(i)->child(k)->text(1);
            const QString shots = qEnvironmentVariable("HALTWEISER_SHOTS");
            if (!shots.isEmpty()) {
                d->show();
                QTest::qWait(50);
                d->grab().save(shots + "/aenderungen_rohdaten.png");
            }
            // A double click on the moved train shows it on its new page.
            if (tree)
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    if (tree->topLevelItem(i)->text(0) == "Gleis 3" && tree->topLevelItem(i)->childCount() > 0)
                        emit tree->itemDoubleClicked(tree->topLevelItem(i)->child(0), 0);
            return int(QDialog::Accepted);
        };
        // The menu entry is found by its text without the shortcut part after the tab and without
        // the & accelerator marks.
        QMenu *datei = form->FindMenu("Datei");
        QAction *entry = nullptr;
        for (QAction *a : datei->actions())
            if (a->text().section('\t', 0, 0).remove('&') == QString::fromUtf8("Rohdaten aktualisieren…"))
                entry = a;
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();

        QCOMPARE(shown.value(0), QString::fromUtf8("Änderungen durch neue Rohdaten"));
        QVERIFY2(shown.contains(QString::fromUtf8("Gleis 1 | Geändert: Zeit: 09.00 → 09.10")), qPrintable(shown.join('\n')));
        QVERIFY2(shown.contains(QString::fromUtf8("Gleis 2 | Verschoben: nach Gleis 3")), qPrintable(shown.join('\n')));
        QCOMPARE(form->PageControl()->tabText(form->PageControl()->currentIndex()), QString("Gleis 3"));
        TORTrack *track3 = nullptr;
        for (TORTrack *t : *TORDataToGrid::Instance().TrackList())
            if (t->No == "Gleis 3")
                track3 = t;
        QVERIFY(track3 && track3->Grid && track3->Trains.size() == 1);
        QCOMPARE(TORDataToGrid::Instance().TrackList()->first()->Trains.front()->Name, QString("Rheinblick"));
        // Gleis 2 counts as changed even though its only train moved away, so it now has no
        // trains.
        QCOMPARE(form->ChangedTracks, (QStringList{"Gleis 1", "Gleis 2", "Gleis 3"}));
        QCOMPARE(form->RawSource, QFileInfo(next).absoluteFilePath());

        // The print options offer just the changed tracks that have trains.
        QString printHead;
        // Handles the print dialog: it picks the changed-only option if that is enabled, reads the
        // track label and its tooltip, and rejects the dialog so nothing is printed.
        m_fx.responder->modalHandlers << [&](QDialog *d) {
            QAction *changedOnly = d->findChild<QAction *>("NurGeaenderte");
            if (changedOnly && changedOnly->isEnabled())
                changedOnly->trigger();
            if (auto *label = d->findChild<QLabel *>("lTrack"))
                printHead = label->text() + " (" + label->toolTip() + ")";
            return int(QDialog::Rejected);
        };
        form->Action("Print")->trigger();
        // Of the three changed tracks only two still have trains, so Gleis 2 drops out of the
        // count and out of the list.
        QCOMPARE(printHead, QString::fromUtf8("Geänderte Gleise: 2 (Gleis 1, Gleis 3)"));

        // One undo step brings back the document as it was, byte for byte.
        QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Rohdaten aktualisieren"));
        // The whole update, including the moved train and the new track, must be one undo step, so
        // a single undo restores the captured bytes.
        form->UndoExecute();
        QCOMPARE(document(), before);
        // With the update undone there are no changed tracks to print; redone, they are back.
        QVERIFY(form->ChangedTracks.isEmpty());
        // Redo restores the list of changed tracks along with the data, so printing only the
        // changed tracks works again.
        form->RedoExecute();
        QCOMPARE(form->ChangedTracks, (QStringList{"Gleis 1", "Gleis 2", "Gleis 3"}));
    }
};

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
