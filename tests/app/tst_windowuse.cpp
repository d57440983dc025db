// The main window driven by keys and clicks as a user drives it: switching track pages, the
// second keys of the direction arrows, the train information of the status bar, the summary
// page, and rows that look the same whatever built them.
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QDialog>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using Kind = MessageResponder::Kind;

namespace {

TORTrack *track(const QString &name, const QList<TORTrain *> &trains)
{
    auto *t = new TORTrack;
    t->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", name);
    for (TORTrain *train : trains)
        t->Trains.push_back(train);
    return t;
}

QStringList types(const TORTrain *train)
{
    QStringList out;
    for (const TORWaggon *w : train->Waggons())
        out << w->Type;
    return out;
}

} // namespace

class TestWindowUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysSwitchTrackPages_data();
    void keysSwitchTrackPages();
    void arrowsHaveKeysThatReachTheProgram();
    void typingRightAfterCtrlE_data();
    void typingRightAfterCtrlE();
    void statusBarFollowsTheSelectedTrain();
    void summaryPageOpensItsDialogs();
    void rowsLookTheSameWhateverBuiltThem();
    void secondNumberFitsItsColumn();

private:
    QTabWidget *pages() const { return m_fx.form->PageControl(); }
    HtmlGrid *grid() const { return m_fx.Grid(); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(grid(), Qt::Key(k), m); }
    TORTrain *trainAt(int row) const;

    WindowFixture m_fx;
    QTemporaryDir m_backups;
};

void TestWindowUse::initTestCase()
{
    TestSupport::UseGermanLocale();
    Startup::InstallQtTranslations();
    Fonts::RegisterFonts();
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

void TestWindowUse::init()
{
    using TestSupport::MakeTrain;
    TORTrain *first = MakeTrain("08.05", "612", {"s", "2", "1", "3"});
    first->Anno = QStringLiteral("täglich\nnicht 24.12.");
    QVERIFY(m_fx.Start({track("Gleis 7", {first, MakeTrain("09.15", "1023", {"2", "2"})}),
                        track("Gleis 8", {MakeTrain("10.30", "77", {"1"})}),
                        track("Gleis 9", {MakeTrain("11.45", "4711", {"2"})})},
                       true, true));
    m_fx.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx.form));
    grid()->setFocus();
}

void TestWindowUse::cleanup() { m_fx.Stop(); }

TORTrain *TestWindowUse::trainAt(int row) const
{
    TORTrack *t = TORMain::Instance().ActiveTrack(pages());
    for (TORTrain *train : t ? t->Trains : std::vector<TORTrain *>())
        if (train->GridRow == row)
            return train;
    return nullptr;
}

void TestWindowUse::keysSwitchTrackPages_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
}

void TestWindowUse::keysSwitchTrackPages()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    m_fx.Click(9, 2);
    const int count = pages()->count(); // three tracks, the summary page, the train store
    QCOMPARE(count, 5);
    // From inside the grid, page by page; past the last page comes the first again.
    pages()->setCurrentIndex(1);
    grid()->setFocus();
    QStringList seen;
    // The summary page asks for nothing here: its order window is just closed.
    for (int i = 0; i < 3; ++i) {
        m_fx.responder->modalHandlers << [](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        };
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_fx.form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        seen << pages()->tabText(pages()->currentIndex());
    }
    QStringList expected;
    for (int i = 1; i <= 3; ++i)
        expected << pages()->tabText(((1 + step * i) % count + count) % count);
    QCOMPARE(seen, expected);

    // The "Ansicht" menu shows both commands with their keys.
    QMenu *view = m_fx.form->FindMenu("Ansicht");
    QStringList entries;
    for (QAction *a : view->actions())
        entries << a->text();
    const QString next = QKeySequence("Ctrl+PgDown").toString(QKeySequence::NativeText);
    QVERIFY2(entries.contains("&Nächstes Gleis\t" + next + ", " +
                              QKeySequence("Ctrl+Tab").toString(QKeySequence::NativeText)),
             qPrintable(entries.join('|')));
    QVERIFY2(entries.contains("&Vorheriges Gleis\t" + QKeySequence("Ctrl+PgUp").toString(QKeySequence::NativeText) +
                              ", " + QKeySequence("Ctrl+Shift+Tab").toString(QKeySequence::NativeText)),
             qPrintable(entries.join('|')));
}

void TestWindowUse::arrowsHaveKeysThatReachTheProgram()
{
    // The desktop keeps Ctrl+Alt+arrow; Alt+Shift+arrow reaches the window.
    m_fx.Click(9, 3);
    key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(types(trainAt(3)), (QStringList{"2", "2", "&lt;"})); // behind the last wagon
    m_fx.Click(9, 2);
    key(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", ">", "2", "1", "3"}));
    // Both keys in the menu.
    for (const char *name : {"MenuInsertArrowLeft", "MenuInsertArrowRight"}) {
        TMenuItem *item = m_fx.form->MenuItem(name);
        QVERIFY2(item, name);
        const QString keys = item->text().section('\t', 1);
        const QString side = QString(name).endsWith("Left") ? "Left" : "Right";
        QCOMPARE(keys, QKeySequence("Ctrl+Alt+" + side).toString(QKeySequence::NativeText) + ", " +
                           QKeySequence("Alt+Shift+" + side).toString(QKeySequence::NativeText));
    }
}

void TestWindowUse::typingRightAfterCtrlE_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("time") << 1 << "0930" << "09.30";
    QTest::newRow("train type") << 2 << "RE" << "RE";
}

