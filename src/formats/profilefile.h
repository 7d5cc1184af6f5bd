// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// Profile (INI) files, read and written by the rules of the Windows profile API, because existing
// installations share these files with Windows programs and no library keeps those rules exactly.
//
// Reading
//  - Section and key names match without regard to the case of ASCII letters.
//  - Blanks and tabs around names, around "=" and around values do not count; blanks inside do.
//  - One matching pair of double or single quotes around a value is removed, after the blanks.
//    A default passed by the caller is treated the same way.
//  - A line without "=" is no key. Lines whose first non-blank character is ";" or "#" are comments.
//  - Keys above the first section header belong to no section and are never found.
//  - A line starting with "[" is a header only when it has a "]"; text after the first "]" is ignored.
//    A "[" line without "]" is an ordinary line (a key when it has an "=").
//  - Of duplicate sections, and of duplicate keys in a section, the first wins.
//  - A missing file, section or key reads as the default; "Key=" reads as empty text.
//  - A NUL byte ends a value. LF, CR and CR LF line ends all read.
//  - A value is cut to one less than the caller's buffer size (a size of 0 gives empty text).
//
// Writing
//  - Every line that is not written stays byte for byte.
//  - An existing key's value is replaced in its own line, keeping the file's spelling of the key.
//    Writing the value a key already holds (as it reads, blanks around it aside) writes nothing.
//  - A new key goes after the last key of its section (right after the header in an empty section),
//    so it stays before any blank or comment lines that lead into the next section.
//  - A new section goes at the end of the file; a missing line end before it is added first.
//  - A missing file is created. Lines written end in CR LF; no byte order mark, no blank lines.
//  - CR and LF inside a value or a name are written as blanks, so no value can start a line of its own.
//  - The file is replaced atomically (a temporary file in the same folder, then a rename) and keeps its
//    permissions; a write that cannot be done returns false and leaves the file as it was.
//
// Text is Windows-1252 both ways (a character it cannot hold is written as "?"). A file that starts
// with a UTF-8 byte order mark is read as UTF-8 after the mark, and written back as UTF-8.

// One profile file's bytes with the read and edit operations above. A value type; any thread.
class ProfileDocument
{
public:
    ProfileDocument() = default;
    static ProfileDocument fromBytes(QByteArray bytes);
    // A missing or unreadable file gives an empty document.
    static ProfileDocument load(const QString &filePath);

    // The value as the rules read it, uncut; nothing when the section or key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // The value, or the default treated as a value, cut to one less than `bufferSize` characters.
    QString readString(QStringView section, QStringView key, QStringView defaultValue, int bufferSize = 255) const;

    // Returns whether the bytes changed.
    bool setValue(QStringView section, QStringView key, QStringView value);

    const QByteArray &bytes() const { return m_bytes; }

private:
    struct Line
    {
        qsizetype begin = 0; // first byte
        qsizetype end = 0;   // one past the last byte before the line end
        qsizetype next = 0;  // one past the line end (the next line's begin)
    };
    struct KeyLine
    {
        Line line;
        QByteArrayView key;   // the file's spelling, blanks removed
        QByteArrayView value; // raw: blanks removed, cut at NUL, quotes kept
    };
    struct Section
    {
        Line header;
        std::vector<KeyLine> keys;
    };

    template <typename Visit>
    std::optional<Line> forEachKey(QByteArrayView name, Visit visit) const;
    std::optional<Section> findSection(QByteArrayView name) const;
    QByteArray toFileText(QStringView text) const;
    QString fromFileText(QByteArrayView bytes) const;
    qsizetype contentStart() const { return m_utf8 ? 3 : 0; }

    QByteArray m_bytes;
    bool m_utf8 = false;
};

namespace profile {

inline constexpr int kDefaultBufferSize = 255;

// Removes the blanks around a value and one pair of matching quotes, as the reader does.
QString normalizedValue(QStringView text);

QString readString(QStringView section, QStringView key, QStringView defaultValue, const QString &filePath,
                   int bufferSize = kDefaultBufferSize);

bool writeString(QStringView section, QStringView key, QStringView value, const QString &filePath);

// Several keys of one section in one atomic replacement; nothing is written when all of them already
// hold their values. Fails, with the reason, when the file could not be read or written.
Result<> writeStrings(QStringView section, const std::vector<std::pair<QString, QString>> &keyValues,
                      const QString &filePath);

} // namespace profile
