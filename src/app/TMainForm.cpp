#include "app/TMainForm.h"
#include "app/TFormEditTrainTypes.h"
#include "app/TFormInfo.h"
#include "app/TForm_Support.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "app/TStatusPanel.h"
#include "history/RecentFiles.h"
#include "history/UndoHistory.h"
#include "dialogs/EditDispatcher.h"
#include "edit/TORMove.h"
#include "edit/TrackOperations.h"
#include "edit/TrainOperations.h"
#include "grid/TORDataToGrid.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "showcase/TFormVitrine.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace {
TMainForm *g_mainForm = nullptr;

struct ActionDef {
    const char *name;
    const char *caption;
    const char *shortcut;
    const char *category;
    const char *hint; // null: the caption without "&"
};

// The command vocabulary of the main window.
const ActionDef kActions[] = {
    {"CloseApp", "Be&enden", "Ctrl+Q", "Datei", nullptr},
    {"OpenRawData", "Rohdaten &importieren", "Ctrl+I", "Datei", nullptr},
    {"UpdateRawData", "Rohdaten &aktualisieren…", "", "Datei", nullptr},
    {"OpenXMLData", "Transferdaten &öffnen", "Ctrl+O", "Datei", nullptr},
    {"SaveXMLData", "Transferdaten &speichern", "Ctrl+S", "Datei", nullptr},
    {"Print", "Grafik &drucken", "Ctrl+P", "Datei", "Grafik drucken (PDF)"},
    {"EditTrainTypes", "Zuggatungen bearbeiten", "Ctrl+Z", "Datei", nullptr},
    {"CutMarkedObjects", "Objekt(e) / Text &ausschneiden", "Ctrl+X", "Bearbeiten", nullptr},
    {"CopyMarkedObjects", "Objekt(e) / Text &kopieren", "Ctrl+C", "Bearbeiten", nullptr},
    {"PasteObjects", "Aus Zwischenablage einf&ügen", "Ctrl+V", "Bearbeiten", nullptr},
    {"MirrorObjects", "&Markierte Objekte spiegeln", "Ctrl+M", "Bearbeiten", nullptr},
    {"MoveObjectsLeft", "Objekt(e) links schieben", "Ctrl+Left", "Bearbeiten", nullptr},
    {"MoveObjectsRight", "Objekt(e) rechts schieben", "Ctrl+Right", "Bearbeiten", nullptr},
    {"MoveObjectsLeftMultiple", "Objekt(e) um mehrere Positionen links schieben", "Ctrl+Shift+Left",
     "Bearbeiten", nullptr},
    {"MoveObjectsRightMultiple", "Objekt(e) um mehrere Positionen rechts schieben",
     "Ctrl+Shift+Right", "Bearbeiten", nullptr},
    {"EditObject", "Objekt b&earbeiten", "Ctrl+E", "Bearbeiten", nullptr},
    {"DeleteObject", "Objekt(e) löschen", "Del", "Bearbeiten", nullptr},
    {"EditMarkedWaggons", "Markierte Wagen bearbeiten", "Ctrl+Shift+E", "Bearbeiten", nullptr},
    {"MirrorWaggon", "Wagen drehen", "Ctrl+Alt+W", "Bearbeiten", nullptr},
    {"DeleteTrain", "Markierten &Zug / Züge löschen", "Ctrl+Del", "Bearbeiten", nullptr},
    {"CopyTrain", "Markierten Zug / Züge auf Gleis k&opieren", "Ctrl+Alt+C", "Bearbeiten", nullptr},
    {"MoveTrain", "Markierten Zug / Züge auf Gleis &verschieben", "Ctrl+Alt+M", "Bearbeiten", nullptr},
    {"CopyTrainDirectly", "Züge direkt auf Gleis kopieren (Eintrag 1.Spalte)", "Ctrl+Alt+V",
     "Bearbeiten", nullptr},
    {"MoveTrainDirectly", "Züge direkt auf Gleis verschieben (Eintrag 1.Spalte)", "Ctrl+Alt+X",
     "Bearbeiten", nullptr},
    {"MoveTrainUpMultiple", "Markierten Zug/Züge nach oben verschieben", "Ctrl+Alt+O", "Bearbeiten",
     nullptr},
    {"MoveTrainDownMultiple", "Markierten Zug/Züge nach unten verschieben", "Ctrl+Alt+U",
     "Bearbeiten", nullptr},
    {"AdjustTrain", "Zug ausrichten", "Ctrl+Alt+A", "Bearbeiten", nullptr},
    {"MarkLeftEnd", "Linkes Zugende ist relevant", "Ctrl+Alt+L", "Bearbeiten", nullptr},
    {"MarkRightEnd", "Rechtes Zugende ist relevant", "Ctrl+Alt+R", "Bearbeiten", nullptr},
    {"RenameTrack", "Gleis &umbenennen", "Ctrl+Shift+R", "Bearbeiten", nullptr},
    {"DeleteTrack", "Gleis &löschen", "Ctrl+Shift+Del", "Bearbeiten", nullptr},
    {"SortTracks", "Gleise &sortieren", "F4", "Bearbeiten", nullptr},
    {"InsertTrain", "&Triebkopf/Lok einfügen", "Ctrl+Alt+T", "Bearbeiten", nullptr},
    {"InsertWaggon", "&Wagen einfügen", "Ctrl+Alt+G", "Bearbeiten", nullptr},
    // The desktops take Ctrl+Alt with an arrow for their workspaces: the second keys reach us.
    {"InsertArrowLeft", "Richtungspfeil &LINKS", "Ctrl+Alt+Left; Alt+Shift+Left", "Bearbeiten", nullptr},
    {"InsertArrowRight", "Richtungspfeil &RECHTS", "Ctrl+Alt+Right; Alt+Shift+Right", "Bearbeiten", nullptr},
    {"SetBannerToTrack", "Werbe&banner einfügen", "Ctrl+Alt+B", "Bearbeiten", nullptr},
    {"InsertBlankLine", "Leerzeile einfügen", "Ctrl+N", "Bearbeiten", nullptr},
    {"CopyCellText", "Objekt(e) / Text &kopieren", "Ctrl+C", "Bearbeiten", nullptr},
    {"CutCellText", "Objekt(e) / Text &ausschneiden", "Ctrl+X", "Bearbeiten", nullptr},
    {"PasteCellText", "Aus Zwischenablage einf&ügen", "Ctrl+V", "Bearbeiten", nullptr},
    {"SortTrainsByTime", "Züge sortieren nach &Uhrzeit", "F2", "Ansicht", nullptr},
    {"SortTrainsByNumber", "Züge sortieren nach Zug&nummer", "F3", "Ansicht", nullptr},
    {"ShowTrainInformationAlways", "Zug&info immer anzeigen", "F7", "Ansicht", nullptr},
    {"ShowStationsAlways", "&Bähnhöfe immer anzeigen", "F8", "Ansicht", nullptr},
    {"ZoomIn", "Zeilenhöhe +1", "F9", "Ansicht", nullptr},
    {"ZoomOut", "Zeilenhöhe  -1", "F10", "Ansicht", nullptr},
    {"Zoom", "&Zoom", "F11", "Ansicht", nullptr},
    {"OpenShowCase", "Vitrine anzeigen", "F12", "Ansicht", nullptr},
    {"NextTrack", "&Nächstes Gleis", "Ctrl+PgDown; Ctrl+Tab", "Ansicht", nullptr},
    {"PreviousTrack", "&Vorheriges Gleis", "Ctrl+PgUp; Ctrl+Shift+Tab", "Ansicht", nullptr},
};

