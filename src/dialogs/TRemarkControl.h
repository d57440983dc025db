#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Builds a note line ("Mo bis Fr", "ausser Sa und So", "nicht 24., 26.Dez") from weekday and
// date tokens and connector words, so that only well-formed remarks can be confirmed. Each step
// is allowed or refused by the current state; a refused step changes nothing.
//
// Weekday states: 0 start, 1 one day, 2 list of days, 3 after "ausser", 4 after "bis" or "-",
// 9 "ausser" and one day, 10 after "und". Date states: 20 start, 21 one date, 22 list of dates,
// 23 after "bis" or "ab", 24 after "nicht", 25 "nicht" and a date, 26 after a range word,
// 27 after "auch", 28 "auch" and a date. Free text has the state FreeTextState.
class TRemarkControl {
public:
    enum class Mode { WeekDay, Date, FreeText };
    // In the order of the buttons of the group "Verknüpfung".
    enum class Connector { Ausser, Bis, Dash, Und, Nicht, Auch, Ab };

    static constexpr int WeekDayStart = 0;
    static constexpr int DateStart = 20;
    static constexpr int FreeTextState = -1;

    int State = WeekDayStart;
    int PrevState = WeekDayStart;
    bool Complete = false;
    QDate Date;        // the date the calendar chose last
    QStringList Tokens; // as added, with the blanks and commas of their step
    QString Text;       // rendered from the tokens (free text: as typed)

    Mode CurrentMode() const { return m_mode; }
    // Empties the remark and starts the mode again.
    void Start(Mode mode);
    // Free text: the text is taken as it stands.
    void SetFreeText(const QString &text);

    // day 1 = Monday ... 7 = Sunday. False when the state takes no day here.
    bool AddDay(int day);
    // Adds Date. False when the state takes no date here.
    bool AddDate();
    // A date token as it stands in a remark: "24.Dez", or "24." when a later date gives the month.
    bool AddDateToken(const QString &token);
    // A connector button. False when the button is not offered or does nothing in this state.
    bool Connect(Connector connector);
    bool IsOffered(Connector connector) const;
    bool TakesDays() const { return m_mode == Mode::WeekDay; }
    bool TakesDates() const { return m_mode == Mode::Date; }

    // Rebuilds the state from a stored remark: weekday mode when it names a weekday, date mode
    // when it names a month, else free text; the words are replayed as if added. A remark the
    // steps cannot rebuild stays as it is, in free text, and the result is false.
    bool Replay(const QString &remark);

    // ---- a token where it stands in Text ----
    // Index of the token whose rendered word covers the character position, or -1.
    int TokenAt(int position) const;
    // Start and length of the token's word in Text.
    int TokenStart(int index) const;
    int TokenLength(int index) const;
    bool IsDayToken(int index) const;
    bool IsDateToken(int index) const;
    bool ReplaceDay(int index, int day);
    bool ReplaceDate(int index, const QDate &date);

    static QString DayToken(int day);            // "Mo"
    static QString DateToken(const QDate &date); // "24.Dez"
    static QString ConnectorWord(Connector connector);
    static const QStringList &DayNames();          // "Montag" ... "Sonntag"
    static const QStringList &DayAbbreviations();  // "Mo" ... "So"
    static const QStringList &MonthAbbreviations(); // "Jan" ... "Dez"
    static bool IsComplete(int state);

    // How often Text was built from the tokens (diagnostics: a replay builds it once).
    int RenderCount() const { return m_renders; }

private:
    void step(int next, const QString &token);
    void render();
    void shortenDates();

    Mode m_mode = Mode::WeekDay;
    // While a stored remark is replayed, shortening and rendering wait for its last word: done
    // on every step they would cost the square of the remark's length.
    bool m_replaying = false;
    int m_renders = 0;
    QList<int> m_starts;
    QList<int> m_lengths;
};
