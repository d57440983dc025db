#pragma once
#include <QDialog>

class QLineEdit;

// What the system shows when a printer set up to print into a file starts a job: the name of the
// output file, typed, and Enter to go on.
class PrintToFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintToFileDialog(QWidget *parent = nullptr);
    static QString Title() { return QStringLiteral("Ausgabe in Datei umleiten"); }
    QString FileName() const;
    QLineEdit *eFileName = nullptr;
};
