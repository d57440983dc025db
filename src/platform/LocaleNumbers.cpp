/*
 * Parses and formats numbers. Each parser trims the text, returns false for anything else, and
 * then leaves value unchanged.
 */
#include "platform/LocaleNumbers.h"

#include <QLocale>

namespace LocaleNumbers {

bool StrToInt(const QString &text, int &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    int v;
    // "$1F" gives 31. QString::toInt ignores the locale, so "1.000" fails.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toInt(&ok, 16); // hexadecimal as the classic conversion allows
    else
        v = t.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

bool StrToFloat(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QLocale loc;
    loc.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = loc.toDouble(t, &ok);
    if (ok)
        value = v;
    return ok;
}

bool StrToFloatAnySeparator(const QString &text, double &value)
{
    QString t = text.trimmed();
    // A text with both separators is ambiguous and is rejected. "29,7" becomes "29.7" and is read
    // in the C locale.
    if (t.isEmpty() || (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))))
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    if (ok)
        value = v;
    return ok;
}

QString FloatToStr(double value)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // At most 15 significant digits.
    return loc.toString(value, 'g', 15);
}

} // namespace LocaleNumbers
