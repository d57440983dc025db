/*
 * Drives the remark builder's state machine. AddDay, AddDateToken and Connect each check the
 * current state and either refuse by returning false or pass a token and the next state to step.
 * step records the token, updates Complete and, outside a replay, shortens dates and renders Text
 * again. render joins the tokens' bare words with separators chosen from their neighbours and
 * records where each word stands, which the token lookups and ReplaceDay/ReplaceDate use. Replay
 * feeds a stored remark's words through the same steps, then shortens and renders once, or falls
 * back to free text.
 */
#include "dialogs/TRemarkControl.h"

#include <QRegularExpression>
#include <QVector>

namespace {

// The order matches Connector: ConnectorWord indexes this list by the enum's value, and Replay
// turns a word back into a Connector with indexOf, so both lists must keep the same order.
const QStringList kConnectorWords = {QStringLiteral("ausser"), QStringLiteral("bis"),
                                     QStringLiteral("-"),      QStringLiteral("und"),
                                     QStringLiteral("nicht"),  QStringLiteral("auch"),
                                     QStringLiteral("ab")};

// The word a token shows: without its blanks and commas.
QString wordOf(const QString &token)
{
    // For example ", 26.Dez" gives "26.Dez" and ",auch " gives "auch"; render and the token checks
    // compare these bare words, whatever prefix their step gave them.
    QString word = token;
    word.remove(QLatin1Char(','));
    return word.trimmed();
}

bool isConnectorWord(const QString &word) { return kConnectorWords.contains(word); }

// "24.Dez" -> day text "24", month 12; "24." -> "24", 0. False for anything else.
bool parseDate(const QString &word, QString *day, int *month)
{
    // One or two digits, a dot, then an optional three-character month; static so the pattern is
    // built once. A month that is no abbreviation still matches here and is refused below.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\S{3})?$"));
    const QRegularExpressionMatch m = re.match(word);
    if (!m.hasMatch())
        return false;
    int found = 0;
    if (m.capturedLength(2) > 0) {
        // indexOf gives -1 for an unknown abbreviation, so found is 0 exactly then; "Dez" gives 11
        // and found 12.
        found = int(TRemarkControl::MonthAbbreviations().indexOf(m.captured(2))) + 1;
        if (found == 0)
            return false;
    }
    // Either output may be null, as isDateWord passes both.
    if (day)
        *day = m.captured(1);
    if (month)
        *month = found;
    return true;
}

bool isDateWord(const QString &word) { return parseDate(word, nullptr, nullptr); }

// A year that a stored remark may carry after a date; the remark leaves it out.
bool isYear(const QString &word)
{
    bool ok = false;
    const int value = word.toInt(&ok);
    // Only an unsigned whole number of at least 1000 counts, so Replay skips "2024" but not "999"
    // or "+2024".
    return ok && value >= 1000 && !word.startsWith(QLatin1Char('-')) && !word.startsWith(QLatin1Char('+'));
}

// The token with its word replaced, its blanks and commas kept.
QString withWord(const QString &token, const QString &word)
{
    // Only the first occurrence of the bare word is replaced, so ", 24." becomes ", 24.Dez" with
    // its prefix kept; a word not found leaves the token unchanged.
    const QString old = wordOf(token);
    const int at = int(token.indexOf(old));
    if (at < 0)
        return token;
    QString result = token;
    result.replace(at, old.size(), word);
    return result;
}

// "Mo, Di, Sa": blanks separate words, a comma is a word of its own.
QStringList splitWords(const QString &text)
{
    QStringList words;
    QString current;
    // flush drops empty words, so runs of blanks or a blank before a comma add nothing: "Mo ,Di"
    // gives "Mo", ",", "Di".
    auto flush = [&]() {
        if (!current.isEmpty())
            words << current;
        current.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
        } else if (c == QLatin1Char(',')) {
            flush();
            words << QStringLiteral(",");
        } else {
            current += c;
        }
    }
    flush();
    return words;
}

} // namespace

