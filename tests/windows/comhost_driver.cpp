// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the Windows backends, run under Wine: the COM host backend against testhost.exe started as a
// real separate process, the pending-call message filter, and the Win32 window layer against real
// windows (which needs a display: run under Xvfb).
//
//   comhost_driver.exe TESTHOST_EXE WORK_FOLDER
//
// Prints one line a check and ends with "N passed, N failed"; exit status 0 when none failed.

#include "host/com/comapplication.h"
#include "host/com/pendingcallfilter.h"
#include "platform/win32/win32windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace comhost;

namespace {

int g_passed = 0;
int g_failed = 0;
std::wstring g_testHost;
std::wstring g_work;

void check(bool condition, const std::string &what)
{
    (condition ? g_passed : g_failed)++;
    std::printf("%s %s\n", condition ? "pass" : "FAIL", what.c_str());
    std::fflush(stdout);
}

std::string narrow(const std::wstring &text)
{
    std::string result;
    for (wchar_t c : text)
        result += c < 128 ? char(c) : '?';
    return result;
}

std::string hex(HRESULT value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(value));
    return buffer;
}

const std::wstring kProgId = L"AutoCAD.Application.24";

// One test host process, ended when the object goes.
class TestHost
{
public:
    TestHost(const std::wstring &name, const std::wstring &options)
        : m_log(g_work + L"\\" + name + L".log")
    {
        DeleteFileW(m_log.c_str());
        std::wstring command = L"\"" + g_testHost + L"\" --log \"" + m_log + L"\" " + options;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        m_started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &m_process)
            != FALSE;
    }
    ~TestHost()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }

    // Connects once the host has put itself into the running-object table (up to 20 s).
    std::unique_ptr<ComApplication> connect(RetryPolicy retry = {})
    {
        for (int attempt = 0; m_started && attempt < 200; ++attempt) {
            if (auto application = ComApplication::connect(kProgId, nullptr, retry))
                return application;
            Sleep(100);
        }
        return nullptr;
    }

    // Asks the host to withdraw and end, so that the next test meets no stale registration.
    void quit()
    {
        CLSID classId{};
        IUnknown *running = nullptr;
        if (SUCCEEDED(CLSIDFromProgID(kProgId.c_str(), &classId))
            && SUCCEEDED(GetActiveObject(classId, nullptr, &running))) {
            IDispatch *application = nullptr;
            if (SUCCEEDED(running->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&application)))) {
                std::vector<Variant> none;
                invoke(application, L"Quit", DISPATCH_METHOD, none, nullptr, RetryPolicy{});
                application->Release();
            }
            running->Release();
        }
        WaitForSingleObject(m_process.hProcess, 10000);
    }

    bool exited(DWORD waitMs) const { return WaitForSingleObject(m_process.hProcess, waitMs) == WAIT_OBJECT_0; }

    // The log's lines, without "ready".
    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        std::ifstream file{std::filesystem::path(m_log)};
        for (std::string line; std::getline(file, line);) {
            if (line != "ready")
                lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> documentCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string &line : log()) {
            if (line.rfind("Document.", 0) == 0)
                calls.push_back(line);
        }
        return calls;
    }

private:
    std::wstring m_log;
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

std::string join(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += "\n    " + line;
    return text;
}

void checkLines(const std::vector<std::string> &actual, const std::vector<std::string> &expected,
                const std::string &what)
{
    std::string message = what;
    if (actual != expected) {
        message += ':';
        message += join(actual);
        message += "\n  expected:";
        message += join(expected);
    }
    check(actual == expected, message);
}

// A drawing file in the work folder; the host's -INSERT looks for it.
std::wstring drawingFile(const std::wstring &name)
{
    const std::wstring path = g_work + L"\\" + name;
    std::ofstream(std::filesystem::path(path), std::ios::binary) << "AC1032";
    return path;
}

// The calls an insertion makes, in order (the program's insertion sequence, without Qt).
void insertDrawing(ComApplication &host, const std::wstring &drawing)
{
    host.setVariable(L"users5", std::wstring(L"Tessarin:start"));
    host.sendCommand(L"\x1b\x1b._Redraw\r");
    host.setVariable(L"users1", std::wstring());
    host.setVariable(L"users2", std::wstring(L"FURNITURE"));
    host.setVariable(L"users3", std::wstring(L"7 White"));
    host.setVariable(L"users4", drawing);
    host.setVariable(L"userr1", 1.0);
    host.setVariable(L"userr2", 0.0);
    host.setVariable(L"userr3", 0.0);
    host.sendCommand(L"TessarinIn\r");
}

