/*
 * Tests the main window as it comes out of its constructor and after data arrives: caption, the
 * action table and its keys, menus and toolbar, status panels, which commands are enabled, the
 * closing questions, the station directory and startup errors. Each test writes an ini into a
 * fresh temporary directory, points the application directory there and builds its own form
 * through makeForm. Init and cleanup reset the TORDataToGrid singleton, so no track list carries
 * over between tests. A ScriptedResponder created in init records the messages the form raises and
 * supplies the answers the tests script, and buildPages gives a form one track page the way a load
 * would.
 */
#include "TestSupport.h"
#include "app/TFormInfo.h"
#include "app/TForm_Support.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "app/TStatusPanel.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// Writes a PREFERENCE section with CRLF line ends whose paths point into the temporary directory
// D, for example D/raw for raw data. With withDsPath false the DSpath value is left blank, which
// pathErrorWhenAFolderIsBlank needs.
QByteArray iniWithFolders(const QTemporaryDir &dir, bool withDsPath = true)
{
    const QByteArray d = dir.path().toUtf8();
    return "[PREFERENCE]\r\nRawdatapath=" + d + "/raw\r\nImportpath=" + d + "/imp\r\nExportpath=" + d +
           "/exp\r\nDSpath=" + (withDsPath ? d : QByteArray()) + "\r\nPicturepath=" + d + "/pic\r\n";
}

// Turns a menu into comparable strings: "-" for a separator, a submenu's title in brackets,
// otherwise the action's object name.
QStringList entryNames(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << "-";
        else if (a->menu())
            out << "[" + a->menu()->title() + "]";
        else
            out << a->objectName();
    }
    return out;
}
} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionAndFrame();
    void actionTable_data();
    void actionTable();
    void menusAtStart();
    void enableDataMenus();
    void statusPanelsKeepToTheirFrames();
    void viewTogglesNeedDataAndShowTheirState();
    void everyEnabledCommandHasAHandler();
    void toolBarOrder();
    void noTwoEnabledActionsShareAKey();
    void clipboardKeysFollowTheColumn();
    void closingQuestions_data();
    void closingQuestions();
    void stationDirectory();
    void pathErrorWhenAFolderIsBlank();
    void missingConfigurationFile();
    void infoAndSupportWindowsAreModal();
    void onlyTheActiveTabIsStyled();

private:
    // A new directory for each test, so every form reads only its own ini and data files; cleanup
    // deletes it after the responder.
    QTemporaryDir *m_dir = nullptr;
    ScriptedResponder *m_responder = nullptr;
    TMainForm *makeForm(const QByteArray &ini);
    // One track with one train on its page, and the data commands enabled as after a load.
    void buildPages(TMainForm *f);
};

void TestMainForm::init()
{
    TestSupport::UseGermanLocale();
    m_dir = new QTemporaryDir;
    m_responder = new ScriptedResponder;
    // The reset runs before any form is built, so the constructor sees an empty singleton.
    TORDataToGrid::ResetForTests();
}

void TestMainForm::cleanup()
{
    delete m_responder;
    delete m_dir;
    // Resetting again keeps tracks appended by a test away from later tests.
    TORDataToGrid::ResetForTests();
}

TMainForm *TestMainForm::makeForm(const QByteArray &ini)
{
    // The check is isNull, not isEmpty: a default QByteArray skips the write, so tests that wrote
    // their own ini, or want none, keep that state.
    if (!ini.isNull())
        TestSupport::WriteFile(*m_dir, "Gleisfolge.ini", ini);
    // The app directory has to be set before construction, since the startup messages the tests
    // check are already recorded when makeForm returns.
    TestSupport::UseAppDir(m_dir->path());
    return new TMainForm;
}