// The entries of "&Bearbeiten", repeated by the grid's context menu; "-" is a separator,
// "#..." a plain entry, "+..." the print-alignment submenu.
const char *const kEditEntries[] = {
    "InsertBlankLine", "-", "CutMarkedObjects", "CopyMarkedObjects", "PasteObjects",
    "MirrorObjects", "-", "EditObject", "MoveObjectsLeft", "MoveObjectsRight",
    "MoveObjectsLeftMultiple", "MoveObjectsRightMultiple", "DeleteObject", "EditMarkedWaggons",
    "#EditDestMarkedWaggons", "MirrorWaggon", "-", "DeleteTrain", "CopyTrain", "MoveTrain",
    "CopyTrainDirectly", "MoveTrainDirectly", "MoveTrainUpMultiple", "MoveTrainDownMultiple",
    "AdjustTrain", "+Alignment", "-", "RenameTrack", "DeleteTrack", "SortTracks", "-",
    "InsertTrain", "InsertWaggon", "InsertArrowLeft", "InsertArrowRight", "SetBannerToTrack"};

const char *const kToolBar[] = {
    "CloseApp", "|", "OpenRawData", "|", "OpenXMLData", "SaveXMLData", "Print", "|", "Undo", "Redo",
    "|", "SortTrainsByTime", "SortTrainsByNumber", "|", "CutMarkedObjects", "CopyMarkedObjects",
    "PasteObjects", "MirrorObjects", "|", "EditObject", "MoveObjectsLeft", "MoveObjectsRight",
    "MoveObjectsLeftMultiple", "MoveObjectsRightMultiple", "DeleteObject", "EditMarkedWaggons",
    "MirrorWaggon", "|", "DeleteTrain", "CopyTrain", "MoveTrain", "MoveTrainUpMultiple",
    "MoveTrainDownMultiple", "AdjustTrain", "|", "RenameTrack", "DeleteTrack", "SortTracks", "|",
    "ShowTrainInformationAlways", "ShowStationsAlways", "|", "ZoomIn", "ZoomOut", "Zoom", "|",
    "OpenShowCase"};

