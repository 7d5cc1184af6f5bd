// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as the program folder's password file: whatever a damaged disk or an earlier
// version left there is read within its bound, and a line is taken or refused, never trusted further.
#include "settings/passwordstore.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = QDir::tempPath() + QStringLiteral("/tessarin-password-fuzz-%1").arg(getpid());
    QDir().mkpath(folder);
    const PasswordStore store = PasswordStore::forProgramFolder(folder);
    {
        QFile file(folder + QStringLiteral("/Tessarin.pwd"));
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const Result<QString> line = store.readPassword();
    // A line taken is one line: what follows its end is never part of the password.
    if (line && (line->contains(u'\n') || line->contains(u'\r')))
        std::abort();
    if (line)
        (void)PasswordStore::isHashedForm(*line);
    return 0;
}
