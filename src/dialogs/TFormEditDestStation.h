#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TORTrack;
class TORTrain;
class TWidthMarker;

// Where a train goes: one destination with its via stations, two destinations each with the part
// of the train it concerns, or up to four parts each with a track range. Station codes typed
// into a destination field become station names (after a pause in typing, or on leaving the
// field); markers show how wide the printed destination column becomes.
class TFormEditDestStation : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditDestStation(QWidget *parent = nullptr);

    static constexpr int Parts = 4;
    static constexpr int LookupPause = 3000; // ms without typing before a code is looked up

    QCheckBox *cbSecondDest = nullptr;
    QCheckBox *cbThirdFourthDest = nullptr;

    QWidget *pNormalEdit = nullptr;
    QLineEdit *eDestStation = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TWidthMarker *shCurrent = nullptr;
    TWidthMarker *shMax = nullptr;

    QWidget *pSecondDest = nullptr;
    QLineEdit *eRange1 = nullptr;
    QLineEdit *eSecondDestStation_1 = nullptr;
    QPushButton *btEdit = nullptr;
    TWidthMarker *shCurrent1 = nullptr;
    TWidthMarker *shMax1 = nullptr;
    QLineEdit *eRange2 = nullptr;
    QLineEdit *eSecondDestStation_2 = nullptr;
    QPushButton *btEdit2 = nullptr;
    TWidthMarker *shCurrent2 = nullptr;
    TWidthMarker *shMax2 = nullptr;

    QWidget *pThirdFourthDest = nullptr;
    // Index 0 is "Zugteil 1" (eZugteil1Bereich, eZugteil1Ziel, btZugteil1, eCheckMarkers1, ...).
    QLineEdit *eZugteilBereich[Parts] = {};
    QLineEdit *eZugteilZiel[Parts] = {};
    QPushButton *btZugteil[Parts] = {};
    QLineEdit *eCheckMarkers[Parts] = {}; // hidden: range, a blank and destination, for measuring
    TWidthMarker *shZugteilCurrent[Parts] = {};
    TWidthMarker *shZugteilMax[Parts] = {};

    QLabel *lCutWarning = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
    QTimer *ChangeTimer = nullptr;  // pause after typing in a destination field
    QTimer *ChangeTimer2 = nullptr; // pause after typing in the via stations

    // What "&OK" took from the fields.
    struct Result {
        QString Dest;
        QStringList DestVia;
        bool SecondDestination = false;
        bool ThirdFourthDestination = false;
    };

    // Sets the fields from the train; the track gives the widths for the markers.
    void Fill(const TORTrain &train, TORTrack *track);
    // After "&OK": what the fields held.
    Result Taken() const { return m_taken; }
    // Writes Taken() into the train; true when that changed it.
    bool Apply(TORTrain &train) const;
    // The destination field changed last: 1 eDestStation, 2 and 3 the two destinations of a
    // divided train, 4 to 7 the four parts; 0 none.
    int ChangedEdit() const { return m_changedEdit; }

    // The station look-up applied to a field: a code or name found in the directory becomes the
    // station name; a blank text or an unknown one stays.
    static void LookupStationIn(QLineEdit *edit);

public slots:
    void reject() override; // "&Abbrechen", Esc and the window's close box

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNormalPanel();
    void buildSecondPanel();
    void buildThirdFourthPanel();
    void secondDestToggled(bool checked);
    void thirdFourthDestToggled(bool checked);
    void showPanel(QWidget *panel);
    void emptyPanel(QWidget *panel);
    void destinationEdited(int which);
    void changeTimerTimer();
    void changeTimer2Timer();
    void memoChanged();
    void lookupViaStations();
    void lookupCaretLine();
    void finishLookups();
    void updateCheckMarkers(int part);
    void editRange(QLineEdit *range, int mode);
    void evaluateMarkers();
    void setMemoText(const QString &text);
    void btOkClick();
    QLineEdit *destinationEdit(int which) const;
    int textWidth(const QLineEdit *edit) const;

    TORTrack *m_track = nullptr;
    Result m_taken;
    int m_changedEdit = 0;
    bool m_settingMemo = false;
};
