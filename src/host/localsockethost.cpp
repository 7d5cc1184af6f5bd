// SPDX-License-Identifier: GPL-3.0-or-later
#include "localsockethost.h"

#include "base/logging.h"
#include "host/hostprotocol.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>

namespace {

// One connection to one host, for the handler that made it.
class LocalSocketHost : public HostApplication
{
public:
    explicit LocalSocketHost(LocalSocketOptions options)
        : m_options(options)
    { }

    bool open(const QString &hostIdentifier)
    {
        const QString path = hostprotocol::socketPath(hostIdentifier);
        if (path.isEmpty())
            return false;
        m_socket.connectToServer(path);
        if (!m_socket.waitForConnected(m_options.connectTimeoutMs))
            return false;
        if (!hostprotocol::peerIsThisUser(m_socket)) {
            qCWarning(lcHost) << "the host at" << path << "runs as another user: not used";
            return false;
        }
        const QJsonObject hello{{QStringLiteral("op"), hostprotocol::op::kHello},
                                {QStringLiteral("protocol"), hostprotocol::kVersion}};
        const std::optional<hostprotocol::Reply> reply = exchange(hello);
        if (!reply || !reply->ok)
            return false;
        const QJsonObject result = reply->result.toObject();
        if (result.value(QStringLiteral("host")).toString() != hostIdentifier) {
            qCWarning(lcHost) << "the host at" << m_socket.fullServerName() << "names itself"
                              << result.value(QStringLiteral("host")).toString();
            return false;
        }
        return true;
    }

    HostResult<QString> caption() override
    {
        HostResult<QJsonValue> reply = call(hostprotocol::op::kGetCaption, {});
        if (!reply.ok() || !reply->isString())
            return failure(failureOf(reply));
        return reply->toString();
    }

    HostResult<int> documentCount() override
    {
        HostResult<QJsonValue> reply = call(hostprotocol::op::kDocumentCount, {});
        if (!reply.ok() || !reply->isDouble())
            return failure(failureOf(reply));
        return reply->toInt();
    }

    HostCall openDrawing(const QString &drawingPath) override
    {
        return done(call(hostprotocol::op::kOpenDocument, {{QStringLiteral("path"), drawingPath}}));
    }

    HostCall setVariable(const QString &name, const HostValue &value) override
    {
        return done(
            call(hostprotocol::op::kSetVariable,
                 {{QStringLiteral("name"), name}, {QStringLiteral("value"), hostprotocol::valueToJson(value)}}));
    }

    HostResult<HostValue> getVariable(const QString &name) override
    {
        HostResult<QJsonValue> reply = call(hostprotocol::op::kGetVariable, {{QStringLiteral("name"), name}});
        if (!reply.ok())
            return failure(reply.error());
        std::optional<HostValue> value = hostprotocol::valueFromJson(*reply);
        if (!value)
            return failure(HostError{HostErrorCode::ConnectionLost, QStringLiteral("malformed value")});
        return std::move(*value);
    }

    HostCall sendCommand(const QString &text) override
    {
        return done(call(hostprotocol::op::kSendCommand, {{QStringLiteral("text"), text}}));
    }

private:
    static HostError failureOf(const HostResult<QJsonValue> &reply)
    {
        return reply.ok() ? HostError{HostErrorCode::ConnectionLost, QStringLiteral("malformed result")}
                          : reply.error();
    }

    static HostCall done(const HostResult<QJsonValue> &reply)
    {
        if (!reply)
            return failure(reply.error());
        return Done{};
    }

    // Sends one request and reads its answer line; nothing when the connection fails or the answer is
    // not a well-formed reply.
    std::optional<hostprotocol::Reply> exchange(const QJsonObject &request)
    {
        if (m_socket.state() != QLocalSocket::ConnectedState)
            return std::nullopt;
        m_socket.write(hostprotocol::encodeLine(request));
        if (!m_socket.waitForBytesWritten(-1) && m_socket.bytesToWrite() > 0)
            return std::nullopt;
        const QDeadlineTimer deadline(m_options.callTimeoutMs);
        while (!m_socket.canReadLine()) {
            if (m_socket.bytesAvailable() > hostprotocol::kMaxLineBytes
                || !m_socket.waitForReadyRead(int(deadline.remainingTime()))) {
                if (deadline.hasExpired())
                    qCWarning(lcHost) << "the host gave no answer in" << m_options.callTimeoutMs << "ms";
                m_socket.abort();
                return std::nullopt;
            }
        }
        QByteArray line = m_socket.readLine(hostprotocol::kMaxLineBytes + 2);
        if (!line.endsWith('\n')) {
            m_socket.abort();
            return std::nullopt;
        }
        line.chop(1);
        std::optional<hostprotocol::Reply> reply = hostprotocol::parseReply(line);
        if (!reply)
            qCWarning(lcHost) << "malformed reply from the host";
        return reply;
    }

    HostResult<QJsonValue> call(QLatin1StringView op, QJsonObject request)
    {
        request.insert(QStringLiteral("op"), op);
        const QDeadlineTimer patience(m_options.busyPatienceMs);
        for (;;) {
            const qint64 id = ++m_lastId;
            request.insert(QStringLiteral("id"), id);
            const std::optional<hostprotocol::Reply> reply = exchange(request);
            if (!reply || reply->id != id) {
                m_socket.abort();
                return failure(HostError{HostErrorCode::ConnectionLost, QStringLiteral("no answer")});
            }
            if (reply->ok)
                return reply->result;
            if (reply->error.code != HostErrorCode::Busy || patience.hasExpired())
                return failure(reply->error);
            QThread::msleep(m_options.busyRetryPauseMs);
        }
    }

    LocalSocketOptions m_options;
    QLocalSocket m_socket;
    qint64 m_lastId = 0;
};

} // namespace

LocalSocketConnector::LocalSocketConnector(LocalSocketOptions options)
    : m_options(options)
{ }

std::unique_ptr<HostApplication> LocalSocketConnector::connect(const QString &hostIdentifier)
{
    auto host = std::make_unique<LocalSocketHost>(m_options);
    if (!host->open(hostIdentifier))
        return nullptr;
    return host;
}
