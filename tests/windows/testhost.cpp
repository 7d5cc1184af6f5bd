// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in CAD host for the COM backend's tests under Wine: an automation application object with
// the members the program calls (Caption, Documents.Count, Documents.Open, ActiveDocument with
// SetVariable, GetVariable and SendCommand), registered in the running-object table under a host
// identifier. Every call is written to a log with the types of its arguments. Behind the document
// lies the stand-in host's AutoCAD model: typed system variables, the command line, and the shipped
// AutoLISP routine loaded into it, so that "TessarinIn" runs the routine as AutoCAD would. The
// command line's history goes to the log as "command line: ..." and each insertion made as
// "inserted: ...".
//
//   testhost.exe --log FILE [--progid ID] [--routine FILE | --no-routine] [--no-document] [--reject N]
//                [--busy-filter N] [--die-after N] [--command-delay-ms N] [--register-only] [--window]
//
// --routine FILE     the AutoLISP routine to load; tessarin.lsp beside this program when not given
// --no-routine       load none, as in an AutoCAD the routine was never loaded into
//
// --reject N         the first N calls are turned away as by a busy host (RPC_E_CALL_REJECTED)
// --busy-filter N    the first N incoming calls are turned away by the host's message filter
//                    (SERVERCALL_RETRYLATER), as a busy host's COM does
// --die-after N      the process ends in the middle of call N+1, before answering it
// --register-only    write the identifier's registration and end, so that a connect finds the
//                    identifier but no running host
// --window           show a main window titled with the application's caption, as a host does
//
// It also answers a "Quit" call of its own, which withdraws it from the table and ends it.

#include "cadmodel/cadsession.h"

#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// {6F0C8B52-7D1E-4A3B-9E55-2C4D7A18B3E6}: this test host's own class.
const CLSID kTestHostClass = {0x6f0c8b52, 0x7d1e, 0x4a3b, {0x9e, 0x55, 0x2c, 0x4d, 0x7a, 0x18, 0xb3, 0xe6}};

struct Options
{
    std::wstring log;
    std::wstring progId = L"AutoCAD.Application.24";
    bool noDocument = false;
    int reject = 0;
    int busyFilter = 0;
    int dieAfter = -1;
    std::wstring routine;
    bool noRoutine = false;
    DWORD commandDelayMs = 0;
    bool registerOnly = false;
    bool window = false;
};

struct HostState
{
    Options options;
    FILE *log = nullptr;
    int calls = 0;
    std::unique_ptr<autocadmodel::CadSession> session;
    DWORD registration = 0;
};

HostState *g_state = nullptr;

std::wstring caption()
{
    return g_state->options.noDocument ? L"Test Host" : L"Test Host - [Drawing1.dwg]";
}

// A plain main window titled with the caption, for the window operations to find.
void showMainWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = L"TessarinTestHost";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, caption().c_str(), WS_OVERLAPPEDWINDOW, 420, 40, 640,
                                  480, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring wide(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
    return result;
}

std::wstring visible(const std::wstring &text)
{
    std::wstring shown;
    for (wchar_t c : text)
        shown += c == L'\r' ? std::wstring(L"\\r") : c == L'\x1b' ? std::wstring(L"\\e") : std::wstring(1, c);
    return shown;
}

std::wstring number(double value)
{
    wchar_t buffer[64];
    swprintf(buffer, 64, L"%g", value);
    return buffer;
}

std::wstring typeName(VARTYPE type)
{
    switch (type) {
    case VT_EMPTY:
        return L"VT_EMPTY";
    case VT_I2:
        return L"VT_I2";
    case VT_I4:
        return L"VT_I4";
    case VT_R4:
        return L"VT_R4";
    case VT_R8:
        return L"VT_R8";
    case VT_BSTR:
        return L"VT_BSTR";
    case VT_BOOL:
        return L"VT_BOOL";
    default:
        return L"VT_" + std::to_wstring(type);
    }
}