void TestMainForm::captionAndFrame()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    QCOMPARE(f->windowTitle(), QString("Haltweiser 2.0.0.0 RC 1 - WIN7 TEST PRINT"));
    QCOMPARE(TORMain::Instance().Version, QString("2.0.0.0"));
    QVERIFY(m_responder->records.isEmpty());
    QCOMPARE(f->PageControl()->tabPosition(), QTabWidget::South);
    // In a wide window the panels grow to their designed widths, the train count first.
    for (int i = 0; i < 4; ++i)
        f->SetStatusPanel(i, QString(i == 2 ? 20 : 80, QLatin1Char('x')));
    f->resize(1600, f->height());
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QList<int> widths;
    for (int i = 0; i < 5; ++i)
        widths << f->StatusPanel(i)->width();
    // At a width of 1600, panels 0 to 4 take 150, 200, 450, 250 and 50 pixels, and panel 5 takes
    // more than 200.
    QCOMPARE(widths, QList<int>({150, 200, 450, 250, 50}));
    QVERIFY(f->StatusPanel(5)->width() > 200);
    QCOMPARE(f->StatusPanel(4)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // A train count longer than that takes what the window has to spare.
    const QString count = "Anzahl der Züge: 160; ICE: 24; EC: 4; IC: 6; TGV: 3; EN: 2; NJ: 2; RE: 8; RB: 5; S: 6; ??: 100;";
    f->SetStatusPanel(2, count);
    // The layout is processed before the shown text is read; a longer count then appears whole
    // instead of cut.
    QCoreApplication::processEvents();
    QCOMPARE(qobject_cast<TStatusPanel *>(f->StatusPanel(2))->ShownText(), count);
    QStringList menus;
    for (QAction *a : f->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Support", "&Info"}));
}

void TestMainForm::actionTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("hint");
    QTest::newRow("close") << "CloseApp" << "Be&enden" << "Ctrl+Q" << "Datei" << "Beenden";
    QTest::newRow("print hint") << "Print" << "Grafik &drucken" << "Ctrl+P" << "Datei" << "Grafik drucken (PDF)";
    QTest::newRow("types") << "EditTrainTypes" << "Zuggatungen bearbeiten" << "Ctrl+Z" << "Datei" << "Zuggatungen bearbeiten";
    QTest::newRow("delete object") << "DeleteObject" << "Objekt(e) löschen" << "Del" << "Bearbeiten" << "Objekt(e) löschen";
    QTest::newRow("multi move") << "MoveObjectsRightMultiple" << "Objekt(e) um mehrere Positionen rechts schieben"
                                << "Ctrl+Shift+Right" << "Bearbeiten" << "Objekt(e) um mehrere Positionen rechts schieben";
    QTest::newRow("delete track") << "DeleteTrack" << "Gleis &löschen" << "Ctrl+Shift+Del" << "Bearbeiten" << "Gleis löschen";
    QTest::newRow("stations") << "ShowStationsAlways" << "&Bähnhöfe immer anzeigen" << "F8" << "Ansicht" << "Bähnhöfe immer anzeigen";
    QTest::newRow("zoom out, two blanks") << "ZoomOut" << "Zeilenhöhe  -1" << "F10" << "Ansicht" << "Zeilenhöhe  -1";
    QTest::newRow("showcase") << "OpenShowCase" << "Vitrine anzeigen" << "F12" << "Ansicht" << "Vitrine anzeigen";
    QTest::newRow("next track") << "NextTrack" << "&Nächstes Gleis" << "Ctrl+PgDown" << "Ansicht" << "Nächstes Gleis";
}

void TestMainForm::actionTable()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, category);
    QFETCH(QString, hint);
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    // The total of 51 actions is checked on every row, so adding or dropping an action fails the
    // test.
    QCOMPARE(f->ActionList().size(), 51);
    QAction *a = f->Action(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    // The category is a dynamic property, read through property().
    QCOMPARE(a->property("category").toString(), category);
    QCOMPARE(a->statusTip(), hint);
}

