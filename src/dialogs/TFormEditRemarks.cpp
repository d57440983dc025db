/*
 * Builds and drives a modal dialog that composes one note line through a TRemarkControl. The mode
 * buttons, the weekday list, the calendar and the connector buttons each call into Control, and
 * each step Control accepts ends in refresh(). refresh() copies Control.Text into the remark field
 * and enables only the inputs Control offers next. showEvent replays the constructor's text into
 * Control, so every showing starts from that text. eventFilter catches double clicks and context
 * menus on the remark and offers a menu that replaces the weekday or date token there;
 * m_replaceIndex carries that token from the popup to the chosen action. "&Ok" stores the field's
 * text as the result, while reject leaves a null string.
 */
#include "dialogs/TFormEditRemarks.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "dialogs/TFrameDateChange.h"
#include "dialogs/TWidthMarker.h"
#include "model/TORTrack.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The version from TORMain is appended here; showEvent sets the title again each time the dialog
// opens.
QString caption() { return QStringLiteral("Bemerkungsfeld bearbeiten ") + TORMain::Instance().Version; }

constexpr int kFieldWidth = 460; // the 105 mm limit and a little more
} // namespace

// Shown as the remark's tooltip only outside free-text mode; refresh clears it when free text is
// chosen.
const QString TFormEditRemarks::Hint = QStringLiteral("Doppelklick um Wochentag oder Datum zu ändern ");

