#pragma once
#include "model/TORDiffWaggonWidth.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class TORWaggon;

// The wagon editor: class, number, destination, equipment (for regional double-deck wagons the
// upper and the lower half), length variant and days of operation of one wagon. With most
// controls disabled it also serves the bulk edit of the marked wagons of a row (destination and
// length only). Filled and applied by FillWagonEditor / ApplyWagonEditor.
class TFormEditWagon : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditWagon(QWidget *parent = nullptr);

    QLineEdit *eDestStation = nullptr;
    QPushButton *btDelDest = nullptr;
    QComboBox *cbWaggonClass = nullptr;   // item data: the class code
    QLineEdit *eWagonNr = nullptr;
    QComboBox *cbWaggonWidth = nullptr;   // one item per entry of WidthItems
    QListWidget *lbAllItems = nullptr;    // every pictogram; item data: its letter
    QListWidget *lbWagonItems = nullptr;  // the wagon's pictograms (upper half of a regional one)
    QListWidget *lbRegioItems = nullptr;  // lower half of a regional wagon
    QLabel *lAllItems = nullptr;
    QLabel *lWagonItems = nullptr;
    QLabel *lRegio = nullptr;
    QLabel *lRegio2 = nullptr;
    QLabel *lRegio3 = nullptr;
    QCheckBox *cbCheckDaily = nullptr;
    QComboBox *cbFrom = nullptr;
    QComboBox *cbAndOr = nullptr;
    QComboBox *cbTo = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *MessageOut = nullptr;
    QLabel *MessageOut2 = nullptr;
    QLabel *MessageOut3 = nullptr;
    QLabel *MessageOut4 = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    // 1 after "Ok", 2 after "Abbrechen" (or Esc, or closing the window).
    int Tag = 0;
    // The grid cell of the wagon being edited and the pages it lies on (set when filled).
    int Row = -1;
    int Col = -1;
    QTabWidget *PageControl = nullptr;

    static QString NoDayText(); // "<Keine Angabe>"

    // What the controls show. Taken when the editor is filled, so that "Ok" writes back only
    // what the user changed: an unchanged wagon stays exactly as it was read.
    struct Shown {
        QString dest, number, wagonLetters, regioLetters;
        int width = -1, classIndex = -1, from = -1, andOr = -1, to = -1;
        bool daily = false;
        bool operator==(const Shown &o) const;
    };
    Shown Current() const;
    Shown Filled;

    // ---- length variants ----
    // Offers the variants of the wagon, the one of its DiffWidthIndex selected. False (after the
    // error message) when they cannot be determined; the box is empty then.
    bool SetWidthVariants(const TORWaggon &waggon);
    // The chosen variant, or null when the box offers none.
    const WaggonWidthItem *ChosenWidth() const;

    // ---- class ----
    // Selects the class of a Type without the pre-fill a user's choice brings.
    void SelectClassOfType(const QString &type);
    QString ClassCode() const; // code of the selected class, "" when none
    bool IsRegionalClass() const;

    // ---- equipment ----
    // Appends a pictogram to a list as it is stored: its text, the letter attached.
    static void AppendPictogram(QListWidget *list, QChar letter);
    // The letters of a list in list order.
    static QString LettersOf(const QListWidget *list);
    // What a double click or Space in the catalogue does with the item of that letter.
    void AddEquipment(QChar letter);
    // What a double click or Space in one of the wagon's lists does with its current entry.
    void RemoveEquipment(QListWidget *list);
    QListWidget *ActiveList() const { return m_activeList; }
    void SetActiveList(QListWidget *list);
    void EvaluateWarnings();

    // ---- the two forms ----
    // Bulk edit: only destination and length stay usable.
    void SetMultiWagonForm();
    void SetSingleWagonForm();
    bool IsMultiWagonForm() const;

public slots:
    void reject() override; // "Abbrechen", Esc and the window's close box

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void classChosen(int index);
    void setRegionalView(bool regional);
    void btOkClick();
    void lookupDestination();
    int listCount() const;

    QList<WaggonWidthItem> m_widthItems;
    QListWidget *m_activeList = nullptr;
};
