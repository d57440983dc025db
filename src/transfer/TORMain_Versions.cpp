#include "app/TORMain.h"
#include "platform/Messages.h"

#include <limits>

namespace {

// Which wording a malformed text gets: the file check speaks of "der Versionsnummern", the
// comparison of two texts of "von 2 Versionsnummern" (for a missing separator only for its second
// text, as the comparison has always reported it).
struct VersionWording {
    bool twoForNumber;    // OR-0059
    bool twoForSeparator; // OR-0060
};

QString formatMessage(bool two, const char *code, bool withFormat)
{
    QString text = two ? QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (%1)!")
                       : QStringLiteral("Fehler beim Vergleichen der Versionsnummern (%1)!");
    text = text.arg(QLatin1String(code));
    if (withFormat)
        text += QStringLiteral("\nFalsches Format.");
    return text;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Cuts the trimmed text into four numbers at its first three characters that are not digits.
// False after the message when a separator is missing or a part is no number.
bool splitVersion(const QString &text, int parts[4], VersionWording wording)
{
    const QString t = text.trimmed();
    QString piece[4];
    int found = 0;
    int start = 0;
    for (int i = 0; i < t.size() && found < 3; ++i) {
        if (!isDigit(t.at(i))) {
            piece[found++] = t.mid(start, i - start);
            start = i + 1;
        }
    }
    if (found < 3) {
        Messages::Error(formatMessage(wording.twoForSeparator, "OR-0060", true));
        return false;
    }
    piece[3] = t.mid(start);
    for (int i = 0; i < 4; ++i) {
        bool ok = !piece[i].isEmpty();
        for (const QChar c : piece[i])
            ok = ok && isDigit(c);
        const int value = ok ? piece[i].toInt(&ok) : 0;
        if (!ok) {
            Messages::Error(formatMessage(wording.twoForNumber, "OR-0059", false));
            return false;
        }
        parts[i] = value;
    }
    return true;
}

int numberOf(const TORMain &app, const QString &text, VersionWording wording)
{
    int p[4];
    if (!splitVersion(text, p, wording))
        return -1;
    return app.VersionNumber(p[0], p[1], p[2], p[3]);
}

} // namespace

int TORMain::VersionNumber(int a, int b, int c, int d) const
{
    const QString text = QString::number(a) + QStringLiteral("%1%2%3")
                                                  .arg(b, 3, 10, QLatin1Char('0'))
                                                  .arg(c, 3, 10, QLatin1Char('0'))
                                                  .arg(d, 3, 10, QLatin1Char('0'));
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<int>::max()) {
        Messages::Error(QStringLiteral("Fehler beim Normalisieren der Versionsnummer (OR-0061)!"));
        return -1;
    }
    return int(value);
}

// A number of -1 means the text could not be read; the difference is then -1 as well, so that
// such a file counts as newer than the program (and as older than 1.3.4.2), never as accepted.
int TORMain::CheckFileVersion(const QString &fileVersion) const
{
    const VersionWording wording{false, false};
    const int program = numberOf(*this, Version, wording);
    if (program < 0)
        return -1;
    const int file = numberOf(*this, fileVersion, wording);
    if (file < 0)
        return -1;
    return program - file;
}

int TORMain::CompareVersions(const QString &a, const QString &b) const
{
    const int first = numberOf(*this, a, VersionWording{true, false});
    if (first < 0)
        return -1;
    const int second = numberOf(*this, b, VersionWording{true, true});
    if (second < 0)
        return -1;
    return second - first;
}
