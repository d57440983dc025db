#pragma once
#include "app/TConfiguration.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QTimer;
class UndoHistory;
struct HistoryView;
class QActionGroup;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class TMenuItem;
class TORTrain;
class TFormInfo;
class TForm_Support;
class TFormEditTrainTypes;
class TPrintSelectForm;
class TFormVitrine;
class HtmlGrid;
class QMenu;
class QPlainTextEdit;
class QMouseEvent;
class QKeyEvent;

// The main window: the frame with actions, menus, tool bar, page control and status bar.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    static TMainForm *Instance(); // the one main window, or null

    // ---- actions and menus ----
    QAction *Action(const QString &name) const { return m_actions.value(name); }
    const QList<QAction *> &ActionList() const { return m_actionList; }
    // Menu entries by object name ("MenuCutMarkedObjects", "PopUpDeleteTrain", ...).
    TMenuItem *MenuItem(const QString &name) const { return m_items.value(name); }
    // A top-level menu or a menu item, found by caption with the "&" marks ignored.
    QMenu *FindMenu(const QString &caption) const;
    TMenuItem *FindMenuItem(QMenu *menu, const QString &caption) const;
    QMenu *MainMenu(const QString &caption) const { return FindMenu(caption); }
    QMenu *PopupMenu1() const { return m_popupMenu; }
    QMenu *PmPageControl() const { return m_pmPageControl; }
    QToolBar *ToolBar2() const { return m_toolBar; }
    QTabWidget *PageControl() const { return m_pageControl; }
    QLabel *StatusPanel(int index) const;
    void SetStatusPanel(int index, const QString &text);

    // The clipboard keys go either to the object commands or to the cell-text commands.
    void AssignClipboardKeys(bool cellText);

    // Enables the data commands, menus and tool bar buttons after a successful import or open.
    void EnableDataMenus();
    // False for a command whose handler is not built yet: it is never enabled.
    static bool IsBuilt(const QString &actionName);

    // ---- configuration and station directory ----
    TConfiguration &Config() { return Configuration(); }
    // False when the start-up reading of the configuration failed or stopped early.
    bool ConfigurationRead() const { return m_configurationRead; }
    QStringList StationDirectory;
    QString CurrentFileName;
    // The raw file the document was last imported from or updated with (the base of the next
    // update), and the tracks the last update changed.
    QString RawSource;
    QStringList ChangedTracks;
    // The changed-track lists an undone or redone update hands back, newest last.
    QList<QStringList> ChangedTracksBefore, ChangedTracksUndone;
    void LoadStationDirectory();

    // ---- file dialogs of the form ----
    struct FileDialogState {
        QString directory, fileName, filter, defaultExtension;
    };
    FileDialogState OpenDialog1, SaveDialog1, OpenDialog2, OpenDialog3;

    // ---- windows ----
    TFormInfo *FormInfo() const { return m_formInfo; }
    TForm_Support *FormSupport() const { return m_formSupport; }
    TFormEditTrainTypes *FormEditTrainTypes();
    TFormVitrine *FormVitrine() const { return m_formVitrine; }
    // "Vitrine anzeigen": the order window on its "Vitrine" tab, once the order has a validity
    // period (asked for first when it has none).
    void OpenShowCaseExecute();
    // Shows the order window modally and brings the summary page and the status bar up to date
    // afterwards; returns the window's result.
    int ShowOrderWindow();

    // Asks the closing questions; true when the window may close.
    bool FormClose();

    // ---- unsaved changes ----
    // Edits of the document set it; a load or a successful save clears it.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified);

    // ---- undo, redo, recovery copies, recent files ----
    // "Rückgängig" and "Wiederholen" go back and forth through the states of the document; a
    // state is recorded after every command that changed it.
    UndoHistory &History() { return *m_history; }
    // After a command: when the document changed, records a step named after the command and
    // marks the document changed. Commands of the window, double clicks and edits in the grid
    // call it on their own; any other change is caught once the event loop is idle again.
    void CheckpointDocument(const QString &caption);
    // The document as it is now is the only state (after a load).
    void ResetHistory();
    void UndoExecute();
    void RedoExecute();
    // What only the editor on the desktop has: the timer of the recovery copies and the list of
    // recent files. Off for the command line and for tests that do not ask for it.
    void StartEditorSession();
    bool EditorSession() const { return m_session; }
    // At start: offers the newest recovery copy that is newer than its document; true when one
    // was restored.
    bool OfferRecovery();
    // Writes the recovery copy now when the document has unsaved changes; true when a current
    // copy exists afterwards.
    bool WriteRecoveryCopy();
    QString RecoveryCopyPath() const { return m_recoveryPath; }
    QTimer *RecoveryTimer() const { return m_recoveryTimer; }
    // Remembers a file opened or saved in "Zuletzt geöffnet".
    void NoteRecentFile(const QString &path);
    QMenu *RecentFilesMenu() const { return m_recentMenu; }
    // Opens an entry of "Zuletzt geöffnet": a transfer file or raw data, after the question
    // whether to save the current data.
    bool OpenRecentFile(const QString &path);
    QLabel *ModifiedIndicator() const { return m_modifiedLabel; }

    // ---- loading ----
    // Rohdaten importieren: asks for the file and imports it.
    void OpenRawDataExecute();
    void UpdateRawDataExecute();
    // The update itself: false after the message when a file cannot be read or the user
    // refuses another station's data.
    bool UpdateFromRawFiles(const QString &next, const QString &base, bool showReport);
    // Shows the train on its track's page (the track's page only when train is null).
    void ShowTrain(const QString &trackName, const TORTrain *train);
    // "Grafik drucken": the print options for the track of the active page.
    void PrintExecute();
    TPrintSelectForm *PrintSelectForm();
    // Imports a raw data file without dialogs; the open document is replaced only on success.
    // askValidity false: the caller supplies the validity period itself, so it is not asked for.
    bool ImportRawFile(const QString &fileName, bool askValidity = true);

    // ---- transfer files ----
    // Connects "Transferdaten öffnen", "Transferdaten speichern" and "Gleise sortieren".
    void ConnectTransferActions();
    void OpenXMLDataExecute();
    void SaveXMLDataExecute();
    // Opens a transfer file without the dialog; the open document, its pages and the train
    // store stay as they are unless the file was read completely.
    bool OpenTransferFile(const QString &file);
    // Saves the document to the file without the dialog, with all checks, questions and backups.
    bool SaveTransferFile(const QString &file);
    // True when every character may stand in a station name (which becomes the file name).
    static bool IsValidStationName(const QString &name);
    // Sorts the pages by the number in their caption; the track list follows the pages.
    bool SortTrackPages();
    // Removes every track without trains together with its page.
    bool DeleteEmptyTracks();
    // ---- end of transfer files ----

    // ---- grid selection state ----
    int SelLeft = 0, SelRight = 0, SelTop = 0, SelBottom = 0;
    int AnchorCol = 0, AnchorRow = 0, CursorCol = 0, CursorRow = 0;
    int CurrentCol = 0, CurrentRow = 0;
    int HoverTabIndex = -1;
    bool SelectionChanged = false;
    bool RefreshPending = false;
    // Takes the selection the grid really shows (merged objects by their left column); no grid
    // or no selection leaves nothing selected (-1), which the commands refuse.
    void SyncSelectionFromGrid(HtmlGrid *grid);
    // The program selects a range: the rectangle, the cursor and the focused cell follow.
    void SetProgramSelection(HtmlGrid *grid, int left, int top, int right, int bottom);
    // True when the rectangle lies inside the grid (the commands check rows and columns).
    bool HasValidSelection(HtmlGrid *grid) const;

    // ---- grid and page handlers ----
    // Connects the handlers to every grid of the page control that is not connected yet.
    void WireGrids();
    // The same for one grid (a page just added): costs nothing per page that exists.
    void WireGrid(HtmlGrid *grid);
    bool GridCanEditCell(int col, int row) const;
    void GridCellsChanged(int col, int row);
    void DblClickCell(int col, int row);
    void ClickCell(int col, int row);
    void SelectCell(HtmlGrid *grid, int col, int row);
    void FormMouseMove(HtmlGrid *grid, int col, int row);
    void OnMouseDown(HtmlGrid *grid, QMouseEvent *event, int col, int row);
    void OnMouseUp(HtmlGrid *grid, QMouseEvent *event, int col, int row);
    bool GridKeyDown(HtmlGrid *grid, QKeyEvent *event); // true when the key was handled
    void GridKeyUp(HtmlGrid *grid, QKeyEvent *event);
    void ChangeGridSelection(HtmlGrid *grid, int direction, bool extend); // Qt::Key_Left ...
    bool GridCanDeleteRow(int row) const { return row != 2; }
    bool PageControlChanging(int newIndex);
    void PageControlChange(int index);
    void pmPageControlPopup();

    // ---- status bar ----
    void SetStatusBarTexts(HtmlGrid *grid, const QString &fileName);
    void SetSimpleText(const QString &text);
    // The train information of the status bar for the selected row of the shown page; empty
    // when no train is there (any more).
    void UpdateTrainInfo();
    QString SimpleText() const;

    // Asks for a validity period of the order when it has none; true when one is defined.
    bool CheckShowcaseValidityPeriod(int pageIndex, bool &ok, bool checkPage, bool forSave);

    // ---- text measuring ----
    int TextWidthInFont(const QFont &font, const QString &text) const;
    int MaxLineWidth(const QPlainTextEdit *memo) const;

