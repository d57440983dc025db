/*
 * Modal, always-on-top dialog that renames a track caption. Fill must run before the dialog is
 * shown: it keeps the caption, makes it the result and puts the proposal (the caption without its
 * prefix) into the field. Übernehmen refuses an empty field; otherwise it stores "Gleis " plus the
 * trimmed field and accepts. Zurücksetzen puts the proposal back. Abbrechen, Esc and the close box
 * all go through reject, which restores the caption, so a dialog that is not accepted leaves
 * Result() equal to the caption given to Fill.
 */
#include "edit/TFormTrackRename.h"
#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPrefix = QStringLiteral("Gleis ");
const QString kImportTrack = QStringLiteral("ohne Gleisnummer");
} // namespace

TFormTrackRename::TFormTrackRename(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTrackRename"));
    setWindowTitle(QStringLiteral("Gleis umbenennen"));
    // A small tool window above the main window, as long as it is open.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setModal(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto *label = new QLabel(QStringLiteral("Neue &Bezeichnung des Gleises:"), this);
    label->setObjectName(QStringLiteral("laTrackCaption"));
    // The label shows the prefix without its trailing blank, "Gleis", and the field holds only the
    // rest of the name.
    auto *prefix = new QLabel(kPrefix.trimmed(), this);
    prefix->setObjectName(QStringLiteral("laPrefix"));
    edTrackCaption = new QLineEdit(this);
    edTrackCaption->setObjectName(QStringLiteral("edTrackCaption"));
    edTrackCaption->setMinimumWidth(200);
    label->setBuddy(edTrackCaption);
    auto *field = new QHBoxLayout;
    field->addWidget(prefix);
    field->addWidget(edTrackCaption, 1);

    btAccept = new QPushButton(QStringLiteral("&Übernehmen"), this);
    btAccept->setObjectName(QStringLiteral("btAccept"));
    btAccept->setDefault(true); // Enter in the field takes the name
    btReset = new QPushButton(QStringLiteral("&Zurücksetzen"), this);
    btReset->setObjectName(QStringLiteral("btReset"));
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btAccept);
    buttons->addWidget(btReset);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(field);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edTrackCaption, btAccept);
    setTabOrder(btAccept, btReset);
    setTabOrder(btReset, btCancel);

    connect(btAccept, &QPushButton::clicked, this, &TFormTrackRename::btAcceptClick);
    connect(btReset, &QPushButton::clicked, this, [this]() {
        edTrackCaption->setText(m_proposal);
        edTrackCaption->setFocus();
    });
    connect(btCancel, &QPushButton::clicked, this, &TFormTrackRename::reject);
}

QString TFormTrackRename::Proposal(const QString &caption)
{
    // A caption that contains the import marker anywhere loses its first five characters, whatever
    // they are. This test runs before the prefix rule.
    if (caption.contains(kImportTrack))
        return caption.mid(5);
    // A name from a file need not begin with "Gleis ": cutting six characters off it would
    // propose a stump of the name.
    if (caption.startsWith(kPrefix, Qt::CaseInsensitive))
        return caption.mid(kPrefix.size());
    // For example, "Gleis 12" and "gleis 12" both give "12", while "Hafen 3" comes back unchanged.
    return caption;
}

void TFormTrackRename::Fill(const QString &caption)
{
    m_caption = caption;
    m_result = caption;
    m_proposal = Proposal(caption);
    edTrackCaption->setText(m_proposal);
}

void TFormTrackRename::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *p = parentWidget())
        move(p->geometry().center() - rect().center());
    // Focus starts on Übernehmen rather than in the field, so pressing Enter at once keeps the
    // proposal as the new name.
    btAccept->setFocus();
}

void TFormTrackRename::btAcceptClick()
{
    const QString name = edTrackCaption->text().trimmed();
    if (name.isEmpty()) {
        Messages::Information(QStringLiteral("Das Eingabefeld darf nicht leer sein!"));
        edTrackCaption->setFocus();
        return;
    }
    // The prefix is written in this exact spelling: a field of " 4a " becomes "Gleis 4a", even
    // when the old caption began with "gleis ".
    m_result = kPrefix + name;
    accept();
}

void TFormTrackRename::reject()
{
    // Whatever was typed, a cancelled dialog gives back the caption that was passed to Fill.
    m_result = m_caption;
    QDialog::reject();
}