TFormEditRemarks::TFormEditRemarks(QWidget *owner, const QString &text, int pointSize, TORTrack *track)
    : QDialog(owner), m_text(text), m_track(track)
{
    using C = TRemarkControl::Connector;
    setObjectName(QStringLiteral("FormEditRemarks"));
    setWindowTitle(caption());
    setModal(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    // ---- mode ----
    auto *modes = new QGroupBox(QStringLiteral("Art der Angabe"), this);
    modes->setObjectName(QStringLiteral("gbMode"));
    rbWeekDay = new QRadioButton(QStringLiteral("Wochentag"), modes);
    rbWeekDay->setObjectName(QStringLiteral("rbWeekDay"));
    // Checked before any toggled connection exists, so this does not reach modeChosen; it matches
    // Control.Start(WeekDay) at the end of the constructor.
    rbWeekDay->setChecked(true);
    rbDate = new QRadioButton(QStringLiteral("Datum"), modes);
    rbDate->setObjectName(QStringLiteral("rbDate"));
    rbFreeText = new QRadioButton(QStringLiteral("Freitext"), modes);
    rbFreeText->setObjectName(QStringLiteral("rbFreeText"));
    auto *modeLayout = new QHBoxLayout(modes);
    modeLayout->addWidget(rbWeekDay);
    modeLayout->addWidget(rbDate);
    modeLayout->addWidget(rbFreeText);
    modeLayout->addStretch();

    // ---- days, calendar, connectors ----
    lbDays = new QListWidget(this);
    lbDays->setObjectName(QStringLiteral("lbDays"));
    lbDays->addItems(TRemarkControl::DayNames());
    // Sized to the pixel width of "Donnerstag" in the list's font plus 40 px of margin.
    lbDays->setFixedWidth(lbDays->fontMetrics().horizontalAdvance(QStringLiteral("Donnerstag")) + 40);
    auto *lDays = new QLabel(QStringLiteral("Wochentage:"), this);
    lDays->setBuddy(lbDays);

    mcDate = new QCalendarWidget(this);
    mcDate->setObjectName(QStringLiteral("mcDate"));
    mcDate->setLocale(QLocale());
    mcDate->setFirstDayOfWeek(Qt::Monday);
    mcDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mcDate->setGridVisible(true);
    // The custom policy routes right clicks to customContextMenuRequested, which opens
    // PopupCalendar further down.
    mcDate->setContextMenuPolicy(Qt::CustomContextMenu);
    Button1 = new QPushButton(QStringLiteral("&Datum übernehmen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without auto-default, Return presses btOk, the dialog's default button, instead of this
    // button when it has focus.
    Button1->setAutoDefault(false);
    auto *lDate = new QLabel(QStringLiteral("Datum:"), this);
    lDate->setBuddy(mcDate);

    auto *connectors = new QGroupBox(QStringLiteral("Verknüpfung"), this);
    connectors->setObjectName(QStringLiteral("gbConnectors"));
    auto *connectorLayout = new QVBoxLayout(connectors);
    // Creates one connector button labelled by ConnectorWord; a click calls Connect with the
    // captured connector value. It captures the two local layout objects by reference, so it is
    // only usable inside this constructor.
    auto connector = [&](const char *name, C c) {
        auto *b = new QPushButton(TRemarkControl::ConnectorWord(c), connectors);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connectorLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, c]() { Connect(c); });
        return b;
    };
    // Each pairing here must match the switch in ConnectorButton, which refresh uses to enable
    // these buttons.
    btConntector1 = connector("btConntector1", C::Ausser);
    btConntector2 = connector("btConntector2", C::Bis);
    btConntector2b = connector("btConntector2b", C::Dash);
    btConntector3 = connector("btConntector3", C::Und);
    btConntector5 = connector("btConntector5", C::Nicht);
    btConntector6 = connector("btConntector6", C::Auch);
    btConntector8 = connector("btConntector8", C::Ab);
    connectorLayout->addStretch();

    // ---- the remark ----
    eRemarkString = new QLineEdit(this);
    eRemarkString->setObjectName(QStringLiteral("eRemarkString"));
    // Any point size other than 12 gets the 14 pt note font; for example, 10 becomes 14.
    eRemarkString->setFont(TORTrack::NoteFont(pointSize == 12 ? 12 : 14));
    eRemarkString->setFixedWidth(kFieldWidth);
    // Stays read-only until free-text mode is chosen; refresh switches this flag on every mode
    // change.
    eRemarkString->setReadOnly(true);
    eRemarkString->setToolTip(Hint);
    auto *lRemark = new QLabel(QStringLiteral("Bemerkung:"), this);
    lRemark->setBuddy(eRemarkString);
    lCutWarning = WidthMarkers::MakeWarningLabel(this);

    btClear = new QPushButton(QStringLiteral("&Neu"), this);
    btClear->setObjectName(QStringLiteral("btClear"));
    btClear->setAutoDefault(false);
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    // Starts disabled; refresh enables it from Control.Complete, and showEvent enables it whenever
    // the replayed text is not blank.
    btOk->setEnabled(false);
    btAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    btAbbrechen->setAutoDefault(false);

    // ---- menus ----
    PopupMenuDays = new QMenu(this);
    PopupMenuDays->setObjectName(QStringLiteral("PopupMenuDays"));
    // Menu entry day (1 to 7) shows DayNames at index day-1 and passes day on, so entry 1 replaces
    // the token with the first day name.
    for (int day = 1; day <= 7; ++day)
        connect(PopupMenuDays->addAction(TRemarkControl::DayNames().at(day - 1)), &QAction::triggered, this,
                [this, day]() { replaceDay(day); });
    PopupDates = new QMenu(this);
    PopupDates->setObjectName(QStringLiteral("PopupDates"));
    connect(PopupDates->addAction(QStringLiteral("Datum ändern...")), &QAction::triggered, this,
            &TFormEditRemarks::replaceDate);
    PopupCalendar = new QMenu(this);
    PopupCalendar->setObjectName(QStringLiteral("PopupCalendar"));
    connect(PopupCalendar->addAction(QStringLiteral("Datum wählen")), &QAction::triggered, this,
            [this]() { AddDate(mcDate->selectedDate()); });

    // ---- layout ----
    auto *days = new QVBoxLayout;
    days->addWidget(lDays);
    days->addWidget(lbDays, 1);
    auto *dates = new QVBoxLayout;
    dates->addWidget(lDate);
    dates->addWidget(mcDate);
    auto *takeDate = new QHBoxLayout;
    takeDate->addStretch();
    takeDate->addWidget(Button1);
    dates->addLayout(takeDate);
    auto *choices = new QHBoxLayout;
    choices->addLayout(days);
    choices->addLayout(dates);
    choices->addWidget(connectors);
    auto *remark = new QHBoxLayout;
    remark->addWidget(lRemark);
    remark->addWidget(eRemarkString);
    remark->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btClear);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btAbbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addLayout(choices);
    layout->addSpacing(6);
    layout->addLayout(remark);
    layout->addWidget(lCutWarning);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint as a fixed size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // All three markers sit on the remark field; SetNoteMarkers in evaluateMarkers positions them
    // from the track and the text width.
    shMax1 = new TWidthMarker(QStringLiteral("shMax1"), eRemarkString, nullptr, true);
    shMax2 = new TWidthMarker(QStringLiteral("shMax2"), eRemarkString, nullptr, true);
    shCurrent = new TWidthMarker(QStringLiteral("shCurrent"), eRemarkString, nullptr, false);

    const QList<QWidget *> order = {rbWeekDay, rbDate, rbFreeText, lbDays, mcDate, Button1,
                                    btConntector1, btConntector2, btConntector2b, btConntector3,
                                    btConntector5, btConntector6, btConntector8, eRemarkString,
                                    btClear, btOk, btAbbrechen};
    // Links each widget to the next in the list; for example, rbWeekDay to rbDate and btOk to
    // btAbbrechen.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // toggled fires for the button turned off as well as the one turned on; the on check lets
    // modeChosen run once per change.
    for (QRadioButton *rb : {rbWeekDay, rbDate, rbFreeText})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                modeChosen();
        });
    // Rows count from 0 and days from 1, so a double click on row 0 adds day 1.
    connect(lbDays, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { AddDay(lbDays->row(item) + 1); });
    lbDays->installEventFilter(this);
    // activated comes from a double click or Return on a calendar date.
    connect(mcDate, &QCalendarWidget::activated, this, &TFormEditRemarks::AddDate);
    connect(mcDate, &QCalendarWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupCalendar->popup(mcDate->mapToGlobal(pos)); });
    connect(Button1, &QPushButton::clicked, this, [this]() { AddDate(mcDate->selectedDate()); });
    connect(btClear, &QPushButton::clicked, this, &TFormEditRemarks::StartAgain);
    // The text is stored before accept, so Result() holds it once exec returns.
    connect(btOk, &QPushButton::clicked, this, [this]() {
        m_result = eRemarkString->text();
        accept();
    });
    connect(btAbbrechen, &QPushButton::clicked, this, &TFormEditRemarks::reject);
    // textEdited fires only for user typing, not for setText in refresh, so the text refresh
    // writes never comes back here. Outside free-text mode the field is read-only and the guard
    // ignores it.
    connect(eRemarkString, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (Control.CurrentMode() != TRemarkControl::Mode::FreeText)
            return;
        Control.SetFreeText(typed);
        btOk->setEnabled(Control.Complete);
        evaluateMarkers();
    });
    eRemarkString->installEventFilter(this);

    // Gives Control a starting state for the first refresh; showEvent then replaces it by
    // replaying m_text.
    Control.Start(TRemarkControl::Mode::WeekDay);
    refresh();
}

