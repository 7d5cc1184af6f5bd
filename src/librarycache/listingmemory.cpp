// SPDX-License-Identifier: GPL-3.0-or-later
#include "listingmemory.h"

#include "base/logging.h"
#include "platform/atomicfile.h"
#include "platform/cachefolder.h"
#include "platform/privatefolder.h"
#include "platform/storagekind.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <utility>

namespace {

// A file of ours begins so, then holds the folder's path, the drawings and the subfolders, each a
// count or a length as four bytes (little-endian) and text as UTF-8. Written by hand rather than with
// QDataStream, whose reader sizes a list by the count a damaged file claims before reading it.
constexpr QByteArrayView kMagic = "TESSARIN-LISTING-1\n";
// Far above a folder of a hundred thousand drawings; a larger file is not ours.
constexpr qint64 kLargestFileBytes = 64 * 1024 * 1024;

void appendNumber(QByteArray &bytes, quint32 number)
{
    const quint32 little = qToLittleEndian(number);
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

void appendText(QByteArray &bytes, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendNumber(bytes, quint32(utf8.size()));
    bytes.append(utf8);
}

void appendList(QByteArray &bytes, const QStringList &list)
{
    appendNumber(bytes, quint32(list.size()));
    for (const QString &text : list)
        appendText(bytes, text);
}

// Reads what the functions above wrote; fails, and stays failed, at anything else.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_rest(bytes)
    { }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_rest.isEmpty(); }

    bool skip(QByteArrayView expected)
    {
        m_ok = m_ok && m_rest.startsWith(expected);
        if (m_ok)
            m_rest = m_rest.sliced(expected.size());
        return m_ok;
    }

    quint32 number()
    {
        if (!m_ok || m_rest.size() < qsizetype(sizeof(quint32))) {
            m_ok = false;
            return 0;
        }
        const quint32 value = qFromLittleEndian<quint32>(m_rest.data());
        m_rest = m_rest.sliced(sizeof(quint32));
        return value;
    }

    QString text()
    {
        const quint32 length = number();
        if (!m_ok || length > quint64(m_rest.size())) {
            m_ok = false;
            return {};
        }
        QString decoded = QString::fromUtf8(m_rest.first(length));
        m_rest = m_rest.sliced(length);
        return decoded;
    }

    QStringList list()
    {
        const quint32 count = number();
        // Every entry takes at least its length's four bytes: a count beyond that is damage.
        if (!m_ok || count > quint64(m_rest.size()) / sizeof(quint32)) {
            m_ok = false;
            return {};
        }
        QStringList read;
        read.reserve(count);
        for (quint32 index = 0; index < count && m_ok; ++index)
            read.append(text());
        return read;
    }

private:
    QByteArrayView m_rest;
    bool m_ok = true;
};

constexpr auto kSuffix = QLatin1StringView(".listing");

} // namespace

QString ListingMemory::defaultRoot()
{
    const QString cache = userCacheFolder();
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/listings");
}

ListingMemory::ListingMemory(QString root, Kept kept)
    : m_root(std::move(root))
    , m_kept(kept)
{ }

QString ListingMemory::filePathOf(const QString &folder) const
{
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_root + u'/' + QString::fromLatin1(digest.first(40)) + kSuffix;
}

std::optional<RememberedFolder> ListingMemory::recall(const QString &folder) const
{
    if (m_root.isEmpty())
        return std::nullopt;
    QFile file(filePathOf(folder));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(kLargestFileBytes);
    Reader reader(bytes);
    reader.skip(kMagic);
    // Two folders whose digests begin alike are told apart by the path kept inside.
    if (reader.text() != folder || !reader.ok())
        return std::nullopt;
    RememberedFolder remembered;
    remembered.drawings = reader.list();
    remembered.subfolders = reader.list();
    if (!reader.ok() || !reader.atEnd()) {
        qCDebug(lcPlatform).noquote() << "a damaged listing memory left unused:" << file.fileName();
        return std::nullopt;
    }
    return remembered;
}

void ListingMemory::note(const QString &folder, const RememberedFolder &shown, bool listedSlowly) const
{
    if (m_root.isEmpty())
        return;
    const QString path = filePathOf(folder);
    if (!isWorthRemembering(folder, listedSlowly)) {
        QFile::remove(path);
        return;
    }
    if (!ensurePrivateFolder(m_root))
        return;
    QByteArray bytes(kMagic.data(), kMagic.size());
    appendText(bytes, folder);
    appendList(bytes, shown.drawings);
    appendList(bytes, shown.subfolders);
    const bool isNew = !QFileInfo::exists(path);
    if (!writeFileAtomically(path, bytes, {QFileDevice::ReadOwner | QFileDevice::WriteOwner}))
        return;
    if (isNew)
        forgetOldest();
}

void ListingMemory::clear() const
{
    if (m_root.isEmpty())
        return;
    const QStringList kept = QDir(m_root).entryList({u'*' + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : kept)
        QFile::remove(m_root + u'/' + name);
}

bool ListingMemory::isWorthRemembering(const QString &folder, bool listedSlowly) const
{
    return m_kept == Kept::EveryFolder || listedSlowly || storageKindOf(folder) == StorageKind::Remote;
}

void ListingMemory::forgetOldest() const
{
    // Newest first; past the limit, the folders listed longest ago go.
    const QFileInfoList kept = QDir(m_root).entryInfoList({u'*' + kSuffix}, QDir::Files, QDir::Time);
    for (qsizetype index = kFolders; index < kept.size(); ++index)
        QFile::remove(kept[index].filePath());
}
