#pragma once
#include "history/RecoveryCopies.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The question at start-up about recovery copies of unsaved changes. One copy: "Ja" opens it,
// "Nein" discards it, "Später", Escape or closing the window keep it for the next start.
// Several copies: one list; "Öffnen" opens the chosen copy, "Verwerfen" discards the ticked
// ones (or the chosen one when none is ticked), "Später" keeps the rest. Only an explicit
// answer ever discards a copy.
class TFormRecovery : public QDialog {
    Q_OBJECT
public:
    TFormRecovery(const QList<RecoveryCopies::Copy> &copies, QWidget *parent = nullptr);

    // The copy to open when the dialog was accepted; empty otherwise.
    QString Chosen() const { return m_chosen; }
    // The copies the user chose to discard (not yet removed).
    QStringList Discarded() const { return m_discarded; }

    static QString Describe(const RecoveryCopies::Copy &copy);

    QLabel *lQuestion = nullptr;
    QListWidget *lbCopies = nullptr; // several copies only
    QPushButton *bOpen = nullptr;    // "Ja" / "Öffnen"
    QPushButton *bDiscard = nullptr; // "Nein" / "Verwerfen"
    QPushButton *bLater = nullptr;   // "Später"

private:
    void open();
    void discard();
    void updateButtons();

    QList<RecoveryCopies::Copy> m_copies;
    QString m_chosen;
    QStringList m_discarded;
};
