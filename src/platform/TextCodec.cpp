/*
 * Converts between bytes and text as Windows-1252, using one table for bytes 0x80..0x9F; every
 * other byte stands for the code point of the same value. decodeAuto tries three things in turn: a
 * byte-order mark, then UTF-8 if the bytes decode without error, then Windows-1252.
 */
#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes, which map to the C1 controls.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

namespace TextCodec {

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless means the whole array is judged in one pass, so a sequence cut off at the end
    // counts as an error.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(dec.decode(bytes));
    return !dec.hasError();
}

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Bytes outside the table's range, and the table's zero entries, become the code point of
        // equal value; for example, 0xE4 becomes U+00E4.
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        out.append(b);
    }
    return out;
}

QString decodeAuto(const QByteArray &bytes, bool *wasUtf8)
{
    if (wasUtf8)
        *wasUtf8 = true;
    // A byte-order mark is stripped and settles the encoding without further checks; wasUtf8 stays
    // true for both UTF-16 cases as well.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                         : QStringDecoder::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    // Only this fallback sets wasUtf8 to false; empty input counts as valid UTF-8.
    if (wasUtf8)
        *wasUtf8 = false;
    return decodeWindows1252(bytes);
}

} // namespace TextCodec