void hostNotRunning()
{
    HRESULT failure = S_OK;
    bool connected = ComApplication::connect(L"Tessarin.NoSuchHost.1", &failure) != nullptr;
    check(!connected && failure == CO_E_CLASSSTRING,
          "an identifier nobody registered: not running (" + hex(failure) + ")");
    // Registered, as an installed host is, but nothing in the running-object table.
    TestHost registerOnly(L"register", L"--register-only");
    registerOnly.exited(10000);
    failure = S_OK;
    connected = ComApplication::connect(kProgId, &failure) != nullptr;
    check(!connected && failure == MK_E_UNAVAILABLE,
          "installed but not running: MK_E_UNAVAILABLE (" + hex(failure) + ")");
}

void insertionSequence()
{
    TestHost process(L"insertion", L"");
    auto host = process.connect();
    check(host != nullptr, "connects to the running host");
    if (!host)
        return;
    const auto caption = host->caption();
    check(caption.ok() && *caption.value == L"Test Host - [Drawing1.dwg]", "Caption");
    const auto count = host->documentCount();
    check(count.ok() && *count.value == 1, "Documents.Count");
    const std::wstring chair = drawingFile(L"Chair.dwg");
    insertDrawing(*host, chair);
    const auto confirmation = host->getVariable(L"users5");
    check(confirmation.ok() && std::get<std::wstring>(*confirmation.value) == L"Tessarin:done",
          "the shipped routine ran and confirmed through users5");
    const std::string chairText = narrow(chair);
    checkLines(process.documentCalls(),
               {
                   "Document.SetVariable METHOD VT_BSTR:users5 VT_BSTR:Tessarin:start",
                   "Document.SendCommand METHOD VT_BSTR:\\e\\e._Redraw\\r",
                   "Document.SetVariable METHOD VT_BSTR:users1 VT_BSTR:",
                   "Document.SetVariable METHOD VT_BSTR:users2 VT_BSTR:FURNITURE",
                   "Document.SetVariable METHOD VT_BSTR:users3 VT_BSTR:7 White",
                   "Document.SetVariable METHOD VT_BSTR:users4 VT_BSTR:" + chairText,
                   "Document.SetVariable METHOD VT_BSTR:userr1 VT_R8:1",
                   "Document.SetVariable METHOD VT_BSTR:userr2 VT_R8:0",
                   "Document.SetVariable METHOD VT_BSTR:userr3 VT_R8:0",
                   "Document.SendCommand METHOD VT_BSTR:TessarinIn\\r",
                   "Document.GetVariable METHOD VT_BSTR:users5",
               },
               "the insertion's calls, in order, with their types");
    const std::vector<std::string> log = process.log();
    const auto inserted = std::find(log.begin(), log.end(),
                                    "inserted: " + chairText + " as block Chair, layer FURNITURE, colour 7, scale 1");
    check(inserted != log.end(), "the host's command line inserted the drawing on its layer");
    int activeDocumentLookUps = 0;
    for (const std::string &line : process.log())
        activeDocumentLookUps += line == "Application.ActiveDocument GET" ? 1 : 0;
    check(activeDocumentLookUps == 11,
          "ActiveDocument fetched anew for every document call (" + std::to_string(activeDocumentLookUps) + ")");
    const auto opened = host->open(L"C:\\Lib\\Table.dwg");
    check(opened.ok(), "Documents.Open");
    process.quit();
}

void routineNotLoaded()
{
    TestHost process(L"noroutine", L"--no-routine");
    auto host = process.connect();
    check(host != nullptr, "routine not loaded: connects");
    if (!host)
        return;
    insertDrawing(*host, drawingFile(L"Chair.dwg"));
    const auto state = host->getVariable(L"users5");
    check(state.ok() && std::get<std::wstring>(*state.value) == L"Tessarin:start",
          "routine not loaded: users5 still says only that the hand-over started");
    const std::vector<std::string> log = process.log();
    check(std::find(log.begin(), log.end(), "command line: Unknown command \"TESSARININ\".  Press F1 for help.")
              != log.end(),
          "routine not loaded: the command line answers as AutoCAD does");
    process.quit();
}

