#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The departure time of a train: a masked field "hh.mm", "&Ok", "&Ohne Uhrzeit" and "&Abbrechen".
// The dialog only edits the text; the caller fills it from the train and stores Result() when
// the dialog was accepted.
class TFormChangeDateTime : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeDateTime(QWidget *parent = nullptr);

    QLineEdit *meZeit = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btAbbrechen = nullptr;
    QPushButton *bOhneZeit = nullptr;

    // The train's time; "99.99" (the file's "no time") shows an empty field.
    void Fill(const QString &time);
    // After acceptance: the normalised time, or "" for a train without time.
    QString Result() const { return m_result; }

    // "9.5" -> "09.05": hours and minutes padded to two digits, hours from 24 and minutes from
    // 60 become "00". A text with neither hours nor minutes is no time (""). False, with the
    // conversion message, when a part is no number.
    static bool NormaliseTime(const QString &text, QString &normalised);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool normaliseField(); // shows the normalised time in the field; false when refused
    void btOkClick();
    void bOhneZeitClick();
    QString m_result;
    QString m_original; // the train's time as filled: kept when Ok finds the field unchanged
    QString m_shown;
};
