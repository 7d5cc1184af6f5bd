// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulatedhost.h"

#include "cadmodel/cadsession.h"
#include "host/hostprotocol.h"
#include "platform/files.h"
#include "platform/policies.h"

#include <QFile>
#include <QJsonValue>

#include <limits>

using autocadmodel::CadSession;
using autocadmodel::VariableValue;

namespace {

QJsonObject success(const QJsonValue &result = QJsonValue::Null)
{
    return {{QStringLiteral("ok"), true}, {QStringLiteral("result"), result}};
}

QJsonObject failure(HostErrorCode code, const QString &message)
{
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), hostprotocol::errorCodeName(code)},
                         {QStringLiteral("message"), message}}}};
}

VariableValue toModel(const HostValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return text->toStdString();
    if (const auto *number = std::get_if<qint16>(&value))
        return std::int32_t(*number);
    return std::get<double>(value);
}

HostValue fromModel(const VariableValue &value)
{
    if (const auto *text = std::get_if<std::string>(&value))
        return QString::fromStdString(*text);
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return qint16(
            std::clamp<std::int32_t>(*number, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    return std::get<double>(value);
}

} // namespace

SimulatedHost::SimulatedHost(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_session(std::make_unique<CadSession>(
          CadSession::Options{m_options.picksByUser ? CadSession::Picking::ByUser : CadSession::Picking::Immediate,
                              "Drawing1.dwg", m_options.language, m_options.lispsys, m_options.metric}))
{
    if (!m_options.noDocument)
        m_documents << QStringLiteral("Drawing1.dwg");
    m_session->lineWritten = [this](const std::string &line, bool hidden) {
        log(QString::fromStdString(line));
        Q_EMIT commandLineWritten(m_commandLog.last(), hidden);
    };
    m_session->insertionFinished = [this](const autocadmodel::Insertion &made) { recordInsertion(made); };
    m_session->setVariable("SECURELOAD", std::int32_t(m_options.secureload));
    m_session->setVariable("TRUSTEDPATHS", m_options.trustedPaths.toStdString());
    // The machine's policy as this machine holds it: the system's policy file stands for the registry
    // AutoCAD reads.
    const std::optional<QString> blockCommands = Policies::current().value(Policy::BlockCommands);
    if (m_options.blockCommandsOff || (blockCommands && blockCommands->toInt() == 0))
        m_session->setRegistryValue(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Policies\Tessarin)", "BlockCommands",
                                    std::int32_t(0));
    if (m_options.routinePath.isEmpty())
        return;
    QFile routine(m_options.routinePath);
    if (!routine.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("; error: LOAD failed: \"%1\"").arg(m_options.routinePath));
        return;
    }
    m_session->loadRoutine(routine.readAll().toStdString());
}

SimulatedHost::~SimulatedHost() = default;

QString SimulatedHost::caption() const
{
    if (m_documents.isEmpty())
        return QStringLiteral("Host Simulator");
    return QStringLiteral("Host Simulator - [%1]").arg(files::fileNameOf(m_documents.last()));
}

