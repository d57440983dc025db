/*
 * Edits a train's name and its five note lines and shows the raw days of operation read-only. The
 * note lines cannot be typed into. They change only through the remarks editor ("Bearbeiten") or
 * by clearing ("Löschen"). Fill binds a train and a track and snapshots the shown texts. Every
 * text change runs updatePreview, which picks 12 or 14 point, keeps a name and a fifth line apart,
 * measures the widest printed line and places the width markers. "Übernehmen" writes back only
 * when the snapshot differs, reports to Applied and reloads the stored lines. "Ok" does the same
 * and then unbinds; cancel only unbinds.
 */
#include "dialogs/TFormRefers.h"
#include "app/TORMain.h"
#include "dialogs/TFormEditRemarks.h"
#include "dialogs/TWidthMarker.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Messages.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString caption() { return QStringLiteral("Hinweise ") + TORMain::Instance().Version; }

constexpr int kFieldWidth = 460; // the 105 mm limit and a little more
} // namespace

TFormRefers::TFormRefers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRefers"));
    setWindowTitle(caption());
    setModal(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    eTrainname = new QLineEdit(this);
    eTrainname->setObjectName(QStringLiteral("eTrainname"));
    eTrainname->setMinimumWidth(260);
    lTrainname = new QLabel(QStringLiteral("Zugname:"), this);
    lTrainname->setObjectName(QStringLiteral("lTrainname"));
    lTrainname->setBuddy(eTrainname);

    auto *notes = new QGroupBox(
        QStringLiteral("Hinweise (bei Zuggatung THA: leer lassen, bei Zuggattung MET: max. 2 Zeilen)  "), this);
    notes->setObjectName(QStringLiteral("gbNotes"));
    auto *grid = new QGridLayout(notes);
    // Each row gets a label, a read-only edit and two buttons. With autoDefault off, Enter
    // anywhere still reaches "Ok".
    for (int i = 0; i < Lines; ++i) {
        const int no = i + 1;
        eEntry[i] = new QLineEdit(notes);
        eEntry[i]->setObjectName(QStringLiteral("eEntry%1").arg(no));
        eEntry[i]->setReadOnly(true);
        eEntry[i]->setFixedWidth(kFieldWidth);
        eEntry[i]->setFont(TORTrack::NoteFont(14));
        lEntry[i] = new QLabel(QStringLiteral("%1. Eintrag:").arg(no), notes);
        lEntry[i]->setObjectName(QStringLiteral("lEntry%1").arg(no));
        lEntry[i]->setBuddy(eEntry[i]);
        btEdit[i] = new QPushButton(QStringLiteral("Bearbeiten"), notes);
        btEdit[i]->setObjectName(QStringLiteral("btEdit%1").arg(no));
        btEdit[i]->setAutoDefault(false);
        btDelete[i] = new QPushButton(QStringLiteral("Löschen"), notes);
        btDelete[i]->setObjectName(QStringLiteral("btDelete%1").arg(no));
        btDelete[i]->setAutoDefault(false);
        grid->addWidget(lEntry[i], i, 0);
        grid->addWidget(eEntry[i], i, 1);
        grid->addWidget(btEdit[i], i, 2);
        grid->addWidget(btDelete[i], i, 3);
    }
    lCutWarning = WidthMarkers::MakeWarningLabel(notes);
    // The warning spans all four grid columns under the last row.
    grid->addWidget(lCutWarning, Lines, 0, 1, 4);
    // All three markers span from the first to the last note line; evaluateMarkers positions them
    // from the measured width.
    shMax1 = new TWidthMarker(QStringLiteral("shMax1"), eEntry[0], eEntry[Lines - 1], true);
    shMax2 = new TWidthMarker(QStringLiteral("shMax2"), eEntry[0], eEntry[Lines - 1], true);
    shCurrent = new TWidthMarker(QStringLiteral("shCurrent"), eEntry[0], eEntry[Lines - 1], false);

    auto *raw = new QGroupBox(QStringLiteral("Verkehrstage aus den Rohdaten"), this);
    raw->setObjectName(QStringLiteral("gbRawData"));
    mRawData = new QPlainTextEdit(raw);
    mRawData->setObjectName(QStringLiteral("mRawData"));
    mRawData->setReadOnly(true);
    mRawData->setTabChangesFocus(true);
    // The height is fixed to room for four lines of text plus a margin.
    mRawData->setFixedHeight(mRawData->fontMetrics().lineSpacing() * 4 + 12);
    auto *rawLayout = new QVBoxLayout(raw);
    rawLayout->addWidget(mRawData);

    mPreview = new QPlainTextEdit(this);
    mPreview->setObjectName(QStringLiteral("mPreview"));
    mPreview->setFont(TORTrack::NoteFont(14));
    // The preview is never shown, but its font records the point size in use, which updatePreview
    // compares against.
    mPreview->hide();

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btApply = new QPushButton(QStringLiteral("&Übernehmen"), this);
    btApply->setObjectName(QStringLiteral("btApply"));
    btApply->setAutoDefault(false);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);

    auto *name = new QHBoxLayout;
    name->addWidget(lTrainname);
    name->addWidget(eTrainname);
    name->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btApply);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(notes);
    layout->addWidget(raw);
    layout->addLayout(buttons);
    // With a fixed size constraint the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes name, then each row's two buttons, then raw data, "Ok", "Übernehmen" and
    // "Abbrechen".
    QList<QWidget *> order = {eTrainname};
    for (int i = 0; i < Lines; ++i)
        order << btEdit[i] << btDelete[i];
    order << mRawData << btOk << btApply << btCancel;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The lines are composed with "Bearbeiten"; Tab passes them by.
    for (QLineEdit *e : eEntry)
        e->setFocusPolicy(Qt::ClickFocus);

    connect(eTrainname, &QLineEdit::textChanged, this, &TFormRefers::updatePreview);
    for (int i = 0; i < Lines; ++i) {
        connect(eEntry[i], &QLineEdit::textChanged, this, &TFormRefers::updatePreview);
        // i is captured by value, so each button edits its own row.
        connect(btEdit[i], &QPushButton::clicked, this, [this, i]() { editLine(i); });
        // Clearing fires textChanged, which refreshes the preview and the name/fifth-line
        // enabling.
        connect(btDelete[i], &QPushButton::clicked, this, [this, i]() { eEntry[i]->clear(); });
    }
    connect(btOk, &QPushButton::clicked, this, &TFormRefers::okClick);
    connect(btApply, &QPushButton::clicked, this, &TFormRefers::applyClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormRefers::reject);
    // Runs once so the markers and enabling are set before any Fill.
    updatePreview();
}

