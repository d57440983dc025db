#pragma once
#include "app/TConfiguration.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class TMenuItem;
class TFormInfo;
class TForm_Support;
class TFormEditTrainTypes;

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

    // Enables the data menus and tool bar buttons after a successful import or open.
    void EnableDataMenus();

    // ---- configuration and station directory ----
    TConfiguration &Config() { return Configuration(); }
    QStringList StationDirectory;
    QString CurrentFileName;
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

    // Asks the closing questions; true when the window may close.
    bool FormClose();

signals:
    void trainTypesEdited();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createPageControl();
    TMenuItem *addItem(QMenu *menu, const QString &prefix, const QString &actionName);
    TMenuItem *addPlainItem(QMenu *menu, const QString &name, const QString &caption,
                            const QString &shortcutText);
    void EditTrainTypesExecute();

    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_actionList;
    QHash<QString, TMenuItem *> m_items;
    QActionGroup *m_alignGroup = nullptr;
    QMenu *m_popupMenu = nullptr;
    QMenu *m_pmPageControl = nullptr;
    QToolBar *m_toolBar = nullptr;
    QTabWidget *m_pageControl = nullptr;
    QList<QLabel *> m_panels;
    TFormInfo *m_formInfo = nullptr;
    TForm_Support *m_formSupport = nullptr;
    TFormEditTrainTypes *m_formEditTrainTypes = nullptr;
    bool m_closingConfirmed = false;
};