QJsonObject SimulatedHost::handle(const QJsonObject &request)
{
    if (m_options.busyRequests > 0) {
        --m_options.busyRequests;
        return failure(HostErrorCode::Busy, QStringLiteral("the host is busy"));
    }
    const QString op = request.value(QStringLiteral("op")).toString();
    if (op == hostprotocol::op::kGetCaption)
        return success(caption());
    if (op == hostprotocol::op::kDocumentCount)
        return success(int(m_documents.size()));
    if (op == hostprotocol::op::kOpenDocument) {
        const QString path = request.value(QStringLiteral("path")).toString();
        if (!files::fileExists(path))
            return failure(HostErrorCode::FileNotFound, QStringLiteral("no drawing at %1").arg(path));
        m_documents.removeAll(path);
        m_documents << path;
        Q_EMIT changed();
        return success();
    }
    if (op != hostprotocol::op::kSetVariable && op != hostprotocol::op::kGetVariable
        && op != hostprotocol::op::kSendCommand)
        return failure(HostErrorCode::BadRequest, QStringLiteral("unknown op \"%1\"").arg(op));
    if (m_documents.isEmpty())
        return failure(HostErrorCode::NoDocument, QStringLiteral("no drawing is open"));

    if (op == hostprotocol::op::kSendCommand) {
        m_session->type(request.value(QStringLiteral("text")).toString().toStdString());
        Q_EMIT changed();
        return success();
    }

    const QString name = request.value(QStringLiteral("name")).toString();
    if (op == hostprotocol::op::kGetVariable) {
        const std::optional<VariableValue> value = m_session->variable(name.toStdString());
        if (!value)
            return failure(HostErrorCode::UnknownVariable, QStringLiteral("no variable \"%1\"").arg(name));
        return success(hostprotocol::valueToJson(fromModel(*value)));
    }
    const std::optional<HostValue> value = hostprotocol::valueFromJson(request.value(QStringLiteral("value")));
    if (!value)
        return failure(HostErrorCode::BadRequest, QStringLiteral("malformed value"));
    switch (m_session->setVariable(name.toStdString(), toModel(*value))) {
    case CadSession::Access::Done:
        Q_EMIT changed();
        return success();
    case CadSession::Access::Unknown:
        return failure(HostErrorCode::UnknownVariable, QStringLiteral("no variable \"%1\"").arg(name));
    case CadSession::Access::WrongType:
    case CadSession::Access::ReadOnly:
        break;
    }
    // As AutoCAD refuses a value of another type (a 16-bit number for a real USERR variable).
    return failure(HostErrorCode::TypeMismatch, QStringLiteral("Invalid argument value for \"%1\"").arg(name));
}

void SimulatedHost::recordInsertion(const autocadmodel::Insertion &made)
{
    Insertion insertion;
    insertion.drawingPath = QString::fromStdString(made.file);
    insertion.block = QString::fromStdString(made.block);
    insertion.action = made.attached ? QStringLiteral("attach as xref")
        : made.exploded              ? QStringLiteral("insert exploded")
                                     : QStringLiteral("insert");
    insertion.layer = QString::fromStdString(made.layer);
    insertion.colour = made.trueColour >= 0 ? QStringLiteral("%1,%2,%3")
                                                  .arg(made.trueColour >> 16 & 0xff)
                                                  .arg(made.trueColour >> 8 & 0xff)
                                                  .arg(made.trueColour & 0xff)
                                            : QString::number(made.colour);
    insertion.scale = QString::number(made.scale);
    m_insertions << insertion;
    Q_EMIT insertionMade(insertion);
}

void SimulatedHost::log(const QString &line)
{
    m_commandLog << line;
    // As much as AutoCAD's text window keeps.
    if (m_commandLog.size() > qsizetype(autocadmodel::kHistoryLines))
        m_commandLog.remove(0, m_commandLog.size() - qsizetype(autocadmodel::kHistoryLines));
}

void SimulatedHost::insertByDrop(const QString &drawingPath)
{
    Insertion insertion;
    insertion.drawingPath = drawingPath;
    insertion.block = files::fileNameOf(drawingPath);
    insertion.action = QStringLiteral("insert by drop");
    m_insertions << insertion;
    log(QStringLiteral("Dropped %1").arg(drawingPath));
    Q_EMIT dropped(drawingPath);
    Q_EMIT insertionMade(insertion);
    Q_EMIT changed();
}

void SimulatedHost::pickPoint()
{
    m_session->pickPoint();
    Q_EMIT changed();
}

void SimulatedHost::typeByDrafter(const QString &line)
{
    m_session->type(line.toStdString() + '\r');
    Q_EMIT changed();
}

void SimulatedHost::cancelByDrafter()
{
    m_session->cancelByDrafter();
    Q_EMIT changed();
}

bool SimulatedHost::waitingForPoint() const
{
    return m_session->waitingForUser();
}

QString SimulatedHost::prompt() const
{
    return QString::fromStdString(m_session->prompt());
}

QList<QPair<QString, HostValue>> SimulatedHost::userVariables() const
{
    QList<QPair<QString, HostValue>> variables;
    for (const char *kind : {"users", "userr"}) {
        for (int i = 1; i <= 5; ++i) {
            const QString name = QLatin1String(kind) + QString::number(i);
            variables.append({name, variable(name)});
        }
    }
    return variables;
}

HostValue SimulatedHost::variable(const QString &name) const
{
    const std::optional<VariableValue> value = m_session->variable(name.toStdString());
    return value ? fromModel(*value) : HostValue(QString());
}
