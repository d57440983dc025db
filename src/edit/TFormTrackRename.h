#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the new name of a track ("Gleis umbenennen"). The field holds the name without the
// "Gleis " every track name begins with; the result puts it back.
class TFormTrackRename : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrackRename(QWidget *parent = nullptr);

    // Prepares the form for the page caption: the result is the caption itself until
    // "Übernehmen" takes a new name, and the field shows the proposal.
    void Fill(const QString &caption);
    // The caption without its "Gleis " (without "ohne " for the import's track).
    static QString Proposal(const QString &caption);
    // "Gleis " + the trimmed field after "Übernehmen"; the unchanged caption otherwise.
    QString Result() const { return m_result; }

    QLineEdit *edTrackCaption = nullptr;
    QPushButton *btAccept = nullptr;
    QPushButton *btReset = nullptr;
    QPushButton *btCancel = nullptr;

public slots:
    void reject() override; // "Abbrechen", Esc and the close box

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btAcceptClick();
    QString m_caption;
    QString m_proposal;
    QString m_result;
};
