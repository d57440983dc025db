#pragma once
#include <QDialog>

class QDateEdit;
class QPushButton;
class TORShowCase;

// Edits the validity period of the showcase order record (the two dates only). The full order
// window takes its place later; until then this is what "define the period now" opens.
class TFormValidityPeriod : public QDialog {
    Q_OBJECT
public:
    explicit TFormValidityPeriod(QWidget *parent = nullptr);
    QDateEdit *eFrom = nullptr;
    QDateEdit *eTo = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    // Dates are stored in the locale's short date format, as the order record keeps them.
    static QString DateText(const QDate &date);
    static QDate ParseDate(const QString &text); // invalid when the text is no date

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btOkClick();
};
