#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// A date typed as "08.Jan 2005" into a masked field. The caller puts a text into the field,
// shows the dialog and, when it was accepted, takes Result(): the text when its month is one of
// the twelve German month abbreviations, else "" after the example message. "Abbrechen" gives
// no result.
class TFormChangeDate : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeDate(QWidget *parent = nullptr);

    QLineEdit *meDatum = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    static const QString InvalidDateMessage;

    void SetText(const QString &text);
    QString Result() const { return m_result; }

    // The month is the part after the first "." as long as the text minus its 8 other
    // characters, upper-cased in the user's locale.
    static bool HasValidMonth(const QString &text);
    // A date as the field shows it ("08.Jan 2005") and back; invalid for a text that names no
    // real day.
    static QString MaskText(const QDate &date);
    static QDate MaskDate(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void btOkClick();
    QString m_result;
};
