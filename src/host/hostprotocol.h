// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/hostapplication.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

// The local-socket host protocol (docs/host-protocol.md), shared by the client backend and the
// stand-in host: one UTF-8 JSON object per line each way, at most kMaxLineBytes a line. Pure
// functions; any thread.
namespace hostprotocol {

inline constexpr int kVersion = 1;
inline constexpr qsizetype kMaxLineBytes = 64 * 1024;

// The operations a request names in "op", and the events the stand-in host journals, spelled once for
// the client and the stand-in host (docs/host-protocol.md has what each takes and answers).
namespace op {
inline constexpr QLatin1StringView kHello{"hello"};
inline constexpr QLatin1StringView kGetCaption{"getCaption"};
inline constexpr QLatin1StringView kDocumentCount{"documentCount"};
inline constexpr QLatin1StringView kOpenDocument{"openDocument"};
inline constexpr QLatin1StringView kSetVariable{"setVariable"};
inline constexpr QLatin1StringView kGetVariable{"getVariable"};
inline constexpr QLatin1StringView kSendCommand{"sendCommand"};
inline constexpr QLatin1StringView kDrop{"drop"}; // journalled: a drawing dropped on the host's window
} // namespace op

// <runtime>/tessarin, where <runtime> is the user's private runtime folder (platform/privatefolder.h);
// empty when the user has none, and then no host is reached.
QString socketFolder();
// <socket folder>/<host identifier>.sock, or empty.
QString socketPath(const QString &hostIdentifier);
// Creates the socket folder with mode 0700 (or narrows our own existing one); false when it cannot,
// or when the folder is someone else's.
bool ensurePrivateSocketFolder();
// Whether the process at the other end of a connected socket runs as this user: the host admits
// only its own user, and the program talks only to a host of its own user.
bool peerIsThisUser(const QLocalSocket &socket);

enum class ListenResult { Listening, AlreadyServed, Failed };
// Listens at `path`. A socket file left there is removed only once a connect to it has failed, so a
// live server is never pushed aside.
ListenResult listenTakingOverStaleSocket(QLocalServer &server, const QString &path);

QJsonObject valueToJson(const HostValue &value);
// Nothing for anything but {"type":"string","v":text}, {"type":"int16","v":-32768..32767} or
// {"type":"real","v":a finite number}.
std::optional<HostValue> valueFromJson(const QJsonValue &json);

QString errorCodeName(HostErrorCode code);
std::optional<HostErrorCode> errorCodeFromName(const QString &name);

struct Reply
{
    qint64 id = 0;
    bool ok = false;
    QJsonValue result;
    HostError error;
};

// One reply line (without its line end). Nothing when it is not a well-formed reply.
std::optional<Reply> parseReply(QByteArrayView line);

// An object as one line, line end included.
QByteArray encodeLine(const QJsonObject &object);

} // namespace hostprotocol
