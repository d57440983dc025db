#pragma once
#include <QDialog>

class HtmlGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TFormChangeDate;

// "Angabe von Bestellnummer und -art": the order number, the order kind, the validity period and
// the additional collective order, opened from the upper rows of the summary page.
class TFormEditPartNumber : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditPartNumber(QWidget *parent = nullptr);

    QLineEdit *ePartNumber = nullptr;
    QPushButton *btDateFrom = nullptr;
    QPushButton *btDateTo = nullptr;
    QComboBox *cbOrderKind = nullptr;
    QCheckBox *cbExtraOrder = nullptr;
    QGroupBox *pnExtraOrder = nullptr;
    QComboBox *cbSpecimens = nullptr;
    QComboBox *cbShowCaseCount = nullptr;
    QLineEdit *ePaperHeight = nullptr;
    QLineEdit *ePaperWidth = nullptr;
    QLineEdit *eVisibleHeight = nullptr;
    QLineEdit *eVisibleWidth = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    static const QString NoDate; // "Datum auswählen"
    static const QStringList &OrderKinds();

    // The summary grid and the clicked cell; fills the fields from the record.
    void Prepare(HtmlGrid *grid, int row, int col);
    // The date window the two date buttons open; made on first use when none was given.
    void SetDateForm(TFormChangeDate *form) { m_dateForm = form; }

public slots:
    void done(int result) override;

private:
    void Fill();
    void orderKindChanged(int index);
    void extraOrderClicked(bool checked);
    void clearSizes();
    void pickDate(QPushButton *button);
    void btOkClick();
    // What the controls show; "Ok" on what Fill showed changes nothing.
    QStringList shown() const;
    QStringList m_filled;

    HtmlGrid *m_grid = nullptr;
    int m_row = -1;
    int m_col = -1;
    TFormChangeDate *m_dateForm = nullptr;
};
