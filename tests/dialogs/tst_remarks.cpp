/*
 * Qt Test suite for two dialogs that edit a train's notes. The first is the remarks editor, which
 * builds a weekday or date remark token by token through a numbered state machine, or takes free
 * text. The second is the notes dialog, which holds up to five note lines, a train name and raw
 * data. Editor tests open a TFormEditRemarks on its own and drive it through press, pressAll and
 * offered, which click the day list, the calendar's take-over button or a connector button and
 * read back which controls are enabled. Notes tests either use a TFormRefers directly through Fill
 * and Apply, or start the main window through WindowFixture and answer its modal dialogs with
 * handlers queued on a ScriptedResponder. Each test gets a fresh track and responder from init,
 * and cleanup stops any running window before dropping them.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "dialogs/TFormEditRemarks.h"
#include "dialogs/TFormRefers.h"
#include "dialogs/TRemarkControl.h"
#include "dialogs/TWidthMarker.h"
#include "dialogs/TrainTextEditing.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Fonts.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

using Connector = TRemarkControl::Connector;

// Object names of the seven connector buttons, in the same order as the connector words in press,
// so an index into that word list picks the button here. The same order is expected as the tab
// order in dialogsSpeakGermanAndFit.
const QStringList kConnectorButtons = {"btConntector1", "btConntector2", "btConntector2b", "btConntector3",
                                       "btConntector5", "btConntector6", "btConntector8"};

// A remarks editor shown on its own, as the notes dialog opens it.
struct Editor {
    // Opens the editor without a parent on the given text and point size, then waits until it is
    // exposed so that the first clicks reach it.
    explicit Editor(TORTrack *track, const QString &text = QString(), int points = 14)
        : dialog(new TFormEditRemarks(nullptr, text, points, track))
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Owns the dialog, so it is destroyed when the Editor goes out of scope at the end of each
    // test.
    std::unique_ptr<TFormEditRemarks> dialog;
};

// One step as a user takes it: "Mo" ... "So" double-clicks the day list, "24.12" takes that date
// (of 2025) from the calendar with "Datum übernehmen", anything else clicks its connector button.
void press(TFormEditRemarks *d, const QString &step)
{
    // indexOf gives -1 for any step that is not a day abbreviation, so only day words take this
    // branch. The index is also used as the row of the day list, so the list's rows follow the
    // order of DayAbbreviations.
    const int day = int(TRemarkControl::DayAbbreviations().indexOf(step));
    if (day >= 0) {
        QListWidget *list = d->lbDays;
        // Clicks go to the viewport at the item's centre, because the items are drawn in the
        // viewport and not on the list widget itself.
        const QRect item = list->visualItemRect(list->item(day));
        // A double click right after the window opened is taken as a first click; click first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        return;
    }
    // Two digits, a dot and two digits give day then month; "24.12" gives day 24 and month 12. The
    // pattern is static, so it is compiled once.
    static const QRegularExpression dateStep("^(\\d\\d)\\.(\\d\\d)$");
    const QRegularExpressionMatch m = dateStep.match(step);
    if (m.hasMatch()) {
        // Capture 2 is the month and capture 1 the day. Selecting in the calendar only chooses the
        // date; the click on Button1 takes it into the remark.
        d->mcDate->setSelectedDate(QDate(2025, m.captured(2).toInt(), m.captured(1).toInt()));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        return;
    }
    // Any other step must be one of the seven connector words. Its index here picks the button of
    // the same index in kConnectorButtons; for example "nicht" is index 4 and clicks
    // btConntector5.
    const int c = int(QStringList({"ausser", "bis", "-", "und", "nicht", "auch", "ab"}).indexOf(step));
    // An unknown word fails the test with the word as the message and leaves press before -1 could
    // be used as an index.
    QVERIFY2(c >= 0, qPrintable(step));
    QTest::mouseClick(d->findChild<QPushButton *>(kConnectorButtons.at(c)), Qt::LeftButton);
}

// Splits on blanks and skips empty pieces, so an empty string takes no step at all; each piece
// goes to press in order.
void pressAll(TFormEditRemarks *d, const QString &steps)
{
    for (const QString &s : steps.split(' ', Qt::SkipEmptyParts))
        press(d, s);
}

// The enabled controls among the day list, the date button and the connectors, by their words.
QString offered(TFormEditRemarks *d)
{
    // Words are collected in a fixed order: the day list, then the date, then the connectors in
    // kConnectorButtons order. The expected strings in buttonsOfferedPerState follow that order.
    QStringList on;
    if (d->lbDays->isEnabled())
        on << "Tag";
    // The date counts as offered only when both the calendar and its take-over button are enabled.
    if (d->Button1->isEnabled() && d->mcDate->isEnabled())
        on << "Datum";
    for (const QString &name : kConnectorButtons) {
        auto *b = d->findChild<QPushButton *>(name);
        // The button's own caption is used, and these captions are the connector words themselves,
        // such as "bis".
        if (b->isEnabled())
            on << b->text();
    }
    // Joined with single blanks. With nothing enabled the result is empty, which freeText relies
    // on.
    return on.join(' ');
}

// Builds a remark whose rendered width first reaches the given millimetres as WidthMarkers::Pixels
// converts them, so that a test can put a text just past a marker.
QString noteOfWidth(double mm)
{
    // The narrowest text of "x" that reaches the width in the 14 pt note face.
    const QFontMetrics metrics(TORTrack::NoteFont(14));
    // One "x" is added at a time until the advance is no longer below the target. The result
    // overshoots by less than one character, and it is empty only when the target is zero or less.
    QString text;
    while (metrics.horizontalAdvance(text) < WidthMarkers::Pixels(mm))
        text += 'x';
    return text;
}

// A point on the field whose nearest cursor position is the given one: a click there lands in
// the character before or after it.
QPoint charPoint(QLineEdit *field, int position)
{
    // Scans along the vertical middle from the left edge and returns the first x whose nearest
    // cursor position is the one wanted.
    const int y = field->height() / 2;
    for (int x = 0; x < field->width(); ++x)
        if (field->cursorPositionAt(QPoint(x, y)) == position)
            return QPoint(x, y);
    // No column of the field maps to that position, for example one past the visible text; the
    // point (-1, -1) then lies outside the field.
    return QPoint(-1, -1);
}

// Finds a push button by object name among all of the dialog's children, and gives null when no
// button has that name.
QPushButton *button(QDialog *d, const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); }

} // namespace

// QTest runs the private slots in declaration order, calling init before and cleanup after each
// one. A slot ending in _data supplies the rows for the slot of the same name.
class TestRemarks : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests.
    void initTestCase();
    void init();
    void cleanup();

    // ---- the remarks editor ----
    void stateTable_data();
    void stateTable();
    void buttonsOfferedPerState_data();
    void buttonsOfferedPerState();
    void composedRemarks_data();
    void composedRemarks();
    void reopenedRemarks_data();
    void reopenedRemarks();
    void longRemarkReplaysAsBuilt();
    void modesAndNew();
    void freeText();
    void replaceADayFromItsMenu();
    void replaceADateThroughTheCalendar_data();
    void replaceADateThroughTheCalendar();
    void noMenuWithoutSelection();
    void calendarContextMenuAddsTheDate();
    void remarkMarkers_data();
    void remarkMarkers();
    void cancelHandsBackNothing();

    // ---- the notes dialog ----
    void notesDialogFillsAndApplies();
    void freeTextOnAnEmptyLine();
    void nameAndFifthLineExcludeEachOther();
    void nameLimitsTheNotesToFourLines();
    void gapsAreClosed();
    void editLineInTheRemarksEditor();
    void previewFontSize();
    void applyKeepsTheDialogOpen();
    void cancelLeavesTheTrain();
    void notesMarkers();

    void dialogsSpeakGermanAndFit_data();
    void dialogsSpeakGermanAndFit();

private:
    bool startWindow(TORTrack *track);
    // Train shown on the given row of the running main window's grid.
    TORTrain *trainAt(int row) const { return TrainAtRow(*m_fx.form, row); }
    // Double-clicks the centre of a grid cell, column first, in the coordinates of the grid's
    // viewport.
    void doubleClick(int col, int row)
    {
        QTest::mouseDClick(m_fx.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, m_fx.CellCenter(col, row));
    }

    // Main window under test, started only by the tests that call startWindow; cleanup stops it
    // when a form is running.
    WindowFixture m_fx;
    // Temporary directory that initTestCase hands to the program as its backup location. It is
    // removed together with the test object.
    QTemporaryDir m_backups;
    std::unique_ptr<TORTrack> m_track; // for the editors shown on their own
    // Answers the modal dialogs opened by the dialogs shown on their own, taking one queued
    // handler per dialog in order.
    std::unique_ptr<ScriptedResponder> m_responder;
};

void TestRemarks::initTestCase()
{
    // German locale and Qt's German translations make both the dialogs' texts and Qt's standard
    // texts German, which the compared captions and words depend on.
    TestSupport::UseGermanLocale();
    QVERIFY(Startup::InstallQtTranslations());
    // Registers the fonts so that NoteFont gives the same face to the tests' measurements and to
    // the dialogs.
    Fonts::RegisterFonts();
    // Set before any window starts, so every backup written during the run goes to the temporary
    // directory.
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

void TestRemarks::init()
{
    // A fresh empty track for each test, so that widths recorded on it and trains added to it do
    // not carry over to the next test.
    m_track = std::make_unique<TORTrack>();
    m_responder = std::make_unique<ScriptedResponder>();
}

void TestRemarks::cleanup()
{
    // Only tests that called startWindow have a form to stop.
    if (m_fx.form)
        m_fx.Stop();
    // Responder and track are dropped only after the window has stopped.
    m_responder.reset();
    m_track.reset();
}

bool TestRemarks::startWindow(TORTrack *track)
{
    m_responder.reset(); // the fixture brings its own
    // Starts the main window on the single given track; callers wrap the result in QVERIFY.
    return m_fx.Start({track}, true, true);
}

// ---------------------------------------------------------------- the state machine

void TestRemarks::stateTable_data()
{
    // Each row reaches a state by replaying its Start path on a fresh editor, takes one step, and
    // gives the expected next state, remark text and Ok state. Every listed state is paired with
    // all nine inputs of its mode.
    QTest::addColumn<bool>("dates");
    QTest::addColumn<QString>("path");   // the steps that lead to the state
    QTest::addColumn<int>("state");      // the state they lead to
    QTest::addColumn<QString>("input");  // the step taken there
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    // A path of steps from an empty editor that ends in the given state.
    struct Start {
        const char *path;
        int state;
    };
    // One transition: the starting state, the input, the state reached, the remark shown
    // afterwards and whether Ok is enabled there.
    struct Row {
        int state;
        const char *input;
        int next;
        const char *text;
        bool ok;
    };
    // Weekday mode. "31.12" is a date, which this mode does not take.
    const QList<Start> weekStarts = {{"", 0},          {"Mo", 1},        {"Mo Di", 2},
                                     {"ausser", 3},    {"Mo bis", 4},    {"ausser Sa", 9},
                                     {"ausser Sa und", 10}};
    // For example, in state 1 ("Mo") the word "bis" leads to state 4 and shows "Mo bis" with Ok
    // disabled. Words that this state does not take leave state 1 and the text unchanged and keep
    // Ok enabled.
    const QList<Row> week = {
        {0, "Fr", 1, "Fr", true},          {0, "ausser", 3, "ausser", false},
        {0, "bis", 0, "", false},          {0, "-", 0, "", false},
        {0, "und", 0, "", false},          {0, "nicht", 0, "", false},
        {0, "auch", 0, "", false},         {0, "ab", 0, "", false},
        {0, "31.12", 0, "", false},
        {1, "Fr", 2, "Mo, Fr", true},      {1, "ausser", 1, "Mo", true},
        {1, "bis", 4, "Mo bis", false},    {1, "-", 4, "Mo -", false},
        {1, "und", 1, "Mo", true},         {1, "nicht", 1, "Mo", true},
        {1, "auch", 1, "Mo", true},        {1, "ab", 1, "Mo", true},
        {1, "31.12", 1, "Mo", true},
        {2, "Fr", 2, "Mo, Di, Fr", true},  {2, "ausser", 2, "Mo, Di", true},
        {2, "bis", 4, "Mo, Di bis", false}, {2, "-", 4, "Mo, Di -", false},
        {2, "und", 2, "Mo, Di", true},     {2, "nicht", 2, "Mo, Di", true},
        {2, "auch", 2, "Mo, Di", true},    {2, "ab", 2, "Mo, Di", true},
        {2, "31.12", 2, "Mo, Di", true},
        {3, "Fr", 9, "ausser Fr", true},   {3, "ausser", 3, "ausser", false},
        {3, "bis", 3, "ausser", false},    {3, "-", 3, "ausser", false},
        {3, "und", 3, "ausser", false},    {3, "nicht", 3, "ausser", false},
        {3, "auch", 3, "ausser", false},   {3, "ab", 3, "ausser", false},
        {3, "31.12", 3, "ausser", false},
        {4, "Fr", 2, "Mo bis Fr", true},   {4, "ausser", 4, "Mo bis", false},
        {4, "bis", 4, "Mo bis", false},    {4, "-", 4, "Mo bis", false},
        {4, "und", 4, "Mo bis", false},    {4, "nicht", 4, "Mo bis", false},
        {4, "auch", 4, "Mo bis", false},   {4, "ab", 4, "Mo bis", false},
        {4, "31.12", 4, "Mo bis", false},
        {9, "Fr", 2, "ausser Sa, Fr", true}, {9, "ausser", 9, "ausser Sa", true},
        {9, "bis", 4, "ausser Sa bis", false}, {9, "-", 4, "ausser Sa -", false},
        {9, "und", 10, "ausser Sa und", false}, {9, "nicht", 9, "ausser Sa", true},
        {9, "auch", 9, "ausser Sa", true}, {9, "ab", 9, "ausser Sa", true},
        {9, "31.12", 9, "ausser Sa", true},
        {10, "Fr", 2, "ausser Sa und Fr", true}, {10, "ausser", 10, "ausser Sa und", false},
        {10, "bis", 10, "ausser Sa und", false}, {10, "-", 10, "ausser Sa und", false},
        {10, "und", 10, "ausser Sa und", false}, {10, "nicht", 10, "ausser Sa und", false},
        {10, "auch", 10, "ausser Sa und", false}, {10, "ab", 10, "ausser Sa und", false},
        {10, "31.12", 10, "ausser Sa und", false},
    };
    // Date mode. "Fr" is a weekday, which this mode does not take; 31.12 shares its month with
    // the 24th of the paths.
    const QList<Start> dateStarts = {{"", 20},           {"24.12", 21},     {"24.12 26.12", 22},
                                     {"24.12 bis", 23},  {"nicht", 24},     {"nicht 24.12", 25},
                                     {"nicht 24.12 bis", 26}, {"auch", 27}, {"auch 24.12", 28}};
    // For example, from state 21 ("24.12"), adding 31.12 leads to state 22 and merges the shared
    // month into "24., 31.Dez". "bis" leads to 23 with Ok disabled until the end date is added.
    const QList<Row> date = {
        {20, "31.12", 21, "31.Dez", true},   {20, "bis", 23, "bis", false},
        {20, "ab", 23, "ab", false},         {20, "auch", 27, "auch", false},
        {20, "nicht", 24, "nicht", false},   {20, "-", 20, "", false},
        {20, "ausser", 20, "", false},       {20, "und", 20, "", false},
        {20, "Fr", 20, "", false},
        {21, "31.12", 22, "24., 31.Dez", true}, {21, "bis", 23, "24.Dez bis", false},
        {21, "-", 21, "24.Dez", true},       {21, "ab", 21, "24.Dez", true},
        {21, "auch", 21, "24.Dez", true},    {21, "nicht", 21, "24.Dez", true},
        {21, "ausser", 21, "24.Dez", true},  {21, "und", 21, "24.Dez", true},
        {21, "Fr", 21, "24.Dez", true},
        {22, "31.12", 22, "24., 26., 31.Dez", true}, {22, "bis", 23, "24., 26.Dez bis", false},
        {22, "ab", 23, "24., 26.Dez, ab", false}, {22, "auch", 27, "24., 26.Dez, auch", false},
        {22, "nicht", 24, "24., 26.Dez, nicht", false}, {22, "-", 22, "24., 26.Dez", true},
        {22, "ausser", 22, "24., 26.Dez", true}, {22, "und", 22, "24., 26.Dez", true},
        {22, "Fr", 22, "24., 26.Dez", true},
        {23, "31.12", 22, "24.Dez bis 31.Dez", true}, {23, "bis", 23, "24.Dez bis", false},
        {23, "-", 23, "24.Dez bis", false},  {23, "ab", 23, "24.Dez bis", false},
        {23, "auch", 23, "24.Dez bis", false}, {23, "nicht", 23, "24.Dez bis", false},
        {23, "ausser", 23, "24.Dez bis", false}, {23, "und", 23, "24.Dez bis", false},
        {23, "Fr", 23, "24.Dez bis", false},
        {24, "31.12", 25, "nicht 31.Dez", true}, {24, "bis", 24, "nicht", false},
        {24, "-", 24, "nicht", false},       {24, "ab", 24, "nicht", false},
        {24, "auch", 24, "nicht", false},    {24, "nicht", 24, "nicht", false},
        {24, "ausser", 24, "nicht", false},  {24, "und", 24, "nicht", false},
        {24, "Fr", 24, "nicht", false},
        {25, "31.12", 22, "nicht 24., 31.Dez", true}, {25, "bis", 26, "nicht 24.Dez bis", false},
        {25, "-", 26, "nicht 24.Dez -", false}, {25, "ab", 23, "nicht 24.Dez, ab", false},
        {25, "auch", 27, "nicht 24.Dez, auch", false}, {25, "nicht", 25, "nicht 24.Dez", true},
        {25, "ausser", 25, "nicht 24.Dez", true}, {25, "und", 25, "nicht 24.Dez", true},
        {25, "Fr", 25, "nicht 24.Dez", true},
        {26, "31.12", 22, "nicht 24.Dez bis 31.Dez", true}, {26, "bis", 26, "nicht 24.Dez bis", false},
        {26, "-", 26, "nicht 24.Dez bis", false}, {26, "ab", 26, "nicht 24.Dez bis", false},
        {26, "auch", 26, "nicht 24.Dez bis", false}, {26, "nicht", 26, "nicht 24.Dez bis", false},
        {26, "ausser", 26, "nicht 24.Dez bis", false}, {26, "und", 26, "nicht 24.Dez bis", false},
        {26, "Fr", 26, "nicht 24.Dez bis", false},
        {27, "31.12", 28, "auch 31.Dez", true}, {27, "bis", 27, "auch", false},
        {27, "-", 27, "auch", false},        {27, "ab", 27, "auch", false},
        {27, "auch", 27, "auch", false},     {27, "nicht", 27, "auch", false},
        {27, "ausser", 27, "auch", false},   {27, "und", 27, "auch", false},
        {27, "Fr", 27, "auch", false},
        {28, "31.12", 22, "auch 24., 31.Dez", true}, {28, "bis", 26, "auch 24.Dez bis", false},
        {28, "-", 28, "auch 24.Dez", true},  {28, "ab", 28, "auch 24.Dez", true},
        {28, "auch", 28, "auch 24.Dez", true}, {28, "nicht", 28, "auch 24.Dez", true},
        {28, "ausser", 28, "auch 24.Dez", true}, {28, "und", 28, "auch 24.Dez", true},
        {28, "Fr", 28, "auch 24.Dez", true},
    };
    // For each row this looks up the Start of the row's state; the last match wins. Every state
    // used in the rows has exactly one Start, so s is set for every row.
    auto add = [](bool dates, const QList<Start> &starts, const QList<Row> &rows) {
        for (const Row &r : rows) {
            const Start *s = nullptr;
            for (const Start &candidate : starts)
                if (candidate.state == r.state)
                    s = &candidate;
            // Row names such as "1 + bis" show the state and the input, and dates is passed on so
            // that date rows replay their path in date mode.
            QTest::addRow("%d + %s", r.state, r.input)
                << dates << QString(s->path) << r.state << QString(r.input) << r.next << QString(r.text) << r.ok;
        }
    };
    add(false, weekStarts, week);
    add(true, dateStarts, date);
}

void TestRemarks::stateTable()
{
    QFETCH(bool, dates);
    QFETCH(QString, path);
    QFETCH(int, state);
    QFETCH(QString, input);
    QFETCH(int, next);
    QFETCH(QString, text);
    QFETCH(bool, ok);

    Editor e(m_track.get());
    TFormEditRemarks *d = e.dialog.get();
    // The date rows switch to date mode before the path, because a fresh editor opens in weekday
    // mode.
    if (dates)
        QTest::mouseClick(d->rbDate, Qt::LeftButton);
    pressAll(d, path);
    // The path must really end in the row's state, otherwise the transition under test would start
    // somewhere else.
    QCOMPARE(d->Control.State, state);
    // Text before the step, used to tell whether the step changed anything.
    const QString before = d->eRemarkString->text();

    press(d, input);
    QCOMPARE(d->Control.State, next);
    QCOMPARE(d->eRemarkString->text(), text);
    QCOMPARE(d->btOk->isEnabled(), ok);
    // PrevState is checked only when the step moved the state or changed the text. A refused
    // connector changes neither, so PrevState is not checked for it.
    if (next != state || text != before)
        QCOMPARE(d->Control.PrevState, state);

    // What may be confirmed reopens as it was built.
    if (ok) {
        // A bare control, not tied to any dialog, parses the shown text from scratch. It must
        // succeed and land on the same state with identical text; for example "24., 31.Dez" comes
        // back in state 22.
        TRemarkControl again;
        QVERIFY(again.Replay(text));
        QCOMPARE(again.State, next);
        QCOMPARE(again.Text, text);
    }
}

void TestRemarks::buttonsOfferedPerState_data()
{
    // Row names are state numbers. Each path leads to that state, and the expected string lists
    // the offered controls in offered's order; state 1 ("Mo"), for example, offers only the day
    // list, "bis" and "-".
    QTest::addColumn<bool>("dates");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("offered");
    QTest::newRow("0") << false << "" << "Tag ausser";
    QTest::newRow("1") << false << "Mo" << "Tag bis -";
    QTest::newRow("2") << false << "Mo Di" << "Tag bis -";
    QTest::newRow("3") << false << "ausser" << "Tag";
    QTest::newRow("4") << false << "Mo bis" << "Tag";
    QTest::newRow("9") << false << "ausser Sa" << "Tag bis - und";
    QTest::newRow("10") << false << "ausser Sa und" << "Tag";
    QTest::newRow("20") << true << "" << "Datum bis nicht auch ab";
    QTest::newRow("21") << true << "24.12" << "Datum bis";
    QTest::newRow("22") << true << "24.12 26.12" << "Datum bis nicht auch ab";
    QTest::newRow("23") << true << "ab" << "Datum";
    QTest::newRow("24") << true << "nicht" << "Datum";
    QTest::newRow("25") << true << "nicht 24.12" << "Datum bis - nicht auch ab";
    QTest::newRow("26") << true << "nicht 24.12 -" << "Datum";
    QTest::newRow("27") << true << "auch" << "Datum";
    QTest::newRow("28") << true << "auch 24.12" << "Datum bis";
}

void TestRemarks::buttonsOfferedPerState()
{
    QFETCH(bool, dates);
    QFETCH(QString, path);
    QFETCH(QString, offered);
    Editor e(m_track.get());
    if (dates)
        QTest::mouseClick(e.dialog->rbDate, Qt::LeftButton);
    pressAll(e.dialog.get(), path);
    // The leading :: reaches the free helper, because the local QString offered fetched above
    // hides it.
    QCOMPARE(::offered(e.dialog.get()), offered);
    // Built with the buttons, the remark is read-only and tells how to change a token.
    QVERIFY(e.dialog->eRemarkString->isReadOnly());
    QCOMPARE(e.dialog->eRemarkString->toolTip(), QString("Doppelklick um Wochentag oder Datum zu ändern "));
}

void TestRemarks::composedRemarks_data()
{
    // Each row is a sequence of clicks and the remark it must give. Consecutive dates of one month
    // share one month name, as "08.01 10.01 12.01" gives "08., 10., 12.Jan", while a range writes
    // the month at both ends.
    QTest::addColumn<bool>("dates");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("Mo bis Fr") << false << "Mo bis Fr" << "Mo bis Fr";
    QTest::newRow("Mo - Fr") << false << "Mo - Fr" << "Mo - Fr";
    QTest::newRow("ausser Sa und So") << false << "ausser Sa und So" << "ausser Sa und So";
    QTest::newRow("list, then a range") << false << "Mo Mi bis Fr" << "Mo, Mi bis Fr";
    QTest::newRow("nicht 24., 26.Dez") << true << "nicht 24.12 26.12" << "nicht 24., 26.Dez";
    QTest::newRow("three in one month") << true << "08.01 10.01 12.01" << "08., 10., 12.Jan";
    QTest::newRow("list across months") << true << "30.12 31.12 01.01" << "30., 31.Dez, 01.Jan";
    QTest::newRow("range keeps both months") << true << "24.12 bis 26.12" << "24.Dez bis 26.Dez";
    QTest::newRow("from a date") << true << "ab 01.03" << "ab 01.Mär";
    QTest::newRow("list, then also") << true << "24.12 25.12 auch 01.01" << "24., 25.Dez, auch 01.Jan";
}

void TestRemarks::composedRemarks()
{
    QFETCH(bool, dates);
    QFETCH(QString, steps);
    QFETCH(QString, text);
    Editor e(m_track.get());
    if (dates)
        QTest::mouseClick(e.dialog->rbDate, Qt::LeftButton);
    pressAll(e.dialog.get(), steps);
    QCOMPARE(e.dialog->eRemarkString->text(), text);
    QVERIFY(e.dialog->btOk->isEnabled());
    // Ok both accepts the dialog and hands back the shown text through Result.
    QTest::mouseClick(e.dialog->btOk, Qt::LeftButton);
    QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(e.dialog->Result(), text);
}

void TestRemarks::reopenedRemarks_data()
{
    // Each row opens the editor on an existing remark and gives the mode it must come up in, the
    // state reached, the normalised text and the Ok state. For example, " Mo ,Di  , Mi " is read
    // as three days and shown as "Mo, Di, Mi" in state 2.
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("mode"); // the checked radio button
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Fr, Sa") << "Fr, Sa" << "rbWeekDay" << 2 << "Fr, Sa" << true;
    QTest::newRow("01.Mai") << "01.Mai" << "rbDate" << 21 << "01.Mai" << true;
    QTest::newRow("Mo bis Fr") << "Mo bis Fr" << "rbWeekDay" << 2 << "Mo bis Fr" << true;
    QTest::newRow("Mo - Fr") << "Mo - Fr" << "rbWeekDay" << 2 << "Mo - Fr" << true;
    QTest::newRow("ausser Sa und So") << "ausser Sa und So" << "rbWeekDay" << 2 << "ausser Sa und So" << true;
    QTest::newRow("nicht 24., 26.Dez") << "nicht 24., 26.Dez" << "rbDate" << 22 << "nicht 24., 26.Dez" << true;
    QTest::newRow("a year is dropped") << "01.Mai 2025" << "rbDate" << 21 << "01.Mai" << true;
    QTest::newRow("blanks around commas") << " Mo ,Di  , Mi " << "rbWeekDay" << 2 << "Mo, Di, Mi" << true;
    // An empty remark opens in weekday mode at state 0 with Ok disabled, like a new remark.
    QTest::newRow("empty: the default mode") << "" << "rbWeekDay" << 0 << "" << false;
    QTest::newRow("free text") << "nur bei Bedarf" << "rbFreeText" << TRemarkControl::FreeTextState
                               << "nur bei Bedarf" << true;
    // Naming a day or a month is not enough: what the buttons cannot build stays as it stands.
    QTest::newRow("Sonderzug") << "Sonderzug" << "rbFreeText" << TRemarkControl::FreeTextState << "Sonderzug" << true;
    QTest::newRow("Maifeiertag") << "nicht am Maifeiertag" << "rbFreeText" << TRemarkControl::FreeTextState
                                 << "nicht am Maifeiertag" << true;
    QTest::newRow("days in an order the buttons refuse")
        << "Mo und Fr" << "rbFreeText" << TRemarkControl::FreeTextState << "Mo und Fr" << true;
}

void TestRemarks::reopenedRemarks()
{
    QFETCH(QString, remark);
    QFETCH(QString, mode);
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    Editor e(m_track.get(), remark);
    TFormEditRemarks *d = e.dialog.get();
    // The mode's radio button is looked up by the object name given in the row.
    QVERIFY(d->findChild<QRadioButton *>(mode)->isChecked());
    QCOMPARE(d->Control.State, state);
    QCOMPARE(d->eRemarkString->text(), text);
    QCOMPARE(d->btOk->isEnabled(), ok);
    // When Ok is available it has the focus, so Enter confirms a reopened remark at once.
    if (ok)
        QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->btOk));
    // Only free text can be typed; every mode built with the buttons keeps the field read-only.
    QCOMPARE(d->eRemarkString->isReadOnly(), mode != "rbFreeText");
    // A reopened remark goes on from where it stood.
    if (text == "Fr, Sa") {
        // State 2 still takes a day, so "So" is appended to the list.
        press(d, "So");
        QCOMPARE(d->eRemarkString->text(), QString("Fr, Sa, So"));
    }
}

void TestRemarks::longRemarkReplaysAsBuilt()
{
    // Hundreds of dates over several months, some ranges: built button by button, then
    // reopened. The reopened line reads exactly as built and is rendered once, not per word.
    TRemarkControl built;
    // A bare control in date mode, opened with "nicht" and then filled without any dialog.
    built.Start(TRemarkControl::Mode::Date);
    QVERIFY(built.Connect(TRemarkControl::Connector::Nicht));
    QDate day(2026, 1, 1);
    // The comma expression increases i before the step 1 + i % 3 is taken, so the first steps are
    // 2, 3 and 1 days. That gives the 01., 03. and 06. of the first month checked below.
    for (int i = 0; i < 600; ++i, day = day.addDays(1 + i % 3)) {
        QVERIFY(built.AddDateToken(TRemarkControl::DateToken(day)));
        // After every 50th date a "bis" follows, so the next date closes a range. i < 599 stops
        // the remark from ending on an open "bis".
        if (i % 50 == 49 && i < 599)
            QVERIFY(built.Connect(TRemarkControl::Connector::Bis));
    }
    // Ending on a date leaves the remark complete.
    QVERIFY(built.Complete);
    QVERIFY(built.Text.startsWith(QStringLiteral("nicht 01., 03., 06.")));

    TRemarkControl reopened;
    QVERIFY(reopened.Replay(built.Text));
    QCOMPARE(reopened.Text, built.Text);
    QCOMPARE(reopened.Tokens, built.Tokens);
    QCOMPARE(reopened.State, built.State);
    QCOMPARE(reopened.Complete, true);
    // RenderCount must stay at two or below however many tokens are replayed; on failure the count
    // is printed.
    QVERIFY2(reopened.RenderCount() <= 2, qPrintable(QString::number(reopened.RenderCount())));
    // The positions of the words are those of the rebuilt text.
    QCOMPARE(reopened.TokenStart(1), built.TokenStart(1));
    // TokenAt on the last character maps to the last token, so the position table covers the whole
    // rebuilt text.
    QCOMPARE(reopened.TokenAt(reopened.Text.size() - 1), int(reopened.Tokens.size()) - 1);
}

void TestRemarks::modesAndNew()
{
    Editor e(m_track.get(), "Mo bis Fr");
    TFormEditRemarks *d = e.dialog.get();
    // Another mode starts an empty remark.
    QTest::mouseClick(d->rbDate, Qt::LeftButton);
    // 20 is the empty date state; in it the day list is disabled and the calendar is enabled.
    QCOMPARE(d->Control.State, 20);
    QCOMPARE(d->eRemarkString->text(), QString());
    QVERIFY(!d->btOk->isEnabled());
    QVERIFY(!d->lbDays->isEnabled());
    QVERIFY(d->mcDate->isEnabled());
    pressAll(d, "24.12 26.12");
    QVERIFY(d->btOk->isEnabled());
    // "&Neu" starts the same mode again.
    QTest::mouseClick(d->btClear, Qt::LeftButton);
    // Clear keeps date mode checked and goes back to state 20, not to weekday mode.
    QCOMPARE(d->Control.State, 20);
    QCOMPARE(d->eRemarkString->text(), QString());
    QVERIFY(!d->btOk->isEnabled());
    QVERIFY(d->rbDate->isChecked());
    QTest::mouseClick(d->rbWeekDay, Qt::LeftButton);
    // Back in weekday mode the state is 0, and both the calendar and its take-over button are
    // disabled.
    QCOMPARE(d->Control.State, 0);
    QVERIFY(d->lbDays->isEnabled());
    QVERIFY(!d->mcDate->isEnabled());
    QVERIFY(!d->Button1->isEnabled());
    // Enter in the day list adds the current day as a double click does.
    d->lbDays->setCurrentRow(5);
    // Row 5 holds "Sa". Return must add that day without closing or accepting the dialog, which
    // the isVisible check confirms.
    QTest::keyClick(d->lbDays, Qt::Key_Return);
    QCOMPARE(d->eRemarkString->text(), QString("Sa"));
    QVERIFY(d->isVisible());
}

void TestRemarks::freeText()
{
    Editor e(m_track.get());
    TFormEditRemarks *d = e.dialog.get();
    pressAll(d, "Mo bis Fr");
    // Switching to free text keeps the text built so far, unlike a switch between the two button
    // modes.
    QTest::mouseClick(d->rbFreeText, Qt::LeftButton);
    // What was built stays, to be typed on.
    QCOMPARE(d->eRemarkString->text(), QString("Mo bis Fr"));
    QVERIFY(!d->eRemarkString->isReadOnly());
    QCOMPARE(d->eRemarkString->toolTip(), QString());
    // No day list, date or connector is offered in free text.
    QCOMPARE(offered(d), QString());
    QVERIFY(d->btOk->isEnabled());
    d->eRemarkString->setFocus();
    // end(false) moves the cursor to the end without selecting, so the typed words are appended.
    d->eRemarkString->end(false);
    QTest::keyClicks(d->eRemarkString, ", nicht an Feiertagen");
    // Clear empties the field and disables Ok until something is typed.
    QTest::mouseClick(d->btClear, Qt::LeftButton);
    QVERIFY(!d->btOk->isEnabled());
    QCOMPARE(d->eRemarkString->text(), QString());
    QTest::keyClicks(d->eRemarkString, "nur   werktags");
    QVERIFY(d->btOk->isEnabled());
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    // Inner blanks are kept in the result exactly as typed.
    QCOMPARE(d->Result(), QString("nur   werktags"));
}

void TestRemarks::replaceADayFromItsMenu()
{
    Editor e(m_track.get(), "Fr, Sa bis So");
    TFormEditRemarks *d = e.dialog.get();
    QLineEdit *remark = d->eRemarkString;
    // Double-clicking "Sa" selects it and offers the days.
    const QPoint onSa = charPoint(remark, 5);
    QTest::mouseDClick(remark, Qt::LeftButton, Qt::NoModifier, onSa);
    QVERIFY(d->PopupMenuDays->isVisible());
    QCOMPARE(remark->selectedText(), QString("Sa"));
    // Action 1 of the day menu is "Dienstag", and action 0 turns out to be the day written "Mo".
    QCOMPARE(d->PopupMenuDays->actions().at(1)->text(), QString("Dienstag"));
    d->PopupMenuDays->actions().at(1)->trigger();
    QVERIFY(!d->PopupMenuDays->isVisible());
    QCOMPARE(remark->text(), QString("Fr, Di bis So"));
    // The state is kept: the remark still goes on from there.
    QCOMPARE(d->Control.State, 2);
    QVERIFY(d->btOk->isEnabled());
    // The first day, before its comma.
    QVERIFY(d->OfferReplacement(1, QPoint()));
    d->PopupMenuDays->actions().at(0)->trigger();
    QCOMPARE(remark->text(), QString("Mo, Di bis So"));
}

void TestRemarks::replaceADateThroughTheCalendar_data()
{
    // position is a character index inside the date to replace. In "nicht 24., 26.Dez", index 7
    // falls in "24." and index 13 in "26.Dez". Replacing a date merges or splits the month names;
    // choosing day 30 of month 11 at index 7, for example, gives "nicht 30.Nov, 26.Dez".
    QTest::addColumn<QString>("remark");
    QTest::addColumn<int>("position"); // a character of the replaced date
    QTest::addColumn<QDate>("chosen"); // invalid: the calendar is closed without a date
    QTest::addColumn<QString>("text");
    QTest::newRow("the month's last date, to another month")
        << "nicht 24., 26.Dez" << 13 << QDate(2026, 1, 27) << "nicht 24.Dez, 27.Jan";
    QTest::newRow("the shortened date, same month") << "nicht 24., 26.Dez" << 7 << QDate(2025, 12, 25)
                                                    << "nicht 25., 26.Dez";
    QTest::newRow("the shortened date, another month") << "nicht 24., 26.Dez" << 7 << QDate(2025, 11, 30)
                                                       << "nicht 30.Nov, 26.Dez";
    QTest::newRow("into the month of the next") << "01.Nov, 26.Dez" << 1 << QDate(2025, 12, 2)
                                                << "02., 26.Dez";
    // An invalid date makes the handler reject the calendar dialog, and the remark stays
    // unchanged.
    QTest::newRow("calendar closed") << "nicht 24., 26.Dez" << 13 << QDate() << "nicht 24., 26.Dez";
}

void TestRemarks::replaceADateThroughTheCalendar()
{
    QFETCH(QString, remark);
    QFETCH(int, position);
    QFETCH(QDate, chosen);
    QFETCH(QString, text);
    Editor e(m_track.get(), remark);
    TFormEditRemarks *d = e.dialog.get();
    QLineEdit *r = d->eRemarkString;
    // The date is selected by a double click; its context menu offers the calendar.
    const QPoint at = charPoint(r, position);
    QTest::mouseDClick(r, Qt::LeftButton, Qt::NoModifier, at);
    // The double click already opens the date menu. It is hidden here, so that the context-menu
    // event below has to open it again.
    QVERIFY(d->PopupDates->isVisible());
    d->PopupDates->hide();
    // The selection must survive the menu, because the token menus open only on a selected token.
    QVERIFY(r->hasSelectedText());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, r->mapToGlobal(at));
    QApplication::sendEvent(r, &menu);
    QVERIFY(d->PopupDates->isVisible());
    QCOMPARE(d->PopupDates->actions().first()->text(), QString("Datum ändern..."));

    QString calendar;
    // Answers the modal calendar dialog opened by the menu's first action. It records the dialog's
    // object name, then either rejects it or selects the chosen date and clicks its Button1, and
    // returns the dialog's result.
    m_responder->modalHandlers << [&](QDialog *dialog) {
        calendar = dialog->objectName();
        auto *c = dialog->findChild<QCalendarWidget *>();
        if (!chosen.isValid()) {
            dialog->reject();
            return dialog->result();
        }
        c->setSelectedDate(chosen);
        QTest::mouseClick(dialog->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        return dialog->result();
    };
    d->PopupDates->actions().first()->trigger();
    QCOMPARE(calendar, QString("FrameDateChange"));
    QCOMPARE(r->text(), text);
    // In every row the remark still holds two or more dates, so it ends in state 22.
    QCOMPARE(d->Control.State, 22);
}

void TestRemarks::noMenuWithoutSelection()
{
    Editor e(m_track.get(), "Mo bis Fr");
    TFormEditRemarks *d = e.dialog.get();
    QLineEdit *r = d->eRemarkString;
    // With nothing selected, a context-menu request must open neither token menu.
    r->deselect();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), r->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(r, &menu);
    QVERIFY(!d->PopupMenuDays->isVisible());
    QVERIFY(!d->PopupDates->isVisible());
    QVERIFY(!r->findChild<QMenu *>()); // nor the field's own
    // A connector word is no token to replace.
    QTest::mouseDClick(r, Qt::LeftButton, Qt::NoModifier, charPoint(r, 4));
    QVERIFY(!d->PopupMenuDays->isVisible());
    // Position 4 lies in "bis" of "Mo bis Fr". ReplaceIndex stays at -1, meaning that no token is
    // marked for replacement.
    QCOMPARE(d->ReplaceIndex(), -1);
}

void TestRemarks::calendarContextMenuAddsTheDate()
{
    Editor e(m_track.get());
    TFormEditRemarks *d = e.dialog.get();
    QTest::mouseClick(d->rbDate, Qt::LeftButton);
    // Selecting a date alone adds nothing; the first action of the calendar's own context menu,
    // "Datum wählen", adds it.
    d->mcDate->setSelectedDate(QDate(2025, 5, 1));
    QCOMPARE(d->PopupCalendar->actions().first()->text(), QString("Datum wählen"));
    d->PopupCalendar->actions().first()->trigger();
    QCOMPARE(d->eRemarkString->text(), QString("01.Mai"));
    // Enter on a day of the calendar takes it too.
    d->mcDate->setSelectedDate(QDate(2025, 5, 8));
    // The day grid of QCalendarWidget is its QTableView child, so Return is sent there to pick the
    // selected day.
    QTableView *days = d->mcDate->findChild<QTableView *>();
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Return);
    // The second date of the same month joins the first as "01., 08.Mai".
    QCOMPARE(d->eRemarkString->text(), QString("01., 08.Mai"));
}

void TestRemarks::remarkMarkers_data()
{
    // Widths below, between and beyond the two marker limits of 56 and 105 mm, with the marker
    // colour and warning expected for each.
    QTest::addColumn<double>("mm");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("warning");
    QTest::newRow("within 56 mm") << 40.0 << "#00ff00" << "";
    QTest::newRow("beyond 56 mm") << 60.0 << "#ffff00" << "!!! Spalte \"Richtung\" wird verkleinert. Bitte prüfen !!!";
    QTest::newRow("beyond 105 mm") << 110.0 << "#ff0000" << "!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!";
}

void TestRemarks::remarkMarkers()
{
    QFETCH(double, mm);
    QFETCH(QString, colour);
    QFETCH(QString, warning);
    // A run of "x" is nothing the buttons can build, so the editor opens it as free text.
    Editor e(m_track.get(), noteOfWidth(mm));
    TFormEditRemarks *d = e.dialog.get();
    QVERIFY(d->rbFreeText->isChecked());
    // The two fixed markers stand at the limits converted to pixels.
    QCOMPARE(d->shMax1->Offset(), WidthMarkers::Pixels(56));
    QCOMPARE(d->shMax2->Offset(), WidthMarkers::Pixels(105));
    // The current marker's offset is the text's advance in the 14 pt note face. The same width is
    // stored on the track as EditAnnoWidth.
    const int width = QFontMetrics(TORTrack::NoteFont(14)).horizontalAdvance(d->eRemarkString->text());
    QCOMPARE(d->shCurrent->Offset(), double(width));
    QCOMPARE(m_track->EditAnnoWidth, width);
    QCOMPARE(d->shCurrent->Color().name(), colour);
    QCOMPARE(d->lCutWarning->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(d->lCutWarning->text(), warning);
    // The marker stands where the text ends in the field.
    QCOMPARE(d->shCurrent->x() + 1, d->eRemarkString->x() + d->shCurrent->Inset() + width);
    // Shorter again: the marker follows.
    d->eRemarkString->setFocus();
    d->eRemarkString->selectAll();
    // Typing replaces the whole selection and leaves only "Mo", far below 56 mm, so the marker
    // turns green and the warning hides.
    QTest::keyClicks(d->eRemarkString, "Mo");
    QCOMPARE(d->shCurrent->Color().name(), QString("#00ff00"));
    QVERIFY(!d->lCutWarning->isVisible());
}

void TestRemarks::cancelHandsBackNothing()
{
    Editor e(m_track.get(), "Mo bis Fr");
    // An empty string takes no step, so the remark reopened from "Mo bis Fr" is left as it is.
    pressAll(e.dialog.get(), "");
    QTest::mouseClick(e.dialog->btAbbrechen, Qt::LeftButton);
    QCOMPARE(e.dialog->result(), int(QDialog::Rejected));
    // After cancel Result gives a null string, not merely an empty one.
    QVERIFY(e.dialog->Result().isNull());
}

// ---------------------------------------------------------------- the notes dialog

namespace {
// A new track with one station row and two trains. The first train carries two note lines and raw
// data; the second has no notes.
TORTrack *notesTrack()
{
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    TORTrain *first = TestSupport::MakeTrain("08.05", "612", {"2", "1"});
    // Each note line ends in a newline, so this Anno holds two lines.
    first->Anno = "Mo bis Fr\nnicht 24., 26.Dez\n";
    first->AnnoRawData = "1-5\nX 24.12.";
    track->Trains.push_back(first);
    track->Trains.push_back(TestSupport::MakeTrain("09.15", "1023", {"2"}));
    return track;
}

// Note fields are numbered from 1 in their object names, while TFormRefers' eEntry array counts
// from 0.
QLineEdit *entry(QDialog *d, int no) { return d->findChild<QLineEdit *>(QString("eEntry%1").arg(no)); }
} // namespace

void TestRemarks::freeTextOnAnEmptyLine()
{
    // The train without notes: its first line edited, "Freitext" chosen, typed, "Ok".
    QVERIFY(startWindow(notesTrack()));
    bool okEnabled = false;
    // The outer handler answers the notes dialog. Before clicking btEdit1 it queues the inner
    // handler, so the remarks editor opened by that click finds it next in the queue.
    m_fx.responder->modalHandlers << [&](QDialog *d) {
        m_fx.responder->modalHandlers << [&](QDialog *r) {
            auto *editor = qobject_cast<TFormEditRemarks *>(r);
            QTest::mouseClick(editor->rbFreeText, Qt::LeftButton);
            QTest::mouseClick(editor->eRemarkString, Qt::LeftButton);
            QTest::keyClicks(editor->eRemarkString, "nur werktags");
            okEnabled = editor->btOk->isEnabled();
            QTest::mouseClick(editor->btOk, Qt::LeftButton);
            return r->result();
        };
        QTest::mouseClick(button(d, "btEdit1"), Qt::LeftButton);
        QTest::mouseClick(button(d, "btOk"), Qt::LeftButton);
        return d->result();
    };
    // Row 3 holds the second train, the one without notes; the first train is on row 2.
    doubleClick(3, 3);
    QVERIFY(okEnabled);
    // The single line is stored with its trailing newline.
    QCOMPARE(trainAt(3)->Anno, QString("nur werktags\n"));
}

void TestRemarks::notesDialogFillsAndApplies()
{
    QVERIFY(startWindow(notesTrack()));
    QStringList shown;
    QString raw, caption;
    QWidget *focused = nullptr;
    m_fx.responder->modalHandlers << [&](QDialog *d) {
        caption = d->windowTitle();
        for (int i = 1; i <= 5; ++i)
            shown << entry(d, i)->text();
        raw = d->findChild<QPlainTextEdit *>("mRawData")->toPlainText();
        focused = d->focusWidget();
        QTest::mouseClick(button(d, "btDelete1"), Qt::LeftButton);
        d->findChild<QLineEdit *>("eTrainname")->setText("Karwendel");
        QTest::mouseClick(button(d, "btOk"), Qt::LeftButton);
        return d->result();
    };
    doubleClick(4, 2); // the right half of the notes column
    QCOMPARE(caption, QString("Hinweise 2.0.0.0"));
    QCOMPARE(FormRefers(*m_fx.form)->findChild<QGroupBox *>("gbNotes")->title(),
             QString("Hinweise (bei Zuggatung THA: leer lassen, bei Zuggattung MET: max. 2 Zeilen)  "));
    // The two note lines fill the first two fields, and the other three stay empty.
    QCOMPARE(shown, QStringList({"Mo bis Fr", "nicht 24., 26.Dez", "", "", ""}));
    QCOMPARE(raw, QString("1-5\nX 24.12."));
    // Ok has the focus when the dialog opens.
    QCOMPARE(focused, static_cast<QWidget *>(button(FormRefers(*m_fx.form), "btOk")));
    QCOMPARE(trainAt(2)->Name, QString("Karwendel"));
    QCOMPARE(trainAt(2)->Anno, QString("nicht 24., 26.Dez\n"));
    QCOMPARE(trainAt(2)->AnnoRawData, QString("1-5\nX 24.12."));
    // The grid cell, read as plain text, shows the new name and the remaining line but not the
    // deleted one.
    const QString cell = HtmlGrid::PlainText(m_fx.Grid()->Cell(3, 2));
    QVERIFY2(cell.contains("Karwendel") && cell.contains("nicht 24., 26.Dez") && !cell.contains("Mo bis Fr"),
             qPrintable(cell));
    // The selection stays on the edited cell.
    QCOMPARE(m_fx.Grid()->Selection(), QRect(3, 2, 1, 1));
    QVERIFY(m_fx.form->Modified());
    // "&Ok" leaves the fields empty for the next train.
    QCOMPARE(entry(FormRefers(*m_fx.form), 2)->text(), QString());
    QCOMPARE(FormRefers(*m_fx.form)->eTrainname->text(), QString());
    // No error message was shown at any point during the edit.
    QCOMPARE(m_fx.responder->Texts(MessageResponder::Kind::Error), QStringList());
}

void TestRemarks::nameAndFifthLineExcludeEachOther()
{
    // A notes dialog used on its own. The train has four lines, so both the fifth line and the
    // name field start out free.
    TFormRefers d;
    TORTrain train;
    train.Anno = "a\nb\nc\nd\n";
    d.Fill(train, m_track.get());
    d.show();
    QVERIFY(d.eEntry[4]->isEnabled() && d.btEdit[4]->isEnabled() && d.eTrainname->isEnabled());
    // A name disables the fifth line's field, label and edit button, while the label's text stays
    // the same.
    d.eTrainname->setText("Rheingold");
    QVERIFY(!d.eEntry[4]->isEnabled());
    QVERIFY(!d.lEntry[4]->isEnabled());
    QVERIFY(!d.btEdit[4]->isEnabled());
    QCOMPARE(d.lEntry[4]->text(), QString("5. Eintrag:"));
    QVERIFY(d.eTrainname->isEnabled());
    d.eTrainname->clear();
    QVERIFY(d.btEdit[4]->isEnabled());
    // A fifth line in turn disables the name field and its label.
    d.eEntry[4]->setText("e");
    QVERIFY(!d.eTrainname->isEnabled());
    QVERIFY(!d.lTrainname->isEnabled());
    // "Löschen" frees the name again.
    QTest::mouseClick(d.btDelete[4], Qt::LeftButton);
    QVERIFY(d.eTrainname->isEnabled());
}

void TestRemarks::nameLimitsTheNotesToFourLines()
{
    TFormRefers d;
    TORTrain train;
    // Six lines go in, but the dialog has only five fields.
    train.Anno = "eins\nzwei\ndrei\nvier\nfünf\nsechs\n";
    d.Fill(train, m_track.get());
    QCOMPARE(d.eEntry[4]->text(), QString("fünf")); // a sixth line is not shown
    d.eTrainname->setText("Rheingold");
    // With a name, Apply stores only the first four lines and returns true because the train
    // changed.
    QVERIFY(d.Apply(train));
    QCOMPARE(train.Name, QString("Rheingold"));
    QCOMPARE(train.Anno, QString("eins\nzwei\ndrei\nvier\n"));
    // Without a name all five stay.
    d.Fill(train, m_track.get());
    d.eTrainname->clear();
    d.eEntry[4]->setText("fünf");
    QVERIFY(d.Apply(train));
    QCOMPARE(train.Anno, QString("eins\nzwei\ndrei\nvier\nfünf\n"));
    // Apply returns false when the train already holds what the dialog shows.
    QVERIFY(!d.Apply(train)); // nothing changed this time
}

void TestRemarks::gapsAreClosed()
{
    TFormRefers d;
    TORTrain train;
    d.Fill(train, m_track.get());
    // Blank and whitespace-only fields are dropped, the rest are trimmed, and the lines are joined
    // without gaps, each ending in a newline. The empty fourth field disappears as well.
    d.eEntry[0]->setText("  Mo bis Fr ");
    d.eEntry[1]->setText("   ");
    d.eEntry[2]->setText("nicht 24., 26.Dez");
    d.eEntry[4]->setText("auch 01.Jan");
    QVERIFY(d.Apply(train));
    QCOMPARE(train.Anno, QString("Mo bis Fr\nnicht 24., 26.Dez\nauch 01.Jan\n"));
    // Without a typed name, Name stays empty.
    QCOMPARE(train.Name, QString());
}

void TestRemarks::editLineInTheRemarksEditor()
{
    TFormRefers d;
    TORTrain train;
    // One note line followed by four empty ones, plus a name.
    train.Anno = "Fr, Sa\n\n\n\n\n";
    train.Name = "A";
    d.Fill(train, m_track.get());
    d.eEntry[1]->setText("x");
    d.eEntry[2]->setText("y");
    d.eEntry[3]->setText("z"); // five lines with the name: 12 points
    d.show();
    QString opened;
    int points = 0;
    QString caption;
    bool owned = false;
    // Three handlers, one for each click on btEdit[0] below, are used in order. The first adds
    // "So" and confirms, the second confirms a blank free text with Ok forced on, and the third
    // adds "Mo" and cancels.
    m_responder->modalHandlers << [&](QDialog *dialog) {
        auto *editor = qobject_cast<TFormEditRemarks *>(dialog);
        caption = editor->windowTitle();
        opened = editor->eRemarkString->text();
        // The field's pixel size is compared with that of NoteFont(12), because the editor is
        // opened with the notes dialog's current note size.
        points = editor->eRemarkString->font().pixelSize();
        // Records whether the editor was opened as a child of the notes dialog.
        owned = editor->parent() == &d;
        press(editor, "So");
        QTest::mouseClick(editor->btOk, Qt::LeftButton);
        return editor->result();
    } << [&](QDialog *dialog) {
        auto *editor = qobject_cast<TFormEditRemarks *>(dialog);
        QTest::mouseClick(editor->btClear, Qt::LeftButton);
        QTest::mouseClick(editor->rbFreeText, Qt::LeftButton);
        QTest::keyClicks(editor->eRemarkString, "   ");
        // Ok is switched on by hand so that the blank text can be confirmed.
        editor->btOk->setEnabled(true);
        QTest::mouseClick(editor->btOk, Qt::LeftButton);
        return editor->result();
    } << [&](QDialog *dialog) {
        auto *editor = qobject_cast<TFormEditRemarks *>(dialog);
        press(editor, "Mo");
        QTest::mouseClick(editor->btAbbrechen, Qt::LeftButton);
        return editor->result();
    };
    QTest::mouseClick(d.btEdit[0], Qt::LeftButton);
    QCOMPARE(caption, QString("Bemerkungsfeld bearbeiten 2.0.0.0"));
    QCOMPARE(opened, QString("Fr, Sa"));
    QCOMPARE(points, TORTrack::NoteFont(12).pixelSize());
    QVERIFY(owned);
    QCOMPARE(d.eEntry[0]->text(), QString("Fr, Sa, So"));
    // A blank result leaves the line, and so does "Abbrechen".
    QTest::mouseClick(d.btEdit[0], Qt::LeftButton);
    QCOMPARE(d.eEntry[0]->text(), QString("Fr, Sa, So"));
    QTest::mouseClick(d.btEdit[0], Qt::LeftButton);
    QCOMPARE(d.eEntry[0]->text(), QString("Fr, Sa, So"));
    // All three queued handlers were used.
    QVERIFY(m_responder->modalHandlers.isEmpty());
    // The editor was made for the edit only.
    QCOMPARE(d.findChildren<TFormEditRemarks *>().size(), 0);
}

void TestRemarks::previewFontSize()
{
    TFormRefers d;
    TORTrain train;
    train.Anno = "a\nb\nc\nd\n";
    d.Fill(train, m_track.get());
    // Four lines without a name give 14 points, and the preview shows the lines without the
    // trailing newline.
    QCOMPARE(d.NotePointSize(), 14);
    QCOMPARE(d.mPreview->font().pixelSize(), TORTrack::NoteFont(14).pixelSize());
    QCOMPARE(d.eEntry[0]->font().pixelSize(), TORTrack::NoteFont(14).pixelSize());
    QCOMPARE(d.mPreview->toPlainText(), QString("a\nb\nc\nd"));
    d.eTrainname->setText("Name");
    // With a name the dialog counts five lines and drops to 12 points; the name heads the preview.
    QCOMPARE(d.NotePointSize(), 12);
    QCOMPARE(d.mPreview->toPlainText(), QString("Name\na\nb\nc\nd"));
    QCOMPARE(d.mPreview->font().pixelSize(), TORTrack::NoteFont(12).pixelSize());
    QCOMPARE(d.eEntry[3]->font().pixelSize(), TORTrack::NoteFont(12).pixelSize());
    // Nothing was applied, so the train itself still has four lines and 14 points.
    QCOMPARE(TORTrack::NotePointSize(train), 14);
    QTest::mouseClick(d.btDelete[1], Qt::LeftButton);
    QCOMPARE(d.NotePointSize(), 14);
}

void TestRemarks::applyKeepsTheDialogOpen()
{
    QVERIFY(startWindow(notesTrack()));
    QString afterApply;
    bool changedAtApply = false;
    QStringList entriesAfterApply;
    bool stillOpen = false;
    // Apply stores the edit and marks the window modified while the dialog stays open. The later
    // Cancel is clicked after this store has already happened.
    m_fx.responder->modalHandlers << [&](QDialog *d) {
        entry(d, 1)->clear();
        QTest::mouseClick(button(d, "btApply"), Qt::LeftButton);
        afterApply = trainAt(2)->Anno;
        changedAtApply = m_fx.form->Modified();
        for (int i = 1; i <= 5; ++i)
            entriesAfterApply << entry(d, i)->text();
        stillOpen = d->isVisible();
        QTest::mouseClick(button(d, "btCancel"), Qt::LeftButton);
        return d->result();
    };
    doubleClick(3, 2);
    QVERIFY(stillOpen);
    QCOMPARE(afterApply, QString("nicht 24., 26.Dez\n"));
    QVERIFY(changedAtApply);
    // The dialog shows what was stored.
    QCOMPARE(entriesAfterApply, QStringList({"nicht 24., 26.Dez", "", "", "", ""}));
    // The grid already shows the applied lines while the dialog is still open.
    QVERIFY(HtmlGrid::PlainText(m_fx.Grid()->Cell(3, 2)).contains("nicht 24., 26.Dez"));
    QVERIFY(!HtmlGrid::PlainText(m_fx.Grid()->Cell(3, 2)).contains("Mo bis Fr"));
}

void TestRemarks::cancelLeavesTheTrain()
{
    QVERIFY(startWindow(notesTrack()));
    // In the first dialog, changes are made and then cancelled. In the second, Ok is clicked with
    // nothing changed.
    m_fx.responder->modalHandlers << [&](QDialog *d) {
        entry(d, 1)->clear();
        d->findChild<QLineEdit *>("eTrainname")->setText("X");
        QTest::mouseClick(button(d, "btCancel"), Qt::LeftButton);
        return d->result();
    } << [&](QDialog *d) {
        QTest::mouseClick(button(d, "btOk"), Qt::LeftButton); // nothing changed
        return d->result();
    };
    // Opens the notes of the train on row 2 without a mouse click; the call must succeed.
    QVERIFY(EditObjectAt(*m_fx.form, 2, 3));
    QCOMPARE(trainAt(2)->Anno, QString("Mo bis Fr\nnicht 24., 26.Dez\n"));
    QCOMPARE(trainAt(2)->Name, QString());
    // Cancel leaves the train and the modified flag as they were.
    QVERIFY(!m_fx.form->Modified());
    doubleClick(3, 2);
    QCOMPARE(trainAt(2)->Anno, QString("Mo bis Fr\nnicht 24., 26.Dez\n"));
    // Ok without any change does not mark the window modified.
    QVERIFY(!m_fx.form->Modified());
}

void TestRemarks::notesMarkers()
{
    // Another train of the track carries a note of 60 mm: the notes column is widened already.
    TORTrain *other = new TORTrain;
    // The note carries its newline like the stored lines do, and the width measured below uses the
    // trimmed text.
    other->Anno = noteOfWidth(60) + "\n";
    m_track->Trains.push_back(other);
    TORTrain train;
    train.Anno = "Mo bis Fr\n";
    TFormRefers d;
    d.Fill(train, m_track.get());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const int wide = QFontMetrics(TORTrack::NoteFont(14)).horizontalAdvance(other->Anno.trimmed());
    // MaxAnnoWidth on the track holds the widest note of its trains. The current marker starts
    // there even though the train being edited is short.
    QCOMPARE(m_track->MaxAnnoWidth, wide);
    QCOMPARE(d.shCurrent->Offset(), double(wide));
    QCOMPARE(d.shCurrent->Color().name(), QString("#ffff00"));
    QCOMPARE(d.lCutWarning->text(), WidthMarkers::NarrowWarning());
    QVERIFY(d.lCutWarning->isVisible());
    // The narrow warning is shown in black on yellow.
    QCOMPARE(d.lCutWarning->palette().color(QPalette::Window).name(), QString("#ffff00"));
    QCOMPARE(d.lCutWarning->palette().color(QPalette::WindowText).name(), QString("#000000"));
    // A line of 110 mm here is cut.
    d.eEntry[1]->setText(noteOfWidth(110));
    QCOMPARE(d.shCurrent->Color().name(), QString("#ff0000"));
    QCOMPARE(d.lCutWarning->text(), WidthMarkers::CutWarning());
    // The cut warning shows its text in red.
    QCOMPARE(d.lCutWarning->palette().color(QPalette::WindowText).name(), QString("#ff0000"));
    QCOMPARE(d.shMax1->Offset(), WidthMarkers::Pixels(56));
    QCOMPARE(d.shMax2->Offset(), WidthMarkers::Pixels(105));
    // The markers stand over all five lines.
    QVERIFY(d.shCurrent->geometry().top() < d.eEntry[0]->geometry().top());
    QVERIFY(d.shCurrent->geometry().bottom() > d.eEntry[4]->geometry().bottom());
}

// ---------------------------------------------------------------- texts, fit and tab order

void TestRemarks::dialogsSpeakGermanAndFit_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");  // in tab order
    QTest::addColumn<QStringList>("tabOrder"); // object names
    // The name first, then edit and delete for each line, then the raw data and the three buttons.
    QStringList notesOrder = {"eTrainname"};
    for (int i = 1; i <= 5; ++i)
        notesOrder << QString("btEdit%1").arg(i) << QString("btDelete%1").arg(i);
    notesOrder << "mRawData" << "btOk" << "btApply" << "btCancel";
    QTest::newRow("notes") << "FormRefers" << "Hinweise 2.0.0.0"
                           << QStringList{"Bearbeiten", "Löschen", "Bearbeiten", "Löschen", "Bearbeiten",
                                          "Löschen", "Bearbeiten", "Löschen", "Bearbeiten", "Löschen",
                                          "&Ok", "&Übernehmen", "&Abbrechen"}
                           << notesOrder;
    QTest::newRow("remarks") << "FormEditRemarks" << "Bemerkungsfeld bearbeiten 2.0.0.0"
                             << QStringList{"&Datum übernehmen", "ausser", "bis", "-", "und", "nicht", "auch",
                                            "ab", "&Neu", "&Ok", "&Abbrechen"}
                             << QStringList{"rbWeekDay", "lbDays", "mcDate", "Button1", "btConntector1",
                                            "btConntector2", "btConntector2b", "btConntector3", "btConntector5",
                                            "btConntector6", "btConntector8", "eRemarkString", "btClear",
                                            "btOk", "btAbbrechen"};
}

void TestRemarks::dialogsSpeakGermanAndFit()
{
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, tabOrder);

    TORTrain train;
    train.Anno = "Mo bis Fr\nnicht 24., 26.Dez\n";
    train.AnnoRawData = "1-5";
    std::unique_ptr<QDialog> d;
    // The notes dialog is filled from the train. The remarks editor is opened on a weekday remark,
    // with its calendar set to month 3 of a fixed year so that its texts do not depend on the
    // current date.
    if (dialog == "FormRefers") {
        auto *notes = new TFormRefers;
        notes->Fill(train, m_track.get());
        d.reset(notes);
    } else {
        auto *editor = new TFormEditRemarks(nullptr, "ausser Sa und So", 14, m_track.get());
        editor->mcDate->setCurrentPage(2025, 3);
        d.reset(editor);
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    // The calendar page is set once more after the window has been exposed.
    if (auto *editor = qobject_cast<TFormEditRemarks *>(d.get()))
        editor->mcDate->setCurrentPage(2025, 3);
    QCOMPARE(d->windowTitle(), caption);

    QStringList shown;
    // Only visible buttons count, in the order findChildren returns them.
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->isVisible())
            shown << b->text();
    QCOMPARE(shown, buttons);
    // Every text fits its control, and every label and group speaks German.
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // Only visible labels, buttons and group boxes are checked for fit.
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                                 qobject_cast<QGroupBox *>(w)))
            continue;
        bool inCalendar = false;
        // Widgets anywhere inside a calendar are left out of the fit check.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            inCalendar = inCalendar || p->inherits("QCalendarWidget");
        if (inCalendar)
            continue;
        // Each width must be at least the minimum size hint's width; a failure names the widget
        // and both widths.
        QVERIFY2(w->width() >= w->minimumSizeHint().width(),
                 qPrintable(w->objectName() + " " + QString::number(w->width()) + " < " +
                            QString::number(w->minimumSizeHint().width())));
    }
    // When the screenshot environment variable is set, the dialog is also saved as a PNG named
    // after it in that directory.
    if (!qEnvironmentVariableIsEmpty("HALTWEISER_SCREENSHOTS"))
        d->grab().save(qEnvironmentVariable("HALTWEISER_SCREENSHOTS") + "/" + dialog + ".png");

    QStringList walked;
    // The walk starts at the first expected control and follows nextInFocusChain, keeping only
    // visible widgets that take Tab focus.
    QWidget *w = d->findChild<QWidget *>(tabOrder.first());
    // At most 800 steps are taken, so a chain that loops without reaching every name still ends;
    // the walk also stops once all names are found.
    for (int i = 0; w && i < 800 && walked.size() < tabOrder.size(); ++i, w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible())
            continue;
        // A focused inner widget, such as a view inside mcDate, is credited to its nearest named
        // ancestor below the dialog, and each name is recorded only on its first visit.
        for (QWidget *p = w; p && p != d.get(); p = p->parentWidget())
            if (tabOrder.contains(p->objectName())) {
                if (!walked.contains(p->objectName()))
                    walked << p->objectName();
                break;
            }
    }
    // The names in order of first visit must equal the expected tab order.
    QCOMPARE(walked, tabOrder);
}

// QTEST_MAIN creates the application and runs the slots; the moc include supplies the meta-object
// for the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestRemarks)
#include "tst_remarks.moc"
