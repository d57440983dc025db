// TORMain: pictogram priorities, the train-type catalogue in Gleisfolge.ini and the print colours.
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/IniFile.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"

#include <QVector>
#include <algorithm>

namespace {

// Section names of the configuration file; kTrainTypeColour is a key prefix that a train-type name
// completes, as in CMYK_TRAINTYPE_RE.
const QString kColors = QStringLiteral("CMYK_RGB_COLORS");
const QString kTrainTypes = QStringLiteral("TRAINTYPES");
const QString kTrainTypePrios = QStringLiteral("SYMBOLS_TRAINTYPES");
const QString kTrainTypeColour = QStringLiteral("CMYK_TRAINTYPE_");

// LoadColor returns this for every colour that is unset, unconfigured or faulty, so its callers
// always get a usable colour.
const QColor kGrey(128, 128, 128);

// Gives -1, 0 or 1, so the comparers return only the sign of the priority difference, not its
// size.
int sign(int v) { return (v > 0) - (v < 0); }

// Priority of a legend or pictogram entry, read from the file each time: blank entries and
// values that are missing or do not convert count as 0.
int readPriority(const IniFile *ini, const QString &section, const QString &entry)
{
    const QString key = entry.trimmed();
    if (key.isEmpty() || !ini)
        return 0;
    int v = 0;
    // The default "0" makes an absent key read as 0 before any conversion is tried.
    if (!LocaleNumbers::StrToInt(ini->ReadString(section, key, QStringLiteral("0")), v))
        return 0;
    return v;
}

// A key must stay one key on one line of the file: no "=", no line break, and it must not
// look like a section header or a comment.
bool isWritableKey(const QString &key)
{
    const QString k = key.trimmed();
    return !k.isEmpty() && !k.contains(QLatin1Char('=')) && !k.contains(QLatin1Char('\n'))
           && !k.contains(QLatin1Char('\r')) && !k.startsWith(QLatin1Char('['))
           && !k.startsWith(QLatin1Char(';'));
}

// Values may hold anything except line breaks, which would split the entry over two lines of the
// file.
bool isWritableValue(const QString &value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

// The colour-from-text conversion of a Windows colour value "0x00BBGGRR".
bool colorFromText(const QString &text, QColor &color)
{
    if (!text.startsWith(QLatin1String("0x")))
        return false;
    bool ok = false;
    const uint v = text.mid(2).toUInt(&ok, 16);
    // Anything above 24 bits is rejected, so the top byte must be 00.
    if (!ok || v > 0x00FFFFFFu)
        return false;
    // The lowest byte is red, then green, then blue: 0x000080FF gives red 255, green 128, blue 0.
    color = QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    return true;
}

} // namespace

// ---- pictogram priorities ----

int TORMain::PriorityOfLetter(QChar letter) const
{
    // The first entry with the letter wins; Letter is a Latin-1 char, widened to QChar for the
    // comparison.
    for (const PictoPrio &p : PictoPrios)
        if (QChar::fromLatin1(p.Letter) == letter)
            return p.Priority;
    // Callers only ask for letters that were read; a letter without entry sorts first.
    return 0;
}

int TORMain::ComparePictogramLetters(const QString &a, const QString &b) const
{
    static const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz{}");
    auto prio = [this](const QString &entry) {
        const QString t = entry.trimmed();
        if (t.isEmpty())
            return 0;
        // A single character from the set above is looked up in SYMBOLS; any other letter and any
        // longer entry is looked up in SYMBOLS_G.
        const QString section = t.size() == 1 && lower.contains(t.at(0)) ? QStringLiteral("SYMBOLS") : QStringLiteral("SYMBOLS_G");
        return readPriority(Ini.get(), section, t);
    };
    // Priorities are read from the file on each call, so changes to it count at once; the result
    // is negative when a has the lower priority.
    return sign(prio(a) - prio(b));
}

int TORMain::CompareWaggonTypeEntries(const QString &a, const QString &b) const
{
    const QString section = QStringLiteral("SYMBOLS_WAGGONTYPES");
    // Waggon-type entries use the same read-and-compare scheme in their own section.
    return sign(readPriority(Ini.get(), section, a) - readPriority(Ini.get(), section, b));
}

int TORMain::CompareTrainTypeEntries(const QString &a, const QString &b) const
{
    return sign(readPriority(Ini.get(), kTrainTypePrios, a) - readPriority(Ini.get(), kTrainTypePrios, b));
}

// ---- colours ----

QColor TORMain::LoadColor(IniFile *ini, const QString &colorKey, int valueNo) const
{
    // raw keeps the whole entry, both halves of a slash pair included, so the fault text names
    // what the file holds.
    const QString raw = ini ? ini->ReadString(kColors, colorKey, QString()).trimmed() : QString();
    QString value = raw;
    // Each distinct combination of file name, key and entry is reported once per object; repeats
    // return grey without a message.
    auto failed = [&]() {
        const QString fault = (ini ? ini->FileName() : QString()) + QLatin1Char('\n') + colorKey
                              + QLatin1Char('\n') + raw;
        if (m_reportedColourFaults.contains(fault))
            return kGrey;
        m_reportedColourFaults.insert(fault);
        Messages::Information(
            QStringLiteral("Funktion:\n"
                           "TORMain::LoadColor(TIniFile *AHWSIni, UnicodeString CMYK_Color_Description, int ValueNo)\n"
                           "\n"
                           "Fehler:\n")
            + QStringLiteral("CMYK-Farbe \"") + colorKey + QStringLiteral("\" konnte nicht aus \"")
            + (ini ? ini->FileName() : QString()) + QStringLiteral("\" ausgelesen oder berechnet werden"));
        return kGrey;
    };
    if (!ini)
        return failed();

    // The colour model is one setting for the whole section: CMYK entries need four numbers, RGB
    // entries three.
    const QString colorType = ini->ReadString(kColors, QStringLiteral("ColorType"), QString());
    int channels = 0;
    if (colorType == QLatin1String("CMYK"))
        channels = 4;
    else if (colorType == QLatin1String("RGB"))
        channels = 3;
    else
        return kGrey; // no colour model configured: nothing to compute

    if (value.isEmpty())
        return kGrey; // no colour configured for this key
    // An entry "a/b" holds two values: valueNo 2 takes b, any other number takes a; an entry
    // without a slash serves both.
    const int slash = value.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        value = (valueNo == 2 ? value.mid(slash + 1) : value.left(slash)).trimmed();
        if (value.isEmpty())
            return kGrey;
    }