void noDocument()
{
    TestHost process(L"nodocument", L"--no-document");
    auto host = process.connect();
    check(host != nullptr, "no document: connects");
    if (!host)
        return;
    check(host->caption().ok(), "no document: Caption still answers");
    const auto count = host->documentCount();
    check(count.ok() && *count.value == 0, "no document: Documents.Count is 0");
    const auto set = host->setVariable(L"users5", std::wstring(L"Tessarin:start"));
    check(!set.ok() && set.failure.noActiveDocument && set.failure.result == DISP_E_EXCEPTION
              && set.failure.hostText == L"No document is open",
          "no document: SetVariable fails with the host's own words (" + hex(set.failure.result) + " \""
              + narrow(set.failure.hostText) + "\")");
    check(process.documentCalls().empty(), "no document: no document call reached the host");
    process.quit();
}

void rejectedCallRetried()
{
    TestHost process(L"rejected", L"--reject 3");
    auto host = process.connect();
    check(host != nullptr, "busy host: connects");
    if (!host)
        return;
    const auto caption = host->caption();
    check(caption.ok(), "busy host: the rejected call is retried until it is taken");
    int rejected = 0;
    for (const std::string &line : process.log())
        rejected += line.find("-> rejected") != std::string::npos ? 1 : 0;
    check(rejected == 3, "busy host: three rejections before the answer (" + std::to_string(rejected) + ")");
    process.quit();

    // Turned away by the host's COM itself, before the call reaches the object.
    TestHost filtered(L"filtered", L"--busy-filter 2");
    host = filtered.connect();
    const auto throughFilter = host ? host->caption() : ComResult<std::wstring>{};
    int turnedAway = 0;
    for (const std::string &line : filtered.log())
        turnedAway += line == "turned away by the message filter" ? 1 : 0;
    check(throughFilter.ok() && turnedAway > 0,
          "busy host's message filter: the call is retried until taken (" + std::to_string(turnedAway)
              + " turned away, " + hex(throughFilter.failure.result) + ")");
    if (host)
        filtered.quit();

    TestHost stubborn(L"stubborn", L"--reject 1000");
    host = stubborn.connect(RetryPolicy{50, 500});
    const ULONGLONG start = GetTickCount64();
    const auto refused = host ? host->caption() : ComResult<std::wstring>{};
    const ULONGLONG took = GetTickCount64() - start;
    check(host && !refused.ok() && refused.failure.result == RPC_E_CALL_REJECTED && took < 5000,
          "busy past the patience: a failed call, not a hang (" + std::to_string(took) + " ms)");
    if (host)
        stubborn.quit();
}

void typeMismatchFallback()
{
    TestHost process(L"realuserr", L"");
    auto host = process.connect();
    check(host != nullptr, "real USERR: connects");
    if (!host)
        return;
    const auto set = host->setVariable(L"userr1", std::int16_t(1));
    check(set.ok(), "real USERR: a 16-bit value refused for its type is sent again as a double");
    checkLines(process.documentCalls(),
               {
                   "Document.SetVariable METHOD VT_BSTR:userr1 VT_I2:1 -> failed",
                   "Document.SetVariable METHOD VT_BSTR:userr1 VT_R8:1",
               },
               "real USERR: VT_I2 refused, then VT_R8");
    const auto value = host->getVariable(L"userr1");
    check(value.ok() && std::holds_alternative<double>(*value.value) && std::get<double>(*value.value) == 1.0,
          "real USERR: read back as a double");
    const auto text = host->setVariable(L"users1", std::wstring(L"x"));
    check(text.ok(), "real USERR: text variables unaffected");
    process.quit();
}

void hostDiesMidSequence()
{
    TestHost process(L"dies", L"--die-after 6");
    auto host = process.connect();
    check(host != nullptr, "dying host: connects");
    if (!host)
        return;
    const ULONGLONG start = GetTickCount64();
    insertDrawing(*host, L"C:\\Lib\\Chair.dwg");
    const auto after = host->getVariable(L"users5");
    const ULONGLONG took = GetTickCount64() - start;
    check(process.exited(5000), "dying host: the host process ended in the middle");
    check(!after.ok(), "dying host: later calls fail (" + hex(after.failure.result) + ")");
    check(took < 20000, "dying host: no hang (" + std::to_string(took) + " ms)");
}

// A message-only window of this thread that input can be posted to.
HWND messageWindow()
{
    static HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return window;
}

void drainMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
}

void pendingCallRule()
{
    int reminders = 0;
    PendingCallFilter *filter = nullptr;
    filter = new PendingCallFilter(1000, [&] {
        ++reminders;
        // A second click while the reminder is up brings no second reminder.
        PostMessageW(messageWindow(), WM_LBUTTONDOWN, 0, 0);
        filter->MessagePending(nullptr, 5000, PENDINGTYPE_TOPLEVEL);
    });
    drainMessages();
    PostMessageW(messageWindow(), WM_LBUTTONDOWN, 0, 0);
    check(filter->MessagePending(nullptr, 500, PENDINGTYPE_TOPLEVEL) == PENDINGMSG_WAITDEFPROCESS && reminders == 0,
          "pending call: input within the patience is held back quietly");
    check(filter->MessagePending(nullptr, 1500, PENDINGTYPE_TOPLEVEL) == PENDINGMSG_WAITDEFPROCESS && reminders == 1,
          "pending call: a click after the patience brings the reminder once");
    drainMessages();
    PostMessageW(messageWindow(), WM_TIMER, 1, 0);
    filter->MessagePending(nullptr, 1500, PENDINGTYPE_TOPLEVEL);
    check(reminders == 1, "pending call: other messages bring no reminder");
    drainMessages();
    check(filter->RetryRejectedCall(nullptr, 500, SERVERCALL_RETRYLATER) == 100,
          "message filter: a busy host is asked again after 100 ms");
    check(filter->RetryRejectedCall(nullptr, 40000, SERVERCALL_RETRYLATER) == DWORD(-1),
          "message filter: past the patience the call is cancelled");
    check(filter->RetryRejectedCall(nullptr, 0, SERVERCALL_REJECTED) == DWORD(-1),
          "message filter: an outright refusal is not retried");
    filter->Release();
}

// The filter registered for real: a click that arrives while SendCommand is outstanding, after the
// patience. Whether COM asks the filter depends on the COM implementation; the result says which.
void pendingCallThroughCom()
{
    TestHost process(L"slow", L"--command-delay-ms 2500");
    auto host = process.connect();
    if (!host) {
        check(false, "slow host: connects");
        return;
    }
    int reminders = 0;
    auto *filter = new PendingCallFilter(500, [&] { ++reminders; });
    {
        ScopedMessageFilter registered(filter);
        drainMessages();
        HANDLE poster = CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                Sleep(1200);
                PostMessageW(messageWindow(), WM_LBUTTONDOWN, 0, 0);
                return 0;
            },
            nullptr, 0, nullptr);
        const auto sent = host->sendCommand(L"._Redraw\r");
        WaitForSingleObject(poster, 5000);
        CloseHandle(poster);
        check(sent.ok(), "slow host: the call kept waiting and completed");
        std::printf("note: COM asked the message filter during the call: %s\n", reminders > 0 ? "yes" : "no");
    }
    filter->Release();
    drainMessages();
    process.quit();
}

// ---- The window layer, against real windows of a second thread.

struct TestWindows
{
    HWND tessarin = nullptr, tessarinTwo = nullptr, owned = nullptr, hidden = nullptr, untitled = nullptr,
         host = nullptr, secondTessarin = nullptr;
    LONG closes = 0;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD threadId = 0;
};

TestWindows g_windows;