// Commands usable without data: leaving, the two ways of loading and the train-type catalogue.
// Every other command waits for the first import or open.
bool usableWithoutData(const QString &name)
{
    return name == QLatin1String("CloseApp") || name == QLatin1String("OpenRawData") ||
           name == QLatin1String("OpenXMLData") || name == QLatin1String("EditTrainTypes");
}

// Commands whose handlers are not built yet. They stay disabled everywhere (menus, context
// menu, tool bar, keys) instead of doing nothing when chosen.
const QStringList kNotYetBuilt;

QString stripAmpersands(QString s)
{
    s.remove(QLatin1Char('&'));
    return s.trimmed();
}

// A small drawn icon: the tool bar needs 16 x 16 images and the platform offers only a few.
QIcon glyphIcon(const QString &glyph, const QColor &colour, bool pictogramFont = false)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(pictogramFont ? QStringLiteral("Ferno") : QStringLiteral("DejaVu Sans"));
    f.setPixelSize(glyph.size() > 1 ? 8 : 13);
    f.setBold(!pictogramFont);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// The program icon: sector letters over a short train, as on the desktop entry's icon.
QIcon programIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(10, 30, 110));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 6, 6);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(2, 6, 60, 16), Qt::AlignCenter, QStringLiteral("A  B  C"));
    p.fillRect(QRect(6, 28, 16, 12), QColor(242, 197, 0));
    p.fillRect(QRect(24, 28, 16, 12), Qt::white);
    p.fillRect(QRect(42, 28, 16, 12), Qt::white);
    p.fillRect(QRect(6, 46, 52, 4), QColor(236, 0, 22));
    return QIcon(pm);
}

