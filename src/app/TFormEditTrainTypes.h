#pragma once
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Zuggattungen bearbeiten": edits the train-type sections of Gleisfolge.ini (priority, long
// name, print colour). It changes only the file; the in-memory catalogue follows at the next
// configuration reading.
class TFormEditTrainTypes : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditTrainTypes(QWidget *parent = nullptr);

    QListWidget *lbTrainTypes;
    QLineEdit *ePrio;
    QLineEdit *eShortName;
    QLineEdit *eLongName;
    QLineEdit *eCMYK1; // cyan
    QLineEdit *eCMYK2; // magenta
    QLineEdit *eCMYK3; // yellow
    QLineEdit *eCMYK4; // black
    QPushButton *btNew;
    QPushButton *btSave;
    QPushButton *btDelete;
    QPushButton *btClose;

    void FormShow();
    void lbTrainTypesClick();
    void btNewClick();
    void btSaveClick();
    void btDeleteClick();
    void btCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearFields();
    void fillList();
    bool m_filling = false;
};
