/*
 * Modal dialog that builds a train-part or track-range wording. The user picks one entry from a
 * fixed list and, for the section-range entries, two section letters, while a read-only field
 * previews the composed text. The constructor creates and lays out the widgets, fills the list
 * through fillRanges with the word set of the mode, then routes every change of the three combo
 * boxes to updatePreview. The opening text is only kept, never parsed into the controls: m_result
 * starts as that text, btOkClick replaces it with the preview and reject restores it.
 */
#include "dialogs/TFormEditTrackRange.h"
#include "app/TORMain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString caption() { return QStringLiteral("Angabe des Gleisbereichs ") + TORMain::Instance().Version; }

constexpr int kSectionItem = 4; // "<Abschnitt> bis <Abschnitt>" / "<Abschnitt> - <Abschnitt>"
constexpr int kTrackSectionItem = 5;
} // namespace

TFormEditTrackRange::TFormEditTrackRange(QWidget *parent, const QString &range, int mode)
    : QDialog(parent), m_range(range), m_mode(mode == 1 ? 1 : 0), m_result(range)
{
    setObjectName(QStringLiteral("FormEditTrackRange"));
    setWindowTitle(caption());
    setModal(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    cbTrackRange = new QComboBox(this);
    cbTrackRange->setObjectName(QStringLiteral("cbTrackRange"));
    cbTrackRange->setEditable(false);
    auto *lRange = new QLabel(QStringLiteral("&Angabe:"), this);
    lRange->setBuddy(cbTrackRange);

    eTrackRangeSection1 = new QComboBox(this);
    eTrackRangeSection1->setObjectName(QStringLiteral("eTrackRangeSection1"));
    eTrackRangeSection2 = new QComboBox(this);
    eTrackRangeSection2->setObjectName(QStringLiteral("eTrackRangeSection2"));
    // Both section boxes get the 26 letters A to Z at indices 0 to 25; the defaults 0 and 1 make a
    // fresh range read "A bis B" or "A - B".
    for (char c = 'A'; c <= 'Z'; ++c) {
        eTrackRangeSection1->addItem(QString(QLatin1Char(c)));
        eTrackRangeSection2->addItem(QString(QLatin1Char(c)));
    }
    eTrackRangeSection1->setCurrentIndex(0);
    eTrackRangeSection2->setCurrentIndex(1);
    // Stay disabled until updatePreview sees one of the two section entries chosen.
    eTrackRangeSection1->setEnabled(false);
    eTrackRangeSection2->setEnabled(false);
    auto *lSection = new QLabel(QStringLiteral("&Gleisabschnitt:"), this);
    lSection->setBuddy(eTrackRangeSection1);
    auto *lDash = new QLabel(QStringLiteral("-"), this);

    ePreview = new QLineEdit(this);
    ePreview->setObjectName(QStringLiteral("ePreview"));
    ePreview->setReadOnly(true);
    ePreview->setFocusPolicy(Qt::NoFocus);
    // Reserves room for a wide sample preview plus 40 pixels, so the fixed-size dialog does not
    // cut longer previews off.
    ePreview->setMinimumWidth(ePreview->fontMetrics().horizontalAdvance(
                                  QStringLiteral("Gleisabschnitt - W bis W")) + 40);
    auto *preview = new QGroupBox(QStringLiteral("Voransicht: "), this);
    preview->setObjectName(QStringLiteral("gbPreview"));
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(ePreview);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto *fields = new QGridLayout;
    fields->addWidget(lRange, 0, 0);
    fields->addWidget(cbTrackRange, 0, 1, 1, 3);
    fields->addWidget(lSection, 1, 0);
    fields->addWidget(eTrackRangeSection1, 1, 1);
    fields->addWidget(lDash, 1, 2);
    fields->addWidget(eTrackRangeSection2, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(preview);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cbTrackRange, eTrackRangeSection1);
    setTabOrder(eTrackRangeSection1, eTrackRangeSection2);
    setTabOrder(eTrackRangeSection2, btOk);
    setTabOrder(btOk, btCancel);

    // Filled before the signals are connected, so the list's own index changes, ending at -1,
    // never reach updatePreview and the preview starts empty.
    fillRanges();
    connect(cbTrackRange, &QComboBox::currentIndexChanged, this, &TFormEditTrackRange::updatePreview);
    connect(eTrackRangeSection1, &QComboBox::currentIndexChanged, this, &TFormEditTrackRange::updatePreview);
    connect(eTrackRangeSection2, &QComboBox::currentIndexChanged, this, &TFormEditTrackRange::updatePreview);
    connect(btOk, &QPushButton::clicked, this, &TFormEditTrackRange::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormEditTrackRange::reject);
}

void TFormEditTrackRange::fillRanges()
{
    // Mode 0 offers six entries (indices 0 to 5) and mode 1 five (0 to 4), so kTrackSectionItem
    // can only be chosen in mode 0.
    const QStringList items =
        m_mode == 0 ? QStringList{QStringLiteral("linker Zugteil"), QStringLiteral("rechter Zugteil"),
                                  QStringLiteral("vorderer Zugteil"), QStringLiteral("hinterer Zugteil"),
                                  QStringLiteral("<Abschnitt> bis <Abschnitt>"),
                                  QStringLiteral("Gleisabschnitt - <Abschnitt> bis <Abschnitt>")}
                    : QStringList{QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("vorne"),
                                  QStringLiteral("hinten"), QStringLiteral("<Abschnitt> - <Abschnitt>")};
    cbTrackRange->clear();
    cbTrackRange->addItems(items);
    cbTrackRange->setCurrentIndex(-1); // nothing chosen: the preview starts empty
}

void TFormEditTrackRange::showEvent(QShowEvent *event)
{
    // Rebuilt on every show, so the caption reflects the version text at that moment.
    setWindowTitle(caption());
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog, so the list box actually receives
    // it.
    cbTrackRange->setFocus();
}

void TFormEditTrackRange::updatePreview()
{
    const int item = cbTrackRange->currentIndex();
    // Worked example with C and E chosen: entry 4 gives "C bis E" in mode 0 and "C - E" in mode 1,
    // entry 5 gives "Gleisabschnitt C - E", and entries 0 to 3 copy the list text verbatim.
    const bool sections = item == kSectionItem || item == kTrackSectionItem;
    eTrackRangeSection1->setEnabled(sections);
    eTrackRangeSection2->setEnabled(sections);
    const QString from = eTrackRangeSection1->currentText();
    const QString to = eTrackRangeSection2->currentText();
    if (item < 0)
        ePreview->clear();
    else if (item < kSectionItem)
        ePreview->setText(cbTrackRange->currentText());
    else if (item == kSectionItem)
        ePreview->setText(from + (m_mode == 0 ? QStringLiteral(" bis ") : QStringLiteral(" - ")) + to);
    else
        ePreview->setText(QStringLiteral("Gleisabschnitt ") + from + QStringLiteral(" - ") + to);
}

void TFormEditTrackRange::btOkClick()
{
    // With nothing chosen "Ok" keeps the range as it was instead of erasing it.
    m_result = cbTrackRange->currentIndex() < 0 ? m_range : ePreview->text();
    accept();
}

void TFormEditTrackRange::reject()
{
    m_result = m_range;
    QDialog::reject();
}