signals:
    void trainTypesEdited();
    void modifiedChanged(bool modified);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createUndoActions();
    void installHistoryHooks();
    void updateUndoActions();
    void updateModifiedIndicator();
    void fillRecentFilesMenu();
    void discardRecoveryCopy();
    QByteArray captureDocument() const;
    void restoreDocument();
    void stepThroughHistory(bool back);
    void checkpointWhenIdle();
    void noteViewBeforeInput();
    std::unique_ptr<UndoHistory> m_history;
    QObject *m_historyHook = nullptr; // receiver of the hooks, so that they are no handlers
    bool m_restoring = false;
    bool m_checkPending = false;
    // What the window showed when the last key or button went down: the view a command that
    // follows leaves behind.
    std::unique_ptr<HistoryView> m_viewBeforeInput;
    QString m_lastCommand;
    bool m_session = false;
    QTimer *m_recoveryTimer = nullptr;
    QString m_recoveryPath;
    QByteArray m_recoveryWritten;
    QString m_sessionKey;
    bool m_recoveryWarned = false;
    QMenu *m_recentMenu = nullptr;
    QLabel *m_modifiedLabel = nullptr;

    QPointer<QWidget> m_lastPage; // the page shown before the current one, to go back to
    void createActions();
    void showNeighbourPage(int step); // the next (1) or previous (-1) track page
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createPageControl();
    TMenuItem *addItem(QMenu *menu, const QString &prefix, const QString &actionName);
    TMenuItem *addPlainItem(QMenu *menu, const QString &name, const QString &caption,
                            const QString &shortcutText);
    void EditTrainTypesExecute();
    void setItemsEnabled(const QStringList &names, bool enabled);
    void syncViewToggles();
    void bindClipboardItems(bool cellText);
    void selectRange(HtmlGrid *grid);
    void updateCoordinatePanel(HtmlGrid *grid, int col, int row);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool m_changingApproved = false;
    bool m_configurationRead = false;

    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_actionList;
    QHash<QString, TMenuItem *> m_items;
    QActionGroup *m_alignGroup = nullptr;
    QMenu *m_popupMenu = nullptr;
    QMenu *m_pmPageControl = nullptr;
    QToolBar *m_toolBar = nullptr;
    QTabWidget *m_pageControl = nullptr;
    TPrintSelectForm *m_printSelectForm = nullptr;
    QList<QLabel *> m_panels;
    TFormInfo *m_formInfo = nullptr;
    TForm_Support *m_formSupport = nullptr;
    TFormEditTrainTypes *m_formEditTrainTypes = nullptr;
    TFormVitrine *m_formVitrine = nullptr;
    // Set while the validity check has just shown the order window, so that the page change it
    // allowed does not show the window a second time.
    bool m_orderWindowShownByCheck = false;
    bool m_closingConfirmed = false;
    bool m_modified = false;
};
