#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// Composes the text that names a train part or a track range. Made for one "Bearbeiten" of the
// destination dialog and destroyed afterwards. Mode 0 words the two parts of a divided train
// ("linker Zugteil", "C bis E"), mode 1 the up to four parts ("links", "C - E").
class TFormEditTrackRange : public QDialog {
    Q_OBJECT
public:
    TFormEditTrackRange(QWidget *parent, const QString &range, int mode);

    QComboBox *cbTrackRange = nullptr;
    QComboBox *eTrackRangeSection1 = nullptr;
    QComboBox *eTrackRangeSection2 = nullptr;
    QLineEdit *ePreview = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    int Mode() const { return m_mode; }
    // After "&Ok" the preview; after "&Abbrechen" (or with nothing chosen) the text the dialog
    // was opened with.
    QString Result() const { return m_result; }

public slots:
    void reject() override; // "Abbrechen", Esc and the window's close box

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillRanges();
    void updatePreview();
    void btOkClick();

    QString m_range;
    int m_mode = 0;
    QString m_result;
};