const QStringList &TRemarkControl::DayNames()
{
    static const QStringList names = {
        QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
        QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
        QStringLiteral("Sonntag")};
    return names;
}

const QStringList &TRemarkControl::DayAbbreviations()
{
    static const QStringList days = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                     QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                     QStringLiteral("So")};
    return days;
}

const QStringList &TRemarkControl::MonthAbbreviations()
{
    static const QStringList months = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Apr"),
        QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return months;
}

QString TRemarkControl::DayToken(int day)
{
    // A day outside 1 to 7 gives an empty string, which AddDay and ReplaceDay take as a refusal.
    return day >= 1 && day <= 7 ? DayAbbreviations().at(day - 1) : QString();
}

QString TRemarkControl::DateToken(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // The day is padded to two digits, so 5 March gives "05.Mär"; month() runs from 1 to 12, hence
    // the minus one.
    return QStringLiteral("%1.").arg(date.day(), 2, 10, QLatin1Char('0')) +
           MonthAbbreviations().at(date.month() - 1);
}

QString TRemarkControl::ConnectorWord(Connector connector)
{
    return kConnectorWords.at(int(connector));
}

bool TRemarkControl::IsComplete(int state)
{
    // After "bis" or "ab" (23) a date must still follow, as after every other connector.
    switch (state) {
    // These states end on a day or a date: one day, a list of days, "ausser" with its day, one
    // date, a list of dates, and "nicht" or "auch" followed by a date.
    case 1: case 2: case 9:
    case 21: case 22: case 25: case 28:
        return true;
    default:
        return false;
    }
}

void TRemarkControl::Start(Mode mode)
{
    m_mode = mode;
    // Tokens, text and positions are cleared together, so TokenAt reports nothing of an earlier
    // remark.
    Tokens.clear();
    Text.clear();
    m_starts.clear();
    m_lengths.clear();
    switch (mode) {
    case Mode::WeekDay: State = WeekDayStart; break;
    case Mode::Date: State = DateStart; break;
    case Mode::FreeText: State = FreeTextState; break;
    }
    PrevState = State;
    Complete = false;
}

void TRemarkControl::SetFreeText(const QString &text)
{
    // The mode is restarted only when it differs; Text is then set directly, without render, so
    // TokenAt finds no token in free text.
    if (m_mode != Mode::FreeText)
        Start(Mode::FreeText);
    Text = text;
    // A text of blanks only is not complete.
    Complete = !text.trimmed().isEmpty();
}

void TRemarkControl::step(int next, const QString &token)
{
    // PrevState holds the state before this step. During Replay, shortening and rendering are left
    // to the end of the replay, which does them once.
    PrevState = State;
    State = next;
    Tokens << token;
    Complete = IsComplete(State);
    if (m_replaying)
        return;
    if (m_mode == Mode::Date)
        shortenDates();
    render();
}

bool TRemarkControl::AddDay(int day)
{
    const QString token = DayToken(day);
    if (m_mode != Mode::WeekDay || token.isEmpty())
        return false;
    const QString list = QStringLiteral(", ") + token;
    // A day after a day (states 1, 2, 9) joins the list with ", "; right after a connector it
    // stands alone. In "Mo bis Fr", "Mo" takes 0 to 1, Connect(Bis) takes 1 to 4, and "Fr" takes 4
    // to 2. After "ausser" the first day leads to 9, where "und" is still offered.
    switch (State) {
    case 0: step(1, token); return true;
    case 1: step(2, list); return true;
    case 2: step(2, list); return true;
    case 3: step(9, token); return true;
    case 4: step(2, token); return true;
    case 9: step(2, list); return true;
    case 10: step(2, token); return true;
    default: return false;
    }
}

bool TRemarkControl::AddDate() { return AddDateToken(DateToken(Date)); }

