#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons laid out in columns, read and set by the index of the
// checked item (-1: none), like the radio groups the program's windows are drawn with.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, int columns,
                QWidget *parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index); // -1 unchecks every item
    int Count() const;
    QRadioButton *Button(int index) const;

signals:
    void ItemClicked(int index);

private:
    QButtonGroup *m_buttons;
};
