#pragma once
#include <QByteArray>
#include <QString>

// Text decoding for files that come from Windows machines: a byte-order mark means Unicode,
// otherwise valid UTF-8 is taken as UTF-8 and anything else as Windows-1252.
namespace TextCodec {
QString decodeAuto(const QByteArray &bytes, bool *wasUtf8 = nullptr);
bool isValidUtf8(const QByteArray &bytes);
QString decodeWindows1252(const QByteArray &bytes);
// Characters outside Windows-1252 become '?'.
QByteArray encodeWindows1252(const QString &text);
} // namespace TextCodec
