// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostactionrunner.h"

#include "platform/windowsystem.h"
#include "settings/currentblocksettings.h"

#include <QSemaphore>
#include <QThread>

namespace {

// How often a step waiting for the window's thread looks whether the runner is ending.
constexpr int kEndingPollMs = 50;

// The host thread: the platform's scope held from its start to its end, around the event loop that
// runs the actions.
class HostThread : public QThread
{
public:
    explicit HostThread(HostActionRunner::ThreadScope scope)
        : m_scope(std::move(scope))
    { }

protected:
    void run() override
    {
        const std::shared_ptr<void> held = m_scope ? m_scope() : nullptr;
        exec();
    }

private:
    HostActionRunner::ThreadScope m_scope;
};

} // namespace

// The window system as the host thread sees it: each request made on the window's thread, where the
// window system lives.
class HostActionRunner::WindowThreadWindows : public WindowSystem
{
public:
    WindowThreadWindows(HostActionRunner &runner, WindowSystem &windows)
        : m_runner(runner)
        , m_windows(windows)
    { }

    bool isAvailable() const override { return m_windows.isAvailable(); }
    bool activateWindowByTitle(const QString &title) override
    {
        bool activated = false;
        m_runner.runOnWindowThread([&] { activated = m_windows.activateWindowByTitle(title); });
        return activated;
    }
    std::optional<WindowHandle> nextApplicationWindow() override
    {
        std::optional<WindowHandle> window;
        m_runner.runOnWindowThread([&] { window = m_windows.nextApplicationWindow(); });
        return window;
    }
    bool activateWindow(WindowHandle window) override
    {
        bool activated = false;
        m_runner.runOnWindowThread([&] { activated = m_windows.activateWindow(window); });
        return activated;
    }

private:
    HostActionRunner &m_runner;
    WindowSystem &m_windows;
};

HostActionRunner::HostActionRunner(HostConnector &connector, WindowSystem *windows, CurrentBlockSettings &settings,
                                   QString hostIdentifier, ThreadScope threadScope, QObject *parent)
    : QObject(parent)
    , m_hostIdentifier(std::move(hostIdentifier))
    , m_settings(settings)
    , m_windows(windows)
    , m_thread(std::make_unique<HostThread>(std::move(threadScope)))
{
    if (m_windows)
        m_windowsFromHostThread = std::make_unique<WindowThreadWindows>(*this, *m_windows);

    // The settings come from the program's one record, which the window's thread keeps.
    SettingsReader readSettings = [this](const QString &drawingPath) -> Result<BlockSettings> {
        std::optional<Result<BlockSettings>> read;
        if (!runOnWindowThread([&] { read.emplace(m_settings.readOrCreate(drawingPath)); }))
            return failure(QStringLiteral("Tessarin is closing"));
        return std::move(*read);
    };
    m_actions = std::make_unique<HostActions>(connector, m_windowsFromHostThread.get(), std::move(readSettings),
                                              m_hostIdentifier);
    m_actions->moveToThread(m_thread.get());

    // The window's steps, at their place in the sequence: the host thread waits for each.
    connect(
        m_actions.get(), &HostActions::handingOver, m_actions.get(),
        [this] { runOnWindowThread([this] { Q_EMIT handingOver(); }); }, Qt::DirectConnection);
    connect(
        m_actions.get(), &HostActions::minimizeRequested, m_actions.get(),
        [this] { runOnWindowThread([this] { Q_EMIT minimizeRequested(); }); }, Qt::DirectConnection);
    connect(
        m_actions.get(), &HostActions::restoreRequested, m_actions.get(),
        [this] { runOnWindowThread([this] { Q_EMIT restoreRequested(); }); }, Qt::DirectConnection);
    // What the drafter is told waits for the end of the action.
    connect(
        m_actions.get(), &HostActions::hostNotRunning, m_actions.get(),
        [this] {
            m_told.append({Told::Kind::NotRunning, {}});
        },
        Qt::DirectConnection);
    connect(
        m_actions.get(), &HostActions::hostProblem, m_actions.get(),
        [this](const QString &text) {
            m_told.append({Told::Kind::Problem, text});
        },
        Qt::DirectConnection);
    connect(
        m_actions.get(), &HostActions::hostNotice, m_actions.get(),
        [this](const QString &text) {
            m_told.append({Told::Kind::Notice, text});
        },
        Qt::DirectConnection);
    connect(
        m_actions.get(), &HostActions::drawingGone, m_actions.get(),
        [this](const QString &path) {
            m_told.append({Told::Kind::Gone, path});
        },
        Qt::DirectConnection);

    m_thread->setObjectName(QStringLiteral("host calls"));
    m_thread->start();
}