    const QStringList parts = value.split(QLatin1Char('-'));
    // "---" is what the train-type dialog saves for a type without colour values: no colour.
    if (std::all_of(parts.begin(), parts.end(), [](const QString &p) { return p.trimmed().isEmpty(); }))
        return kGrey;
    // A wrong count is a reported fault, for example three numbers while ColorType is CMYK.
    if (parts.size() != channels)
        return failed();
    qint64 n[4] = {0, 0, 0, 0};
    for (int i = 0; i < channels; ++i) {
        int v = 0;
        if (!LocaleNumbers::StrToInt(parts.at(i), v) || v < 0)
            return failed();
        n[i] = v;
    }

    qint64 red, green, blue;
    // Example: CMYK 0-50-100-0 gives c 0, m 127, y 255, k 0, hence red 255, green 128, blue 0;
    // percentages above 100 only push a channel to 0.
    if (channels == 4) {
        // Whole percentages scaled to 0..255 with truncating integer division.
        const qint64 c = n[0] * 255 / 100, m = n[1] * 255 / 100, y = n[2] * 255 / 100, k = n[3] * 255 / 100;
        red = c + k < 255 ? 255 - (c + k) : 0;
        green = m + k < 255 ? 255 - (m + k) : 0;
        blue = y + k < 255 ? 255 - (y + k) : 0;
    } else {
        red = n[0];
        green = n[1];
        blue = n[2];
        // A channel above 255 would carry into its neighbour and give an unrelated colour.
        if (red > 255 || green > 255 || blue > 255)
            return failed();
    }

    // The channels are packed as 0x00BBGGRR text for colorFromText: red 255, green 128, blue 0
    // becomes "0x000080FF".
    const QString text = QStringLiteral("0x")
                         + QString::number(blue * 65536 + green * 256 + red, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    QColor color;
    if (!colorFromText(text, color))
        return failed();
    return color;
}

QColor TORMain::TrainTypeColour(const QString &type) const
{
    // The key uses the filtered type, so "RE 42" and "RE" share one colour; valueNo 0 takes the
    // part before any slash.
    return LoadColor(Ini.get(), kTrainTypeColour + FilterTrainType(type), 0);
}

// ---- catalogue in memory ----

const TTrainType *TORMain::FindTrainType(const QString &name) const
{
    // Exact, case-sensitive match on the short name; among duplicate names the first one wins.
    for (const TTrainType &t : TrainTypes)
        if (t.ShortName == name)
            return &t;
    return nullptr;
}

int TORMain::IndexOfTrainType(const QString &name) const
{
    const TTrainType *t = FindTrainType(name);
    // -1 marks an unknown name; otherwise the type's position in TRAINTYPES.
    return t ? t->Index : -1;
}

// Drops digits and slashes and trims the rest: "RE 42" becomes "RE", "S 1/2" becomes "S".
QString TORMain::FilterTrainType(const QString &text) const
{
    QString out;
    for (const QChar c : text.trimmed())
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('/'))
            out += c;
    return out.trimmed();
}