void TestMainForm::menusAtStart()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    QMenu *datei = f->FindMenu("Datei");
    QVERIFY(datei);
    // Recently opened files appear as a submenu titled "&Zuletzt geöffnet", between the XML
    // entries and print.
    QCOMPARE(entryNames(datei),
             QStringList({"MenuOpenRawData", "MenuUpdateRawData", "-", "MenuOpenXMLData", "MenuSaveXMLDataPlain",
                          "[&Zuletzt geöffnet]", "-", "MenuPrint", "-", "MenuEditTrainTypes", "-",
                          "MenuCloseApp"}));
    QCOMPARE(f->MenuItem("MenuEditTrainTypes")->Caption(), QString("Zuggattungen bearbeiten"));
    // With no document only import is enabled in Datei; saving, printing and updating need data.
    // Bearbeiten and Ansicht are disabled as whole menus, while Support stays available.
    QVERIFY(!f->FindMenuItem(datei, "Transferdaten speichern")->isEnabled());
    QVERIFY(!f->FindMenuItem(datei, "Grafik drucken")->isEnabled());
    QVERIFY(f->FindMenuItem(datei, "Rohdaten importieren")->isEnabled());
    QVERIFY(!f->FindMenuItem(datei, "Rohdaten aktualisieren…")->isEnabled()); // needs a document
    QVERIFY(!f->FindMenu("Bearbeiten")->menuAction()->isEnabled());
    QVERIFY(!f->FindMenu("Ansicht")->menuAction()->isEnabled());
    QVERIFY(f->FindMenu("Support")->menuAction()->isEnabled());

    const QStringList edit = entryNames(f->FindMenu("Bearbeiten"));
    // Undo and redo at the top, then the commands.
    QCOMPARE(edit.mid(0, 10), QStringList({"MenuUndo", "MenuRedo", "-", "MenuInsertBlankLine", "-",
                                           "MenuCutMarkedObjects", "MenuCopyMarkedObjects",
                                           "MenuPasteObjects", "MenuMirrorObjects", "-"}));
    QVERIFY(edit.contains("[Zugausrichtung für Druck]"));
    QCOMPARE(edit.last(), QString("MenuSetBannerToTrack"));
    // These entries exist in the edit menu but are hidden.
    QVERIFY(!f->MenuItem("MenuMoveObjectsLeftMultiple")->isVisible());
    QVERIFY(!f->MenuItem("MenuEditDestMarkedWaggons")->isVisible());
    // Left end is the default print alignment. After data is enabled, triggering MarkRightEnd
    // unchecks MarkLeftEnd, so the two behave as exclusive choices.
    QVERIFY(f->MenuItem("MenuMarkLeftEnd")->isChecked());
    QVERIFY(!f->MenuItem("MenuMarkRightEnd")->isChecked());
    f->EnableDataMenus(); // the alignment needs data
    f->Action("MarkRightEnd")->trigger();
    QVERIFY(!f->Action("MarkLeftEnd")->isChecked());
    QVERIFY(f->MenuItem("MenuMarkRightEnd")->isChecked());

    // The grid's context menu repeats the edit menu and adds the hidden cell-text entries.
    QStringList popup = entryNames(f->PopupMenu1());
    QCOMPARE(popup.mid(popup.size() - 3),
             QStringList({"PopUpCopyCellText", "PopUpCutCellText", "PopUpPasteCellText"}));
    // Three edit-menu entries are not repeated in the popup, and the three cell-text entries take
    // their place at the end, so both lists have the same size.
    QCOMPARE(popup.size(), edit.size() - 3 + 3);
    QVERIFY(!f->MenuItem("PopUpCopyCellText")->isVisible());
    // The tab bar's own menu has just rename, delete and sort.
    QCOMPARE(entryNames(f->PmPageControl()),
             QStringList({"pmRenameTrack", "pmDeleteTrack", "pmSortTracks"}));
}

void TestMainForm::enableDataMenus()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    // Before any data the toolbar's save button is disabled while its open button is enabled.
    QVERIFY(!f->ToolBar2()->widgetForAction(f->Action("SaveXMLData"))->isEnabled());
    QVERIFY(f->ToolBar2()->widgetForAction(f->Action("OpenXMLData"))->isEnabled());
    f->EnableDataMenus();
    QMenu *datei = f->FindMenu("&Datei");
    QVERIFY(f->FindMenuItem(datei, "Transferdaten &speichern")->isEnabled());
    QVERIFY(f->FindMenuItem(datei, "Grafik drucken")->isEnabled());
    QVERIFY(f->FindMenu("Bearbeiten")->menuAction()->isEnabled());
    QVERIFY(f->FindMenu("Ansicht")->menuAction()->isEnabled());
    // After EnableDataMenus each toolbar button is enabled exactly when its command is built,
    // except Undo and Redo, which stay off until an edit has been made.
    for (QAction *a : f->ToolBar2()->actions())
        if (!a->isSeparator())
            QVERIFY2(f->ToolBar2()->widgetForAction(a)->isEnabled() ==
                         (TMainForm::IsBuilt(a->objectName()) && a->objectName() != "Undo" &&
                          a->objectName() != "Redo"), // nothing done yet
                     qPrintable(a->objectName()));
}