bool TRemarkControl::AddDateToken(const QString &token)
{
    // Any token that parses as a date is taken, including a month-less "24."; shortenDates later
    // gives it the month of a following date.
    if (m_mode != Mode::Date || !isDateWord(token))
        return false;
    const QString list = QStringLiteral(", ") + token;
    // A date after a date (21, 22, 25, 28) joins the list with ", "; after "bis", "ab", a range
    // word, "nicht" or "auch" it stands alone. "nicht" plus a date leads to 25 and "auch" plus a
    // date to 28, states that offer their own connectors.
    switch (State) {
    case 20: step(21, token); return true;
    case 21: step(22, list); return true;
    case 22: step(22, list); return true;
    case 23: step(22, token); return true;
    case 24: step(25, token); return true;
    case 25: step(22, list); return true;
    case 26: step(22, token); return true;
    case 27: step(28, token); return true;
    case 28: step(22, list); return true;
    default: return false;
    }
}

bool TRemarkControl::IsOffered(Connector c) const
{
    using C = Connector;
    // Weekday mode offers "ausser" only at the start, "bis" or "-" after one day or a list, and
    // "und" only after "ausser" and its day. Every other state, and free text, offers nothing.
    const bool range = c == C::Bis || c == C::Dash;
    if (m_mode == Mode::WeekDay) {
        switch (State) {
        case 0: return c == C::Ausser;
        case 1: case 2: return range;
        case 9: return range || c == C::Und;
        default: return false;
        }
    }
    if (m_mode == Mode::Date) {
        const bool dateWords = c == C::Bis || c == C::Ab || c == C::Auch || c == C::Nicht;
        switch (State) {
        // In date mode "-" is offered only after "nicht" and a date; after a single date, or after
        // "auch" and a date, only "bis" is offered.
        case 20: case 22: return dateWords;
        case 21: case 28: return c == C::Bis;
        case 25: return dateWords || c == C::Dash;
        default: return false;
        }
    }
    return false;
}

bool TRemarkControl::Connect(Connector c)
{
    if (!IsOffered(c))
        return false;
    using C = Connector;
    const QString word = ConnectorWord(c);
    const QString between = QLatin1Char(' ') + word + QLatin1Char(' ');
    // After a list of dates the word follows a comma.
    const QString afterList = QLatin1Char(',') + word + QLatin1Char(' ');
    if (m_mode == Mode::WeekDay) {
        // No state check is needed here: IsOffered allowed Ausser only at 0, Bis and Dash only at
        // 1, 2 and 9, and Und only at 9.
        if (c == C::Ausser) {
            step(3, word + QLatin1Char(' '));
        } else if (c == C::Und) {
            step(10, between);
        } else {
            step(4, between);
        }
        return true;
    }
    switch (State) {
    case 20:
        // At the start, "bis" gets blanks on both sides and leads to 23 like "ab". render drops
        // the leading blank, since the first word gets no separator.
        if (c == C::Bis)
            step(23, between);
        else
            step(c == C::Auch ? 27 : c == C::Nicht ? 24 : 23, word + QLatin1Char(' '));
        return true;
    case 21:
        step(23, between);
        return true;
    case 22:
    case 25:
        if (c == C::Bis || c == C::Dash) {
            // After a list, "bis" leads to 23; after "nicht" and a date it leads to 26. In both
            // cases a date must follow.
            step(State == 22 ? 23 : 26, between);
            return true;
        }
        if (c == C::Nicht && State == 25)
            return false; // offered, but a second "nicht" adds nothing
        // Other words after a list carry a comma: "24.Dez" followed by "auch" stores ",auch " and
        // renders "24.Dez, auch".
        step(c == C::Auch ? 27 : c == C::Nicht ? 24 : 23, afterList);
        return true;
    case 28:
        // After "auch" and a date only "bis" is offered, so the range continues in state 26.
        step(26, between);
        return true;
    default:
        return false;
    }
}