QString TORMain::TrainTypeDigits(const QString &text) const
{
    // Keeps only the ASCII digits: "RE 42" gives "42", a type without digits gives an empty
    // string.
    QString out;
    for (const QChar c : text.trimmed())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// ---- catalogue in the file ----

bool TORMain::ListTrainTypes(QStringList &list) const
{
    // The catalogue names come from the priority section, not from TRAINTYPES; without a file the
    // list stays empty and an error is shown.
    list.clear();
    if (!Ini) {
        Messages::Error(QStringLiteral("Fehler beim Einlesen der Zuggattungen !"));
        return false;
    }
    list = Ini->ReadSection(kTrainTypePrios);
    return true;
}

QString TORMain::ReadTrainTypePriority(const QString &name) const
{
    // An absent file and an absent key both give an empty string, the same as in the two readers
    // below.
    return Ini ? Ini->ReadString(kTrainTypePrios, name, QString()) : QString();
}

QString TORMain::ReadTrainTypeLongName(const QString &name) const
{
    return Ini ? Ini->ReadString(kTrainTypes, name, QString()) : QString();
}

QString TORMain::ReadTrainTypeCmyk(const QString &name) const
{
    return Ini ? Ini->ReadString(kColors, kTrainTypeColour + FilterTrainType(name), QString()) : QString();
}

namespace {
bool writeKey(IniFile *ini, const QString &section, const QString &key, const QString &value,
              const QString &errorText)
{
    // A failed check and a failed write show the same error text and return false; nothing is
    // written unless key and value both pass.
    if (!ini || !isWritableKey(key) || !isWritableValue(value) || !ini->WriteString(section, key, value)) {
        Messages::Error(errorText);
        return false;
    }
    return true;
}
} // namespace

bool TORMain::WriteTrainTypePriority(const QString &name, const QString &value)
{
    return writeKey(Ini.get(), kTrainTypePrios, name, value,
                    QStringLiteral("Fehler beim Schreiben der Priorität !"));
}

bool TORMain::WriteTrainTypeLongName(const QString &name, const QString &value)
{
    return writeKey(Ini.get(), kTrainTypes, name, value,
                    QStringLiteral("Fehler beim Schreiben der Langbezeichnung !"));
}

bool TORMain::WriteTrainTypeCmyk(const QString &name, const QString &value)
{
    // The key carries the name as given; readers filter it (see ReadTrainTypeCmyk).
    if (!isWritableKey(name)) {
        Messages::Error(QStringLiteral("Fehler beim Schreiben der CMYK-Farbwerte !"));
        return false;
    }
    // The name needs the separate check above because with the prefix in front, an empty name or
    // one starting with "[" or ";" would pass the check of the whole key.
    return writeKey(Ini.get(), kColors, kTrainTypeColour + name.trimmed(), value,
                    QStringLiteral("Fehler beim Schreiben der CMYK-Farbwerte !"));
}

bool TORMain::DeleteTrainType(const QString &name)
{
    const QString error = QStringLiteral("Fehler beim Löschen der Zuggatung !");
    if (!Ini || !isWritableKey(name)) {
        Messages::Error(error);
        return false;
    }
    // The deletes run in this order and stop at the first one that fails, so a failed priority
    // delete leaves long name and colour in place.
    const bool ok = Ini->DeleteKey(kTrainTypePrios, name) && Ini->DeleteKey(kTrainTypes, name)
                    && Ini->DeleteKey(kColors, kTrainTypeColour + name.trimmed());
    if (!ok)
        Messages::Error(error);
    return ok;
}

// ---- status bar count ----

QString TORMain::CountTrainsByType(const QList<TORTrack *> &tracks, const QString &activePageCaption) const
{
    // The known types are the names of the priority section; if they cannot be read, the status
    // text is empty.
    QStringList types;
    if (!ListTrainTypes(types))
        return QString();
    QVector<int> counts(types.size(), 0);

    const QString caption = activePageCaption.trimmed();
    const TORTrack *track = nullptr;
    // Only the track whose trimmed number equals the page caption is counted; with no match every
    // count stays 0.
    for (const TORTrack *t : tracks)
        if (t && t->No.trimmed() == caption) {
            track = t;
            break;
        }

    if (track) {
        const QString unknown = QStringLiteral("??");
        for (const TORTrain *train : track->Trains) {
            if (!train)
                continue;
            // Types are compared without digits and slashes and ignoring case, so a train of type
            // "re 42" counts under RE.
            const QString type = FilterTrainType(train->Type);
            // A type made only of digits filters to empty and is left out of every count.
            if (type.isEmpty())
                continue;
            int idx = -1;
            for (int i = 0; i < types.size(); ++i)
                if (types.at(i).compare(type, Qt::CaseInsensitive) == 0) {
                    idx = i;
                    break;
                }
            if (idx < 0) {
                idx = types.indexOf(unknown);
                if (idx < 0) {
                    types.append(unknown);
                    counts.append(0);
                    idx = types.size() - 1;
                }
            }
            ++counts[idx];
        }
    }

    int total = 0;
    QString parts;
    for (int i = 0; i < types.size(); ++i) {
        if (counts.at(i) == 0)
            continue;
        total += counts.at(i);
        parts += QStringLiteral(" %1: %2;").arg(types.at(i)).arg(counts.at(i));
    }
    return QStringLiteral("Anzahl der Züge: %1;").arg(total) + parts;
}