void TestMainForm::onlyTheActiveTabIsStyled()
{
    // The active tab is cream; the pages and their grids keep the plain style (a style sheet
    // over them made every page of a large document dear in memory and time).
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    buildPages(f.get());
    f->resize(1000, 700);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QTabWidget *pages = f->PageControl();
    QVERIFY(pages->count() >= 3);
    for (int i = 0; i < pages->count(); ++i) {
        HtmlGrid *grid = pages->widget(i)->findChild<HtmlGrid *>();
        QVERIFY(grid);
        QVERIFY2(!grid->style()->inherits("QStyleSheetStyle"), qPrintable(pages->tabText(i)));
        QVERIFY(!pages->widget(i)->style()->inherits("QStyleSheetStyle"));
    }
    QTabBar *bar = pages->tabBar();
    const QImage shot = bar->grab().toImage();
    // Counts pixels of exactly the cream colour inside a tab, with three pixels left out on each
    // side so the tab's frame and corners are not counted.
    auto creamIn = [&shot](const QRect &r) {
        int cream = 0;
        for (int y = r.top() + 3; y < r.bottom() - 2; ++y)
            for (int x = r.left() + 3; x < r.right() - 2; ++x)
                cream += shot.pixelColor(x, y) == QColor(0xFF, 0xFB, 0xF0);
        return cream;
    };
    const QRect active = bar->tabRect(bar->currentIndex());
    const QRect other = bar->tabRect(bar->currentIndex() == 0 ? 1 : 0);
    // More than a quarter of the active tab must be cream; a 100 by 30 pixel tab, for example,
    // needs over 750 such pixels.
    QVERIFY2(creamIn(active) > active.width() * active.height() / 4, qPrintable(QString::number(creamIn(active))));
    // The other tab is index 1 when 0 is active, otherwise 0, and must contain no cream at all.
    QCOMPARE(creamIn(other), 0);
}

void TestMainForm::buildPages(TMainForm *f)
{
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    auto *t = new TORTrain;
    t->Time = "08.05";
    t->Type = "ICE";
    t->No = "612";
    for (const char *o : {"s", "2", "1"}) {
        auto *w = new TORWaggon;
        w->Type = o;
        // Objects whose type starts with a digit are wagons, so "s" becomes the locomotive and "2"
        // and "1" become wagons.
        w->IsWaggon = QChar(o[0]).isDigit();
        t->AppendWaggon(w);
    }
    track->Trains.push_back(t);
    TORDataToGrid &p = TORDataToGrid::Instance();
    // The list and the showcase go to the singleton that init and cleanup reset.
    p.SetTrackList(new QList<TORTrack *>{track});
    p.SetShowCase(std::make_unique<TORShowCase>());
    QVERIFY(p.BuildTrackPages(f->PageControl(), 2));
    f->PageControl()->setCurrentIndex(0);
    // WireGrids and EnableDataMenus are called after the pages are built.
    f->WireGrids();
    f->EnableDataMenus();
}