void TRemarkControl::render()
{
    // Positions are built again on each render, so they match the new Text.
    ++m_renders;
    m_starts.clear();
    m_lengths.clear();
    if (m_mode == Mode::FreeText) {
        Text = Tokens.join(QLatin1Char(' ')).trimmed();
        return;
    }
    QString text;
    QString previous;
    // The tokens' own blanks and commas are not copied. A connector gets ", " when its token began
    // with a comma and a blank otherwise, a word after a connector gets a blank, and two plain
    // words get ", ". "nicht", "24.", ", 26.Dez" renders "nicht 24., 26.Dez" with starts 0, 6 and
    // 11.
    for (int i = 0; i < Tokens.size(); ++i) {
        const QString word = wordOf(Tokens.at(i));
        if (i > 0) {
            if (isConnectorWord(word))
                text += Tokens.at(i).trimmed().startsWith(QLatin1Char(',')) ? QStringLiteral(", ")
                                                                           : QStringLiteral(" ");
            else if (isConnectorWord(previous))
                text += QLatin1Char(' ');
            else
                text += QStringLiteral(", ");
        }
        m_starts << int(text.size());
        m_lengths << int(word.size());
        text += word;
        previous = word;
    }
    Text = text;
}

void TRemarkControl::shortenDates()
{
    // A date written without its month ("24.") takes it from the date that follows it in the
    // list. Of two neighbouring dates in one month the earlier is written without the month.
    const int n = int(Tokens.size());
    QVector<bool> isDate(n, false);
    QVector<int> month(n, 0);
    QVector<QString> day(n);
    // The walk runs backwards, so a month-less date can take the month of the date right after it,
    // which is already known: "24.", ", 26.Dez" gives months 12 and 12. A token that is no date
    // breaks the chain, so a month-less date before a connector keeps month 0.
    for (int i = n - 1; i >= 0; --i) {
        int m = 0;
        if (!parseDate(wordOf(Tokens.at(i)), &day[i], &m))
            continue;
        isDate[i] = true;
        month[i] = m ? m : (i + 1 < n && isDate[i + 1] ? month[i + 1] : 0);
    }
    for (int i = 0; i < n; ++i) {
        // Month 0 means the month is unknown, and such a token is left untouched.
        if (!isDate[i] || month[i] == 0)
            continue;
        // Every date is written again: without its month when the next token is a date of the same
        // month, with it otherwise. This also puts the month back on a date whose neighbour
        // changed.
        const bool sameAsNext = i + 1 < n && isDate[i + 1] && month[i + 1] == month[i];
        const QString word = day[i] + QLatin1Char('.') +
                             (sameAsNext ? QString() : MonthAbbreviations().at(month[i] - 1));
        Tokens[i] = withWord(Tokens.at(i), word);
    }
}

bool TRemarkControl::Replay(const QString &remark)
{
    const QString text = remark.trimmed();
    Mode mode = Mode::FreeText;
    if (text.isEmpty()) {
        mode = Mode::WeekDay; // nothing yet: the default mode
    } else {
        // A day abbreviation anywhere in the text, even inside a longer word, chooses weekday
        // mode. Months are checked only when no day was found, and text naming neither goes to
        // free text without a replay.
        for (const QString &d : DayAbbreviations())
            if (text.contains(d))
                mode = Mode::WeekDay;
        if (mode == Mode::FreeText)
            for (const QString &m : MonthAbbreviations())
                if (text.contains(m))
                    mode = Mode::Date;
    }
    Start(mode);
    if (mode == Mode::FreeText) {
        SetFreeText(text);
        return true;
    }
    bool rebuilt = true;
    // While set, step neither shortens nor renders, so a long remark is rendered only once.
    m_replaying = true;
    for (const QString &word : splitWords(text)) {
        // A comma travels with the word before it: the steps put it back themselves.
        if (word == QLatin1String(",") || isYear(word))
            continue;
        // A year is dropped as well, so "24.Dez 2024" replays as "24.Dez". A word that is no day,
        // date or connector, or a step the state refuses, ends the replay.
        bool taken = false;
        const int day = int(DayAbbreviations().indexOf(word));
        if (day >= 0)
            taken = AddDay(day + 1);
        else if (isDateWord(word))
            taken = AddDateToken(word);
        else if (isConnectorWord(word))
            taken = Connect(Connector(kConnectorWords.indexOf(word)));
        if (!taken) {
            rebuilt = false;
            break;
        }
    }
    m_replaying = false;
    // A successful replay renders once, so RenderCount grows by one; a failed one does not render
    // at all.
    if (rebuilt) {
        // Shortening is the same whether done after every date or once over the whole list.
        if (m_mode == Mode::Date)
            shortenDates();
        render();
    }
    // Start discards the tokens of the partial replay before the text is kept as free text.
    if (!rebuilt) {
        // Not a remark the buttons can build (typed by hand or from older files): kept as it is.
        Start(Mode::FreeText);
        SetFreeText(text);
    }
    return rebuilt;
}

