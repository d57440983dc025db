#pragma once
#include <QDialog>

// "Über Haltweiser": what the program is, its version and where its files live.
class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget *parent = nullptr);
    QString InfoText() const;
};