void TFormRefers::Fill(TORTrain &train, TORTrack *track)
{
    // The train is kept by pointer and written to by "Übernehmen" until "Ok" or cancel unbinds it.
    m_train = &train;
    m_track = track;
    eTrainname->setText(train.Name);
    // A sixth line and more, from elsewhere, are not shown (and applying drops them).
    const QStringList lines = TORTrain::SplitLines(train.Anno);
    for (int i = 0; i < Lines; ++i)
        eEntry[i]->setText(lines.value(i));
    mRawData->setPlainText(TORTrain::SplitLines(train.AnnoRawData).join(QLatin1Char('\n')));
    // The snapshot is taken after the fields are set, so it matches exactly what Apply will
    // compare.
    m_filled = shownTexts();
    updatePreview();
}

QStringList TFormRefers::shownTexts() const
{
    // The name comes first, then the five lines: six entries compared as a whole.
    QStringList texts{eTrainname->text()};
    for (const QLineEdit *e : eEntry)
        texts << e->text();
    return texts;
}

void TFormRefers::showEvent(QShowEvent *event)
{
    setWindowTitle(caption());
    QDialog::showEvent(event);
    // The track re-measures its texts before the markers are evaluated against it.
    if (m_track)
        m_track->MeasureTexts();
    updatePreview();
    btOk->setFocus();
}