LRESULT CALLBACK testWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        Sleep(200); // a window that takes its time: the closer must wait for it
        InterlockedIncrement(&g_windows.closes);
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI windowThread(LPVOID)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = testWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TessarinTestWindow";
    RegisterClassW(&windowClass);
    auto make = [](const wchar_t *title, HWND owner, bool show) {
        HWND window = CreateWindowExW(0, L"TessarinTestWindow", title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, owner,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        if (show)
            ShowWindow(window, SW_SHOWNOACTIVATE);
        return window;
    };
    // Made bottom first: each new window goes on top.
    g_windows.host = make(L"Test Host - [Drawing1.dwg]", nullptr, true);
    g_windows.tessarinTwo = make(L"Tessarin 2.0", nullptr, true);
    g_windows.secondTessarin = make(L"Tessarin", nullptr, true);
    g_windows.tessarin = make(L"Tessarin", nullptr, true);
    g_windows.owned = make(L"Owned", g_windows.tessarinTwo, true);
    g_windows.untitled = make(L"", nullptr, true);
    g_windows.hidden = make(L"Hidden", nullptr, false);
    // Showing a process's first window may activate it a moment later and raise it; let that happen
    // before the order is set.
    MSG message;
    for (ULONGLONG until = GetTickCount64() + 500; GetTickCount64() < until;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    // Top first, each placed right below the one before.
    HWND above = HWND_TOP;
    for (HWND window : {g_windows.hidden, g_windows.untitled, g_windows.owned, g_windows.tessarin,
                        g_windows.secondTessarin, g_windows.tessarinTwo, g_windows.host}) {
        SetWindowPos(window, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = window;
    }
    SetEvent(g_windows.ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void windowLayer()
{
    HANDLE thread = CreateThread(nullptr, 0, windowThread, nullptr, 0, &g_windows.threadId);
    if (WaitForSingleObject(g_windows.ready, 10000) != WAIT_OBJECT_0) {
        check(false, "windows: the test windows were made");
        return;
    }
    check(win32windows::windowTitle(g_windows.tessarinTwo) == L"Tessarin 2.0", "windows: the whole title is read");
    // Process 0 owns no window: every test window is another program's.
    HWND next = win32windows::nextApplicationWindow(0);
    std::string order;
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window && order.size() < 400;
         window = GetWindow(window, GW_HWNDNEXT)) {
        order += " [" + narrow(win32windows::windowTitle(window)) + (IsWindowVisible(window) ? "" : " hidden")
            + (GetWindow(window, GW_OWNER) ? " owned" : "") + "]";
    }
    check(next == g_windows.tessarin,
          "windows: next application window passes over hidden, untitled and owned windows (\""
              + narrow(win32windows::windowTitle(next)) + "\"; order" + order + ")");
    // As the program's own they are all passed over, whatever their titles.
    next = win32windows::nextApplicationWindow(GetCurrentProcessId());
    bool ours = false;
    for (HWND window : {g_windows.hidden, g_windows.untitled, g_windows.owned, g_windows.tessarin,
                        g_windows.secondTessarin, g_windows.tessarinTwo, g_windows.host})
        ours = ours || next == window;
    check(!ours, "windows: the program's own windows are never the next application window");
    check(win32windows::activateWindow(g_windows.host) && GetForegroundWindow() == g_windows.host,
          "windows: activation by handle");
    check(!win32windows::activateWindow(nullptr), "windows: no window, nothing activated");

    check(win32windows::activateWindowByTitle(L"Test Host"), "windows: activation by the beginning of a title");
    check(GetForegroundWindow() == g_windows.host, "windows: that window is in front");
    check(win32windows::activateWindowByTitle(L"Tessarin"), "windows: activation by exact title");
    check(GetForegroundWindow() == g_windows.tessarin || GetForegroundWindow() == g_windows.secondTessarin,
          "windows: the exact title wins over a longer one");
    check(!win32windows::activateWindowByTitle(L"No Such Window"), "windows: no such title, nothing activated");
    check(!win32windows::activateWindowByTitle(L""),
          "windows: an empty title (a host without a caption) activates nothing");

    const int closed = win32windows::closeWindowsTitled(L"Tessarin");
    check(closed == 2, "windows: both \"Tessarin\" windows visited (" + std::to_string(closed) + ")");
    check(g_windows.closes == 2 && !IsWindow(g_windows.tessarin) && !IsWindow(g_windows.secondTessarin),
          "windows: each closed before the closer went on");
    check(IsWindow(g_windows.tessarinTwo) != FALSE, "windows: \"Tessarin 2.0\" left open");

    PostThreadMessageW(g_windows.threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: comhost_driver TESTHOST_EXE WORK_FOLDER\n");
        return 2;
    }
    g_testHost = argv[1];
    g_work = argv[2];
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"host not running", hostNotRunning},
        {"insertion sequence", insertionSequence},
        {"routine not loaded", routineNotLoaded},
        {"no document", noDocument},
        {"rejected call retried", rejectedCallRetried},
        {"type mismatch fallback", typeMismatchFallback},
        {"pending call rule", pendingCallRule},
        {"pending call through COM", pendingCallThroughCom},
        {"host dies mid-sequence", hostDiesMidSequence},
        {"window layer", windowLayer},
    };
    for (const auto &[name, run] : cases) {
        std::printf("-- %s\n", name);
        std::fflush(stdout);
        run();
    }
    CoUninitialize();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