QIcon iconFor(const QString &name)
{
    QStyle *st = QApplication::style();
    static const QHash<QString, QStyle::StandardPixmap> standard = {
        {QStringLiteral("CloseApp"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("OpenRawData"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("OpenXMLData"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("SaveXMLData"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("DeleteObject"), QStyle::SP_TrashIcon},
        {QStringLiteral("MoveTrainUpMultiple"), QStyle::SP_ArrowUp},
        {QStringLiteral("MoveTrainDownMultiple"), QStyle::SP_ArrowDown},
        {QStringLiteral("MoveObjectsLeft"), QStyle::SP_ArrowLeft},
        {QStringLiteral("MoveObjectsRight"), QStyle::SP_ArrowRight},
        {QStringLiteral("MoveObjectsLeftMultiple"), QStyle::SP_MediaSeekBackward},
        {QStringLiteral("MoveObjectsRightMultiple"), QStyle::SP_MediaSeekForward},
    };
    if (standard.contains(name))
        return st->standardIcon(standard.value(name));
    static const QHash<QString, QPair<QString, QColor>> glyphs = {
        {QStringLiteral("Print"), {QStringLiteral("P"), QColor(40, 40, 40)}},
        {QStringLiteral("Undo"), {QStringLiteral("↶"), QColor(40, 40, 40)}},
        {QStringLiteral("Redo"), {QStringLiteral("↷"), QColor(40, 40, 40)}},
        {QStringLiteral("SortTrainsByTime"), {QStringLiteral("hh"), QColor(0, 70, 160)}},
        {QStringLiteral("SortTrainsByNumber"), {QStringLiteral("12"), QColor(0, 70, 160)}},
        {QStringLiteral("CutMarkedObjects"), {QStringLiteral("✂"), QColor(60, 60, 60)}},
        {QStringLiteral("CopyMarkedObjects"), {QStringLiteral("⧉"), QColor(60, 60, 60)}},
        {QStringLiteral("PasteObjects"), {QStringLiteral("📋"), QColor(60, 60, 60)}},
        {QStringLiteral("MirrorObjects"), {QStringLiteral("⇄"), QColor(0, 110, 60)}},
        {QStringLiteral("EditObject"), {QStringLiteral("✎"), QColor(60, 60, 60)}},
        {QStringLiteral("EditMarkedWaggons"), {QStringLiteral("W"), QColor(160, 90, 0)}},
        {QStringLiteral("MirrorWaggon"), {QStringLiteral("↻"), QColor(160, 90, 0)}},
        {QStringLiteral("DeleteTrain"), {QStringLiteral("✖"), QColor(200, 0, 20)}},
        {QStringLiteral("CopyTrain"), {QStringLiteral("Z+"), QColor(0, 70, 160)}},
        {QStringLiteral("MoveTrain"), {QStringLiteral("Z→"), QColor(0, 70, 160)}},
        {QStringLiteral("AdjustTrain"), {QStringLiteral("⇥"), QColor(0, 70, 160)}},
        {QStringLiteral("RenameTrack"), {QStringLiteral("G✎"), QColor(90, 40, 140)}},
        {QStringLiteral("DeleteTrack"), {QStringLiteral("G✖"), QColor(200, 0, 20)}},
        {QStringLiteral("SortTracks"), {QStringLiteral("G↕"), QColor(90, 40, 140)}},
        {QStringLiteral("ShowTrainInformationAlways"), {QStringLiteral("i"), QColor(0, 70, 160)}},
        {QStringLiteral("ShowStationsAlways"), {QStringLiteral("B"), QColor(0, 70, 160)}},
        {QStringLiteral("ZoomIn"), {QStringLiteral("+"), QColor(40, 40, 40)}},
        {QStringLiteral("ZoomOut"), {QStringLiteral("−"), QColor(40, 40, 40)}},
        {QStringLiteral("Zoom"), {QStringLiteral("🔍"), QColor(40, 40, 40)}},
        {QStringLiteral("OpenShowCase"), {QStringLiteral("V"), QColor(200, 0, 20)}},
    };
    const auto g = glyphs.value(name, {name.left(1), QColor(40, 40, 40)});
    return glyphIcon(g.first, g.second);
}
} // namespace

TMainForm *TMainForm::Instance() { return g_mainForm; }

bool TMainForm::IsBuilt(const QString &actionName)
{
    return !kNotYetBuilt.contains(actionName);
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    g_mainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Haltweiser"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(programIcon());

    OpenDialog1 = {QString(), QStringLiteral("*.csv"), QStringLiteral("CSV files (*.csv *.CSV)"),
                   QStringLiteral("csv")};
    SaveDialog1 = {QString(), QString(), QStringLiteral("XML-Datei (*.xml)"), QStringLiteral("xml")};
    OpenDialog2 = {QString(), QString(), QStringLiteral("XML-Datei (*.xml)"), QStringLiteral("xml")};
    OpenDialog3 = {QString(), QString(),
                   QStringLiteral("Zulässige Grafikformate (*.bmp *.jpg *.jpeg);;Alle Dateien (*)"),
                   QString()};

    createActions();
    createUndoActions();
    for (const char *n : {"Undo", "Redo"})
        Action(QString::fromLatin1(n))->setIcon(iconFor(QString::fromLatin1(n)));
    ConnectTransferActions();
    createMenus();
    createToolBar();
    createPageControl();
    createStatusBar();
    // The editing commands, once the menus exist (the move entries re-bind their menu items).
    ConnectMoveActions(this);
    ConnectTrainActions(this);
    ConnectEditActions(this);
    ConnectTrackActions(this);
    // After their handlers: the toggles show what the handler made of the setting.
    for (const char *n : {"ShowTrainInformationAlways", "ShowStationsAlways"})
        connect(Action(QString::fromLatin1(n)), &QAction::triggered, this, &TMainForm::syncViewToggles);

    // Client area 1016 x 722, centred on the screen.
    resize(1016, 722 + menuBar()->sizeHint().height() + m_toolBar->sizeHint().height() +
                     statusBar()->sizeHint().height());
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - rect().center());
    }

    // Start-up: application object, version caption, configuration, station directory.
    TORMain &main = TORMain::Instance();
    setWindowTitle(windowTitle() + QLatin1Char(' ') + main.Version +
                   QStringLiteral(" RC 1 - WIN7 TEST PRINT"));
    m_configurationRead = ReadConfiguration(Config());
    if (!m_configurationRead) {
        // A value that does not convert is named; otherwise the folders are at fault.
        const QString failure = ConfigurationFailureText(Config(), main.ConfigurationPath());
        Messages::Information(failure.isEmpty()
                                  ? QStringLiteral("Die initialen Pfadangaben sind fehlerhaft !")
                                  : failure);
    }
    OpenDialog1.directory = Config().Rawdatapath;
    OpenDialog2.directory = Config().Importpath;
    SaveDialog1.directory = Config().Importpath;
    OpenDialog3.directory = Config().Picturepath;
    LoadStationDirectory();

    m_formInfo = new TFormInfo(this);
    m_formSupport = new TForm_Support(this);
    m_formVitrine = new TFormVitrine(this);
    m_formVitrine->SetCalendar(FrameDateChange(*this));
    connect(m_formVitrine, &TFormVitrine::RecordChanged, this, [this]() { SetModified(true); });
    connect(Action(QStringLiteral("OpenShowCase")), &QAction::triggered, this, &TMainForm::OpenShowCaseExecute);
    // Last: the hooks that record undo steps run after every handler connected above.
    installHistoryHooks();
}

TMainForm::~TMainForm()
{
    if (g_mainForm == this)
        g_mainForm = nullptr;
    // The hooks watch the whole application; they go before the window does.
    delete m_historyHook;
    m_historyHook = nullptr;
    // The pages go after this destructor; their removal must not call back into a window that
    // no longer exists as one.
    if (m_pageControl) {
        m_pageControl->disconnect(this);
        for (HtmlGrid *grid : m_pageControl->findChildren<HtmlGrid *>())
            grid->disconnect(this);
    }
}

void TMainForm::LoadStationDirectory()
{
    StationDirectory.clear();
    QFile f(AppPaths::Join(Config().DSpath, QStringLiteral("\\DS100.csv")));
    if (Config().DSpath.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly))
        return; // a missing directory is silently empty
    QString text = TextCodec::decodeAuto(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    StationDirectory = text.split(QLatin1Char('\n'));
    while (!StationDirectory.isEmpty() && StationDirectory.last().isEmpty())
        StationDirectory.removeLast();
}

void TMainForm::createActions()
{
    for (const ActionDef &d : kActions) {
        auto *a = new QAction(QString::fromUtf8(d.caption), this);
        const QString name = QString::fromLatin1(d.name);
        a->setObjectName(name);
        // "; " separates a command's further keys.
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(d.shortcut)));
        a->setProperty("category", QString::fromLatin1(d.category));
        const QString hint = d.hint ? QString::fromUtf8(d.hint) : stripAmpersands(a->text());
        a->setStatusTip(hint);
        a->setToolTip(hint);
        a->setIcon(iconFor(name));
        a->setShortcutContext(Qt::WindowShortcut);
        // Without data only a few commands make sense; EnableDataMenus enables the rest.
        a->setEnabled(usableWithoutData(name));
        addAction(a); // keys work whether or not a menu shows the action
        m_actions.insert(name, a);
        m_actionList.append(a);
    }
    m_alignGroup = new QActionGroup(this);
    m_alignGroup->setExclusive(true);
    for (const char *n : {"MarkLeftEnd", "MarkRightEnd"}) {
        QAction *a = Action(QString::fromLatin1(n));
        a->setCheckable(true);
        m_alignGroup->addAction(a);
    }
    Action(QStringLiteral("MarkLeftEnd"))->setChecked(true);
    // The two view toggles show whether the train columns and the header rows stay in view
    // (both do at start).
    for (const char *n : {"ShowTrainInformationAlways", "ShowStationsAlways"}) {
        QAction *a = Action(QString::fromLatin1(n));
        a->setCheckable(true);
        a->setChecked(true);
    }

    AssignClipboardKeys(false);
    // "Über Haltweiser" shows F12 but the key belongs to "Vitrine anzeigen" (first menu wins).

    connect(Action(QStringLiteral("CloseApp")), &QAction::triggered, this, &QWidget::close);
    connect(Action(QStringLiteral("EditTrainTypes")), &QAction::triggered, this,
            &TMainForm::EditTrainTypesExecute);
    connect(Action(QStringLiteral("OpenRawData")), &QAction::triggered, this,
            &TMainForm::OpenRawDataExecute);
    connect(Action(QStringLiteral("UpdateRawData")), &QAction::triggered, this,
            &TMainForm::UpdateRawDataExecute);
    connect(Action(QStringLiteral("Print")), &QAction::triggered, this, &TMainForm::PrintExecute);
    for (const int step : {1, -1})
        connect(Action(QLatin1String(step > 0 ? "NextTrack" : "PreviousTrack")), &QAction::triggered,
                this, [this, step]() { showNeighbourPage(step); });
}

