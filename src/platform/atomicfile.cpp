#include "atomicfile.h"

#include "platform/logging.h"

#include <QSaveFile>

bool writeFileAtomically(const QString &filePath, QByteArrayView content)
{
    // QSaveFile writes beside the target, copies the target's permissions and renames on commit;
    // without a direct-write fallback it never touches the target until the new bytes are complete.
    QSaveFile file(filePath);
    file.setDirectWriteFallback(false);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(content.data(), content.size()) == content.size()
        && file.commit();
    if (!written) {
        qCWarning(lcPlatform).noquote() << "cannot write" << filePath << "-" << file.errorString();
        file.cancelWriting();
    }
    return written;
}