std::wstring describe(const VARIANT &value)
{
    std::wstring text = typeName(value.vt) + L":";
    switch (value.vt) {
    case VT_I2:
        return text + std::to_wstring(value.iVal);
    case VT_I4:
        return text + std::to_wstring(value.lVal);
    case VT_R8:
        return text + number(value.dblVal);
    case VT_BSTR:
        return text + visible(value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : L"");
    default:
        return text;
    }
}

void writeLog(const std::wstring &line)
{
    if (!g_state->log)
        return;
    const std::string bytes = utf8(line) + "\n";
    fwrite(bytes.data(), 1, bytes.size(), g_state->log);
    fflush(g_state->log);
}

HRESULT raise(EXCEPINFO *exception, HRESULT code, const wchar_t *text)
{
    if (exception) {
        *exception = EXCEPINFO{};
        exception->scode = code;
        exception->bstrSource = SysAllocString(L"TestHost");
        exception->bstrDescription = SysAllocString(text);
    }
    return DISP_E_EXCEPTION;
}

// An automation object with named members; subclasses answer the calls.
class DispatchObject : public IDispatch
{
public:
    DispatchObject(const wchar_t *objectName, std::vector<std::wstring> members)
        : m_objectName(objectName)
        , m_members(std::move(members))
    { }
    virtual ~DispatchObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (size_t member = 0; member < m_members.size(); ++member) {
                if (_wcsicmp(names[i], m_members[member].c_str()) == 0)
                    ids[i] = DISPID(member + 1);
            }
            if (ids[i] == DISPID_UNKNOWN)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *parameters, VARIANT *result,
                                     EXCEPINFO *exception, UINT *badArgument) override
    {
        HostState &state = *g_state;
        if (id < 1 || size_t(id) > m_members.size())
            return DISP_E_MEMBERNOTFOUND;
        const std::wstring &member = m_members[size_t(id) - 1];
        // The tests' own way out is never turned away.
        if (member == L"Quit")
            return call(member, {}, result, exception, badArgument);
        ++state.calls;
        if (state.options.dieAfter >= 0 && state.calls > state.options.dieAfter) {
            writeLog(L"dying in call " + std::to_wstring(state.calls));
            ExitProcess(3);
        }
        std::vector<VARIANT *> arguments;
        for (UINT i = parameters ? parameters->cArgs : 0; i > 0; --i)
            arguments.push_back(&parameters->rgvarg[i - 1]);
        std::wstring line = m_objectName + L"." + member + ((flags & DISPATCH_PROPERTYGET) ? L" GET" : L" METHOD");
        for (VARIANT *argument : arguments)
            line += L" " + describe(*argument);
        if (state.options.reject > 0) {
            --state.options.reject;
            writeLog(line + L" -> rejected");
            return RPC_E_CALL_REJECTED;
        }
        const HRESULT answer = call(member, arguments, result, exception, badArgument);
        writeLog(line + (SUCCEEDED(answer) ? L"" : L" -> failed"));
        return answer;
    }

protected:
    virtual HRESULT call(const std::wstring &member, const std::vector<VARIANT *> &arguments, VARIANT *result,
                         EXCEPINFO *exception, UINT *badArgument)
        = 0;

private:
    LONG m_references = 1;
    std::wstring m_objectName;
    std::vector<std::wstring> m_members;
};

void returnObject(VARIANT *result, IDispatch *object)
{
    if (result) {
        VariantInit(result);
        result->vt = VT_DISPATCH;
        result->pdispVal = object;
    } else {
        object->Release();
    }
}

void returnText(VARIANT *result, const std::wstring &text)
{
    if (result) {
        VariantInit(result);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
    }
}