// refresh calls setEnabled on the result for every enum value from 0 through Ab, so each value in
// that range needs a case here.
QPushButton *TFormEditRemarks::ConnectorButton(TRemarkControl::Connector connector) const
{
    using C = TRemarkControl::Connector;
    switch (connector) {
    case C::Ausser: return btConntector1;
    case C::Bis: return btConntector2;
    case C::Dash: return btConntector2b;
    case C::Und: return btConntector3;
    case C::Nicht: return btConntector5;
    case C::Auch: return btConntector6;
    case C::Ab: return btConntector8;
    }
    return nullptr;
}

void TFormEditRemarks::showEvent(QShowEvent *event)
{
    setWindowTitle(caption());
    QDialog::showEvent(event);
    // Every showing moves the calendar's selection back to today.
    mcDate->setSelectedDate(QDate::currentDate());
    // m_text never changes after construction, so reopening the dialog discards steps taken in an
    // earlier showing.
    Control.Replay(m_text);
    // setMode raises m_settingMode, so checking the radio button here does not restart Control and
    // lose the replayed text.
    setMode(Control.CurrentMode());
    refresh();
    // Blank or whitespace-only text keeps OK disabled, even where refresh enabled it from
    // Control.Complete.
    const bool hasText = !eRemarkString->text().trimmed().isEmpty();
    btOk->setEnabled(hasText);
    if (hasText)
        btOk->setFocus();
    else if (lbDays->isEnabled())
        lbDays->setFocus();
    else
        eRemarkString->setFocus();
}

void TFormEditRemarks::setMode(TRemarkControl::Mode mode)
{
    // Keeps modeChosen from acting on the toggled signal this programmatic check causes.
    m_settingMode = true;
    switch (mode) {
    case TRemarkControl::Mode::WeekDay: rbWeekDay->setChecked(true); break;
    case TRemarkControl::Mode::Date: rbDate->setChecked(true); break;
    case TRemarkControl::Mode::FreeText: rbFreeText->setChecked(true); break;
    }
    m_settingMode = false;
}

void TFormEditRemarks::modeChosen()
{
    if (m_settingMode)
        return;
    // Choosing weekday or date restarts Control and drops the text built so far.
    if (rbWeekDay->isChecked())
        Control.Start(TRemarkControl::Mode::WeekDay);
    else if (rbDate->isChecked())
        Control.Start(TRemarkControl::Mode::Date);
    else
        Control.SetFreeText(eRemarkString->text()); // what was built so far stays, to be typed on
    refresh();
}

void TFormEditRemarks::refresh()
{
    const bool freeText = Control.CurrentMode() == TRemarkControl::Mode::FreeText;
    // QLineEdit::setText moves the cursor and clears the selection, so the field is rewritten only
    // when its text actually differs.
    if (eRemarkString->text() != Control.Text)
        eRemarkString->setText(Control.Text);
    eRemarkString->setReadOnly(!freeText);
    eRemarkString->setToolTip(freeText ? QString() : Hint);
    lbDays->setEnabled(Control.TakesDays());
    mcDate->setEnabled(Control.TakesDates());
    Button1->setEnabled(Control.TakesDates());
    for (int c = 0; c <= int(TRemarkControl::Connector::Ab); ++c) {
        const auto connector = TRemarkControl::Connector(c);
        ConnectorButton(connector)->setEnabled(Control.IsOffered(connector));
    }
    btOk->setEnabled(Control.Complete);
    evaluateMarkers();
}

