// The application object, its message loop with idle processing, and the
// framework's globals.

#include <atomic>
#include <cstdio>

#include "HandleMap.h"
#include "afxwin.h"
#include "platform/program.h"

namespace {

std::atomic<CWinApp*> g_app{nullptr};
std::atomic<HINSTANCE> g_resourceHandle{nullptr};

}  // namespace

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

// Idle count 0 is for the program's own idle work; at count 1 the temporary
// wrappers made since the last message are freed. More idle time is wanted
// only after count 0.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount >= 1) CWnd::DeleteTempMap();
    return lCount < 1;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, pMsg);
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// Timer ticks and the idle message itself do not start a new idle period.
BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    return pMsg->message != WM_TIMER && pMsg->message != WM_SYSTIMER && pMsg->message != WM_KICKIDLE;
}

int CWinThread::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = false;
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) m_appName = lpszAppName;
    m_pszAppName = m_appName;
    g_app = this;
}

void CWinApp::SetCurrentHandles(HINSTANCE hInstance)
{
    m_hInstance = hInstance;
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    CString name = path;
    name = name.Mid(name.ReverseFind('\\') + 1);
    if (const int dot = name.ReverseFind('.'); dot > 0) name = name.Left(dot);
    m_exeName = name;
    m_pszExeName = m_exeName;
    if (!m_appName.IsEmpty()) return;
    char title[256] = "";
    m_appName = ::LoadStringA(hInstance, AFX_IDS_APP_TITLE, title, sizeof title) > 0 ? CString(title) : m_exeName;
    m_pszAppName = m_appName;
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AFXAPI AfxGetApp() { return g_app; }
CWinThread* AFXAPI AfxGetThread() { return g_app.load(); }

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinApp* app = g_app;
    return app ? app->GetMainWnd() : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    CWinApp* app = g_app;
    return app ? app->m_hInstance : nullptr;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    // Without an application object (a library's tests), the program's own
    // module, whose bundle holds its resources.
    HINSTANCE resources = g_resourceHandle;
    if (!resources) resources = AfxGetInstanceHandle();
    return resources ? resources : ::GetModuleHandleA(nullptr);
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle = hInstResource; }

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE resources = AfxGetResourceHandle();
    if (::FindResourceA(resources, lpszName, lpszType)) return resources;
    HINSTANCE program = AfxGetInstanceHandle();
    if (program && ::FindResourceA(program, lpszName, lpszType)) return program;
    return resources;
}

namespace {

// The framework's own texts, which every program has whatever its resources hold.
struct FrameworkString {
    UINT id;
    const char* text;
};
constexpr FrameworkString kFrameworkStrings[] = {
    {AFX_IDS_RESOURCE_MISSING, "A resource this program needs could not be found."},
};

const char* FrameworkText(UINT nID)
{
    for (const FrameworkString& string : kFrameworkStrings)
        if (string.id == nID) return string.text;
    return nullptr;
}

}  // namespace

// Strings are kept in blocks of sixteen, each one resource.
BOOL CString::LoadString(UINT nID)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE((nID & 0xFFFF) / 16 + 1), RT_STRING);
    char text[1024] = "";
    const int length = ::LoadStringA(module, nID, text, sizeof text);
    const char* framework = length > 0 ? nullptr : FrameworkText(nID);
    *this = framework ? framework : text;
    return length > 0 || framework;
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* app = g_app;
    CWnd* main = AfxGetMainWnd();
    LPCTSTR caption = app && app->m_pszAppName && *app->m_pszAppName ? app->m_pszAppName : nullptr;
    // The box belongs to the window in front of the main one (a dialog it
    // opened), which it disables while it is up.
    HWND owner = main ? ::GetLastActivePopup(main->GetSafeHwnd()) : nullptr;
    return ::MessageBoxA(owner, lpszText, caption, nType);
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = g_app;
    if (!app) return -1;
    platform::MarkProgramStarted();
    app->SetCurrentHandles(hInstance);
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // One class per set of traits, named after them, as the framework does.
    static thread_local char name[96];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    WNDCLASSA windowClass{};
    if (::GetClassInfoA(AfxGetInstanceHandle(), name, &windowClass)) return name;
    windowClass.style = nClassStyle;
    windowClass.lpfnWndProc = AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hIcon = hIcon;
    windowClass.hCursor = hCursor;
    windowClass.hbrBackground = hbrBackground;
    windowClass.lpszClassName = name;
    return ::RegisterClassA(&windowClass) ? name : nullptr;
}
