#pragma once
#include <QDialog>

// The support window: how to get help and what to send along with a question.
class TForm_Support : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Support(QWidget *parent = nullptr);
    QString SupportText() const;
};