class Document : public DispatchObject
{
public:
    Document()
        : DispatchObject(L"Document", {L"SetVariable", L"GetVariable", L"SendCommand"})
    { }

protected:
    HRESULT call(const std::wstring &member, const std::vector<VARIANT *> &arguments, VARIANT *result,
                 EXCEPINFO *exception, UINT *badArgument) override
    {
        HostState &state = *g_state;
        if (arguments.empty() || arguments[0]->vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        const std::wstring first(arguments[0]->bstrVal, SysStringLen(arguments[0]->bstrVal));
        autocadmodel::CadSession &session = *state.session;
        if (member == L"SetVariable") {
            if (arguments.size() != 2)
                return DISP_E_BADPARAMCOUNT;
            const VARIANT &value = *arguments[1];
            autocadmodel::VariableValue modelValue;
            if (value.vt == VT_BSTR)
                modelValue = utf8(std::wstring(value.bstrVal, SysStringLen(value.bstrVal)));
            else if (value.vt == VT_I2)
                modelValue = std::int32_t(value.iVal);
            else if (value.vt == VT_R8)
                modelValue = value.dblVal;
            else
                return raise(exception, E_INVALIDARG, L"Invalid argument value");
            switch (session.setVariable(utf8(first), modelValue)) {
            case autocadmodel::CadSession::Access::Done:
                return S_OK;
            case autocadmodel::CadSession::Access::WrongType:
                // AutoCAD raises an automation error carrying the type mismatch, not the bare code.
                if (badArgument)
                    *badArgument = 0;
                return raise(exception, DISP_E_TYPEMISMATCH, L"Invalid argument value");
            case autocadmodel::CadSession::Access::ReadOnly:
                return raise(exception, E_INVALIDARG, L"Error setting system variable");
            case autocadmodel::CadSession::Access::Unknown:
                break;
            }
            return raise(exception, E_INVALIDARG, L"Error setting system variable");
        }
        if (member == L"GetVariable") {
            const std::optional<autocadmodel::VariableValue> value = session.variable(utf8(first));
            if (!value)
                return raise(exception, E_INVALIDARG, L"Error getting system variable");
            if (result) {
                VariantInit(result);
                if (const auto *text = std::get_if<std::string>(&*value)) {
                    returnText(result, wide(*text));
                } else if (const auto *number = std::get_if<std::int32_t>(&*value)) {
                    result->vt = VT_I2;
                    result->iVal = short(*number);
                } else {
                    result->vt = VT_R8;
                    result->dblVal = std::get<double>(*value);
                }
            }
            return S_OK;
        }
        if (member == L"SendCommand") {
            if (state.options.commandDelayMs > 0)
                Sleep(state.options.commandDelayMs);
            session.type(utf8(first));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class Documents : public DispatchObject
{
public:
    Documents()
        : DispatchObject(L"Documents", {L"Count", L"Open"})
    { }

protected:
    HRESULT call(const std::wstring &member, const std::vector<VARIANT *> &arguments, VARIANT *result, EXCEPINFO *,
                 UINT *) override
    {
        if (member == L"Count") {
            if (result) {
                VariantInit(result);
                result->vt = VT_I4;
                result->lVal = g_state->options.noDocument ? 0 : 1;
            }
            return S_OK;
        }
        if (member == L"Open") {
            if (arguments.size() != 1 || arguments[0]->vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            g_state->options.noDocument = false;
            returnObject(result, new Document);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class Application : public DispatchObject
{
public:
    Application()
        : DispatchObject(L"Application", {L"Caption", L"Documents", L"ActiveDocument", L"Quit"})
    { }

protected:
    HRESULT call(const std::wstring &member, const std::vector<VARIANT *> &, VARIANT *result, EXCEPINFO *exception,
                 UINT *) override
    {
        if (member == L"Caption") {
            returnText(result, caption());
            return S_OK;
        }
        if (member == L"Documents") {
            returnObject(result, new Documents);
            return S_OK;
        }
        if (member == L"ActiveDocument") {
            if (g_state->options.noDocument)
                return raise(exception, E_FAIL, L"No document is open");
            returnObject(result, new Document);
            return S_OK;
        }
        if (member == L"Quit") {
            RevokeActiveObject(g_state->registration, nullptr);
            PostQuitMessage(0);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

// Turns the first incoming calls away, as the message filter of a busy host does.
class BusyFilter : public IMessageFilter
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
            *object = static_cast<IMessageFilter *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override
    {
        if (g_state->options.busyFilter > 0) {
            --g_state->options.busyFilter;
            writeLog(L"turned away by the message filter");
            return SERVERCALL_RETRYLATER;
        }
        return SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return DWORD(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};

// Wine reads classes from HKEY_LOCAL_MACHINE only.
bool registerProgId(const std::wstring &progId)
{
    wchar_t classText[64];
    StringFromGUID2(kTestHostClass, classText, 64);
    const std::wstring key = L"Software\\Classes\\" + progId + L"\\CLSID";
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    const LONG written = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(classText),
                                        DWORD((wcslen(classText) + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return written == ERROR_SUCCESS;
}

std::wstring besideThisProgram(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

// The drawing behind the document, with the routine loaded into it unless told otherwise.
bool startSession(HostState &state)
{
    state.session = std::make_unique<autocadmodel::CadSession>();
    state.session->lineWritten = [](const std::string &line, bool) { writeLog(L"command line: " + wide(line)); };
    state.session->insertionFinished = [](const autocadmodel::Insertion &made) {
        writeLog(L"inserted: " + wide(made.file) + L" as block " + wide(made.block) + L", layer " + wide(made.layer)
                 + L", colour " + std::to_wstring(made.colour) + L", scale " + number(made.scale)
                 + (made.attached ? L", attached" : L"") + (made.exploded ? L", exploded" : L""));
    };
    if (state.options.noRoutine)
        return true;
    const std::wstring path
        = state.options.routine.empty() ? besideThisProgram(L"tessarin.lsp") : state.options.routine;
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string error;
    if (!file || !state.session->loadRoutine(source, &error)) {
        fwprintf(stderr, L"testhost: cannot load the routine %ls: %hs\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

Options parse(int argc, wchar_t **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        auto next = [&] { return i + 1 < argc ? std::wstring(argv[++i]) : std::wstring(); };
        if (argument == L"--log")
            options.log = next();
        else if (argument == L"--progid")
            options.progId = next();
        else if (argument == L"--no-document")
            options.noDocument = true;
        else if (argument == L"--reject")
            options.reject = _wtoi(next().c_str());
        else if (argument == L"--busy-filter")
            options.busyFilter = _wtoi(next().c_str());
        else if (argument == L"--die-after")
            options.dieAfter = _wtoi(next().c_str());
        else if (argument == L"--routine")
            options.routine = next();
        else if (argument == L"--no-routine")
            options.noRoutine = true;
        else if (argument == L"--command-delay-ms")
            options.commandDelayMs = DWORD(_wtoi(next().c_str()));
        else if (argument == L"--register-only")
            options.registerOnly = true;
        else if (argument == L"--window")
            options.window = true;
    }
    return options;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    HostState state;
    state.options = parse(argc, argv);
    g_state = &state;
    if (!registerProgId(state.options.progId)) {
        fwprintf(stderr, L"testhost: cannot register %ls\n", state.options.progId.c_str());
        return 2;
    }
    if (state.options.registerOnly)
        return 0;
    if (!state.options.log.empty())
        state.log = _wfopen(state.options.log.c_str(), L"ab");
    if (!startSession(state))
        return 2;

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    static BusyFilter busyFilter;
    if (state.options.busyFilter > 0)
        CoRegisterMessageFilter(&busyFilter, nullptr);
    auto *application = new Application;
    if (FAILED(RegisterActiveObject(application, kTestHostClass, ACTIVEOBJECT_STRONG, &state.registration))) {
        fwprintf(stderr, L"testhost: cannot register the running object\n");
        return 2;
    }
    if (state.options.window)
        showMainWindow();
    writeLog(L"ready");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    application->Release();
    CoUninitialize();
    if (state.log)
        fclose(state.log);
    return 0;
}
