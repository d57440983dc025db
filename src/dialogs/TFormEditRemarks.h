#pragma once
#include "dialogs/TRemarkControl.h"

#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class TFrameDateChange;
class TORTrack;
class TWidthMarker;

// Composes one note line from weekdays, dates and connector words ("Mo bis Fr", "nicht 24.,
// 26.Dez"), or takes it as free text. Made for one "Bearbeiten" of the notes dialog with the
// line's text and the point size the notes are printed in, and destroyed afterwards.
class TFormEditRemarks : public QDialog {
    Q_OBJECT
public:
    TFormEditRemarks(QWidget *owner, const QString &text, int pointSize, TORTrack *track);

    QRadioButton *rbWeekDay = nullptr;
    QRadioButton *rbDate = nullptr;
    QRadioButton *rbFreeText = nullptr;
    QListWidget *lbDays = nullptr;
    QCalendarWidget *mcDate = nullptr;
    QPushButton *Button1 = nullptr; // "&Datum übernehmen"
    QPushButton *btConntector1 = nullptr;  // "ausser"
    QPushButton *btConntector2 = nullptr;  // "bis"
    QPushButton *btConntector2b = nullptr; // "-"
    QPushButton *btConntector3 = nullptr;  // "und"
    QPushButton *btConntector5 = nullptr;  // "nicht"
    QPushButton *btConntector6 = nullptr;  // "auch"
    QPushButton *btConntector8 = nullptr;  // "ab"
    QLineEdit *eRemarkString = nullptr;
    QPushButton *btClear = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btAbbrechen = nullptr;
    TWidthMarker *shCurrent = nullptr;
    TWidthMarker *shMax1 = nullptr; // 56 mm
    TWidthMarker *shMax2 = nullptr; // 105 mm
    QLabel *lCutWarning = nullptr;
    QMenu *PopupMenuDays = nullptr;  // "Montag" ... "Sonntag"
    QMenu *PopupDates = nullptr;     // "Datum ändern..."
    QMenu *PopupCalendar = nullptr;  // "Datum wählen"

    TRemarkControl Control;

    static const QString Hint; // "Doppelklick um Wochentag oder Datum zu ändern "

    QPushButton *ConnectorButton(TRemarkControl::Connector connector) const;
    // The remark after "&Ok"; a null text after "&Abbrechen".
    QString Result() const { return m_result; }
    // The token a double click or the context menu of the remark chose for replacing, or -1.
    int ReplaceIndex() const { return m_replaceIndex; }

    // The steps the controls take, for the keys and clicks that lead to them.
    void AddDay(int day);           // 1 = Monday
    void AddDate(const QDate &date);
    void Connect(TRemarkControl::Connector connector);
    void StartAgain();              // "&Neu"
    // Offers the menu that changes the token at the character position of the remark; false
    // when no weekday or date stands there.
    bool OfferReplacement(int position, const QPoint &globalPos);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modeChosen();
    void refresh();
    void setMode(TRemarkControl::Mode mode);
    void evaluateMarkers();
    void replaceDay(int day);
    void replaceDate();
    TFrameDateChange *calendarWindow();

    QString m_text;
    TORTrack *m_track = nullptr;
    QString m_result;
    int m_replaceIndex = -1;
    bool m_settingMode = false;
    TFrameDateChange *m_ownCalendar = nullptr;
};