void TMainForm::showNeighbourPage(int step)
{
    const int count = m_pageControl->count();
    if (count < 2)
        return;
    // Round the ends, as tabbed programs do; the change goes through the usual page check.
    m_pageControl->setCurrentIndex((m_pageControl->currentIndex() + step + count) % count);
    if (HtmlGrid *grid = TORMain::Instance().CurrentGrid(m_pageControl))
        grid->setFocus(Qt::TabFocusReason);
}

void TMainForm::AssignClipboardKeys(bool cellText)
{
    const char *pairs[][3] = {{"CutMarkedObjects", "CutCellText", "Ctrl+X"},
                              {"CopyMarkedObjects", "CopyCellText", "Ctrl+C"},
                              {"PasteObjects", "PasteCellText", "Ctrl+V"}};
    for (auto &p : pairs) {
        QAction *objects = Action(QString::fromLatin1(p[0]));
        QAction *text = Action(QString::fromLatin1(p[1]));
        const QKeySequence key(QString::fromLatin1(p[2]));
        (cellText ? objects : text)->setShortcut(QKeySequence());
        (cellText ? text : objects)->setShortcut(key);
    }
}

TMenuItem *TMainForm::addItem(QMenu *menu, const QString &prefix, const QString &actionName)
{
    auto *item = new TMenuItem(prefix + actionName, menu);
    item->Bind(Action(actionName));
    menu->addAction(item);
    m_items.insert(item->objectName(), item);
    return item;
}

