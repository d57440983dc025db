/*
 * Qt Test cases for a TORShowCase record and its TORShowCaseRows entries. They check a new
 * record's empty fields, that AppendRow sets each row's Owner and keeps insertion order while
 * turning away duplicates and null, and that RemoveRow and RemoveRowAt act only on rows the record
 * holds. Rows are created with new and handed to the record; the tests never delete them
 * themselves.
 */
#include "showcase/TORShowCase.h"

#include <QtTest>

class TestShowCase : public QObject {
    Q_OBJECT
private slots:
    void newRecordIsEmpty();
    void appendSetsOwnerAndKeepsOrder();
    void removeFreesOnlyOwnEntries();
};

void TestShowCase::newRecordIsEmpty()
{
    TORShowCase sc;
    QCOMPARE(sc.RowCount(), 0);
    QVERIFY(sc.StationName.isEmpty());
    QVERIFY(sc.OrderRangeFrom.isEmpty());
    QCOMPARE(sc.Specimens, 0);
    QCOMPARE(sc.VisiblePaperFormat_Width, 0.0);
    QVERIFY(!sc.ExtraOrder);
    // On an empty record an index past the end returns null rather than failing.
    QVERIFY(sc.RowAt(0) == nullptr);

    TORShowCaseRows row;
    QVERIFY(row.Owner == nullptr);
    QVERIFY(!row.Order);
    QVERIFY(!row.Reprint);
    QVERIFY(!row.CompleteTrack);
    QCOMPARE(row.SummaryRow, 0);
}

void TestShowCase::appendSetsOwnerAndKeepsOrder()
{
    TORShowCase sc;
    QStringList tracks{"1", "2", "0"};
    for (const QString &g : tracks) {
        auto *row = new TORShowCaseRows();
        row->Gleis = g;
        QCOMPARE(sc.AppendRow(row), row);
        QCOMPARE(row->Owner, &sc);
    }
    QStringList seen;
    for (const TORShowCaseRows *row : sc.Rows())
        seen << row->Gleis;
    QCOMPARE(seen, tracks);
    // Appending an entry that is already there must not list it twice (it would be freed twice).
    sc.AppendRow(sc.RowAt(1));
    QCOMPARE(sc.RowCount(), 3);
    // A null row is refused with a null return, and the count stays at 3.
    QVERIFY(sc.AppendRow(nullptr) == nullptr);
    QCOMPARE(sc.RowCount(), 3);
}

void TestShowCase::removeFreesOnlyOwnEntries()
{
    TORShowCase sc;
    for (const char *g : {"1", "2", "3"}) {
        auto *row = new TORShowCaseRows();
        row->Gleis = QString::fromLatin1(g);
        sc.AppendRow(row);
    }
    // Removing the middle row closes the gap, so "3" moves up from index 2 to index 1.
    QVERIFY(sc.RemoveRow(sc.RowAt(1)));
    QCOMPARE(sc.RowCount(), 2);
    QCOMPARE(sc.RowAt(0)->Gleis, QStringLiteral("1"));
    QCOMPARE(sc.RowAt(1)->Gleis, QStringLiteral("3"));

    TORShowCaseRows foreign;
    // A row that was never appended, a null pointer and index 5 of two rows are all refused with
    // false and change nothing.
    QVERIFY(!sc.RemoveRow(&foreign));
    QVERIFY(!sc.RemoveRow(nullptr));
    QVERIFY(!sc.RemoveRowAt(5));
    QVERIFY(sc.RemoveRowAt(0));
    QCOMPARE(sc.RowCount(), 1);
    QCOMPARE(sc.RowAt(0)->Gleis, QStringLiteral("3"));
}

QTEST_GUILESS_MAIN(TestShowCase)
#include "tst_showcase.moc"
