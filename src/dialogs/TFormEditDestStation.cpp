/*
 * Edits a train's destination in one of three layouts: one destination with via stations in a
 * memo, two train parts each with range and destination, or Parts parts of that kind. Fill copies
 * the train into the panel its flags pick, and the two check boxes switch panels and empty the one
 * shown. Ok collects the shown panel into m_taken, which Apply writes to the train. Typing starts
 * a single-shot pause before a station look-up, while leaving a field, showing the dialog and Ok
 * look up at once. Every text change recomputes the width markers and the cut warning.
 */
#include "dialogs/TFormEditDestStation.h"
#include "app/TORMain.h"
#include "dialogs/TFormEditTrackRange.h"
#include "dialogs/TWidthMarker.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Built anew on each call, so the title carries Version as it is when the dialog is shown.
QString caption() { return QStringLiteral("Eingabe Ziel/Zwischenbahnhöfe ") + TORMain::Instance().Version; }

// Room for the widest column the poster gives a destination (105 mm) and a little more, so that
// the markers stand over the field.
constexpr int kFieldWidth = 460;

QLineEdit *makeEdit(QWidget *parent, const QString &name, const QFont &font)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(font);
    edit->setFixedWidth(kFieldWidth);
    return edit;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton *makeEditButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(QStringLiteral("Bearbeiten"), parent);
    button->setObjectName(name);
    // Not auto-default, so Enter in a field still goes to the default "&OK" and not to this
    // button.
    button->setAutoDefault(false);
    return button;
}

// Returns the width in pixels of the widest trimmed memo line, or -1 for an empty memo. The caller
// takes the maximum with the destination field's width, so -1 never wins there.
int memoLineWidth(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return -1;
    const QFontMetrics metrics(memo->font());
    int widest = 0;
    // The memo does not wrap, so each line is one via station, and the widest line is the width
    // that must fit.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
    return widest;
}

bool isLeaving(QEvent *event)
{
    // A context menu of the field takes the focus only for a moment.
    return event->type() == QEvent::FocusOut &&
           static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

} // namespace

