// SPDX-License-Identifier: GPL-3.0-or-later
#include "comhostconnector.h"

#include "host/com/comapplication.h"

#include <QString>

namespace {

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

HostError hostError(const comhost::CallOutcome &outcome)
{
    HostError error;
    error.message = outcome.hostText.empty()
        ? QStringLiteral("0x%1").arg(quint32(outcome.result), 8, 16, QLatin1Char('0')).toUpper()
        : QString::fromStdWString(outcome.hostText);
    if (outcome.noActiveDocument) {
        error.code = HostErrorCode::NoDocument;
        return error;
    }
    switch (outcome.result) {
    case DISP_E_TYPEMISMATCH:
        error.code = HostErrorCode::TypeMismatch;
        break;
    case RPC_E_CALL_REJECTED:
    case RPC_E_SERVERCALL_RETRYLATER:
        error.code = HostErrorCode::Busy;
        break;
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        error.code = HostErrorCode::BadRequest;
        break;
    case DISP_E_EXCEPTION:
        // The host raised an error of its own (an unknown variable, a file it cannot open); its
        // words are in the message.
        error.code = HostErrorCode::BadRequest;
        break;
    default:
        error.code = HostErrorCode::ConnectionLost;
        break;
    }
    return error;
}

template <typename T, typename From, typename Convert>
HostResult<T> adapt(const comhost::ComResult<From> &result, Convert convert)
{
    if (!result.ok())
        return failure(hostError(result.failure));
    return convert(*result.value);
}

class ComHostApplication : public HostApplication
{
public:
    explicit ComHostApplication(std::unique_ptr<comhost::ComApplication> application)
        : m_application(std::move(application))
    { }

    HostResult<QString> caption() override
    {
        return adapt<QString>(m_application->caption(),
                              [](const std::wstring &text) { return QString::fromStdWString(text); });
    }

    HostResult<int> documentCount() override
    {
        return adapt<int>(m_application->documentCount(), [](long count) { return int(count); });
    }

    HostCall openDrawing(const QString &drawingPath) override
    {
        return adapt<Done>(m_application->open(wide(drawingPath)), [](comhost::ComDone) { return Done{}; });
    }

    HostCall setVariable(const QString &name, const HostValue &value) override
    {
        comhost::ComValue converted;
        if (const auto *text = std::get_if<QString>(&value))
            converted = wide(*text);
        else if (const auto *number = std::get_if<qint16>(&value))
            converted = std::int16_t(*number);
        else
            converted = std::get<double>(value);
        return adapt<Done>(m_application->setVariable(wide(name), converted), [](comhost::ComDone) { return Done{}; });
    }

    HostResult<HostValue> getVariable(const QString &name) override
    {
        return adapt<HostValue>(m_application->getVariable(wide(name)),
                                [](const comhost::ComValue &value) -> HostValue {
                                    if (const auto *text = std::get_if<std::wstring>(&value))
                                        return QString::fromStdWString(*text);
                                    if (const auto *number = std::get_if<std::int16_t>(&value))
                                        return qint16(*number);
                                    return std::get<double>(value);
                                });
    }

    HostCall sendCommand(const QString &text) override
    {
        return adapt<Done>(m_application->sendCommand(wide(text)), [](comhost::ComDone) { return Done{}; });
    }

private:
    std::unique_ptr<comhost::ComApplication> m_application;
};

} // namespace

std::unique_ptr<HostApplication> ComHostConnector::connect(const QString &hostIdentifier)
{
    std::unique_ptr<comhost::ComApplication> application = comhost::ComApplication::connect(wide(hostIdentifier));
    if (!application)
        return nullptr;
    return std::make_unique<ComHostApplication>(std::move(application));
}
