#include "app/TFormRecovery.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString documentText(const RecoveryCopies::Copy &copy)
{
    return copy.document.isEmpty() ? QStringLiteral("ein nie gespeichertes Dokument")
                                   : QDir::toNativeSeparators(copy.document);
}

QString whenText(const RecoveryCopies::Copy &copy)
{
    return copy.written.toString(QStringLiteral("dd.MM.yyyy, hh:mm 'Uhr'"));
}
} // namespace

QString TFormRecovery::Describe(const RecoveryCopies::Copy &copy)
{
    return QStringLiteral("%1 (gesichert am %2)").arg(documentText(copy), whenText(copy));
}

TFormRecovery::TFormRecovery(const QList<RecoveryCopies::Copy> &copies, QWidget *parent)
    : QDialog(parent), m_copies(copies)
{
    setObjectName(QStringLiteral("TFormRecovery"));
    setWindowTitle(QStringLiteral("Sicherungen ungespeicherter Änderungen"));
    auto *layout = new QVBoxLayout(this);
    lQuestion = new QLabel(this);
    lQuestion->setObjectName(QStringLiteral("lQuestion"));
    lQuestion->setTextFormat(Qt::PlainText);
    lQuestion->setWordWrap(true);
    layout->addWidget(lQuestion);

    const bool single = copies.size() == 1;
    if (single) {
        const RecoveryCopies::Copy &copy = copies.first();
        lQuestion->setText(QStringLiteral("Es wurde eine Sicherung ungespeicherter Änderungen "
                                          "gefunden:\n%1\ngesichert am %2.\n\nSoll sie "
                                          "wiederhergestellt werden? („Nein“ verwirft die "
                                          "Sicherung, „Später“ behält sie für den nächsten Start.)")
                               .arg(documentText(copy), whenText(copy)));
    } else {
        lQuestion->setText(QStringLiteral("Es wurden %1 Sicherungen ungespeicherter Änderungen "
                                          "gefunden. „Öffnen“ stellt die gewählte wieder her, "
                                          "„Verwerfen“ löscht die angekreuzten, „Später“ behält "
                                          "sie für den nächsten Start.")
                               .arg(copies.size()));
        lbCopies = new QListWidget(this);
        lbCopies->setObjectName(QStringLiteral("lbCopies"));
        for (const RecoveryCopies::Copy &copy : copies) {
            auto *item = new QListWidgetItem(Describe(copy), lbCopies);
            item->setData(Qt::UserRole, copy.path);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setToolTip(QDir::toNativeSeparators(copy.path));
        }
        lbCopies->setCurrentRow(0);
        lbCopies->setMinimumWidth(qMin(900, lbCopies->sizeHintForColumn(0) + 40));
        layout->addWidget(lbCopies);
        connect(lbCopies, &QListWidget::itemDoubleClicked, this, [this]() { open(); });
        connect(lbCopies, &QListWidget::currentRowChanged, this, [this]() { updateButtons(); });
        connect(lbCopies, &QListWidget::itemChanged, this, [this]() { updateButtons(); });
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bOpen = new QPushButton(single ? QStringLiteral("&Ja") : QStringLiteral("Ö&ffnen"), this);
    bOpen->setObjectName(QStringLiteral("bOpen"));
    bDiscard = new QPushButton(single ? QStringLiteral("&Nein") : QStringLiteral("&Verwerfen"), this);
    bDiscard->setObjectName(QStringLiteral("bDiscard"));
    bLater = new QPushButton(QStringLiteral("&Später"), this);
    bLater->setObjectName(QStringLiteral("bLater"));
    bOpen->setDefault(true);
    for (QPushButton *b : {bOpen, bDiscard, bLater})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(bOpen, &QPushButton::clicked, this, [this]() { open(); });
    connect(bDiscard, &QPushButton::clicked, this, [this]() { discard(); });
    connect(bLater, &QPushButton::clicked, this, &QDialog::reject);
    updateButtons();
}

void TFormRecovery::open()
{
    if (!lbCopies) {
        m_chosen = m_copies.first().path;
        accept();
        return;
    }
    QListWidgetItem *item = lbCopies->currentItem();
    if (!item)
        return;
    m_chosen = item->data(Qt::UserRole).toString();
    accept();
}

void TFormRecovery::discard()
{
    if (!lbCopies) {
        m_discarded << m_copies.first().path;
        // Answered: nothing to open, and the copy goes.
        done(QDialog::Accepted);
        return;
    }
    QList<QListWidgetItem *> chosen;
    for (int i = 0; i < lbCopies->count(); ++i)
        if (lbCopies->item(i)->checkState() == Qt::Checked)
            chosen << lbCopies->item(i);
    if (chosen.isEmpty() && lbCopies->currentItem())
        chosen << lbCopies->currentItem();
    for (QListWidgetItem *item : chosen) {
        m_discarded << item->data(Qt::UserRole).toString();
        delete item;
    }
    if (lbCopies->count() == 0) {
        done(QDialog::Accepted);
        return;
    }
    if (!lbCopies->currentItem())
        lbCopies->setCurrentRow(0);
    updateButtons();
}

void TFormRecovery::updateButtons()
{
    if (!lbCopies)
        return;
    bOpen->setEnabled(lbCopies->currentItem() != nullptr);
    bDiscard->setEnabled(lbCopies->count() > 0);
}