// At the window's own size every panel keeps to its frame: none paints over its neighbour, a
// text too long is cut and shown whole as the tool tip, and the time and train number fit.
void TestMainForm::statusPanelsKeepToTheirFrames()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    const QString count = "Anzahl der Züge: 60; ICE: 24; EC: 4; IC: 6; TGV: 3; EN: 2; NJ: 2; RE: 8; RB: 5; S: 6;";
    f->SetStatusPanel(0, "mannheim_hbf.csv");
    f->SetStatusPanel(1, "Bahnhof: Mannheim Hbf");
    f->SetStatusPanel(2, count);
    f->SetStatusPanel(3, "Letzte Änderung:   12.12.26 20:32");
    f->SetStatusPanel(4, "12/3");
    f->SetSimpleText("Uhrzeit: 06.38  Zugnummer: 691");
    QCoreApplication::processEvents();

    const QRect bar = f->statusBar()->rect();
    // For each of the six panels: it stays inside the status bar, it ends before the next one
    // begins, its shown text fits its content width, and its tool tip holds the full text.
    for (int i = 0; i < 6; ++i) {
        auto *panel = qobject_cast<TStatusPanel *>(f->StatusPanel(i));
        QVERIFY(panel);
        const QRect g = panel->geometry();
        QVERIFY2(bar.contains(g), qPrintable(QString("panel %1 leaves the status bar").arg(i)));
        if (i < 5)
            QVERIFY2(g.right() < f->StatusPanel(i + 1)->geometry().left(),
                     qPrintable(QString("panel %1 overlaps panel %2").arg(i).arg(i + 1)));
        const QString shown = panel->ShownText();
        QVERIFY2(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width(),
                 qPrintable(QString("panel %1 paints beyond its frame").arg(i)));
        QCOMPARE(panel->toolTip(), panel->text());
    }
    // Every panel except the train count shows its text uncut.
    for (int i : {0, 1, 3, 4, 5})
        QCOMPARE(qobject_cast<TStatusPanel *>(f->StatusPanel(i))->ShownText(), f->StatusPanel(i)->text());
    // The count keeps at least its first field and ends with the ellipsis character U+2026, while
    // the tool tip keeps the whole string.
    const QString shownCount = qobject_cast<TStatusPanel *>(f->StatusPanel(2))->ShownText();
    QVERIFY2(shownCount.startsWith("Anzahl der Züge: 60;"), qPrintable(shownCount));
    QVERIFY(shownCount.endsWith(QChar(0x2026)));
    QCOMPARE(f->StatusPanel(2)->toolTip(), count);
}

void TestMainForm::viewTogglesNeedDataAndShowTheirState()
{
    // The ini is written here, so makeForm receives a null array and writes nothing;
    // InstallBuiltFiles adds its files to the same directory before construction.
    TestSupport::WriteFile(*m_dir, "Gleisfolge.ini", iniWithFolders(*m_dir));
    TestSupport::InstallBuiltFiles(m_dir->path());
    std::unique_ptr<TMainForm> f(makeForm(QByteArray()));
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QAction *info = f->Action("ShowTrainInformationAlways");
    QAction *stations = f->Action("ShowStationsAlways");
    auto *infoButton = qobject_cast<QToolButton *>(f->ToolBar2()->widgetForAction(info));
    auto *stationsButton = qobject_cast<QToolButton *>(f->ToolBar2()->widgetForAction(stations));
    QVERIFY(infoButton && stationsButton);
    // The spies count every run of the two actions, including runs started by keys.
    QSignalSpy infoRuns(info, &QAction::triggered);
    QSignalSpy stationRuns(stations, &QAction::triggered);

    // Without data the commands are off, and so are their buttons and keys.
    QCoreApplication::processEvents();
    QVERIFY(!info->isEnabled());
    QVERIFY(!infoButton->isEnabled());
    QVERIFY(!stationsButton->isEnabled());
    // F7 and F8 are pressed while the actions are disabled, so neither may fire.
    QTest::keyClick(f.get(), Qt::Key_F7);
    QTest::keyClick(f.get(), Qt::Key_F8);
    QCOMPARE(infoRuns.count() + stationRuns.count(), 0);

    buildPages(f.get());
    TORDataToGrid &p = TORDataToGrid::Instance();
    QVERIFY(infoButton->isEnabled() && infoButton->isCheckable() && infoButton->isChecked());
    QVERIFY(stationsButton->isChecked());
    QTest::mouseClick(infoButton, Qt::LeftButton);
    // The click unchecks the action, its button and its menu entry together, and FrozenCols drops
    // to 0; F7 turns it back on with 5 frozen columns.
    QCOMPARE(p.FrozenCols, 0);
    QVERIFY(!info->isChecked());
    QVERIFY(!infoButton->isChecked());
    QVERIFY(!f->MenuItem("MenuShowTrainInformationAlways")->isChecked());
    QTest::keyClick(f.get(), Qt::Key_F7);
    QCOMPARE(p.FrozenCols, 5);
    QVERIFY(infoButton->isChecked());
    // F8 switches the stations off, which shows as FrozenRows 0.
    QTest::keyClick(f.get(), Qt::Key_F8);
    QCOMPARE(p.FrozenRows, 0);
    QVERIFY(!stationsButton->isChecked());
    // Three runs: the button click, F7 and F8, none from the two presses made while disabled.
    QCOMPARE(infoRuns.count() + stationRuns.count(), 3);
}

