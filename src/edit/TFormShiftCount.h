#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

// Asks how many positions the marked objects move ("Objekt(e) verschieben...").
class TFormShiftCount : public QDialog {
    Q_OBJECT
public:
    explicit TFormShiftCount(QWidget *parent = nullptr);

    // 0 until "Ok" was pressed; the spin value afterwards.
    int Count = 0;
    QSpinBox *seShiftValue = nullptr;
    QLabel *laDirection = nullptr; // "nach links" or "nach rechts", set by the caller
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reset();
};
