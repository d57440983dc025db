/*
 * Lets the user pick a locomotive head symbol from a fixed table that pairs each list text with a
 * head code. The static functions translate between text and code by scanning that table. Fill
 * selects the row of a given code, or nothing for an unknown code. "Ok" or a double click stores
 * the selected row's code and then resets the list to the normal locomotive.
 */
#include "dialogs/TFormTrainHead.h"
#include "app/TORMain.h"
#include "platform/TitleRoom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pairs a list text with the code stored for it.
struct Head {
    const char *text;
    const char16_t *code;
};
// The table order is the list order; Fill relies on HeadTexts and the list rows having the same
// indices.
const Head kHeads[] = {
    {"ICE - Triebkopf links", u"q"}, {"ICE - Triebkopf rechts", u"r"}, {"normale Lok", u"s"},
    {"ICE 3-Kopf links", u"t"},      {"ICE 3-Kopf rechts", u"v"},      {"Regio-Kopf links", u"\u00DC"},
    {"Regio-Kopf rechts", u"\u00C4"},
};
// Must equal one table text exactly, or selectNormalLoco finds nothing.
const char *const kNormalLoco = "normale Lok";
} // namespace

QStringList TFormTrainHead::HeadTexts()
{
    QStringList out;
    for (const Head &h : kHeads)
        out << QString::fromUtf8(h.text);
    return out;
}

QString TFormTrainHead::HeadCode(const QString &text)
{
    // A linear scan; the first equal text wins.
    for (const Head &h : kHeads)
        if (text == QString::fromUtf8(h.text))
            return QString::fromUtf16(h.code);
    return QString();
}

QString TFormTrainHead::HeadText(const QString &code)
{
    for (const Head &h : kHeads)
        if (code == QString::fromUtf16(h.code))
            return QString::fromUtf8(h.text);
    return QString();
}

TFormTrainHead::TFormTrainHead(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTrainHead"));
    setWindowTitle(QStringLiteral("Loksymbol bearbeiten ") + TORMain::Instance().Version);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    auto *label = new QLabel(QStringLiteral("Bitte das Loksymbol auswählen:"), this);
    label->setObjectName(QStringLiteral("lLocSymbol"));
    lbLocSymbol = new QListWidget(this);
    lbLocSymbol->setObjectName(QStringLiteral("lbLocSymbol"));
    lbLocSymbol->setSelectionMode(QAbstractItemView::SingleSelection);
    lbLocSymbol->addItems(HeadTexts());
    // Every item in view, without a scroll bar.
    const int rows = lbLocSymbol->count();
    // The height is row height times rows, plus both frame edges and 4 px. For example, 7 rows of
    // 16 px with a 1 px frame gives 112 + 2 + 4 = 118.
    lbLocSymbol->setFixedHeight(lbLocSymbol->sizeHintForRow(0) * rows + 2 * lbLocSymbol->frameWidth() + 4);
    // The width is the widest text plus both frame edges and 24 px.
    lbLocSymbol->setMinimumWidth(lbLocSymbol->sizeHintForColumn(0) + 2 * lbLocSymbol->frameWidth() + 24);
    label->setBuddy(lbLocSymbol);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lbLocSymbol);
    layout->addLayout(buttons);
    TitleRoom::Reserve(layout, windowTitle());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(lbLocSymbol, btOk);
    setTabOrder(btOk, btCancel);

    connect(btOk, &QPushButton::clicked, this, &TFormTrainHead::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses as "Ok" does.
    connect(lbLocSymbol, &QListWidget::itemDoubleClicked, this, &TFormTrainHead::btOkClick);
    selectNormalLoco();
}

void TFormTrainHead::selectNormalLoco()
{
    const QList<QListWidgetItem *> found =
        lbLocSymbol->findItems(QString::fromUtf8(kNormalLoco), Qt::MatchExactly);
    if (!found.isEmpty())
        lbLocSymbol->setCurrentItem(found.first());
}

void TFormTrainHead::Fill(const QString &code)
{
    // Cleared first, so a cancelled dialog reports "".
    m_code.clear();
    // Code to text to row: an unknown code gives "", indexOf returns -1 and no row is current.
    const int row = HeadTexts().indexOf(HeadText(code));
    lbLocSymbol->setCurrentRow(row);
    if (row < 0)
        lbLocSymbol->clearSelection();
}

void TFormTrainHead::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("Loksymbol bearbeiten ") + TORMain::Instance().Version);
    lbLocSymbol->setFocus();
    if (QListWidgetItem *item = lbLocSymbol->currentItem())
        lbLocSymbol->scrollToItem(item);
}

void TFormTrainHead::btOkClick()
{
    QListWidgetItem *item = lbLocSymbol->currentItem();
    // A current item that is not selected yields "", which covers Fill's empty selection and a
    // deselected item.
    m_code = item && item->isSelected() ? HeadCode(item->text()) : QString();
    // The list is reset to the normal locomotive after the code has been taken.
    selectNormalLoco();
    accept();
}