// An enabled command must do something: every action that a load, a click in any column or the
// tab menu enables has a handler, and every command without one stays disabled everywhere.
void TestMainForm::everyEnabledCommandHasAHandler()
{
    TestSupport::WriteFile(*m_dir, "Gleisfolge.ini", iniWithFolders(*m_dir));
    TestSupport::InstallBuiltFiles(m_dir->path());
    std::unique_ptr<TMainForm> f(makeForm(QByteArray()));
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    buildPages(f.get());

    QSet<QAction *> enabled; // actions, or the entries bound to them, seen enabled
    QStringList enabledPlain; // enabled entries of their own (no action bound)
    // Runs after each state change, because entries are only enabled for the cell or tab that is
    // current.
    auto collect = [&]() {
        for (QAction *a : f->ActionList())
            if (a->isEnabled())
                enabled.insert(a);
        for (TMenuItem *it : f->findChildren<TMenuItem *>()) {
            if (!it->isEnabled() || !it->isVisible())
                continue;
            if (it->Action())
                enabled.insert(it->Action());
            else
                enabledPlain << it->objectName();
        }
    };
    collect();
    // Clicks columns 0 to 11 of the train row, so the enabling for every column is collected.
    for (int col = 0; col < 12; ++col) {
        f->ClickCell(col, 2);
        collect();
    }
    f->PageControlChange(0);
    f->pmPageControlPopup();
    collect();

    // Only now, since it takes the handlers off: a handler is a connection to the window.
    QSet<QAction *> handled;
    // disconnect with a null method removes every triggered connection to the form and reports
    // whether there was any.
    for (QAction *a : f->ActionList())
        if (QObject::disconnect(a, &QAction::triggered, f.get(), nullptr))
            handled.insert(a);
    for (QAction *a : f->ActionList()) {
        QVERIFY2(!enabled.contains(a) || handled.contains(a),
                 qPrintable(a->objectName() + " is offered but does nothing"));
        // IsBuilt must name exactly the actions that have a handler.
        QVERIFY2(TMainForm::IsBuilt(a->objectName()) == handled.contains(a),
                 qPrintable(a->objectName() + ": the list of commands not built yet is out of date"));
        if (handled.contains(a))
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName() + " has a handler but stays disabled"));
    }
    enabledPlain.removeDuplicates();
    enabledPlain.sort();
    // Exactly three entries are enabled without an action of their own; each must be connected to
    // the form or, for the plain save entry, to the SaveXMLData action.
    QCOMPARE(enabledPlain, QStringList({"MenuInfoAbout", "MenuSaveXMLDataPlain", "MenuSupportShow"}));
    for (const QString &n : enabledPlain)
        QVERIFY2(QObject::disconnect(f->MenuItem(n), &QAction::triggered, f.get(), nullptr) ||
                     QObject::disconnect(f->MenuItem(n), &QAction::triggered, f->Action("SaveXMLData"), nullptr),
                 qPrintable(n));
}

