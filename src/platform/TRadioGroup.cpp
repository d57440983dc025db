/*
 * Puts one radio button per item into a grid and into an exclusive button group, with the item's
 * index as its id. The checked id is then the item index, and clicks come out as ItemClicked with
 * that index.
 */
#include "platform/TRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, int columns,
                         QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QGridLayout(this);
    // Rows per column, rounded up, with columns below 1 taken as 1. For example, 7 items in 3
    // columns give 3 rows, so the columns hold items 0-2, 3-5 and 6.
    const int perColumn = qMax(1, int((items.size() + qMax(1, columns) - 1) / qMax(1, columns)));
    for (int i = 0; i < items.size(); ++i) {
        auto *rb = new QRadioButton(items.at(i), this);
        rb->setObjectName(QStringLiteral("rb%1").arg(i));
        m_buttons->addButton(rb, i);
        // Filled column by column, as a classic radio group orders its items.
        layout->addWidget(rb, i % perColumn, i / perColumn);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &TRadioGroup::ItemClicked);
}

int TRadioGroup::ItemIndex() const { return m_buttons->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    // Any index without a button, not only -1, unchecks every item.
    if (QAbstractButton *b = m_buttons->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one item checked; to clear it, exclusivity is lifted briefly.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

int TRadioGroup::Count() const { return int(m_buttons->buttons().size()); }

QRadioButton *TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}
