// SPDX-License-Identifier: GPL-3.0-or-later
#include "hiddeninput.h"
#include "terminaltext.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Turns the terminal's echo off for as long as it lives. Qt has no console API, and getpass() is
// obsolete and missing on Windows, so this is the system's own call on each side.
class EchoOff
{
public:
    // `prompt` is asked again when a stopped job is continued.
    explicit EchoOff(const QByteArray &prompt)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(prompt); // a console has no stop and continue
        m_console = GetStdHandle(STD_INPUT_HANDLE);
        m_active
            = GetConsoleMode(m_console, &m_saved) && SetConsoleMode(m_console, m_saved & ~DWORD(ENABLE_ECHO_INPUT));
#else
        if (tcgetattr(STDIN_FILENO, &s_saved) != 0)
            return;
        s_quiet = s_saved;
        s_quiet.c_lflag &= ~tcflag_t(ECHO);
        s_promptLength = std::min(prompt.size(), qsizetype(sizeof s_prompt));
        std::memcpy(s_prompt, prompt.constData(), size_t(s_promptLength));
        // Interrupted while typing, the terminal must not stay silent: restore, then end as asked.
        s_previousInterrupt = std::signal(SIGINT, restoreAndRaise);
        // Stopped while typing (Ctrl-Z), the shell gets its terminal back as it was, and the echo goes
        // off again when the job is continued: the shell may have set the terminal its own way meanwhile.
        struct sigaction stop = {};
        stop.sa_handler = restoreAndStop;
        stop.sa_flags = SA_RESTART; // the read of the line goes on after the stop
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTSTP, &stop, &s_previousStop);
        // TCSANOW, not TCSAFLUSH: a line typed ahead of the prompt is still read.
        m_active = tcsetattr(STDIN_FILENO, TCSANOW, &s_quiet) == 0;
#endif
    }
    ~EchoOff()
    {
#ifdef Q_OS_WIN
        if (m_active)
            SetConsoleMode(m_console, m_saved);
#else
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSANOW, &s_saved);
        std::signal(SIGINT, s_previousInterrupt);
        sigaction(SIGTSTP, &s_previousStop, nullptr);
#endif
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
#ifdef Q_OS_WIN
    HANDLE m_console = nullptr;
    DWORD m_saved = 0;
#else
    static void restoreAndRaise(int signal)
    {
        tcsetattr(STDIN_FILENO, TCSANOW, &s_saved);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    static void restoreAndStop(int)
    {
        const int savedErrno = errno;
        tcsetattr(STDIN_FILENO, TCSANOW, &s_saved);
        // Stopped as the default would stop it, here and now: the signal is blocked while its handler
        // runs, so it is let through for the one raised.
        struct sigaction ours = {};
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(SIGTSTP, &plain, &ours);
        sigset_t stopOnly;
        sigemptyset(&stopOnly);
        sigaddset(&stopOnly, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
        raise(SIGTSTP);
        // Continued: the echo off again, then the prompt again, so that what is typed after seeing it
        // is never shown.
        sigaction(SIGTSTP, &ours, nullptr);
        tcsetattr(STDIN_FILENO, TCSANOW, &s_quiet);
        if (write(STDERR_FILENO, s_prompt, size_t(s_promptLength)) < 0) {
            // Nothing more a signal handler can do about it: the read goes on.
        }
        errno = savedErrno;
    }
    static inline termios s_saved{};
    static inline termios s_quiet{};
    static inline char s_prompt[128] = {};
    static inline qsizetype s_promptLength = 0;
    static inline void (*s_previousInterrupt)(int) = SIG_DFL;
    static inline struct sigaction s_previousStop = {};
#endif
    bool m_active = false;
};

std::optional<std::string> readLine()
{
    std::string line;
    int character = 0;
    while ((character = std::getchar()) != EOF && character != '\n') {
        if (line.size() <= kLongestHiddenLine) // the rest of a longer line is read and let go of
            line += char(character);
    }
    if (character == EOF && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

std::optional<QString> readHiddenLine(const QString &prompt)
{
    std::optional<std::string> line;
    if (standardInputIsTerminal()) {
        {
            const EchoOff echoOff(prompt.toUtf8()); // before the prompt: what is typed after seeing it is never shown
            std::fputs(prompt.toUtf8().constData(), stderr);
            std::fflush(stderr);
            line = readLine();
        }
        // The Enter that ended the line was not shown either.
        std::fputc('\n', stderr);
    } else {
        line = readLine();
    }
    if (!line)
        return std::nullopt;
    return QString::fromUtf8(*line);
}
