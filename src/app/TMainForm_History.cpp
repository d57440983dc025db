// Undo and redo of document changes, recovery copies and the recent files of the main window.
#include "app/TFormRecovery.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "history/DocumentSnapshot.h"
#include "history/RecentFiles.h"
#include "history/RecoveryCopies.h"
#include "history/UndoHistory.h"
#include "model/TORTrack.h"
#include "showcase/TORShowCase.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace {

const char *const kUndo = "Rückgängig";
const char *const kRedo = "Wiederholen";

// Notes the user input that may change the document outside the window's own commands (a
// window that is not modal, a handler added later); the change is looked for when idle.
class InputWatcher : public QObject {
public:
    InputWatcher(QObject *parent, std::function<void()> pressed, std::function<void()> noted)
        : QObject(parent), m_pressed(std::move(pressed)), m_noted(std::move(noted))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            if (watched->isWidgetType())
                m_pressed();
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            if (watched->isWidgetType())
                m_noted();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_pressed;
    std::function<void()> m_noted;
};

QString plainCaption(QString text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    text.remove(QLatin1Char('&'));
    // "Rohdaten aktualisieren…" is the step "Rohdaten aktualisieren".
    text = text.trimmed();
    if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    else if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text.trimmed();
}

// The name of a command for its undo step: the caption of the action a menu entry runs.
QString commandCaption(QAction *action)
{
    if (auto *item = qobject_cast<TMenuItem *>(action)) {
        if (item->Action())
            return plainCaption(item->Action()->text());
        return plainCaption(item->Caption());
    }
    return plainCaption(action->text());
}

// A change found while another window is active is named after that window (without the
// version number most dialog captions end in).
QString windowCaption(QWidget *window)
{
    QString title = window ? window->windowTitle().trimmed() : QString();
    const QString version = TORMain::Instance().Version.trimmed();
    if (!version.isEmpty() && title.endsWith(version))
        title = title.left(title.size() - version.size()).trimmed();
    return title;
}

} // namespace

void TMainForm::createUndoActions()
{
    m_history = std::make_unique<UndoHistory>();
    struct Def {
        const char *name, *caption, *shortcut;
    };
    const Def defs[] = {{"Undo", kUndo, "Alt+Backspace"}, {"Redo", kRedo, "Ctrl+Y"}};
    for (const Def &d : defs) {
        auto *a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setProperty("category", QStringLiteral("Bearbeiten"));
        a->setEnabled(false);
        addAction(a);
        // Not in the action table of the commands: they are no command of their own, and the
        // action table stays as the users know it.
        m_actions.insert(a->objectName(), a);
    }
    connect(Action(QStringLiteral("Undo")), &QAction::triggered, this, &TMainForm::UndoExecute);
    connect(Action(QStringLiteral("Redo")), &QAction::triggered, this, &TMainForm::RedoExecute);

    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    connect(m_recoveryTimer, &QTimer::timeout, this, [this]() { WriteRecoveryCopy(); });
    m_sessionKey = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                       .arg(QDateTime::currentMSecsSinceEpoch());
}

void TMainForm::installHistoryHooks()
{
    auto *watcher = new InputWatcher(
        this, [this]() { noteViewBeforeInput(); }, [this]() { m_checkPending = true; });
    m_historyHook = watcher;
    qApp->installEventFilter(watcher);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watcher, [this]() {
            if (m_checkPending)
                checkpointWhenIdle();
        });

    // Every command of the window, whether from a key, a menu entry or a tool button: the hook
    // is connected after the handlers, so it runs when the command is done. A command that only
    // changes the view leaves the document as it was and records nothing.
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *a : actions) {
        auto *item = qobject_cast<TMenuItem *>(a);
        QAction *command = item && item->Action() ? item->Action() : a;
        if (a->isSeparator() || a->menu() || command == Action(QStringLiteral("Undo")) ||
            command == Action(QStringLiteral("Redo")))
            continue;
        // Entries inside a dialog belong to the command that opened it.
        bool inDialog = false;
        for (QObject *o = a->parent(); o && !inDialog; o = o->parent())
            inDialog = qobject_cast<QDialog *>(o) != nullptr;
        if (inDialog)
            continue;
        connect(a, &QAction::triggered, watcher, [this, a]() { CheckpointDocument(commandCaption(a)); });
    }
}