TMenuItem *TMainForm::addPlainItem(QMenu *menu, const QString &name, const QString &caption,
                                   const QString &shortcutText)
{
    auto *item = new TMenuItem(name, menu);
    item->SetPlain(caption, shortcutText);
    menu->addAction(item);
    m_items.insert(name, item);
    return item;
}

void TMainForm::createMenus()
{
    QMenuBar *bar = menuBar();
    const QString M = QStringLiteral("Menu");

    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("MenuDatei"));
    addItem(datei, M, QStringLiteral("OpenRawData"));
    addItem(datei, M, QStringLiteral("UpdateRawData"));
    datei->addSeparator();
    addItem(datei, M, QStringLiteral("OpenXMLData"));
    // A plain entry running the save handler; Ctrl+S itself belongs to the SaveXMLData action.
    TMenuItem *save = addPlainItem(datei, QStringLiteral("MenuSaveXMLDataPlain"),
                                   QStringLiteral("Transferdaten &speichern"),
                                   QStringLiteral("Ctrl+S"));
    connect(save, &QAction::triggered, Action(QStringLiteral("SaveXMLData")), &QAction::trigger);
    save->setEnabled(false);
    m_recentMenu = datei->addMenu(QStringLiteral("&Zuletzt geöffnet"));
    m_recentMenu->setObjectName(QStringLiteral("MenuRecentFiles"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &TMainForm::fillRecentFilesMenu);
    datei->addSeparator();
    TMenuItem *print = addItem(datei, M, QStringLiteral("Print"));
    print->setEnabled(false);
    datei->addSeparator();
    TMenuItem *types = addItem(datei, M, QStringLiteral("EditTrainTypes"));
    types->SetPlain(QStringLiteral("Zuggattungen bearbeiten"), QStringLiteral("Ctrl+Z"));
    datei->addSeparator();
    addItem(datei, M, QStringLiteral("CloseApp"));

    auto fillEdit = [this](QMenu *menu, const QString &prefix) {
        for (const char *e : kEditEntries) {
            const QString entry = QString::fromLatin1(e);
            if (entry == QLatin1String("-")) {
                menu->addSeparator();
            } else if (entry == QLatin1String("#EditDestMarkedWaggons")) {
                TMenuItem *it = addPlainItem(
                    menu, prefix + QStringLiteral("EditDestMarkedWaggons"),
                    QStringLiteral("Zielbahnhof für markierte(n) Wagen bearbeiten"),
                    QStringLiteral("Ctrl+Shift+E"));
                it->setVisible(false);
            } else if (entry == QLatin1String("+Alignment")) {
                QMenu *sub = menu->addMenu(QStringLiteral("Zugausrichtung für Druck"));
                sub->setObjectName(prefix + QStringLiteral("MarkEnd"));
                addItem(sub, prefix, QStringLiteral("MarkLeftEnd"));
                addItem(sub, prefix, QStringLiteral("MarkRightEnd"));
            } else {
                TMenuItem *it = addItem(menu, prefix, entry);
                if (entry.endsWith(QLatin1String("Multiple")) && entry.startsWith(QLatin1String("MoveObjects")))
                    it->setVisible(false);
            }
        }
    };

    QMenu *bearbeiten = bar->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("MenuBearbeiten"));
    addItem(bearbeiten, M, QStringLiteral("Undo"));
    addItem(bearbeiten, M, QStringLiteral("Redo"));
    bearbeiten->addSeparator();
    fillEdit(bearbeiten, M);
    bearbeiten->menuAction()->setEnabled(false);

    QMenu *ansicht = bar->addMenu(QStringLiteral("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("MenuAnsicht"));
    addItem(ansicht, M, QStringLiteral("SortTrainsByTime"));
    addItem(ansicht, M, QStringLiteral("SortTrainsByNumber"));
    ansicht->addSeparator();
    addItem(ansicht, M, QStringLiteral("ShowTrainInformationAlways"));
    addItem(ansicht, M, QStringLiteral("ShowStationsAlways"));
    ansicht->addSeparator();
    addItem(ansicht, M, QStringLiteral("ZoomIn"));
    addItem(ansicht, M, QStringLiteral("ZoomOut"));
    addItem(ansicht, M, QStringLiteral("Zoom"));
    ansicht->addSeparator();
    addItem(ansicht, M, QStringLiteral("OpenShowCase"));
    ansicht->addSeparator();
    addItem(ansicht, M, QStringLiteral("NextTrack"));
    addItem(ansicht, M, QStringLiteral("PreviousTrack"));
    ansicht->menuAction()->setEnabled(false);

    QMenu *support = bar->addMenu(QStringLiteral("&Support"));
    support->setObjectName(QStringLiteral("MenuSupport"));
    TMenuItem *show = addPlainItem(support, QStringLiteral("MenuSupportShow"),
                                   QStringLiteral("An&zeigen"), QString());
    show->setShortcut(QKeySequence(Qt::Key_F1));
    show->setShortcutContext(Qt::WindowShortcut);
    addAction(show);
    connect(show, &QAction::triggered, this, [this]() { Messages::ExecModal(m_formSupport); });

    QMenu *info = bar->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("MenuInfo"));
    TMenuItem *about = addPlainItem(info, QStringLiteral("MenuInfoAbout"),
                                    QStringLiteral("Über Haltweiser"), QStringLiteral("F12"));
    connect(about, &QAction::triggered, this, [this]() { Messages::ExecModal(m_formInfo); });

    // The grid's context menu repeats "&Bearbeiten" and carries the hidden cell-text entries.
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    fillEdit(m_popupMenu, QStringLiteral("PopUp"));
    for (const char *n : {"CopyCellText", "CutCellText", "PasteCellText"})
        addItem(m_popupMenu, QStringLiteral("PopUp"), QString::fromLatin1(n))->setVisible(false);

    m_pmPageControl = new QMenu(this);
    m_pmPageControl->setObjectName(QStringLiteral("pmPageControl"));
    for (const char *n : {"RenameTrack", "DeleteTrack", "SortTracks"})
        addItem(m_pmPageControl, QStringLiteral("pm"), QString::fromLatin1(n));
}

