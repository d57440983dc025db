#pragma once
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class TORTrain;

// Train types and numbers of up to four train parts. The caller fills the dialog from the train
// and, when it was accepted, applies the values to the train.
class TFormZuggattung_ZugNr : public QDialog {
    Q_OBJECT
public:
    explicit TFormZuggattung_ZugNr(QWidget *parent = nullptr);

    static constexpr int TypeLength = 5;
    static constexpr int NumberLength = 7;

    QLineEdit *eZugTyp = nullptr, *eZugTyp2 = nullptr, *eZugTyp3 = nullptr, *eZugTyp4 = nullptr;
    QLineEdit *eNummer = nullptr, *eNummer2 = nullptr, *eNummer3 = nullptr, *eNummer4 = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btAbbrechen = nullptr;

    void Fill(const TORTrain &train);
    // The values taken by "Ok", trimmed, written into the train's eight fields.
    void Apply(TORTrain &train) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btOkClick();
    QList<QLineEdit *> edits() const; // type, number, type 2, number 2, ...
    QStringList m_values;
    QStringList m_filled; // the train's texts as filled: a field left alone keeps its text
};