QByteArray TMainForm::captureDocument() const
{
    const TORDataToGrid &p = TORDataToGrid::Instance();
    return DocumentSnapshot::Capture(p.TrackList(), p.TrainStore(), p.ShowCase());
}

void TMainForm::checkpointWhenIdle()
{
    // Inside a modal window or a menu the command is not done yet.
    if (m_restoring || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    QWidget *active = QApplication::activeWindow();
    const QString name = active && active != this ? windowCaption(active) : QString();
    CheckpointDocument(name.isEmpty() ? QStringLiteral("Änderung") : name);
}

namespace {
UndoHistory::View viewOf(const TMainForm &form)
{
    UndoHistory::View view;
    const QTabWidget *pages = form.PageControl();
    for (int i = 0; i < pages->count(); ++i)
        view.pages << pages->tabText(i);
    view.activePage = pages->currentIndex();
    view.selLeft = form.SelLeft;
    view.selTop = form.SelTop;
    view.selRight = form.SelRight;
    view.selBottom = form.SelBottom;
    view.currentCol = form.CurrentCol;
    view.currentRow = form.CurrentRow;
    return view;
}
} // namespace

void TMainForm::noteViewBeforeInput()
{
    // Only while no command runs: a key in a dialog of a command is no new start.
    if (m_restoring || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    m_viewBeforeInput = std::make_unique<HistoryView>(viewOf(*this));
}

void TMainForm::CheckpointDocument(const QString &caption)
{
    m_checkPending = false;
    if (m_restoring || !m_history)
        return;
    const std::unique_ptr<HistoryView> before = std::move(m_viewBeforeInput);
    if (m_history->Record(caption, captureDocument(), viewOf(*this), before.get()))
        SetModified(true);
    updateUndoActions();
}

void TMainForm::ResetHistory()
{
    if (!m_history)
        return;
    m_checkPending = false;
    m_history->Reset(captureDocument(), UndoHistory::View());
    CheckpointDocument(QString()); // takes the view
    updateUndoActions();
}

void TMainForm::updateUndoActions()
{
    if (!m_history)
        return;
    auto show = [](QAction *a, const char *caption, bool can, const QString &name) {
        if (!a)
            return;
        const QString text = can ? QString::fromUtf8(caption) + QStringLiteral(": ") + name
                                 : QString::fromUtf8(caption);
        a->setText(text);
        a->setToolTip(text);
        a->setStatusTip(text);
        a->setEnabled(can);
    };
    show(Action(QStringLiteral("Undo")), kUndo, m_history->CanUndo(), m_history->UndoName());
    show(Action(QStringLiteral("Redo")), kRedo, m_history->CanRedo(), m_history->RedoName());
}

void TMainForm::UndoExecute() { stepThroughHistory(true); }

void TMainForm::RedoExecute() { stepThroughHistory(false); }

void TMainForm::stepThroughHistory(bool back)
{
    // A change not recorded yet is a step of its own first.
    if (m_checkPending)
        checkpointWhenIdle();
    CheckpointDocument(QStringLiteral("Änderung"));
    // The tracks an update changed go with its step: undone, the print options no longer offer them.
    const bool update = (back ? m_history->UndoName() : m_history->RedoName()) == QStringLiteral("Rohdaten aktualisieren");
    if (!(back ? m_history->Undo() : m_history->Redo()))
        return;
    if (update) {
        QList<QStringList> &from = back ? ChangedTracksBefore : ChangedTracksUndone;
        QList<QStringList> &to = back ? ChangedTracksUndone : ChangedTracksBefore;
        to << ChangedTracks;
        ChangedTracks = from.isEmpty() ? QStringList() : from.takeLast();
    }
    restoreDocument();
}

void TMainForm::restoreDocument()
{
    DocumentSnapshot::Document doc;
    if (!DocumentSnapshot::Read(m_history->CurrentDocument(), doc)) {
        Messages::Error(QStringLiteral("Der frühere Stand konnte nicht wiederhergestellt werden."));
        return;
    }
    const UndoHistory::View view = m_history->CurrentView();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_restoring = true;
    TORMain &main = TORMain::Instance();
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    main.DetachTextClipboard();
    main.CurrentTrack = nullptr;
    {
        // Rebuilding the pages is no page change of the user's: no validity question, no
        // order window.
        const QSignalBlocker blocker(m_pageControl);
        main.ClearAllPages(m_pageControl);
        auto *list = new QList<TORTrack *>();
        for (std::unique_ptr<TORTrack> &t : doc.tracks)
            list->append(t.release());
        TORTrack *store = presenter.TrainStore();
        if (store && doc.trainStore)
            DocumentSnapshot::ReplaceContent(*store, *doc.trainStore);
        if (store && doc.trainStoreIndex >= 0)
            list->insert(qMin(doc.trainStoreIndex, int(list->size())), store);
        presenter.SetTrackList(list); // frees the tracks of the state left
        presenter.SetShowCase(std::move(doc.showCase));
        presenter.BuildTrackPages(m_pageControl, 2);
        // The pages in the order they had, the active one as it was.
        QTabBar *bar = m_pageControl->tabBar();
        for (int i = 0; i < view.pages.size() && i < m_pageControl->count(); ++i)
            for (int k = i; k < m_pageControl->count(); ++k)
                if (m_pageControl->tabText(k) == view.pages.at(i)) {
                    if (k != i)
                        bar->moveTab(k, i);
                    break;
                }
        if (m_pageControl->count() > 0)
            m_pageControl->setCurrentIndex(view.activePage >= 0 && view.activePage < m_pageControl->count()
                                               ? view.activePage
                                               : 0);
    }
    WireGrids();
    m_lastPage = m_pageControl->currentWidget();
    HtmlGrid *grid = main.CurrentGrid(m_pageControl);
    if (grid && view.selLeft >= 0 && view.selTop >= 0 && view.selRight < grid->ColCount() &&
        view.selBottom < grid->RowCount()) {
        SetProgramSelection(grid, view.selLeft, view.selTop, view.selRight, view.selBottom);
        CurrentCol = view.currentCol;
        CurrentRow = view.currentRow;
    } else {
        SyncSelectionFromGrid(grid);
    }
    SetStatusBarTexts(grid, CurrentFileName);
    m_history->Rebase(captureDocument());
    m_restoring = false;
    m_checkPending = false;
    QApplication::restoreOverrideCursor();
    SetModified(!m_history->IsClean());
    updateUndoActions();
}

void TMainForm::updateModifiedIndicator()
{
    if (!m_modifiedLabel)
        return;
    m_modifiedLabel->setText(m_modified ? QStringLiteral("Geändert") : QString());
    m_modifiedLabel->setToolTip(m_modified ? QStringLiteral("Das Dokument hat ungespeicherte Änderungen.")
                                           : QStringLiteral("Keine ungespeicherten Änderungen."));
}

// ---- recovery copies ----

void TMainForm::StartEditorSession()
{
    m_session = true;
    m_recoveryTimer->start(RecoveryCopies::IntervalMs());
}

bool TMainForm::WriteRecoveryCopy()
{
    if (!m_modified || TORDataToGrid::Instance().TrackCount() <= 1)
        return false;
    if (m_checkPending)
        checkpointWhenIdle();
    const QByteArray capture = captureDocument();
    const QString path = RecoveryCopies::CopyPathFor(CurrentFileName, m_sessionKey);
    if (path == m_recoveryPath && capture == m_recoveryWritten && QFileInfo::exists(path))
        return true;
    // Written from a copy of the document: the writer sets a missing time to "99.99", which
    // must not change the document behind the user's back.
    DocumentSnapshot::Document doc;
    if (!DocumentSnapshot::Read(capture, doc))
        return false;
    QList<TORTrack *> tracks;
    for (const std::unique_ptr<TORTrack> &t : doc.tracks)
        tracks << t.get();
    QString reason;
    if (!RecoveryCopies::Write(path, CurrentFileName, tracks, reason)) {
        // Said once: a full disk would otherwise ask every two minutes.
        if (!m_recoveryWarned) {
            m_recoveryWarned = true;
            Messages::Warning(QStringLiteral("Die Sicherung ungespeicherter Änderungen konnte nicht "
                                             "geschrieben werden (%1).")
                                  .arg(reason));
        }
        return false;
    }
    if (!m_recoveryPath.isEmpty() && m_recoveryPath != path)
        RecoveryCopies::Remove(m_recoveryPath);
    m_recoveryPath = path;
    m_recoveryWritten = capture;
    return true;
}

void TMainForm::discardRecoveryCopy()
{
    if (!m_recoveryPath.isEmpty())
        RecoveryCopies::Remove(m_recoveryPath);
    m_recoveryPath.clear();
    m_recoveryWritten.clear();
}

bool TMainForm::OfferRecovery()
{
    // Asked again after a copy that could not be read was put aside, until one is opened or
    // the user leaves the rest for later; each round has at least one copy fewer.
    for (;;) {
        const QList<RecoveryCopies::Copy> copies = RecoveryCopies::Pending();
        if (copies.isEmpty())
            return false;
        TFormRecovery question(copies, this);
        const int answer = Messages::ExecModal(&question);
        // Only an explicit answer discards; Escape and closing the window keep every copy.
        for (const QString &path : question.Discarded())
            RecoveryCopies::Remove(path);
        if (answer != QDialog::Accepted || question.Chosen().isEmpty())
            return false;
        RecoveryCopies::Copy copy;
        for (const RecoveryCopies::Copy &c : copies)
            if (c.path == question.Chosen())
                copy = c;
        if (copy.path.isEmpty())
            return false;
        // Reading puts the schema beside the copy; the recovery folder keeps copies only.
        const QString schema = QFileInfo(copy.path).absolutePath() + QStringLiteral("/haltweis.xsd");
        const bool schemaThere = QFileInfo::exists(schema);
        const bool opened = OpenTransferFile(copy.path);
        if (!schemaThere)
            QFile::remove(schema);
        if (!opened || TORDataToGrid::Instance().TrackCount() <= 1) {
            const QString aside = RecoveryCopies::SetAside(copy.path);
            Messages::Warning(
                QStringLiteral("Die Sicherung „%1“ konnte nicht gelesen werden. Sie wurde %2.")
                    .arg(QDir::toNativeSeparators(copy.path),
                         aside.isEmpty() ? QStringLiteral("an ihrem Platz gelassen")
                                         : QStringLiteral("als „%1“ aufbewahrt").arg(QDir::toNativeSeparators(aside))));
            if (aside.isEmpty())
                return false; // it would be offered again at once
            continue;
        }
        // The document is the one the copy belongs to, with its changes not saved.
        CurrentFileName = copy.document;
        SetStatusBarTexts(TORMain::Instance().CurrentGrid(m_pageControl), CurrentFileName);
        m_history->ForgetClean();
        SetModified(true);
        updateUndoActions();
        m_recoveryPath = copy.path;
        // Until it is saved the document needs its copy, under the name it has now.
        WriteRecoveryCopy();
        return true;
    }
}

// ---- recent files ----

void TMainForm::NoteRecentFile(const QString &path)
{
    if (m_session)
        RecentFiles::Add(path);
}

void TMainForm::fillRecentFilesMenu()
{
    m_recentMenu->clear();
    const QStringList files = RecentFiles::List();
    bool missing = false;
    int n = 0;
    for (const QString &path : files) {
        const QFileInfo info(path);
        auto *a = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        a->setObjectName(QStringLiteral("RecentFile%1").arg(n));
        a->setData(path);
        if (!info.isFile()) {
            a->setEnabled(false);
            a->setToolTip(QStringLiteral("Die Datei ist nicht mehr vorhanden."));
            missing = true;
        }
        connect(a, &QAction::triggered, this, [this, path]() { OpenRecentFile(path); });
    }
    if (files.isEmpty()) {
        QAction *none = m_recentMenu->addAction(QStringLiteral("(keine)"));
        none->setEnabled(false);
    }
    m_recentMenu->addSeparator();
    QAction *clean = m_recentMenu->addAction(QStringLiteral("Nicht mehr vorhandene Dateien entfernen"));
    clean->setObjectName(QStringLiteral("RecentFilesRemoveMissing"));
    clean->setEnabled(missing);
    connect(clean, &QAction::triggered, this, []() { RecentFiles::RemoveMissing(); });
}

bool TMainForm::OpenRecentFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        Messages::Information(QStringLiteral("Die Datei „%1“ ist nicht mehr vorhanden.")
                                  .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    try {
        if (TORDataToGrid::Instance().TrackCount() > 1 &&
            Messages::Confirm(QStringLiteral("Wollen Sie die aktuellen Daten speichern")))
            Action(QStringLiteral("SaveXMLData"))->trigger();
    } catch (...) {
        // Opening goes on whether or not the old data could be saved.
    }
    const bool ok = RecentFiles::IsTransferFile(path) ? OpenTransferFile(path) : ImportRawFile(path);
    if (ok)
        NoteRecentFile(path);
    return ok;
}
