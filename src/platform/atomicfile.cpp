#include "atomicfile.h"

#include <QSaveFile>

bool writeFileAtomically(const QString &filePath, QByteArrayView content)
{
    // QSaveFile writes beside the target, copies the target's permissions and renames on commit;
    // without a direct-write fallback it never touches the target until the new bytes are complete.
    QSaveFile file(filePath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content.data(), content.size()) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
