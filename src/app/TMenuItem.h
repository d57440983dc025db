#pragma once
#include <QAction>
#include <QPointer>

// A menu entry bound to an action, enabled and shown on its own like a classic menu item: the
// menus and the grid's context menu enable their entries one by one, and an entry can be re-bound
// to another action (the clipboard entries follow the clicked column). The key itself stays with
// the bound action; the entry only shows it, so the two never compete for the same shortcut.
// While the bound action is disabled the entry stays disabled too, whoever enables it.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(const QString &name, QObject *parent);
    void Bind(QAction *action);
    // An entry with its own caption; shortcutText is only shown.
    void SetPlain(const QString &caption, const QString &shortcutText = QString());
    QAction *Action() const { return m_action; }
    // Caption without the shortcut text, as the program compares captions.
    QString Caption() const { return m_caption; }

private:
    void syncFromAction();
    QPointer<QAction> m_action;
    QString m_caption;
    bool m_lastActionEnabled = true;
    bool m_ownCaption = false;
};
