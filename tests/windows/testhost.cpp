// A stand-in CAD host for the COM backend's tests under Wine: an automation application object with
// the members the program calls (Caption, Documents.Count, Documents.Open, ActiveDocument with
// SetVariable, GetVariable and SendCommand), registered in the running-object table under a host
// identifier. Every call is written to a log with the types of its arguments.
//
//   testhost.exe --log FILE [--progid ID] [--no-document] [--reject N] [--busy-filter N]
//                [--die-after N] [--real-userr] [--command-delay-ms N] [--register-only]
//
// --reject N         the first N calls are turned away as by a busy host (RPC_E_CALL_REJECTED)
// --busy-filter N    the first N incoming calls are turned away by the host's message filter
//                    (SERVERCALL_RETRYLATER), as a busy host's COM does
// --die-after N      the process ends in the middle of call N+1, before answering it
// --real-userr       userr1-userr3 hold reals and refuse a 16-bit number (DISP_E_TYPEMISMATCH)
// --register-only    write the identifier's registration and end, so that a connect finds the
//                    identifier but no running host
// --window           show a main window titled with the application's caption, as a host does
//
// It also answers a "Quit" call of its own, which withdraws it from the table and ends it.

#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <cwchar>
#include <map>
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
    bool realUserr = false;
    DWORD commandDelayMs = 0;
    bool registerOnly = false;
    bool window = false;
};

struct HostState
{
    Options options;
    FILE *log = nullptr;
    int calls = 0;
    std::map<std::wstring, std::wstring> textVariables;
    std::map<std::wstring, double> realVariables;
    std::map<std::wstring, short> shortVariables;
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

std::wstring visible(const std::wstring &text)
{
    std::wstring shown;
    for (wchar_t c : text)
        shown += c == L'\r' ? std::wstring(L"\\r") : c == L'\x1b' ? std::wstring(L"\\e") : std::wstring(1, c);
    return shown;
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
    case VT_R8: {
        wchar_t buffer[64];
        swprintf(buffer, 64, L"%g", value.dblVal);
        return text + buffer;
    }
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

std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = wchar_t(towlower(c));
    return text;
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
        if (member == L"SetVariable") {
            if (arguments.size() != 2)
                return DISP_E_BADPARAMCOUNT;
            const std::wstring name = lower(first);
            const VARIANT &value = *arguments[1];
            const bool isReal = name.rfind(L"userr", 0) == 0;
            if (isReal && state.options.realUserr) {
                if (value.vt != VT_R8) {
                    if (badArgument)
                        *badArgument = 0;
                    return DISP_E_TYPEMISMATCH;
                }
                state.realVariables[name] = value.dblVal;
            } else if (value.vt == VT_BSTR) {
                state.textVariables[name] = std::wstring(value.bstrVal, SysStringLen(value.bstrVal));
            } else if (value.vt == VT_I2) {
                state.shortVariables[name] = value.iVal;
            } else if (value.vt == VT_R8) {
                state.realVariables[name] = value.dblVal;
            } else {
                return raise(exception, E_INVALIDARG, L"Invalid argument value");
            }
            return S_OK;
        }
        if (member == L"GetVariable") {
            const std::wstring name = lower(first);
            if (auto text = state.textVariables.find(name); text != state.textVariables.end()) {
                returnText(result, text->second);
            } else if (auto real = state.realVariables.find(name); real != state.realVariables.end()) {
                if (result) {
                    VariantInit(result);
                    result->vt = VT_R8;
                    result->dblVal = real->second;
                }
            } else if (auto number = state.shortVariables.find(name); number != state.shortVariables.end()) {
                if (result) {
                    VariantInit(result);
                    result->vt = VT_I2;
                    result->iVal = number->second;
                }
            } else {
                return raise(exception, E_INVALIDARG, L"Error getting system variable");
            }
            return S_OK;
        }
        if (member == L"SendCommand") {
            if (state.options.commandDelayMs > 0)
                Sleep(state.options.commandDelayMs);
            // The insertion routine's side: it confirms through users5.
            if (first == L"TessarinIn\r" && state.textVariables[L"users5"] == L"Tessarin:start") {
                state.textVariables[L"users5"] = L"Tessarin:done";
                writeLog(L"routine: inserted " + state.textVariables[L"users4"] + L", users5 set to Tessarin:done");
            }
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
        else if (argument == L"--real-userr")
            options.realUserr = true;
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