void TestWindowUse::typingRightAfterCtrlE()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    m_fx.Click(col, 2);
    // Ctrl+E, the text at once, Enter: what was typed replaces the field and is taken.
    m_fx.responder->modalHandlers << [&typed](QDialog *d) {
        QTest::keyClicks(d->focusWidget(), typed);
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        return d->result();
    };
    key(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(m_fx.responder->Texts(Kind::Modal).size(), 1);
    QCOMPARE(col == 1 ? trainAt(2)->Time : trainAt(2)->Type, stored);
}

void TestWindowUse::statusBarFollowsTheSelectedTrain()
{
    // Gleis 8 has one train: delete it, then the track.
    pages()->setCurrentIndex(1);
    grid()->setFocus();
    m_fx.Click(1, 2);
    QVERIFY2(m_fx.form->SimpleText().contains("77"), qPrintable(m_fx.form->SimpleText()));
    key(Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(TORMain::Instance().FindTrackByName("Gleis 8")->Trains.empty());
    QVERIFY2(!m_fx.form->SimpleText().contains("77"), qPrintable(m_fx.form->SimpleText()));
    key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!TORMain::Instance().FindTrackByName("Gleis 8"));
    QVERIFY2(!m_fx.form->SimpleText().contains("77"), qPrintable(m_fx.form->SimpleText()));

    // After a page change it tells of the train selected there, never of the previous page.
    pages()->setCurrentIndex(0);
    grid()->setFocus();
    m_fx.Click(1, 3);
    QVERIFY2(m_fx.form->SimpleText().contains("1023"), qPrintable(m_fx.form->SimpleText()));
    QTest::keyClick(grid(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 9"));
    QVERIFY2(!m_fx.form->SimpleText().contains("1023"), qPrintable(m_fx.form->SimpleText()));
}

void TestWindowUse::summaryPageOpensItsDialogs()
{
    int summary = -1;
    for (int i = 0; i < pages()->count(); ++i)
        if (pages()->tabText(i) == TORDataToGrid::ShowcasePageName)
            summary = i;
    QVERIFY(summary >= 0);
    // Entering the page shows the order window: closed here.
    m_fx.responder->modalHandlers << [](QDialog *d) {
        d->reject();
        return int(QDialog::Rejected);
    };
    pages()->setCurrentIndex(summary);
    QVERIFY(grid() && grid()->isVisible());
    QCOMPARE(grid()->Cell(0, 7), QString("Bestell-Nr.:"));
    // Its captions are read whole.
    for (const QPoint &caption : {QPoint(0, 0), QPoint(0, 7), QPoint(3, 7), QPoint(0, 10), QPoint(1, 10),
                                  QPoint(3, 10), QPoint(5, 10), QPoint(7, 10), QPoint(9, 10)})
        QVERIFY2(grid()->TextFits(caption.x(), caption.y()), qPrintable(grid()->Cell(caption.x(), caption.y())));

    QStringList opened;
    const auto record = [&opened](QDialog *d) {
        opened << d->objectName();
        d->reject();
        return int(QDialog::Rejected);
    };
    // A double click on the order number, Ctrl+E on the first entry row.
    m_fx.responder->modalHandlers = {record};
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, m_fx.CellCenter(1, 7));
    m_fx.responder->modalHandlers = {record};
    m_fx.Click(2, 13);
    grid()->setFocus();
    key(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(opened, (QStringList{"FormEditPartNumber", "FormShowcaseFormat"}));
    // Its cells are no place to type.
    QVERIFY(!grid()->CanEditCell(0, 13));
}

void TestWindowUse::rowsLookTheSameWhateverBuiltThem()
{
    const QString notes = grid()->Cell(3, 2);
    const int header0 = grid()->rowHeight(0), header1 = grid()->rowHeight(1);
    const int toolBar = m_fx.form->ToolBar2()->height();
    QVERIFY(notes.contains("nicht 24.12."));

    // An edit of the row redraws it (the time dialog, confirmed with a new time).
    m_fx.responder->modalHandlers << [](QDialog *d) {
        QTest::keyClicks(d->focusWidget(), "0806");
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        return d->result();
    };
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, m_fx.CellCenter(1, 2));
    QCOMPARE(trainAt(2)->Time, QString("08.06"));
    QCOMPARE(grid()->Cell(3, 2), notes);

    // Sorting, row heights and a blank line rebuild the page: the header rows stay compact.
    for (int k : {int(Qt::Key_F2), int(Qt::Key_F9), int(Qt::Key_F10)}) {
        key(k);
        QCOMPARE(grid()->rowHeight(0), header0);
        QCOMPARE(grid()->rowHeight(1), header1);
    }
    m_fx.Click(1, 2);
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(grid()->rowHeight(0), header0);
    QCOMPARE(grid()->rowHeight(1), header1);
    // F9 then F10: the tool bar as at start.
    QCOMPARE(m_fx.form->ToolBar2()->height(), toolBar);
}

void TestWindowUse::secondNumberFitsItsColumn()
{
    TORTrain *train = trainAt(2);
    train->Type2 = QStringLiteral("IC E");
    train->No2 = QStringLiteral("1234567");
    train->No = QStringLiteral("1234567");
    // Built as a load builds it.
    key(Qt::Key_F2);
    const int row = train->GridRow;
    QVERIFY2(grid()->Cell(2, row).contains("1234567"), qPrintable(grid()->Cell(2, row)));
    QVERIFY(grid()->TextFits(2, row));
}

QTEST_MAIN(TestWindowUse)
#include "tst_windowuse.moc"
