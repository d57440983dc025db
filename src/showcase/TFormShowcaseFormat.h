#pragma once
#include <QDialog>

class HtmlGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TORShowCaseRows;

// "Vitrinenformate": one track's format, opened from an entry row of the summary page.
class TFormShowcaseFormat : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowcaseFormat(QWidget *parent = nullptr);

    QLineEdit *eTrack = nullptr;
    QLineEdit *ePaperHeight = nullptr;
    QLineEdit *ePaperWidth = nullptr;
    QLineEdit *eVisibleHeight = nullptr;
    QLineEdit *eVisibleWidth = nullptr;
    QRadioButton *rbType[4] = {}; // "Einzelvitrine" ... "Vierfachvitrine"
    QComboBox *cbCount = nullptr;
    QCheckBox *cbReprint = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
    QPushButton *btDeleteRow = nullptr;

    // The summary grid and the clicked cell; the entry shown in that row is edited (a new one
    // when the row shows none).
    void Prepare(HtmlGrid *grid, int row, int col);
    // The entry shown in a summary row, or null.
    static TORShowCaseRows *EntryOfRow(int row);

private:
    void Fill();
    void btOkClick();
    void btDeleteRowClick();
    void redrawSummary();
    // What the controls show; "Ok" on what Fill showed changes nothing.
    QStringList shown() const;
    QStringList m_filled;

    HtmlGrid *m_grid = nullptr;
    int m_row = -1;
    int m_col = -1;
};