void TFormEditRemarks::evaluateMarkers()
{
    // Width in pixels of the current text in the field's own note font, which is what the markers
    // compare against.
    const int width = QFontMetrics(eRemarkString->font()).horizontalAdvance(eRemarkString->text());
    // This editor reports nothing: without a track the markers simply stay where they are.
    const auto level = WidthMarkers::SetNoteMarkers(m_track, shCurrent, shMax1, shMax2, width, true);
    WidthMarkers::ShowWarning(lCutWarning, level);
}

void TFormEditRemarks::AddDay(int day)
{
    // Control refuses a day that does not fit the current position; then nothing is redrawn.
    if (Control.AddDay(day))
        refresh();
}

void TFormEditRemarks::AddDate(const QDate &date)
{
    // AddDate takes no argument and reads Control.Date; replaceDate also starts its picker from
    // this value.
    Control.Date = date;
    if (Control.AddDate())
        refresh();
}

void TFormEditRemarks::Connect(TRemarkControl::Connector connector)
{
    if (Control.Connect(connector))
        refresh();
}

void TFormEditRemarks::StartAgain()
{
    // Restarts in the current mode. OK is disabled afterwards, whatever refresh derived from
    // Control.Complete.
    Control.Start(Control.CurrentMode());
    refresh();
    btOk->setEnabled(false);
}

bool TFormEditRemarks::OfferReplacement(int position, const QPoint &globalPos)
{
    // Cleared first, so a position with no weekday or date leaves no stale index for the menu
    // actions.
    m_replaceIndex = -1;
    const int index = Control.TokenAt(position);
    QMenu *menu = Control.IsDayToken(index) ? PopupMenuDays : Control.IsDateToken(index) ? PopupDates : nullptr;
    if (!menu)
        return false;
    m_replaceIndex = index;
    // Selects the token's characters so the user sees which part the menu will replace.
    eRemarkString->setSelection(Control.TokenStart(index), Control.TokenLength(index));
    menu->popup(globalPos);
    return true;
}

void TFormEditRemarks::replaceDay(int day)
{
    PopupMenuDays->hide();
    if (Control.ReplaceDay(m_replaceIndex, day))
        refresh();
    // One replacement per popup; the next one needs a new double click or context menu.
    m_replaceIndex = -1;
}

TFrameDateChange *TFormEditRemarks::calendarWindow()
{
    // Prefers the main form's shared date window. Without a main form, this dialog creates its own
    // once, as a child, and reuses it.
    if (TMainForm *form = TMainForm::Instance())
        return FrameDateChange(*form);
    if (!m_ownCalendar)
        m_ownCalendar = new TFrameDateChange(this);
    return m_ownCalendar;
}

void TFormEditRemarks::replaceDate()
{
    PopupDates->hide();
    // Copied and cleared at once, so every return path below leaves the index at -1.
    const int index = m_replaceIndex;
    m_replaceIndex = -1;
    if (!Control.IsDateToken(index))
        return;
    QDate date = Control.Date;
    // Redraws only when a date was picked and Control accepted it for that token.
    if (calendarWindow()->Pick(date) && Control.ReplaceDate(index, date))
        refresh();
}

bool TFormEditRemarks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbDays && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return or Enter on a selected row adds that day, like a double click; returning true
        // keeps the key from reaching the dialog's default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lbDays->currentRow() >= 0) {
            AddDay(lbDays->currentRow() + 1);
            return true;
        }
    }
    // In free-text mode these events pass through untouched, so normal editing and the standard
    // context menu work.
    if (watched == eRemarkString && Control.CurrentMode() != TRemarkControl::Mode::FreeText) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto *me = static_cast<QMouseEvent *>(event);
            // Turns the click point into a character position within the remark text for TokenAt.
            OfferReplacement(eRemarkString->cursorPositionAt(me->position().toPoint()),
                             me->globalPosition().toPoint());
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            // Only a selected weekday or date has a menu.
            auto *ce = static_cast<QContextMenuEvent *>(event);
            if (eRemarkString->hasSelectedText())
                OfferReplacement(eRemarkString->selectionStart(), ce->globalPos());
            // Consumed even without a selection, so the line edit's standard menu never appears
            // outside free-text mode.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEditRemarks::reject()
{
    // A null string, not just an empty one, tells the caller that the dialog was cancelled.
    m_result = QString();
    QDialog::reject();
}
