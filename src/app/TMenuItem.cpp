#include "app/TMenuItem.h"

TMenuItem::TMenuItem(const QString &name, QObject *parent) : QAction(parent)
{
    setObjectName(name);
    connect(this, &QAction::triggered, this, [this]() {
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    });
    // An entry offers no more than its command: while the bound action is disabled (a command
    // not built yet, or one that needs data), enabling the entry would only let it do nothing.
    connect(this, &QAction::changed, this, [this]() {
        if (isEnabled() && m_action && !m_action->isEnabled())
            setEnabled(false);
    });
}

void TMenuItem::Bind(QAction *action)
{
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    m_lastActionEnabled = action->isEnabled();
    setEnabled(m_lastActionEnabled);
    connect(action, &QAction::changed, this, &TMenuItem::syncFromAction);
    syncFromAction();
}

void TMenuItem::syncFromAction()
{
    if (!m_action)
        return;
    if (!m_ownCaption) {
        m_caption = m_action->text();
        // Every key of the command, the usual one first.
        QStringList all;
        for (const QKeySequence &k : m_action->shortcuts())
            all << k.toString(QKeySequence::NativeText);
        const QString keys = all.join(QStringLiteral(", "));
        setText(keys.isEmpty() ? m_caption : m_caption + QLatin1Char('\t') + keys);
        setStatusTip(m_action->statusTip());
    }
    setToolTip(m_action->toolTip());
    setIcon(m_action->icon());
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());
    // Follow the action's enabled state only when it changes, as an action link does.
    if (m_action->isEnabled() != m_lastActionEnabled) {
        m_lastActionEnabled = m_action->isEnabled();
        setEnabled(m_lastActionEnabled);
    }
}

void TMenuItem::SetPlain(const QString &caption, const QString &shortcutText)
{
    m_caption = caption;
    m_ownCaption = true;
    // Shown as the bound entries show theirs: in the user's language ("Strg+S").
    const QString keys = QKeySequence::fromString(shortcutText).toString(QKeySequence::NativeText);
    setText(keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keys);
    setStatusTip(QString(caption).remove(QLatin1Char('&')));
}
