#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TORTrack;
class TORTrain;
class TWidthMarker;

// The notes of a train: its name and up to five note lines printed beside it, each composed in
// the remarks editor, with the days of operation the raw data gave. A train shows either a name
// and four lines or five lines.
class TFormRefers : public QDialog {
    Q_OBJECT
public:
    explicit TFormRefers(QWidget *parent = nullptr);

    static constexpr int Lines = 5;

    QLabel *lTrainname = nullptr;
    QLineEdit *eTrainname = nullptr;
    QLabel *lEntry[Lines] = {};        // lEntry[4] is lEntry5
    QLineEdit *eEntry[Lines] = {};     // read-only: composed with "Bearbeiten"
    QPushButton *btEdit[Lines] = {};
    QPushButton *btDelete[Lines] = {};
    QPlainTextEdit *mRawData = nullptr;
    QPlainTextEdit *mPreview = nullptr; // hidden: the name and the lines that are printed
    TWidthMarker *shCurrent = nullptr;
    TWidthMarker *shMax1 = nullptr; // 56 mm
    TWidthMarker *shMax2 = nullptr; // 105 mm
    QLabel *lCutWarning = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btApply = nullptr;
    QPushButton *btCancel = nullptr;

    // Called after "&Übernehmen" or "&Ok" wrote the fields into the train (changed: whether that
    // changed it), so that the caller redraws the row and marks the document.
    std::function<void(TORTrain &train, bool changed)> Applied;

    // Sets the fields from the train; the track gives the widths for the markers.
    void Fill(TORTrain &train, TORTrack *track);
    // Writes name and notes into the train: blank lines dropped, at most four lines beside a
    // name. True when that changed the train.
    bool Apply(TORTrain &train) const;
    // 12 when the name and the lines together are more than four, else 14.
    int NotePointSize() const { return m_pointSize; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void editLine(int line);
    void updatePreview();
    void evaluateMarkers(int width);
    void applyClick();
    void okClick();
    void clearFields();

    TORTrain *m_train = nullptr;
    TORTrack *m_track = nullptr;
    // Name and lines as last filled: applying them unchanged leaves the train's text as stored.
    QStringList shownTexts() const;
    QStringList m_filled;
    int m_pointSize = 14;
};