TFormEditDestStation::TFormEditDestStation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditDestStation"));
    setWindowTitle(caption());
    setModal(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    cbSecondDest = new QCheckBox(QStringLiteral("2. Zugziel angeben (bei ICE 2)"), this);
    cbSecondDest->setObjectName(QStringLiteral("cbSecondDest"));
    cbThirdFourthDest = new QCheckBox(QStringLiteral("3 - 4 Zugziele angeben"), this);
    cbThirdFourthDest->setObjectName(QStringLiteral("cbThirdFourthDest"));

    // There are two pauses: ChangeTimer for the single-line destination fields and ChangeTimer2
    // for the memo. This way a memo edit does not cancel a pending field look-up, nor the other
    // way round.
    ChangeTimer = new QTimer(this);
    ChangeTimer->setObjectName(QStringLiteral("ChangeTimer"));
    ChangeTimer->setSingleShot(true);
    ChangeTimer->setInterval(LookupPause);
    ChangeTimer2 = new QTimer(this);
    ChangeTimer2->setObjectName(QStringLiteral("ChangeTimer2"));
    ChangeTimer2->setSingleShot(true);
    ChangeTimer2->setInterval(LookupPause);

    buildNormalPanel();
    buildSecondPanel();
    buildThirdFourthPanel();
    lCutWarning = WidthMarkers::MakeWarningLabel(this);

    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto *checks = new QHBoxLayout;
    checks->addWidget(cbSecondDest);
    checks->addSpacing(24);
    checks->addWidget(cbThirdFourthDest);
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(checks);
    layout->addWidget(pNormalEdit);
    layout->addWidget(pSecondDest);
    layout->addWidget(pThirdFourthDest);
    layout->addWidget(lCutWarning);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Only the normal panel starts visible; Fill and the check boxes pick another one.
    pSecondDest->hide();
    pThirdFourthDest->hide();

    // Tab order: the check boxes, every panel's fields from top to bottom, then the buttons.
    QList<QWidget *> order = {cbSecondDest, cbThirdFourthDest, eDestStation, Memo1,
                              eRange1, btEdit, eSecondDestStation_1, eRange2, btEdit2, eSecondDestStation_2};
    // Each part adds its range, its button and its destination to the tab order, in this order.
    for (int i = 0; i < Parts; ++i)
        order << eZugteilBereich[i] << btZugteil[i] << eZugteilZiel[i];
    order << btOk << btCancel;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(cbSecondDest, &QCheckBox::toggled, this, &TFormEditDestStation::secondDestToggled);
    connect(cbThirdFourthDest, &QCheckBox::toggled, this, &TFormEditDestStation::thirdFourthDestToggled);
    connect(ChangeTimer, &QTimer::timeout, this, &TFormEditDestStation::changeTimerTimer);
    connect(ChangeTimer2, &QTimer::timeout, this, &TFormEditDestStation::changeTimer2Timer);
    connect(btOk, &QPushButton::clicked, this, &TFormEditDestStation::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormEditDestStation::reject);

    // which runs from 1 to 3 + Parts, the numbering that destinationEdit maps back to a field. The
    // captured number lets one slot serve every field.
    for (int which = 1; which <= 3 + Parts; ++which) {
        QLineEdit *edit = destinationEdit(which);
        // textEdited fires only for the user's typing, not for setText, so a look-up that writes a
        // name does not start a new pause.
        connect(edit, &QLineEdit::textEdited, this, [this, which]() { destinationEdited(which); });
        edit->installEventFilter(this);
    }
    // textChanged fires for every change, including changes made by code, so the markers also
    // follow Fill and the look-ups.
    for (QLineEdit *edit : {eDestStation, eRange1, eRange2, eSecondDestStation_1, eSecondDestStation_2})
        connect(edit, &QLineEdit::textChanged, this, &TFormEditDestStation::evaluateMarkers);
    for (int i = 0; i < Parts; ++i) {
        // The hidden combined field follows both part fields, and its width is what the part's
        // markers measure.
        connect(eZugteilBereich[i], &QLineEdit::textChanged, this, [this, i]() { updateCheckMarkers(i); });
        connect(eZugteilZiel[i], &QLineEdit::textChanged, this, [this, i]() { updateCheckMarkers(i); });
        // Part ranges open the range editor with mode 1; the two-destination ranges below use mode
        // 0.
        connect(btZugteil[i], &QPushButton::clicked, this, [this, i]() { editRange(eZugteilBereich[i], 1); });
    }
    connect(btEdit, &QPushButton::clicked, this, [this]() { editRange(eRange1, 0); });
    connect(btEdit2, &QPushButton::clicked, this, [this]() { editRange(eRange2, 0); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFormEditDestStation::memoChanged);
    // The memo also reports its focus loss to eventFilter, where it gets the full via look-up.
    Memo1->installEventFilter(this);
}

void TFormEditDestStation::buildNormalPanel()
{
    pNormalEdit = new QWidget(this);
    pNormalEdit->setObjectName(QStringLiteral("pNormalEdit"));
    eDestStation = makeEdit(pNormalEdit, QStringLiteral("eDestStation"), TORTrack::DestinationFont());
    Memo1 = new QPlainTextEdit(pNormalEdit);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(TORTrack::ViaFont());
    Memo1->setFixedWidth(kFieldWidth);
    // The memo is five lines of the via font high, plus 12 pixels.
    Memo1->setFixedHeight(QFontMetrics(Memo1->font()).lineSpacing() * 5 + 12);
    // Tab moves on to the next field instead of typing a tab into a station name.
    Memo1->setTabChangesFocus(true);
    // Without wrapping, each line holds one station, which both the look-up and the width measure
    // rely on.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *grid = new QGridLayout(pNormalEdit);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->addWidget(makeLabel(pNormalEdit, QStringLiteral("Zielbahnhof:"), eDestStation), 0, 0);
    grid->addWidget(eDestStation, 0, 1);
    grid->addWidget(makeLabel(pNormalEdit, QStringLiteral("über Bahnhof:"), Memo1), 1, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 1, 1);
    shMax = new TWidthMarker(QStringLiteral("shMax"), eDestStation, Memo1, true);
    shCurrent = new TWidthMarker(QStringLiteral("shCurrent"), eDestStation, Memo1, false);
}

void TFormEditDestStation::buildSecondPanel()
{
    pSecondDest = new QWidget(this);
    pSecondDest->setObjectName(QStringLiteral("pSecondDest"));
    auto *layout = new QVBoxLayout(pSecondDest);
    layout->setContentsMargins(0, 6, 0, 6);
    auto *hint = new QLabel(QStringLiteral("Bei 'Angabe' können Angaben zum betreffenden Zugteil erfolgen, "
                                           "z.B. 'linker Zugteil' oder 'Gleisabschnitt D - E'"),
                            pSecondDest);
    hint->setObjectName(QStringLiteral("lHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    // The lambda takes the member pointers by reference and fills them, so one body builds both
    // part boxes. Its parameter order is range, destination, button, current marker, max marker.
    auto group = [this, layout](int no, QLineEdit *&range, QLineEdit *&dest, QPushButton *&button,
                                TWidthMarker *&current, TWidthMarker *&max) {
        auto *box = new QGroupBox(QStringLiteral("Zugteil %1: ").arg(no), pSecondDest);
        box->setObjectName(QStringLiteral("gbZugteil%1").arg(no));
        range = makeEdit(box, QStringLiteral("eRange%1").arg(no), TORTrack::ViaFont());
        dest = makeEdit(box, QStringLiteral("eSecondDestStation_%1").arg(no), TORTrack::DestinationFont());
        button = makeEditButton(box, no == 1 ? QStringLiteral("btEdit") : QStringLiteral("btEdit2"));
        auto *grid = new QGridLayout(box);
        grid->addWidget(makeLabel(box, QStringLiteral("Bereichsangabe:"), range), 0, 0);
        grid->addWidget(range, 0, 1);
        grid->addWidget(button, 0, 2);
        grid->addWidget(makeLabel(box, QStringLiteral("Zielbahnhof:"), dest), 1, 0);
        grid->addWidget(dest, 1, 1);
        max = new TWidthMarker(QStringLiteral("shMax%1").arg(no), range, dest, true);
        current = new TWidthMarker(QStringLiteral("shCurrent%1").arg(no), range, dest, false);
        layout->addWidget(box);
    };
    group(1, eRange1, eSecondDestStation_1, btEdit, shCurrent1, shMax1);
    group(2, eRange2, eSecondDestStation_2, btEdit2, shCurrent2, shMax2);
}

void TFormEditDestStation::buildThirdFourthPanel()
{
    pThirdFourthDest = new QWidget(this);
    pThirdFourthDest->setObjectName(QStringLiteral("pThirdFourthDest"));
    auto *layout = new QVBoxLayout(pThirdFourthDest);
    layout->setContentsMargins(0, 6, 0, 6);
    for (int i = 0; i < Parts; ++i) {
        const int no = i + 1;
        auto *box = new QGroupBox(QStringLiteral("Zugteil %1: ").arg(no), pThirdFourthDest);
        box->setObjectName(QStringLiteral("gbZugteil%1Teil").arg(no));
        eZugteilBereich[i] = makeEdit(box, QStringLiteral("eZugteil%1Bereich").arg(no), TORTrack::ViaFont());
        eZugteilZiel[i] = makeEdit(box, QStringLiteral("eZugteil%1Ziel").arg(no), TORTrack::DestinationFont());
        btZugteil[i] = makeEditButton(box, QStringLiteral("btZugteil%1").arg(no));
        // This hidden helper holds range, blank and destination on one line, in the destination
        // font. It only serves to measure the part's width for its markers.
        eCheckMarkers[i] = makeEdit(box, QStringLiteral("eCheckMarkers%1").arg(no), TORTrack::DestinationFont());
        eCheckMarkers[i]->hide();
        auto *grid = new QGridLayout(box);
        grid->addWidget(makeLabel(box, QStringLiteral("Bereichsangabe:"), eZugteilBereich[i]), 0, 0);
        grid->addWidget(eZugteilBereich[i], 0, 1);
        grid->addWidget(btZugteil[i], 0, 2);
        grid->addWidget(makeLabel(box, QStringLiteral("Zielbahnhof:"), eZugteilZiel[i]), 1, 0);
        grid->addWidget(eZugteilZiel[i], 1, 1);
        shZugteilMax[i] = new TWidthMarker(QStringLiteral("shZugteil%1Max").arg(no), eZugteilBereich[i],
                                           eZugteilZiel[i], true);
        shZugteilCurrent[i] = new TWidthMarker(QStringLiteral("shZugteil%1Current").arg(no),
                                               eZugteilBereich[i], eZugteilZiel[i], false);
        layout->addWidget(box);
    }
}

QLineEdit *TFormEditDestStation::destinationEdit(int which) const
{
    switch (which) {
    case 1: return eDestStation;
    case 2: return eSecondDestStation_1;
    case 3: return eSecondDestStation_2;
    // Numbers 4 to 3 + Parts map to the part destinations. 0 and any other number give null, which
    // LookupStationIn ignores.
    default: return which >= 4 && which < 4 + Parts ? eZugteilZiel[which - 4] : nullptr;
    }
}

int TFormEditDestStation::textWidth(const QLineEdit *edit) const
{
    return QFontMetrics(edit->font()).horizontalAdvance(edit->text());
}

void TFormEditDestStation::setMemoText(const QString &text)
{
    // The flag tells memoChanged that this change comes from code, so no look-up pause starts; the
    // markers are evaluated here once instead.
    m_settingMemo = true;
    Memo1->setPlainText(text);
    m_settingMemo = false;
    evaluateMarkers();
}

// ---- filling and the panels ----

void TFormEditDestStation::Fill(const TORTrain &train, TORTrack *track)
{
    m_track = track;
    // No field has a pending look-up for the new train, since 0 maps to no field.
    m_changedEdit = 0;
    // Assigns a default-constructed Result, so nothing taken from the last train can reach Apply
    // for this one.
    m_taken = Result();
    ChangeTimer->stop();
    ChangeTimer2->stop();
    // Both boxes follow the train, so that a mode left over from the last train is not applied
    // to this one.
    {
        // The signals are blocked so the toggled handlers do not run; they would switch and empty
        // panels while Fill is choosing them itself.
        const QSignalBlocker b1(cbSecondDest);
        const QSignalBlocker b2(cbThirdFourthDest);
        cbSecondDest->setChecked(train.SecondDestination);
        // With both flags set, the two-destination mode wins and the part box stays unchecked,
        // which matches the order of the branches below.
        cbThirdFourthDest->setChecked(!train.SecondDestination && train.ThirdFourthDestination);
    }
    // All three panels are emptied, so no hidden panel keeps text from an earlier train.
    for (QWidget *panel : {pNormalEdit, pSecondDest, pThirdFourthDest})
        emptyPanel(panel);
    const QStringList &via = train.DestVia;
    if (train.SecondDestination) {
        showPanel(pSecondDest);
        // DestVia holds range 1, destination 1, range 2, destination 2, in this order. value()
        // gives "" for a missing entry, so a short list leaves the rest of the fields empty.
        eRange1->setText(via.value(0));
        eSecondDestStation_1->setText(via.value(1));
        eRange2->setText(via.value(2));
        eSecondDestStation_2->setText(via.value(3));
    } else if (train.ThirdFourthDestination) {
        showPanel(pThirdFourthDest);
        for (int i = 0; i < Parts; ++i) {
            // Part i reads entries 2i and 2i+1; for example, part 3 (i = 2) reads entries 4 and 5.
            eZugteilBereich[i]->setText(via.value(2 * i));
            eZugteilZiel[i]->setText(via.value(2 * i + 1));
        }
    } else {
        showPanel(pNormalEdit);
        eDestStation->setText(train.Dest);
        // Each via station goes on a line of its own.
        setMemoText(via.join(QLatin1Char('\n')));
    }
    evaluateMarkers();
}

void TFormEditDestStation::showPanel(QWidget *panel)
{
    for (QWidget *p : {pNormalEdit, pSecondDest, pThirdFourthDest})
        p->setVisible(p == panel);
}

// Any panel other than the first two empties the part panel, its hidden combined fields included.
void TFormEditDestStation::emptyPanel(QWidget *panel)
{
    if (panel == pNormalEdit) {
        eDestStation->clear();
        setMemoText(QString());
    } else if (panel == pSecondDest) {
        for (QLineEdit *e : {eRange1, eSecondDestStation_1, eRange2, eSecondDestStation_2})
            e->clear();
    } else {
        for (int i = 0; i < Parts; ++i) {
            eZugteilBereich[i]->clear();
            eZugteilZiel[i]->clear();
            eCheckMarkers[i]->clear();
        }
    }
}

void TFormEditDestStation::secondDestToggled(bool checked)
{
    ChangeTimer->stop();
    ChangeTimer2->stop();
    if (checked) {
        {
            const QSignalBlocker blocker(cbThirdFourthDest);
            // The boxes exclude each other: checking one unchecks the other without its handler
            // running.
            cbThirdFourthDest->setChecked(false);
        }
        showPanel(pSecondDest);
        // The panel being shown is emptied, so no text typed earlier in that mode is carried over.
        emptyPanel(pSecondDest);
    } else if (!cbThirdFourthDest->isChecked()) {
        // Reached when the box is unchecked: the dialog goes back to the normal panel, which is
        // emptied as well.
        showPanel(pNormalEdit);
        emptyPanel(pNormalEdit);
    }
    evaluateMarkers();
}

void TFormEditDestStation::thirdFourthDestToggled(bool checked)
{
    ChangeTimer->stop();
    ChangeTimer2->stop();
    if (checked) {
        {
            const QSignalBlocker blocker(cbSecondDest);
            cbSecondDest->setChecked(false);
        }
        showPanel(pThirdFourthDest);
        emptyPanel(pThirdFourthDest);
    } else if (!cbSecondDest->isChecked()) {
        showPanel(pNormalEdit);
        emptyPanel(pNormalEdit);
    }
    evaluateMarkers();
}

void TFormEditDestStation::showEvent(QShowEvent *event)
{
    setWindowTitle(caption());
    QDialog::showEvent(event);
    // Via lines the train brought are replaced by looked-up names as soon as the dialog appears.
    lookupViaStations();
    // The track measures its texts before the markers are set against it.
    if (m_track)
        m_track->MeasureTexts();
    evaluateMarkers();
    // Focus goes to Ok, so Enter confirms right away.
    btOk->setFocus();
}

void TFormEditDestStation::hideEvent(QHideEvent *event)
{
    // A pause that ends while the dialog is closed finds nothing to look up.
    ChangeTimer->stop();
    ChangeTimer2->stop();
    QDialog::hideEvent(event);
}

// ---- station look-up ----

void TFormEditDestStation::LookupStationIn(QLineEdit *edit)
{
    if (!edit || edit->text().trimmed().isEmpty())
        return;
    // A result of "0" leaves the field as it is, and a name equal to the current text is not
    // written again.
    const QString name = TORMain::Instance().LookupStation(edit->text());
    if (name != QLatin1String("0") && name != edit->text())
        edit->setText(name);
}

void TFormEditDestStation::destinationEdited(int which)
{
    // Each start restarts the pause, so the look-up runs only after typing stops. Only the field
    // edited last is remembered.
    m_changedEdit = which;
    ChangeTimer->start(LookupPause);
}

void TFormEditDestStation::changeTimerTimer()
{
    // The timer is stopped here too, because finishLookups also calls this directly; stopping it
    // keeps the pending look-up from running a second time.
    ChangeTimer->stop();
    LookupStationIn(destinationEdit(m_changedEdit));
}

void TFormEditDestStation::memoChanged()
{
    // Changes made by setMemoText or by a look-up start no new pause.
    if (m_settingMemo)
        return;
    ChangeTimer2->start(LookupPause);
    evaluateMarkers();
}

void TFormEditDestStation::changeTimer2Timer()
{
    ChangeTimer2->stop();
    lookupCaretLine();
}

void TFormEditDestStation::lookupCaretLine()
{
    QTextCursor cursor = Memo1->textCursor();
    // After a pause only the line with the caret is looked up; the other lines wait until the memo
    // is left.
    const QTextBlock line = cursor.block();
    const QString text = line.text();
    if (text.trimmed().isEmpty())
        return;
    const QString name = TORMain::Instance().LookupStation(text);
    if (name == QLatin1String("0") || name == text)
        return;
    // The whole line is selected, so the name replaces it entirely.
    cursor.setPosition(line.position());
    cursor.setPosition(line.position() + int(text.size()), QTextCursor::KeepAnchor);
    // The guard keeps the replacement from restarting ChangeTimer2 through memoChanged.
    m_settingMemo = true;
    cursor.insertText(name);
    m_settingMemo = false;
    // The caret stays at the end of the inserted name.
    Memo1->setTextCursor(cursor);
    evaluateMarkers();
}

void TFormEditDestStation::lookupViaStations()
{
    ChangeTimer2->stop();
    const QString before = Memo1->toPlainText();
    if (before.isEmpty())
        return;
    QStringList lines = before.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Every line is trimmed even when the look-up changes nothing, so the memo can change by
        // blanks alone.
        line = line.trimmed();
        if (line.isEmpty())
            continue; // blank lines keep their place
        const QString name = TORMain::Instance().LookupStation(line);
        if (name != QLatin1String("0"))
            line = name;
    }
    const QString after = lines.join(QLatin1Char('\n'));
    // The text is written back only when it differs, and through setMemoText, so no new pause
    // starts.
    if (after != before)
        setMemoText(after);
}

void TFormEditDestStation::finishLookups()
{
    // "&OK" by its key leaves no field: what leaving would have looked up is looked up here.
    QWidget *focused = focusWidget();
    // A pending field look-up runs now instead of after the pause.
    if (ChangeTimer->isActive())
        changeTimerTimer();
    for (int which = 1; which <= 3 + Parts; ++which)
        if (focused == destinationEdit(which))
            LookupStationIn(destinationEdit(which));
    // The memo gets its full look-up when its pause is still running or when it holds the focus.
    if (ChangeTimer2->isActive() || focused == Memo1)
        lookupViaStations();
}

bool TFormEditDestStation::eventFilter(QObject *watched, QEvent *event)
{
    // Only a real focus loss counts. Every event still goes on to QDialog::eventFilter, so none is
    // swallowed here.
    if (isLeaving(event)) {
        if (watched == Memo1) {
            lookupViaStations();
        } else {
            for (int which = 1; which <= 3 + Parts; ++which) {
                if (watched != destinationEdit(which))
                    continue;
                // A pause still running for another field is finished first, because stopping the
                // timer below would otherwise drop that look-up.
                if (ChangeTimer->isActive() && m_changedEdit != which)
                    LookupStationIn(destinationEdit(m_changedEdit));
                ChangeTimer->stop();
                LookupStationIn(destinationEdit(which));
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- ranges and markers ----

void TFormEditDestStation::updateCheckMarkers(int part)
{
    // A blank separates range and destination, the same as on one line of the track.
    eCheckMarkers[part]->setText(eZugteilBereich[part]->text() + QLatin1Char(' ') + eZugteilZiel[part]->text());
    evaluateMarkers();
}

void TFormEditDestStation::editRange(QLineEdit *range, int mode)
{
    // The range editor is created on the stack and shown modally. Whatever its Result() gives is
    // written into the range field as it is.
    TFormEditTrackRange dialog(this, range->text(), mode);
    Messages::ExecModal(&dialog);
    range->setText(dialog.Result());
    // The range text may have changed, so the track measures again before the markers are set.
    if (m_track)
        m_track->MeasureTexts();
    evaluateMarkers();
}

void TFormEditDestStation::evaluateMarkers()
{
    using namespace WidthMarkers;
    // Starts at Fits and keeps the greatest level any marker reports; that level decides the
    // warning shown below.
    Level worst = Level::Fits;
    auto mark = [&](TWidthMarker *current, TWidthMarker *max, int width) {
        worst = std::max(worst, SetDestinationMarkers(m_track, current, max, width, m_track == nullptr));
    };
    // Only the shown panel speaks: a long text of a hidden one is not stored.
    if (!pSecondDest->isHidden()) {
        // A part's width is the wider of its range and its destination.
        mark(shCurrent1, shMax1, std::max(textWidth(eRange1), textWidth(eSecondDestStation_1)));
        mark(shCurrent2, shMax2, std::max(textWidth(eRange2), textWidth(eSecondDestStation_2)));
    } else if (!pThirdFourthDest->isHidden()) {
        // Each part measures its hidden combined field, which holds range, blank and destination
        // on one line.
        for (int i = 0; i < Parts; ++i)
            mark(shZugteilCurrent[i], shZugteilMax[i], textWidth(eCheckMarkers[i]));
    } else {
        // The normal panel takes the wider of the destination and the widest via line.
        mark(shCurrent, shMax, std::max(textWidth(eDestStation), memoLineWidth(Memo1)));
    }
    ShowWarning(lCutWarning, worst);
}

// ---- closing ----

void TFormEditDestStation::btOkClick()
{
    // Pending look-ups finish first, so the names they set are what gets stored.
    finishLookups();
    ChangeTimer->stop();
    ChangeTimer2->stop();
    Result r;
    r.SecondDestination = cbSecondDest->isChecked();
    r.ThirdFourthDestination = cbThirdFourthDest->isChecked();
    // DestVia mirrors Fill's layout: four entries here and 2 × Parts entries for parts, empty ones
    // included. Dest stays empty unless the normal panel is used.
    if (r.SecondDestination) {
        r.DestVia = QStringList{eRange1->text(), eSecondDestStation_1->text(), eRange2->text(),
                                eSecondDestStation_2->text()};
    } else if (r.ThirdFourthDestination) {
        for (int i = 0; i < Parts; ++i)
            r.DestVia << eZugteilBereich[i]->text() << eZugteilZiel[i]->text();
    } else {
        r.Dest = eDestStation->text();
        r.DestVia = TORTrain::SplitLines(Memo1->toPlainText());
    }
    m_taken = r;
    {
        // The boxes are reset without signals, so the dialog goes back to the normal, empty panel
        // for the next use.
        const QSignalBlocker b1(cbSecondDest);
        const QSignalBlocker b2(cbThirdFourthDest);
        cbSecondDest->setChecked(false);
        cbThirdFourthDest->setChecked(false);
    }
    showPanel(pNormalEdit);
    emptyPanel(pNormalEdit);
    accept();
}

bool TFormEditDestStation::Apply(TORTrain &train) const
{
    // The fields are compared before they are assigned, so the return value tells whether the
    // train actually changed. m_taken holds the last Ok since Fill, because Fill resets it.
    const bool changed = train.Dest != m_taken.Dest || train.DestVia != m_taken.DestVia ||
                         train.SecondDestination != m_taken.SecondDestination ||
                         train.ThirdFourthDestination != m_taken.ThirdFourthDestination;
    train.SecondDestination = m_taken.SecondDestination;
    train.ThirdFourthDestination = m_taken.ThirdFourthDestination;
    train.Dest = m_taken.Dest;
    train.DestVia = m_taken.DestVia;
    return changed;
}

void TFormEditDestStation::reject()
{
    // Cancelling drops pending look-ups. The boxes and panel go back to the normal layout, and the
    // texts stay until the next Fill empties them.
    ChangeTimer->stop();
    ChangeTimer2->stop();
    {
        const QSignalBlocker b1(cbSecondDest);
        const QSignalBlocker b2(cbThirdFourthDest);
        cbSecondDest->setChecked(false);
        cbThirdFourthDest->setChecked(false);
    }
    showPanel(pNormalEdit);
    QDialog::reject();
}
