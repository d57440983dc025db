/*
 * Fills a dialog made by the caller with a word-wrapped, mouse-selectable label and an Ok button
 * that accepts the dialog; every widget is a child of the dialog.
 */
#include "app/TextWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *BuildTextWindow(QDialog *window, const QString &objectName, const QString &title,
                             const QString &text, const QString &labelName)
{
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    window->setModal(true);
    window->setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *layout = new QVBoxLayout(window);
    auto *label = new QLabel(text, window);
    label->setObjectName(labelName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(window);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOk"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    layout->addWidget(buttons);
    // Only the width is fixed; the wrapped label sets the height.
    window->setFixedWidth(420);
    return layout;
}
