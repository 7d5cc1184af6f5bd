#include "simulatedhost.h"

#include "host/hostprotocol.h"
#include "insert/insertionprotocol.h"
#include "platform/files.h"

#include <QJsonValue>
#include <QRegularExpression>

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

bool isTextVariable(const QString &name)
{
    return name.size() == 6 && name.startsWith(u"users") && name[5] >= u'1' && name[5] <= u'5';
}

bool isNumberVariable(const QString &name)
{
    return name.size() == 6 && name.startsWith(u"userr") && name[5] >= u'1' && name[5] <= u'5';
}

} // namespace

SimulatedHost::SimulatedHost(Options options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    if (!options.noDocument)
        m_documents << QStringLiteral("Drawing1.dwg");
    for (int i = 1; i <= 5; ++i) {
        m_variables.insert(QStringLiteral("users%1").arg(i), QString());
        m_variables.insert(QStringLiteral("userr%1").arg(i), qint16(0));
    }
}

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
    if (op == u"getCaption")
        return success(caption());
    if (op == u"documentCount")
        return success(int(m_documents.size()));
    if (op == u"openDocument") {
        const QString path = request.value(QStringLiteral("path")).toString();
        if (!files::fileExists(path))
            return failure(HostErrorCode::FileNotFound, QStringLiteral("no drawing at %1").arg(path));
        m_documents.removeAll(path);
        m_documents << path;
        Q_EMIT changed();
        return success();
    }
    if (op != u"setVariable" && op != u"getVariable" && op != u"sendCommand")
        return failure(HostErrorCode::BadRequest, QStringLiteral("unknown op \"%1\"").arg(op));
    if (m_documents.isEmpty())
        return failure(HostErrorCode::NoDocument, QStringLiteral("no drawing is open"));

    if (op == u"sendCommand")
        return sendCommand(request.value(QStringLiteral("text")).toString());

    const QString name = request.value(QStringLiteral("name")).toString().toLower();
    if (!isTextVariable(name) && !isNumberVariable(name))
        return failure(HostErrorCode::UnknownVariable, QStringLiteral("no variable \"%1\"").arg(name));
    if (op == u"getVariable")
        return success(hostprotocol::valueToJson(m_variables.value(name)));

    const std::optional<HostValue> value = hostprotocol::valueFromJson(request.value(QStringLiteral("value")));
    if (!value)
        return failure(HostErrorCode::BadRequest, QStringLiteral("malformed value"));
    if (isTextVariable(name) != std::holds_alternative<QString>(*value))
        return failure(HostErrorCode::TypeMismatch, QStringLiteral("wrong type for \"%1\"").arg(name));
    m_variables.insert(name, *value);
    Q_EMIT changed();
    return success();
}

QJsonObject SimulatedHost::sendCommand(const QString &text)
{
    // Like the command line: a carriage return ends each command.
    for (const QString &command : text.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const QString word = command.trimmed().toLower();
        if (word == u"._redraw" || word == u"redraw") {
            m_commandLog << command;
        } else if (!m_options.noRoutine && word == insertionprotocol::kInsertCommand.chopped(1).toString().toLower()) {
            m_commandLog << command;
            runInsertRoutine();
        } else if (!m_options.noRoutine && word == insertionprotocol::kInfoCommand.chopped(1)) {
            m_commandLog << command + QStringLiteral(": Tessarin routine loaded");
        } else {
            m_commandLog << QStringLiteral("Unknown command \"%1\"").arg(command);
        }
    }
    Q_EMIT changed();
    return success();
}

void SimulatedHost::runInsertRoutine()
{
    using namespace insertionprotocol;
    const auto text = [this](QStringView name) { return hostValueText(m_variables.value(name.toString())); };
    const auto switchOn = [&text](QStringView name) { return text(name).toInt() != 0; };
    if (text(kConfirmation) != kStartMarker) {
        m_commandLog << QStringLiteral("TessarinIn carries out insertions handed over by Tessarin: double-click a "
                                       "drawing there.");
        return;
    }
    Insertion insertion;
    insertion.drawingPath = text(kDrawingPath);
    insertion.command = text(kCommand);
    if (!insertion.command.isEmpty()) {
        insertion.action = QStringLiteral("run command"); // instead of inserting
    } else {
        insertion.layer = text(kLayer);
        // The colour number at the start of the entry, as atoi reads it: "7 White" is 7.
        static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([0-9]+)"));
        const int colour = leadingNumber.match(text(kColor)).captured(1).toInt();
        if (!insertion.layer.isEmpty() && colour >= 1 && colour <= 255)
            insertion.colour = QString::number(colour);
        insertion.scale = switchOn(kScale) ? QStringLiteral("DIMSCALE") : QStringLiteral("1");
        insertion.action = switchOn(kXrefAttach) ? QStringLiteral("attach as xref")
            : switchOn(kExplode)                 ? QStringLiteral("insert exploded")
                                                 : QStringLiteral("insert");
    }
    m_insertions << insertion;
    m_variables.insert(kConfirmation.toString(), kDoneMarker.toString());
}

void SimulatedHost::insertByDrop(const QString &drawingPath)
{
    Insertion insertion;
    insertion.drawingPath = drawingPath;
    insertion.action = QStringLiteral("insert by drop");
    m_insertions << insertion;
    m_commandLog << QStringLiteral("Dropped %1").arg(drawingPath);
    Q_EMIT dropped(drawingPath);
    Q_EMIT changed();
}
