#pragma once
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

// Chooses the symbol of a locomotive or power-car head. The caller fills it with the head's code
// and, when the dialog was accepted, stores SelectedCode().
class TFormTrainHead : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrainHead(QWidget *parent = nullptr);

    QListWidget *lbLocSymbol = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    // The list's texts in their order and the head codes they stand for.
    static QStringList HeadTexts();
    static QString HeadCode(const QString &text); // "" for a text that is none of them
    static QString HeadText(const QString &code); // "" for a code that is none of them

    // Selects the item of the code; a code of no item leaves nothing selected.
    void Fill(const QString &code);
    // After acceptance: the code of the chosen item, "" when none was chosen.
    QString SelectedCode() const { return m_code; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btOkClick();
    void selectNormalLoco();
    QString m_code;
};