void TestMainForm::toolBarOrder()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    QStringList names;
    for (QAction *a : f->ToolBar2()->actions())
        names << (a->isSeparator() ? QString("|") : a->objectName());
    QCOMPARE(names.join(' '),
             QString("CloseApp | OpenRawData | OpenXMLData SaveXMLData Print | Undo Redo | SortTrainsByTime "
                     "SortTrainsByNumber | CutMarkedObjects CopyMarkedObjects PasteObjects "
                     "MirrorObjects | EditObject MoveObjectsLeft MoveObjectsRight "
                     "MoveObjectsLeftMultiple MoveObjectsRightMultiple DeleteObject "
                     "EditMarkedWaggons MirrorWaggon | DeleteTrain CopyTrain MoveTrain "
                     "MoveTrainUpMultiple MoveTrainDownMultiple AdjustTrain | RenameTrack "
                     "DeleteTrack SortTracks | ShowTrainInformationAlways ShowStationsAlways | "
                     "ZoomIn ZoomOut Zoom | OpenShowCase"));
    // Every toolbar button carries an icon.
    for (QAction *a : f->ToolBar2()->actions())
        if (!a->isSeparator())
            QVERIFY(!a->icon().isNull());
}

void TestMainForm::noTwoEnabledActionsShareAKey()
{
    // Qt fires neither of two enabled actions with the same key, so every key has one owner.
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    for (bool cellText : {false, true}) {
        // Both clipboard assignments are checked, and each must leave every key with a single
        // owner.
        f->AssignClipboardKeys(cellText);
        QHash<QString, QString> owner;
        // This walks the actions added to the window, enabled or not, and the F1 entry
        // MenuSupportShow is among them.
        QList<QAction *> all = f->actions();
        for (QAction *a : all) {
            if (a->shortcut().isEmpty())
                continue;
            const QString key = a->shortcut().toString();
            QVERIFY2(!owner.contains(key),
                     qPrintable(key + ": " + owner.value(key) + " and " + a->objectName()));
            owner.insert(key, a->objectName());
        }
        QCOMPARE(owner.value("Ctrl+C"), cellText ? QString("CopyCellText") : QString("CopyMarkedObjects"));
        QCOMPARE(owner.value("F12"), QString("OpenShowCase"));
        QCOMPARE(owner.value("F1"), QString("MenuSupportShow"));
    }
}

void TestMainForm::clipboardKeysFollowTheColumn()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    f->AssignClipboardKeys(true);
    QCOMPARE(f->Action("PasteCellText")->shortcut(), QKeySequence("Ctrl+V"));
    QVERIFY(f->Action("PasteObjects")->shortcut().isEmpty());
    // The menu entry shows the key of the action it is bound to.
    f->MenuItem("MenuPasteObjects")->Bind(f->Action("PasteCellText"));
    QVERIFY(f->MenuItem("MenuPasteObjects")->text().endsWith("\tCtrl+V"));
    // Switching back returns Ctrl+V to PasteObjects.
    f->AssignClipboardKeys(false);
    QCOMPARE(f->Action("PasteObjects")->shortcut(), QKeySequence("Ctrl+V"));
}

void TestMainForm::closingQuestions_data()
{
    QTest::addColumn<bool>("withTrack");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("savedAs"); // the transfer file the data was just saved to
    const QString save = "Wollen Sie die aktuellen Daten speichern";
    const QString leave = "Wollen Sie den Haltweiser verlassen";
    // Without a track only the leave question is asked. With a track the save question comes
    // first, and a Yes to it runs SaveXMLData before the leave question. Right after a save, with
    // nothing changed, only the leave question remains.
    QTest::newRow("only the train store: one question, yes") << false << QList<bool>{true} << QStringList{leave} << true << "";
    QTest::newRow("only the train store: no keeps open") << false << QList<bool>{false} << QStringList{leave} << false << "";
    QTest::newRow("with a track: no save, leave") << true << QList<bool>{false, true} << QStringList{save, leave} << true << "";
    QTest::newRow("with a track: save, then stay") << true << QList<bool>{true, false} << QStringList{save, leave} << false << "";
    QTest::newRow("just saved, nothing changed") << true << QList<bool>{true} << QStringList{leave} << true << "gleis.xml";
}