HostActionRunner::~HostActionRunner()
{
    m_ending = true;
    m_thread->exit();
    m_thread->wait(); // then the actions go, and the thread, in that order
}

QString HostActionRunner::stillBusyMessage()
{
    return QStringLiteral("Tessarin is still handing a drawing to AutoCAD. Wait until it is done, then try again.");
}

void HostActionRunner::insertDrawing(const QString &drawingPath)
{
    if (m_busy) {
        Q_EMIT hostProblem(stillBusyMessage());
        return;
    }
    if (!takePresent({drawingPath}).isEmpty())
        start([drawingPath](HostActions &actions) { actions.insertDrawing(drawingPath); });
}

void HostActionRunner::openDrawings(const QStringList &drawingPaths)
{
    if (m_busy) {
        Q_EMIT hostProblem(stillBusyMessage());
        return;
    }
    if (const QStringList present = takePresent(drawingPaths); !present.isEmpty())
        start([present](HostActions &actions) { actions.openDrawings(present); });
}

void HostActionRunner::showInformation()
{
    start([](HostActions &actions) { actions.showInformation(); });
}

QStringList HostActionRunner::takePresent(const QStringList &drawingPaths)
{
    // Told here and then, as the window's own step: nothing of a gone drawing reaches the host thread.
    QStringList gone;
    const QStringList present = presentDrawings(drawingPaths, gone);
    for (const QString &drawing : std::as_const(gone)) {
        Q_EMIT hostProblem(drawingGoneMessage(drawing));
        Q_EMIT drawingGone(drawing);
    }
    return present;
}

bool HostActionRunner::start(std::function<void(HostActions &)> action)
{
    if (m_busy) {
        Q_EMIT hostProblem(stillBusyMessage());
        return false;
    }
    setBusy(true);
    QMetaObject::invokeMethod(
        m_actions.get(),
        [this, action = std::move(action)] {
            action(*m_actions);
            const QList<Told> told = std::exchange(m_told, {});
            QMetaObject::invokeMethod(
                this, [this, told] { finish(told); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void HostActionRunner::finish(const QList<Told> &told)
{
    setBusy(false);
    for (const Told &each : told) {
        switch (each.kind) {
        case Told::Kind::NotRunning:
            Q_EMIT hostNotRunning();
            break;
        case Told::Kind::Problem:
            Q_EMIT hostProblem(each.text);
            break;
        case Told::Kind::Notice:
            Q_EMIT hostNotice(each.text);
            break;
        case Told::Kind::Gone:
            Q_EMIT drawingGone(each.text);
            break;
        }
    }
}

bool HostActionRunner::runOnWindowThread(const std::function<void()> &step)
{
    Q_ASSERT(QThread::currentThread() == m_thread.get());
    const auto done = std::make_shared<QSemaphore>();
    // Posted to the runner: should the runner end first, the step is dropped with it, unrun.
    QMetaObject::invokeMethod(
        this,
        [step, done] {
            step();
            done->release();
        },
        Qt::QueuedConnection);
    while (!done->tryAcquire(1, kEndingPollMs)) {
        if (m_ending)
            return false;
    }
    return true;
}

void HostActionRunner::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}
