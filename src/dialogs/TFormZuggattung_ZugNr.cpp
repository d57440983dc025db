/*
 * Edits the type and number of up to four train parts in eight fields, one row per part. Fill
 * copies the train's values into the fields trimmed, widens a field's length limit for any longer
 * stored value, and keeps the originals. "Ok" collects the eight texts, restoring an original
 * wherever only surrounding spaces differed, then empties the fields and accepts. Apply writes the
 * eight values into the train only after such an "Ok"; otherwise it leaves the train unchanged.
 * edits() fixes the field order that Fill, btOkClick and Apply all index: even positions hold
 * types, odd positions hold numbers.
 */
#include "dialogs/TFormZuggattung_ZugNr.h"
#include "app/TORMain.h"
#include "platform/TitleRoom.h"
#include "model/TORTrain.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormZuggattung_ZugNr::TFormZuggattung_ZugNr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormZuggattung_ZugNr"));
    setWindowTitle(QStringLiteral("Bearbeiten: ") + TORMain::Instance().Version);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    auto makeEdit = [this](const QString &name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(length);
        // The width is length wide letters plus 12 px. For example, five letters of 10 px give 62
        // px.
        e->setFixedWidth(QFontMetrics(e->font()).horizontalAdvance(QString(length, QLatin1Char('W'))) + 12);
        return e;
    };
    eZugTyp = makeEdit(QStringLiteral("eZugTyp"), TypeLength);
    eNummer = makeEdit(QStringLiteral("eNummer"), NumberLength);
    eZugTyp2 = makeEdit(QStringLiteral("eZugTyp2"), TypeLength);
    eNummer2 = makeEdit(QStringLiteral("eNummer2"), NumberLength);
    eZugTyp3 = makeEdit(QStringLiteral("eZugTyp3"), TypeLength);
    eNummer3 = makeEdit(QStringLiteral("eNummer3"), NumberLength);
    eZugTyp4 = makeEdit(QStringLiteral("eZugTyp4"), TypeLength);
    eNummer4 = makeEdit(QStringLiteral("eNummer4"), NumberLength);

    auto makeLabel = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    QLabel *lType = makeLabel(QStringLiteral("lZuggattung"), QStringLiteral("Zuggattung"));
    QLabel *lNumber = makeLabel(QStringLiteral("lZugnummer"), QStringLiteral("Zugnummer"));
    // The further train parts (formerly kept together as the "LH" number).
    QLabel *lFurther = makeLabel(QStringLiteral("lLHNummer"), QStringLiteral("LH Nummer"));

    auto *grid = new QGridLayout;
    grid->addWidget(lType, 0, 0);
    grid->addWidget(lNumber, 0, 1);
    grid->addWidget(eZugTyp, 1, 0);
    grid->addWidget(eNummer, 1, 1);
    grid->addWidget(lFurther, 2, 0, 1, 2);
    grid->addWidget(eZugTyp2, 3, 0);
    grid->addWidget(eNummer2, 3, 1);
    grid->addWidget(eZugTyp3, 4, 0);
    grid->addWidget(eNummer3, 4, 1);
    grid->addWidget(eZugTyp4, 5, 0);
    grid->addWidget(eNummer4, 5, 1);
    // The extra 8 px leaves a gap above the label, and the label sits at the bottom of its taller
    // row.
    grid->setRowMinimumHeight(2, lFurther->sizeHint().height() + 8);
    grid->setAlignment(lFurther, Qt::AlignBottom | Qt::AlignLeft);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btOk);
    buttons->addWidget(btAbbrechen);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    TitleRoom::Reserve(layout, windowTitle());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Row by row: the type, then its number.
    QWidget *previous = nullptr;
    // edits() order gives type then number, row by row.
    for (QWidget *w : edits()) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // previous is the last of the eight fields here.
    setTabOrder(previous, btOk);
    setTabOrder(btOk, btAbbrechen);

    connect(btOk, &QPushButton::clicked, this, &TFormZuggattung_ZugNr::btOkClick);
    connect(btAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QList<QLineEdit *> TFormZuggattung_ZugNr::edits() const
{
    return {eZugTyp, eNummer, eZugTyp2, eNummer2, eZugTyp3, eNummer3, eZugTyp4, eNummer4};
}

void TFormZuggattung_ZugNr::Fill(const TORTrain &train)
{
    const QStringList values = {train.Type,  train.No,  train.Type2, train.No2,
                                train.Type3, train.No3, train.Type4, train.No4};
    const QList<QLineEdit *> fields = edits();
    // Emptied so that Apply without a later "Ok" leaves the train alone.
    m_values.clear();
    m_filled = values;
    for (int i = 0; i < fields.size(); ++i) {
        const QString v = values.at(i).trimmed();
        // A longer value from a file stays whole: confirming without a change must not cut it.
        const int limit = i % 2 == 0 ? TypeLength : NumberLength;
        fields.at(i)->setMaxLength(qMax(limit, int(v.size())));
        fields.at(i)->setText(v);
    }
}

void TFormZuggattung_ZugNr::Apply(TORTrain &train) const
{
    // Eight values exist only after btOkClick.
    if (m_values.size() != 8)
        return;
    // A value left unedited is written back exactly as filled, spaces included.
    train.Type = m_values.at(0);
    train.No = m_values.at(1);
    train.Type2 = m_values.at(2);
    train.No2 = m_values.at(3);
    train.Type3 = m_values.at(4);
    train.No3 = m_values.at(5);
    train.Type4 = m_values.at(6);
    train.No4 = m_values.at(7);
}

void TFormZuggattung_ZugNr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("Bearbeiten: ") + TORMain::Instance().Version);
    // Typing right after the dialog opens replaces the train type; Enter still confirms.
    eZugTyp->setFocus(Qt::OtherFocusReason);
    // The whole type is selected, so the first key typed replaces it.
    eZugTyp->selectAll();
}

void TFormZuggattung_ZugNr::btOkClick()
{
    m_values.clear();
    const QList<QLineEdit *> fields = edits();
    for (int i = 0; i < fields.size(); ++i) {
        const QString text = fields.at(i)->text().trimmed();
        // Without a Fill, each text is compared with "".
        const QString filled = i < m_filled.size() ? m_filled.at(i) : QString();
        // For example, filled " IC " is shown as "IC"; left alone it stays " IC ", while typing
        // "ICE" stores "ICE".
        m_values << (text == filled.trimmed() ? filled : text);
        fields.at(i)->clear();
    }
    accept();
}
