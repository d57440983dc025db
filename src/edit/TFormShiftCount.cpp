/*
 * Modal tool dialog that asks how many steps to shift, from 1 to 99. Ok first commits the spin box
 * text, then stores its value in Count and accepts; Abbruch sets Count to 0 and rejects. Every
 * show resets Count to 0 and the spin box to 1, centres the dialog over its parent and focuses Ok,
 * so a reused dialog never reports an earlier count. The caller sets laDirection before running it
 * and reads Count afterwards.
 */
#include "edit/TFormShiftCount.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormShiftCount::TFormShiftCount(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormShiftCount"));
    setWindowTitle(QStringLiteral("Objekt(e) verschieben..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    seShiftValue = new QSpinBox(this);
    seShiftValue->setObjectName(QStringLiteral("seShiftValue"));
    seShiftValue->setRange(1, 99);
    laDirection = new QLabel(this);
    laDirection->setObjectName(QStringLiteral("laDirection"));
    QFont bold = laDirection->font();
    bold.setBold(true);
    laDirection->setFont(bold);
    row->addWidget(seShiftValue);
    row->addWidget(laDirection);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true); // Enter in the form or in the spin edit confirms
    btCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);

    connect(btOk, &QPushButton::clicked, this, [this]() {
        // Commits text that was typed but not yet taken by the spin box, so typing 5 and pressing
        // Enter counts as 5 rather than the old value.
        seShiftValue->interpretText();
        Count = seShiftValue->value();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, [this]() {
        Count = 0;
        reject();
    });
    reset();
}

void TFormShiftCount::reset()
{
    Count = 0;
    seShiftValue->setValue(1);
}

void TFormShiftCount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    reset();
    // Centres the dialog over the parent's geometry; without a parent, the window system's
    // placement stays.
    if (QWidget *p = parentWidget())
        move(p->geometry().center() - rect().center());
    btOk->setFocus();
}