void TFormRefers::updatePreview()
{
    QStringList lines;
    // Only trimmed, non-blank texts count, so these are the lines that get printed.
    if (!eTrainname->text().trimmed().isEmpty())
        lines << eTrainname->text().trimmed();
    for (QLineEdit *e : eEntry)
        if (!e->text().trimmed().isEmpty())
            lines << e->text().trimmed();
    // For example, a name with four lines is 5 lines, giving 12 point; four lines without a name
    // stay at 14.
    m_pointSize = lines.size() > 4 ? 12 : 14;
    const QFont font = TORTrack::NoteFont(m_pointSize);
    // Fonts are reset only when the point size actually changed.
    if (mPreview->font() != font) {
        mPreview->setFont(font);
        for (QLineEdit *e : eEntry)
            e->setFont(font);
    }
    mPreview->setPlainText(lines.join(QLatin1Char('\n')));

    // A name leaves room for four lines; a fifth line leaves none for a name.
    const bool named = !eTrainname->text().trimmed().isEmpty();
    // "Löschen" of the fifth line stays enabled, so a fifth line loaded beside a name can still be
    // cleared.
    eEntry[Lines - 1]->setEnabled(!named);
    lEntry[Lines - 1]->setEnabled(!named);
    btEdit[Lines - 1]->setEnabled(!named);
    const bool fifth = !eEntry[Lines - 1]->text().trimmed().isEmpty();
    eTrainname->setEnabled(!fifth);
    lTrainname->setEnabled(!fifth);

    const QFontMetrics metrics(font);
    // -1 marks no lines at all, which the markers can tell apart from a width of zero.
    int widest = lines.isEmpty() ? -1 : 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    evaluateMarkers(widest);
}

void TFormRefers::evaluateMarkers(int width)
{
    // The last argument tells SetNoteMarkers whether a track is bound; the level it returns drives
    // the warning label.
    const auto level = WidthMarkers::SetNoteMarkers(m_track, shCurrent, shMax1, shMax2, width, m_track == nullptr);
    WidthMarkers::ShowWarning(lCutWarning, level);
}

void TFormRefers::editLine(int line)
{
    // The editor receives the line, the current point size and the track, so it composes at the
    // size the line will print.
    TFormEditRemarks editor(this, eEntry[line]->text(), m_pointSize, m_track);
    if (Messages::ExecModal(&editor) != QDialog::Accepted)
        return;
    const QString result = editor.Result().trimmed();
    // An empty result never clears a line; only "Löschen" does.
    if (!result.isEmpty())
        eEntry[line]->setText(result);
}

bool TFormRefers::Apply(TORTrain &train) const
{
    // When nothing was edited, the train is not touched, so its Anno keeps its stored form,
    // including any lines beyond the fifth.
    if (shownTexts() == m_filled)
        return false;
    const QString name = train.Name;
    const QString anno = train.Anno;
    train.Name = eTrainname->text();
    QString lines;
    for (const QLineEdit *e : eEntry)
        lines += e->text().trimmed() + QLatin1Char('\n');
    train.Anno = lines;
    train.TidyAnno();
    // Compares with the values saved above, so edits that tidy back to the stored text report
    // false.
    return train.Name != name || train.Anno != anno;
}

void TFormRefers::applyClick()
{
    // Does nothing once Ok or cancel has unbound the train.
    if (!m_train)
        return;
    const bool changed = Apply(*m_train);
    // The callback is optional.
    if (Applied)
        Applied(*m_train, changed);
    if (m_track)
        m_track->MeasureTexts();
    // The lines as stored: gaps closed, a fifth line beside a name gone.
    const QStringList lines = TORTrain::SplitLines(m_train->Anno);
    for (int i = 0; i < Lines; ++i)
        eEntry[i]->setText(lines.value(i));
    // A fresh snapshot means a second "Übernehmen" without edits returns false.
    m_filled = shownTexts();
    updatePreview();
}

void TFormRefers::okClick()
{
    // Applied has already run by the time the fields are cleared and the dialog closes.
    applyClick();
    clearFields();
    accept();
}

void TFormRefers::clearFields()
{
    m_train = nullptr;
    eTrainname->clear();
    for (QLineEdit *e : eEntry)
        e->clear();
    mRawData->clear();
}

void TFormRefers::reject()
{
    // Changes since the last "Übernehmen" are dropped; anything already applied stays in the
    // train.
    m_train = nullptr;
    QDialog::reject();
}
