// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the stand-in host as a client's request lines, and the last of them as the
// text of a SendCommand: whatever a local client sends, the host answers or refuses within its bounds, the
// routine it runs included, and goes on.
#include "host/hostprotocol.h"
#include "hostsim/simulatedhost.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "hostrequest_fuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    SimulatedHost::Options options;
    options.routinePath = QStringLiteral(TESSARIN_ROUTINE_SOURCE);
    SimulatedHost host(options);
    // One request a line, as a client sends them, up to the server's bound on a line.
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray last;
    for (const QByteArray &line : input.split('\n')) {
        if (line.size() > hostprotocol::kMaxLineBytes)
            return 0;
        (void)host.handle(QJsonDocument::fromJson(line).object());
        last = line;
    }
    // The last line's bytes as a command typed through SendCommand, whatever they are.
    (void)host.handle(
        {{QStringLiteral("op"), QStringLiteral("sendCommand")}, {QStringLiteral("text"), QString::fromUtf8(last)}});
    return 0;
}
