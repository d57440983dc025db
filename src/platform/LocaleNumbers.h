#pragma once
#include <QString>

// Number conversions in the user's locale (QLocale()), strict like the classic string-to-number
// functions: surrounding blanks are allowed, anything else that does not belong to the number
// (a group separator, a wrong decimal separator, letters) is an error.
namespace LocaleNumbers {
bool StrToInt(const QString &text, int &value);
bool StrToFloat(const QString &text, double &value);
// Accepts a comma or a point as the decimal separator, whatever the locale (for stored files).
bool StrToFloatAnySeparator(const QString &text, double &value);
// Shortest general form with the locale's decimal separator (29,7 on a German system).
QString FloatToStr(double value);
} // namespace LocaleNumbers