int TRemarkControl::TokenAt(int position) const
{
    // The end is inclusive, so a position right after a word still finds it: in "Mo bis Fr",
    // positions 0 to 2 give 0 and 3 to 6 give 1.
    for (int i = 0; i < m_starts.size(); ++i)
        if (position >= m_starts.at(i) && position <= m_starts.at(i) + m_lengths.at(i))
            return i;
    return -1;
}

int TRemarkControl::TokenStart(int index) const
{
    // An index out of range gives -1 here and 0 for the length, so a -1 from TokenAt can be passed
    // straight in.
    return index >= 0 && index < m_starts.size() ? m_starts.at(index) : -1;
}

int TRemarkControl::TokenLength(int index) const
{
    return index >= 0 && index < m_lengths.size() ? m_lengths.at(index) : 0;
}

bool TRemarkControl::IsDayToken(int index) const
{
    // The check reads the bare word, so a token such as ", Di" counts as a day.
    return m_mode != Mode::FreeText && index >= 0 && index < Tokens.size() &&
           DayAbbreviations().contains(wordOf(Tokens.at(index)));
}

bool TRemarkControl::IsDateToken(int index) const
{
    return m_mode != Mode::FreeText && index >= 0 && index < Tokens.size() &&
           isDateWord(wordOf(Tokens.at(index)));
}

bool TRemarkControl::ReplaceDay(int index, int day)
{
    if (!IsDayToken(index) || DayToken(day).isEmpty())
        return false;
    // The state is left as it is, since a day only replaces a day; weekday tokens need no
    // shortening.
    Tokens[index] = withWord(Tokens.at(index), DayToken(day));
    render();
    return true;
}

bool TRemarkControl::ReplaceDate(int index, const QDate &date)
{
    if (!IsDateToken(index) || !date.isValid())
        return false;
    // Write every date out in full first: a date that borrowed its month from the replaced one
    // keeps that month. Then shorten again around the new date.
    const int n = int(Tokens.size());
    // This is the same backward pass as in shortenDates, followed by writing out every known
    // month. Take "24.", ", 26.Dez" with index 1 set to 5 January: first "24.Dez", ", 26.Dez",
    // then ", 05.Jan". Shortening keeps "24.Dez" because the months differ; without the first
    // step, "24." would take Jan.
    QVector<bool> isDate(n, false);
    QVector<int> month(n, 0);
    QVector<QString> day(n);
    for (int i = n - 1; i >= 0; --i) {
        int m = 0;
        if (!parseDate(wordOf(Tokens.at(i)), &day[i], &m))
            continue;
        isDate[i] = true;
        month[i] = m ? m : (i + 1 < n && isDate[i + 1] ? month[i + 1] : 0);
    }
    for (int i = 0; i < n; ++i)
        if (isDate[i] && month[i] > 0)
            Tokens[i] = withWord(Tokens.at(i), day[i] + QLatin1Char('.') + MonthAbbreviations().at(month[i] - 1));
    // Date follows the replacement, so a later AddDate adds this date again.
    Date = date;
    Tokens[index] = withWord(Tokens.at(index), DateToken(date));
    shortenDates();
    render();
    return true;
}
