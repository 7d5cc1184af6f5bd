#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces a file's whole content atomically: a temporary file in the same folder, then a rename over
// the old one, keeping its permissions. A crash leaves either the old or the new content, never half.
// Returns false, and leaves the file as it was, when the write cannot be done.
bool writeFileAtomically(const QString &filePath, QByteArrayView content);
