// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostprotocol.h"

#include "platform/privatefolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace hostprotocol {
namespace {

constexpr std::array<std::pair<HostErrorCode, const char *>, 7> kErrorNames = {{
    {HostErrorCode::NoDocument, "NoDocument"},
    {HostErrorCode::UnknownVariable, "UnknownVariable"},
    {HostErrorCode::TypeMismatch, "TypeMismatch"},
    {HostErrorCode::FileNotFound, "FileNotFound"},
    {HostErrorCode::Busy, "Busy"},
    {HostErrorCode::BadRequest, "BadRequest"},
    {HostErrorCode::ConnectionLost, "ConnectionLost"},
}};

} // namespace

QString socketFolder()
{
    const QString runtime = privateRuntimeFolder();
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/tessarin");
}

QString socketPath(const QString &hostIdentifier)
{
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + hostIdentifier + QStringLiteral(".sock");
}

bool ensurePrivateSocketFolder()
{
    return ensurePrivateFolder(socketFolder());
}

bool peerIsThisUser(const QLocalSocket &socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    // Windows' named pipes of the instance channel are made for the user alone (UserAccessOption).
    Q_UNUSED(socket);
    return true;
#endif
}

ListenResult listenTakingOverStaleSocket(QLocalServer &server, const QString &path)
{
    if (QFile::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000))
            return ListenResult::AlreadyServed;
        QLocalServer::removeServer(path);
    }
    return server.listen(path) ? ListenResult::Listening : ListenResult::Failed;
}

QJsonObject valueToJson(const HostValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return {{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("v"), *text}};
    if (const auto *number = std::get_if<qint16>(&value))
        return {{QStringLiteral("type"), QStringLiteral("int16")}, {QStringLiteral("v"), int(*number)}};
    return {{QStringLiteral("type"), QStringLiteral("real")}, {QStringLiteral("v"), std::get<double>(value)}};
}

std::optional<HostValue> valueFromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue v = object.value(QStringLiteral("v"));
    if (type == u"string" && v.isString())
        return HostValue(v.toString());
    if (type == u"int16" && v.isDouble()) {
        const double number = v.toDouble();
        // The range first: converting a huge double to an integer is undefined.
        if (number >= std::numeric_limits<qint16>::min() && number <= std::numeric_limits<qint16>::max()
            && number == std::trunc(number))
            return HostValue(qint16(number));
    }
    if (type == u"real" && v.isDouble() && std::isfinite(v.toDouble()))
        return HostValue(v.toDouble());
    return std::nullopt;
}

QString errorCodeName(HostErrorCode code)
{
    for (const auto &[known, name] : kErrorNames) {
        if (known == code)
            return QLatin1String(name);
    }
    return {};
}

std::optional<HostErrorCode> errorCodeFromName(const QString &name)
{
    for (const auto &[code, known] : kErrorNames) {
        if (name == QLatin1String(known))
            return code;
    }
    return std::nullopt;
}

std::optional<Reply> parseReply(QByteArrayView line)
{
    if (line.size() > kMaxLineBytes)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    if (!ok.isBool())
        return std::nullopt;
    Reply reply;
    reply.id = object.value(QStringLiteral("id")).toInteger(-1);
    reply.ok = ok.toBool();
    if (reply.ok) {
        reply.result = object.value(QStringLiteral("result"));
        return reply;
    }
    const QJsonObject error = object.value(QStringLiteral("error")).toObject();
    const std::optional<HostErrorCode> code = errorCodeFromName(error.value(QStringLiteral("code")).toString());
    if (!code)
        return std::nullopt;
    reply.error = {*code, error.value(QStringLiteral("message")).toString()};
    return reply;
}

QByteArray encodeLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace hostprotocol