void TMainForm::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    for (const char *e : kToolBar) {
        const QString name = QString::fromLatin1(e);
        if (name == QLatin1String("|")) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *a = Action(name);
        m_toolBar->addAction(a);
        // The button follows its action: enabled, and pressed for the view toggles.
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setObjectName(QStringLiteral("ToolButton_") + name);
    }
}

void TMainForm::createPageControl()
{
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    m_pageControl->setTabPosition(QTabWidget::South);
    m_pageControl->setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The active tab is cream. Set on the tab bar alone: on the page control the sheet would
    // style every page and every grid in it, which costs each page more than its grid does.
    m_pageControl->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { background: #FFFBF0; }"));
    m_pageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageControl->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                // The track commands of this menu act on the active page: the tab clicked
                // becomes it (not the summary page, whose order window would open).
                const int tab = m_pageControl->tabBar()->tabAt(pos);
                if (tab >= 0 && tab != m_pageControl->currentIndex() &&
                    m_pageControl->tabText(tab) != QLatin1String(TORDataToGrid::ShowcasePageName))
                    m_pageControl->setCurrentIndex(tab);
                m_pmPageControl->popup(m_pageControl->tabBar()->mapToGlobal(pos));
            });
    setCentralWidget(m_pageControl);
    m_pageControl->tabBar()->setMouseTracking(true);
    m_pageControl->tabBar()->installEventFilter(this);
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TMainForm::PageControlChange);
    connect(m_pmPageControl, &QMenu::aboutToShow, this, &TMainForm::pmPageControlPopup);
}

void TMainForm::createStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    // Every panel asks for the width its text needs, up to its designed width (150, 200, 450,
    // 250, 50). The last panel carries the status bar's simple text ("Uhrzeit: ...  Zugnummer:
    // ...") and always has room for it. The train count (panel 2) takes the room that is left,
    // up to its 450 pixels or its whole text, and in a narrow window gives way first; a panel too
    // narrow for its text cuts it with "..." and shows the whole text as its tool tip.
    const int simpleText = TStatusPanel::WidthFor(sb->font(), QStringLiteral("Uhrzeit: 00.00  Zugnummer: 000000"));
    struct PanelDef {
        int minimum, preferred, stretch;
    };
    const PanelDef defs[] = {{40, 150, 0}, {40, 200, 0}, {60, 120, 1},
                             {40, 250, 0}, {50, 50, 0},  {simpleText, QWIDGETSIZE_MAX, 0}};
    const int maximum[] = {150, 200, 450, 250, 50, QWIDGETSIZE_MAX};
    for (int i = 0; i < 6; ++i) {
        const PanelDef &d = defs[i];
        auto *l = new TStatusPanel(d.minimum, d.preferred, sb);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setMaximumWidth(maximum[i]);
        // A long train count uses the room a wide window has to spare.
        l->SetGrowsWithText(i == 2);
        if (i == 4)
            l->setAlignment(Qt::AlignCenter);
        sb->addWidget(l, d.stretch);
        m_panels.append(l);
    }
    // Whether the document has unsaved changes, at the right end.
    m_modifiedLabel = new QLabel(sb);
    m_modifiedLabel->setObjectName(QStringLiteral("StatusModified"));
    m_modifiedLabel->setMinimumWidth(TStatusPanel::WidthFor(sb->font(), QStringLiteral("Geändert")) + 8);
    m_modifiedLabel->setAlignment(Qt::AlignCenter);
    m_modifiedLabel->setStyleSheet(QStringLiteral("QLabel { color: #B00000; font-weight: bold; }"));
    sb->addPermanentWidget(m_modifiedLabel);
    updateModifiedIndicator();
}

