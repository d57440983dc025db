#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// An ini file with the semantics of the classic profile functions: section and key names match
// case-insensitively after trimming, the first match wins, values are trimmed, and a key that is
// present with an empty value reads as an empty text (not as missing).
// A byte-order mark means Unicode (UTF-8, UTF-16 or UTF-32, either byte order); without one the
// file is read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252. It is written back in
// the encoding it was read in, with its byte-order mark when it had one. Changes stay in memory until UpdateFile() (or a write, which flushes
// immediately, as the profile functions do).
class IniFile {
public:
    explicit IniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }
    bool Exists() const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    bool ValueExists(const QString &section, const QString &key) const;
    bool SectionExists(const QString &section) const;
    // Key names of a section in file order (as written, trimmed). Empty when the section is missing.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    // The values of all entries in file order.
    QStringList AllValues() const;

    // Edits the key's line in place, or appends the key to its section, or appends the section.
    // Returns false when the file could not be written.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);
    // Writes the in-memory lines to disk (atomically: temporary file, then rename).
    bool UpdateFile();
    // Re-reads the file from disk, dropping unsaved changes.
    void Reload();

    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252 };
    Encoding FileEncoding() const { return m_encoding; }
    bool IsUtf8() const { return m_encoding == Encoding::Utf8 || m_encoding == Encoding::Utf8Bom; }

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString raw;   // the line as read or written
        QString name;  // trimmed section or key name
        QString value; // trimmed value (entries)
    };
    int findSection(const QString &section) const;          // index of the header line or -1
    int sectionEnd(int headerIndex) const;                  // index after the last line of the section
    int findKey(const QString &section, const QString &key) const;
    void load();
    static Line parseLine(const QString &raw);

    QString m_fileName;
    QVector<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    bool m_endsWithNewline = true;
    QString m_eol = QStringLiteral("\r\n");
};
