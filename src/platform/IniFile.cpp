/*
 * Reads an ini file into a list of parsed lines and writes that same list back, so comments, blank
 * lines, spelling and order survive every edit. load decodes the bytes, after looking for a
 * byte-order mark or else letting TextCodec tell UTF-8 from Windows-1252. It also notes the line
 * ending and whether the file ended with one, then parses each line. Lookups scan the list, and a
 * section runs from its header to the next header. Each write method edits the list and then calls
 * UpdateFile, which joins the raw lines and encodes them the way they were read.
 */
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// Links a file encoding, its mark and the Qt codec: load matches a file's start against the mark,
// and UpdateFile looks the row up by encoding.
struct Bom {
    IniFile::Encoding encoding;
    QByteArray mark;
    QStringConverter::Encoding codec;
};

// The UTF-32 marks first: the little-endian one begins with the UTF-16 one.
const Bom kBoms[] = {
    {IniFile::Encoding::Utf32LE, QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {IniFile::Encoding::Utf32BE, QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {IniFile::Encoding::Utf8Bom, QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
    {IniFile::Encoding::Utf16LE, QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
    {IniFile::Encoding::Utf16BE, QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
};

// UpdateFile calls this only for encodings listed in kBoms, so there it does not return nullptr.
const Bom *bomOf(IniFile::Encoding encoding)
{
    for (const Bom &b : kBoms)
        if (b.encoding == encoding)
            return &b;
    return nullptr;
}

// Only b is trimmed, because a is always a stored name and parseLine has already trimmed it;
// "Main" matches " main ".
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) { load(); }

bool IniFile::Exists() const { return QFileInfo::exists(m_fileName); }

void IniFile::Reload() { load(); }

IniFile::Line IniFile::parseLine(const QString &raw)
{
    Line l;
    l.raw = raw;
    const QString t = raw.trimmed();
    // A header needs a ']' after the '['. "[Main" without one falls through and becomes a bare key
    // named "[Main", and text after the ']' is ignored, so "[A] ;x" is section A.
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            l.kind = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
            return l;
        }
    }
    // Blank lines and ';' comments stay Other: they are written back verbatim but never matched.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return l;
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const int eq = raw.indexOf(QLatin1Char('='));
    l.kind = Line::Entry;
    if (eq < 0) {
        l.name = t; // a bare key reads as an empty value
        return l;
    }
    l.name = raw.left(eq).trimmed();
    l.value = raw.mid(eq + 1).trimmed();
    return l;
}

void IniFile::load()
{
    m_lines.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    QString text;
    m_encoding = Encoding::Utf8;
    const Bom *bom = nullptr;
    for (const Bom &b : kBoms)
        if (bytes.startsWith(b.mark)) {
            bom = &b;
            break;
        }
    if (bom) {
        m_encoding = bom->encoding;
        // Decoded without the decoder's own mark handling, so that a second U+FEFF stays text.
        QStringDecoder dec(bom->codec,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        text = dec.decode(QByteArrayView(bytes).sliced(bom->mark.size()));
    } else {
        bool utf8 = true;
        // decodeAuto reports through utf8 how it read the bytes; the result is kept so that
        // UpdateFile writes the same encoding back.
        text = TextCodec::decodeAuto(bytes, &utf8);
        m_encoding = utf8 ? Encoding::Utf8 : Encoding::Windows1252;
    }
    // One CRLF anywhere is enough: "a\nb\r\n" is written back with CRLF after every line. An empty
    // text also gets CRLF for the lines added to it.
    m_eol = text.contains(QLatin1String("\r\n")) || text.isEmpty() ? QStringLiteral("\r\n")
                                                                  : QStringLiteral("\n");
    m_endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the trailing empty piece is the final newline, not
    // a line. "a\nb" keeps both lines, and UpdateFile then writes nothing after b. An empty text
    // leaves no lines.
    if (m_endsWithNewline && !lines.isEmpty())
        lines.removeLast();
    m_lines.reserve(lines.size());
    for (const QString &raw : lines)
        m_lines.append(parseLine(raw));
}

// The first header wins, so a repeated section header is never found.
int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return i;
    return -1;
}

// Returns the next header's index or m_lines.size(). Entries above the first header belong to no
// section and show up only in AllValues.
int IniFile::sectionEnd(int headerIndex) const
{
    int i = headerIndex + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    const int h = findSection(section);
    if (h < 0)
        return -1;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Entry && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : m_lines[i].value;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

bool IniFile::SectionExists(const QString &section) const { return findSection(section) >= 0; }

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const int h = findSection(section);
    if (h < 0)
        return keys;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Entry && !m_lines[i].name.isEmpty())
            keys.append(m_lines[i].name);
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.kind == Line::Section)
            out.append(l.name);
    return out;
}

QStringList IniFile::AllValues() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.kind == Line::Entry)
            out.append(l.value);
    return out;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    // Built from the trimmed key; it is used as it stands only when the key is new.
    Line entry = parseLine(k + QLatin1Char('=') + v);
    const int i = findKey(section, key);
    if (i >= 0) {
        // Keep the key as it was spelled in the file.
        entry = parseLine(m_lines[i].name + QLatin1Char('=') + v);
        m_lines[i] = entry;
    } else {
        int h = findSection(section);
        if (h < 0) {
            // A blank line separates the new section from what came before, unless the list is
            // empty or already ends with a blank line.
            if (!m_lines.isEmpty() && !m_lines.last().raw.trimmed().isEmpty())
                m_lines.append(parseLine(QString()));
            m_lines.append(parseLine(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')));
            m_lines.append(entry);
        } else {
            // Insert after the last non-blank line of the section, keeping blank separators.
            int end = sectionEnd(h);
            int pos = end;
            // With the lines "[A]", "x=1", "", "[B]", end is 3 and the loop steps back to 2, so
            // the entry goes after x=1 and the blank line stays in front of [B]. Comment lines
            // count as non-blank.
            while (pos - 1 > h && m_lines[pos - 1].raw.trimmed().isEmpty())
                --pos;
            m_lines.insert(pos, entry);
        }
    }
    return UpdateFile();
}

bool IniFile::DeleteKey(const QString &section, const QString &key)
{
    const int i = findKey(section, key);
    // The file is written even when the key was not there.
    if (i >= 0)
        m_lines.remove(i);
    return UpdateFile();
}

bool IniFile::EraseSection(const QString &section)
{
    const int h = findSection(section);
    // Removes the header and everything up to the next header, including comments and blank lines.
    if (h >= 0)
        m_lines.remove(h, sectionEnd(h) - h);
    return UpdateFile();
}

bool IniFile::UpdateFile()
{
    QString text;
    for (int i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i].raw;
        // Each line but the last is followed by m_eol; the last one gets it only when the file
        // ended with a newline.
        if (i + 1 < m_lines.size() || m_endsWithNewline)
            text += m_eol;
    }
    // QSaveFile replaces the file only on commit, so an early return leaves the old file as it
    // was.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    if (m_encoding == Encoding::Windows1252) {
        bytes = TextCodec::encodeWindows1252(text);
    } else if (m_encoding == Encoding::Utf8) {
        // Plain Utf8 gets no mark, while Utf8Bom takes the branch below and gets its mark back.
        bytes = text.toUtf8();
    } else {
        const Bom *bom = bomOf(m_encoding);
        // A stateless encoder adds no mark of its own, so the mark is written exactly once.
        QStringEncoder enc(bom->codec, QStringConverter::Flag::Stateless);
        bytes = bom->mark + QByteArray(enc.encode(text));
    }
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}
