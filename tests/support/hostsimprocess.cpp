// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostsimprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>

HostSimProcess::HostSimProcess()
    : m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    , m_previousRuntime(qgetenv("XDG_RUNTIME_DIR"))
{
    QDir().mkpath(runtimeFolder());
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder()));
}

HostSimProcess::~HostSimProcess()
{
    stop();
    if (m_hadRuntime)
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

bool HostSimProcess::start(const QStringList &arguments, Display display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    QStringList options = arguments + QStringList{QStringLiteral("--journal"), journalPath()};
    if (display == Display::Offscreen) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(variable));
        options << QStringLiteral("--no-window");
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-hostsim"), options);
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    return m_process.readLine().startsWith("ready ");
}

void HostSimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

QStringList HostSimProcess::commandLine(Lines which) const
{
    QStringList lines;
    QFile journal(journalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return lines;
    while (!journal.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(journal.readLine()).object();
        const QJsonValue line = entry.value(QStringLiteral("commandLine"));
        if (line.isString() && (which == Lines::All || !entry.value(QStringLiteral("hidden")).toBool()))
            lines << line.toString();
    }
    return lines;
}

QList<QJsonObject> HostSimProcess::requests() const
{
    QList<QJsonObject> requests;
    QFile journal(journalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return requests;
    while (!journal.atEnd()) {
        QJsonObject request = QJsonDocument::fromJson(journal.readLine()).object();
        const QString op = request.value(QStringLiteral("op")).toString();
        if (op.isEmpty() || op == QLatin1String("hello"))
            continue; // the command line's lines and the insertions are not requests
        request.remove(QStringLiteral("id"));
        requests.append(request);
    }
    return requests;
}

QStringList HostSimProcess::handedOver() const
{
    QStringList drawings;
    for (const QJsonObject &request : requests()) {
        if (request.value(QStringLiteral("name")).toString() == u"users4")
            drawings << request.value(QStringLiteral("value")).toObject().value(QStringLiteral("v")).toString();
    }
    return drawings;
}
