// SPDX-License-Identifier: GPL-3.0-or-later
#include "profilefile.h"

#include "base/logging.h"
#include "formats/windows1252.h"
#include "platform/atomicfile.h"
#include "platform/regularfile.h"

#include <QFile>

#include <type_traits>

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr QByteArrayView kLineEnd = "\r\n";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

template <typename View>
View withoutQuotes(View text)
{
    using Unit = std::remove_cvref_t<decltype(text.front())>;
    const bool quoted = text.size() >= 2 && text.front() == text.back()
        && (text.front() == Unit(u'"') || text.front() == Unit(u'\''));
    return quoted ? text.sliced(1, text.size() - 2) : text;
}

QString withoutLineBreaks(QStringView text)
{
    QString result = text.toString();
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

} // namespace

ProfileDocument ProfileDocument::fromBytes(QByteArray bytes)
{
    ProfileDocument document;
    document.m_utf8 = bytes.startsWith(kUtf8Mark);
    document.m_bytes = std::move(bytes);
    return document;
}

ProfileDocument ProfileDocument::load(const QString &filePath)
{
    SmallFileRead read = readSmallFile(filePath, kSmallFileLimit);
    if (read.status == SmallFileRead::Status::NotRegular || read.status == SmallFileRead::Status::TooLarge)
        qCWarning(lcPlatform).noquote() << "not read:" << filePath << "-" << read.error;
    return read.ok() ? fromBytes(std::move(read.bytes)) : ProfileDocument();
}

QByteArray ProfileDocument::toFileText(QStringView text) const
{
    return m_utf8 ? text.toUtf8() : windows1252::encode(text);
}

QString ProfileDocument::fromFileText(QByteArrayView bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : windows1252::decode(bytes);
}

// Walks the lines once, up to the end of the first section called `name`, handing each of its key
// lines to `visit` until that returns true. Gives the section's header line; nothing without such a
// section.
template <typename Visit>
std::optional<ProfileDocument::Line> ProfileDocument::forEachKey(QByteArrayView name, Visit visit) const
{
    const QByteArrayView all(m_bytes);
    std::optional<Line> header;
    qsizetype position = contentStart();
    while (position < all.size()) {
        Line line;
        line.begin = position;
        qsizetype end = position;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r')
            ++end;
        line.end = end;
        if (end < all.size())
            end += (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? 2 : 1;
        line.next = end;
        position = end;

        const QByteArrayView text = trimmedBlanks(all.sliced(line.begin, line.end - line.begin));
        if (text.isEmpty() || text.front() == ';' || text.front() == '#')
            continue;
        if (text.front() == '[') {
            const qsizetype close = text.indexOf(']');
            if (close >= 0) {
                if (header)
                    return header;
                if (equalsIgnoringAsciiCase(trimmedBlanks(text.sliced(1, close - 1)), name))
                    header = line;
                continue;
            }
        }
        if (!header)
            continue;
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        QByteArrayView value = text.sliced(equals + 1);
        if (const qsizetype nul = value.indexOf('\0'); nul >= 0)
            value.truncate(nul);
        if (visit(KeyLine{line, trimmedBlanks(text.first(equals)), trimmedBlanks(value)}))
            return header;
    }
    return header;
}

std::optional<ProfileDocument::Section> ProfileDocument::findSection(QByteArrayView name) const
{
    std::vector<KeyLine> keys;
    const std::optional<Line> header = forEachKey(name, [&keys](const KeyLine &keyLine) {
        keys.push_back(keyLine);
        return false;
    });
    if (!header)
        return std::nullopt;
    return Section{*header, std::move(keys)};
}

std::optional<QString> ProfileDocument::value(QStringView section, QStringView key) const
{
    // The first key of that name wins, so the walk ends there.
    const QByteArray wantedKey = toFileText(key);
    std::optional<QString> found;
    forEachKey(toFileText(section), [&](const KeyLine &keyLine) {
        if (!equalsIgnoringAsciiCase(keyLine.key, wantedKey))
            return false;
        found = fromFileText(withoutQuotes(keyLine.value));
        return true;
    });
    return found;
}

QString ProfileDocument::readString(QStringView section, QStringView key, QStringView defaultValue,
                                    int bufferSize) const
{
    if (bufferSize <= 0)
        return {};
    std::optional<QString> found = value(section, key);
    QString result = found ? *std::move(found) : profile::normalizedValue(defaultValue);
    result.truncate(bufferSize - 1);
    return result;
}

bool ProfileDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    const QByteArray sectionText = toFileText(withoutLineBreaks(section));
    const QByteArray keyText = toFileText(withoutLineBreaks(key));
    const QByteArray valueText = toFileText(withoutLineBreaks(value));

    const std::optional<Section> found = findSection(trimmedBlanks(sectionText));
    if (!found) {
        if (m_bytes.size() > contentStart() && !m_bytes.endsWith('\n') && !m_bytes.endsWith('\r'))
            m_bytes += kLineEnd;
        m_bytes += '[' + sectionText + ']' + kLineEnd + keyText + '=' + valueText + kLineEnd;
        return true;
    }

    for (const KeyLine &keyLine : found->keys) {
        if (!equalsIgnoringAsciiCase(keyLine.key, trimmedBlanks(keyText)))
            continue;
        if (keyLine.value == trimmedBlanks(valueText))
            return false;
        const QByteArray replacement = keyLine.key.toByteArray() + '=' + valueText + kLineEnd;
        m_bytes.replace(keyLine.line.begin, keyLine.line.next - keyLine.line.begin, replacement);
        return true;
    }

    const Line after = found->keys.empty() ? found->header : found->keys.back().line;
    QByteArray insertion = keyText + '=' + valueText + kLineEnd;
    if (after.next == after.end)
        insertion.prepend(kLineEnd.toByteArray());
    m_bytes.insert(after.next, insertion);
    return true;
}

namespace profile {

QString normalizedValue(QStringView text)
{
    QStringView trimmed = text;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    return withoutQuotes(trimmed).toString();
}

QString readString(QStringView section, QStringView key, QStringView defaultValue, const QString &filePath,
                   int bufferSize)
{
    return ProfileDocument::load(filePath).readString(section, key, defaultValue, bufferSize);
}

bool writeString(QStringView section, QStringView key, QStringView value, const QString &filePath)
{
    return writeStrings(section, {{key.toString(), value.toString()}}, filePath).ok();
}

Result<> writeStrings(QStringView section, const std::vector<std::pair<QString, QString>> &keyValues,
                      const QString &filePath)
{
    // A file that exists but cannot be read (or is no file of ours: a FIFO, a device, a huge file) is
    // left alone rather than replaced by the new keys alone.
    SmallFileRead read = readSmallFile(filePath, kSmallFileLimit);
    if (!read.ok() && read.status != SmallFileRead::Status::Missing) {
        qCWarning(lcPlatform).noquote() << "cannot read" << filePath << "-" << read.error;
        return failure(read.error);
    }
    ProfileDocument document = ProfileDocument::fromBytes(std::move(read.bytes));
    bool changed = false;
    for (const auto &[key, value] : keyValues)
        changed |= document.setValue(section, key, value);
    if (!changed)
        return {};
    return writeFileAtomically(filePath, document.bytes());
}

} // namespace profile
