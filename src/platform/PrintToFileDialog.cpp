/*
 * Builds a dialog with one labelled line edit and OK and Abbrechen buttons. FileName then gives
 * the typed name with leading and trailing blanks removed.
 */
#include "platform/PrintToFileDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PrintToFileDialog::PrintToFileDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintToFileDialog"));
    setWindowTitle(Title());
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Ausgabedateiname:"));
    eFileName = new QLineEdit;
    eFileName->setObjectName(QStringLiteral("eFileName"));
    eFileName->setMinimumWidth(360);
    // As its buddy, the edit takes the focus when the label's Alt+A shortcut is pressed.
    label->setBuddy(eFileName);
    layout->addWidget(label);
    layout->addWidget(eFileName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // As the default button, OK is pressed by Enter in the edit, so a name followed by Enter
    // accepts the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Focus starts in the edit, so typing goes straight into the name.
    eFileName->setFocus();
}

QString PrintToFileDialog::FileName() const { return eFileName->text().trimmed(); }