QLabel *TMainForm::StatusPanel(int index) const { return m_panels.value(index, nullptr); }

void TMainForm::SetStatusPanel(int index, const QString &text)
{
    if (auto *p = qobject_cast<TStatusPanel *>(StatusPanel(index)))
        p->SetText(text);
}

QMenu *TMainForm::FindMenu(const QString &caption) const
{
    const QString want = stripAmpersands(caption);
    for (QAction *a : menuBar()->actions())
        if (a->menu() && stripAmpersands(a->text()) == want)
            return a->menu();
    return nullptr;
}

TMenuItem *TMainForm::FindMenuItem(QMenu *menu, const QString &caption) const
{
    if (!menu)
        return nullptr;
    const QString want = stripAmpersands(caption);
    for (QAction *a : menu->actions())
        if (auto *it = qobject_cast<TMenuItem *>(a))
            if (stripAmpersands(it->Caption()) == want)
                return it;
    return nullptr;
}

void TMainForm::EnableDataMenus()
{
    // The commands themselves, so that keys, tool buttons and menu entries agree; a command
    // that is not built yet stays disabled, and so do the entries bound to it.
    for (QAction *a : m_actionList)
        if (IsBuilt(a->objectName()))
            a->setEnabled(true);
    for (const char *m : {"Bearbeiten", "Ansicht"})
        if (QMenu *menu = FindMenu(QString::fromLatin1(m)))
            menu->menuAction()->setEnabled(true);
    QMenu *datei = FindMenu(QStringLiteral("Datei"));
    for (const char *c : {"Transferdaten speichern", "Grafik drucken"})
        if (TMenuItem *it = FindMenuItem(datei, QString::fromUtf8(c)))
            it->setEnabled(true);
    syncViewToggles();
    // Called after every load: the document is as read, the pages are new, and so is the
    // selection the commands read.
    SetModified(false);
    m_lastPage = m_pageControl->currentWidget();
    SyncSelectionFromGrid(m_lastPage ? m_lastPage->findChild<HtmlGrid *>() : nullptr);
    // A new document starts a new history.
    ResetHistory();
}

void TMainForm::SetModified(bool modified)
{
    if (!modified) {
        // Saved or loaded: the document as it is now is the saved state, and a recovery copy
        // of earlier changes is no longer needed.
        if (m_history && !m_restoring)
            m_history->MarkClean(captureDocument());
        discardRecoveryCopy();
    }
    // An edit may have taken the train the status bar tells of.
    if (modified)
        UpdateTrainInfo();
    if (m_modified == modified)
        return;
    m_modified = modified;
    updateModifiedIndicator();
    emit modifiedChanged(modified);
}

void TMainForm::syncViewToggles()
{
    const TORDataToGrid &p = TORDataToGrid::Instance();
    Action(QStringLiteral("ShowTrainInformationAlways"))->setChecked(p.FrozenCols != 0);
    Action(QStringLiteral("ShowStationsAlways"))->setChecked(p.FrozenRows != 0);
}

TFormEditTrainTypes *TMainForm::FormEditTrainTypes()
{
    if (!m_formEditTrainTypes)
        m_formEditTrainTypes = new TFormEditTrainTypes(this);
    return m_formEditTrainTypes;
}

void TMainForm::EditTrainTypesExecute()
{
    Messages::ExecModal(FormEditTrainTypes());
    emit trainTypesEdited();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
}

bool TMainForm::FormClose()
{
    OpenDialog1.directory = Config().Rawdatapath;
    OpenDialog1.defaultExtension = QStringLiteral("CSV");
    OpenDialog1.fileName = QStringLiteral("*.csv");
    try {
        // Asked only when there is something to save: changes, or data never saved as a
        // transfer file (an import).
        const bool unsaved = m_modified || !RecentFiles::IsTransferFile(CurrentFileName);
        if (TORDataToGrid::Instance().TrackCount() > 1 && unsaved &&
            Messages::Confirm(QStringLiteral("Wollen Sie die aktuellen Daten speichern")))
            Action(QStringLiteral("SaveXMLData"))->trigger();
    } catch (...) {
        // Saving on the way out must not keep the user from leaving.
    }
    return Messages::Confirm(QStringLiteral("Wollen Sie den Haltweiser verlassen"));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (m_closingConfirmed || FormClose()) {
        m_closingConfirmed = true;
        // The user has answered the saving question: nothing is left to recover.
        discardRecoveryCopy();
        if (m_recoveryTimer)
            m_recoveryTimer->stop();
        event->accept();
    } else {
        event->ignore();
    }
}