void TestMainForm::closingQuestions()
{
    QFETCH(bool, withTrack);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, closes);
    QFETCH(QString, savedAs);
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    f->show();
    if (withTrack) {
        // The track is appended to the list the form already has, which is why TrackCount is then
        // 2.
        TORDataToGrid::Instance().TrackList()->append(new TORTrack);
        f->EnableDataMenus(); // as the load that brought the track does
    }
    if (!savedAs.isEmpty()) {
        f->CurrentFileName = m_dir->filePath(savedAs);
        // The file name and the unmodified state are set together, as after a save, so no save
        // question is asked.
        f->SetModified(false); // as a save does
    }
    int saves = 0;
    // Counts the saves that the closing questions start.
    connect(f->Action("SaveXMLData"), &QAction::triggered, [&]() { ++saves; });
    m_responder->confirmAnswers = answers;
    QCOMPARE(f->close(), closes);
    QCOMPARE(f->isVisible(), !closes);
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation), questions);
    // There is exactly one save when a track exists, no file was just saved and the first answer
    // is Yes.
    QCOMPARE(saves, withTrack && savedAs.isEmpty() && answers.first() ? 1 : 0);
    QCOMPARE(TORDataToGrid::Instance().TrackCount(), withTrack ? 2 : 1); // nothing else changed
}

void TestMainForm::stationDirectory()
{
    // The file holds code;name lines in UTF-8 with CRLF ends, and each line is kept whole as one
    // list entry.
    TestSupport::WriteFile(*m_dir, "DS100.csv", "FF;Frankfurt(Main)Hbf\r\nMH;M\xC3\xBCnchen Hbf\r\n");
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    QCOMPARE(f->StationDirectory, QStringList({"FF;Frankfurt(Main)Hbf", QString::fromUtf8("MH;München Hbf")}));
    QFile::remove(m_dir->filePath("DS100.csv"));
    // Reloading after the file was removed empties the list and raises no message.
    f->LoadStationDirectory();
    QVERIFY(f->StationDirectory.isEmpty());
    QVERIFY(m_responder->records.isEmpty()); // a missing directory says nothing
}

void TestMainForm::pathErrorWhenAFolderIsBlank()
{
    // With DSpath blank, construction shows one information message and the station directory
    // stays empty.
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir, false)));
    QCOMPARE(m_responder->Texts(), QStringList({"Die initialen Pfadangaben sind fehlerhaft !"}));
    QCOMPARE(m_responder->records.first().kind, MessageResponder::Kind::Information);
    QVERIFY(f->StationDirectory.isEmpty());
}

void TestMainForm::missingConfigurationFile()
{
    // With no ini at all the first message is an error naming Gleisfolge.ini; more messages may
    // follow, so only the first one is checked.
    std::unique_ptr<TMainForm> f(makeForm(QByteArray()));
    QVERIFY(!TORMain::Instance().ConfigurationFound());
    const QStringList texts = m_responder->Texts();
    QVERIFY(texts.size() >= 1);
    QCOMPARE(texts.first(), QString("Konfigurationsdatei \"Gleisfolge.ini\" wurde nicht gefunden!\n"
                                    "Applikation wird beendet!"));
    QCOMPARE(m_responder->records.first().kind, MessageResponder::Kind::Error);
}

void TestMainForm::infoAndSupportWindowsAreModal()
{
    std::unique_ptr<TMainForm> f(makeForm(iniWithFolders(*m_dir)));
    QStringList titles;
    // The handlers are used in order, one for each modal dialog; each records the dialog's title
    // and returns 1 as its result.
    m_responder->modalHandlers = {[&](QDialog *d) { titles << d->windowTitle(); return 1; },
                                  [&](QDialog *d) { titles << d->windowTitle(); return 1; }};
    f->MenuItem("MenuSupportShow")->trigger();
    f->MenuItem("MenuInfoAbout")->trigger();
    // Support opens first and Info second, and both titles carry the version read at startup.
    QCOMPARE(titles, QStringList({"Support 2.0.0.0", QString::fromUtf8("Über Haltweiser 2.0.0.0")}));
    QVERIFY(f->FormInfo()->isModal());
    QVERIFY(f->FormInfo()->InfoText().contains("2.0.0.0"));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
