#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for one destination for all marked wagons of a row.
class TFormManyDest : public QDialog {
    Q_OBJECT
public:
    explicit TFormManyDest(QWidget *parent = nullptr);

    QLineEdit *eManyDests = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    // The text entered, as "Ok" took it; empty after "Abbrechen". The caller ignores a result
    // that is blank.
    QString Result;

public slots:
    void reject() override; // "Abbrechen", Esc and the window's close box

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookupStation();
    void btOkClick();
};
