#pragma once
#include <QDialog>
#include <QString>

class HtmlGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFrameDateChange;
class TORShowCase;
class TORShowCaseRows;
class TRadioGroup;

// The order window: the station's display-case orders, one entry per track and the collective
// entry (track "0"), entered, checked and exported as an HTML order request. It works on the
// presenter's order record directly: taking over, deleting, the order reset and the dates change
// the record at once; the station and the reason wait for "&Ok" or the export.
class TFormVitrine : public QDialog {
    Q_OBJECT
public:
    explicit TFormVitrine(QWidget *parent = nullptr);

    // ---- header ----
    QLineEdit *eStation = nullptr;
    QLineEdit *eFrom = nullptr;
    QLineEdit *eTo = nullptr;
    QPushButton *btFrom = nullptr;
    QPushButton *btTo = nullptr;
    TRadioGroup *rgOccasion = nullptr;
    // ---- tables ----
    QTabWidget *PageControl1 = nullptr;
    QWidget *tsVitrine = nullptr;
    QWidget *tsCompleteTrack = nullptr;
    HtmlGrid *TrackGrid = nullptr;
    HtmlGrid *CompleteTrackGrid = nullptr;
    HtmlGrid *TrackListBox = nullptr;
    // ---- entry fields ----
    QLabel *lTrack = nullptr;
    QLineEdit *eTrack = nullptr;
    QLineEdit *eHeight = nullptr;
    QLineEdit *eWidth = nullptr;
    QLineEdit *eVisibleHeight = nullptr;
    QLineEdit *eVisibleWidth = nullptr;
    QComboBox *cbShowCaseType = nullptr;
    QLineEdit *eCount = nullptr;
    TRadioGroup *rgLanguage = nullptr;
    TRadioGroup *rgMaterial = nullptr;
    TRadioGroup *rgOrder = nullptr;
    QCheckBox *cbCompleteTrack = nullptr;
    QPushButton *btReset = nullptr;
    QPushButton *btNew = nullptr;
    QPushButton *btTakeOver = nullptr;
    QPushButton *btDelete = nullptr;
    // ---- window buttons ----
    QPushButton *btOk = nullptr;
    QPushButton *btExport = nullptr;
    QPushButton *btCancel = nullptr;

    // The folder the export's save dialog starts in.
    QString ExportDirectory;

    // The calendar the "..." buttons open; the window makes its own when none was given.
    void SetCalendar(TFrameDateChange *calendar) { m_calendar = calendar; }

    TORShowCaseRows *SelectedEntry() const { return m_selected; }
    bool OnCompleteTrackTab() const;
    // Whether a field shows the red of a failed check.
    static bool IsMarked(const QLineEdit *edit);

    // The deletion question for an entry's track number.
    static QString DeleteQuestion(const QString &gleis);

signals:
    // The order record was changed (an entry, the dates, the station or the reason).
    void RecordChanged();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TORShowCase *record() const;
    // Rebuilds the tables from the record; header: the station, dates and reason are read anew.
    // False after the message, when the record could not be shown (the window then closes).
    bool Refresh(bool header);
    void FillHeaderFields();
    void ClearFields(); // "&Neu"
    void LoadEntry(const TORShowCaseRows *entry);
    void ApplyTabState();
    void SelectRow(HtmlGrid *grid, int row);
    // The checks and storing of "&Ok"; false when a check failed (after its message).
    bool CheckAndStore();
    bool RequireField(QLineEdit *edit, const QString &message);
    void FilterNumberField(QLineEdit *edit);
    void PickDate(QLineEdit *edit, bool from);
    TFrameDateChange *Calendar();

    void btNewClick();
    void btTakeOverClick();
    void btDeleteClick();
    void btResetClick();
    void btOkClick();
    void btExportClick();
    void PageControl1Change(int index);

    TORShowCaseRows *m_selected = nullptr;
    TFrameDateChange *m_calendar = nullptr;
    bool m_refreshing = false;
    int m_tab = 0;
};
