// Windows wrapped in objects: the framework's procedure, attaching and
// subclassing, creation through the creation hook, dispatch through the
// message map with reflection to the sending control, the PreTranslateMessage
// walk, and the end of a window.

#include <utility>

#include "HandleMap.h"
#include "afxwin.h"

using namespace platform::mfc_impl;

namespace {

// Creation state for one thread. The pending pointer is a loan: it is set just before a window is
// created and emptied by whichever comes first, the hook that takes the window or
// AfxUnhookWindowCreate.
struct CreationHook {
    HHOOK hook = nullptr;
    CWnd* pending = nullptr;
};
thread_local CreationHook t_creation;

// Takes the window the pending object is waiting for: attaches it and puts
// the framework's procedure in front of the class's own.
LRESULT CALLBACK CreationHookProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_creation.pending) {
        // Emptied before subclassing, so that a further window created while this one is still
        // being built, say a child made in OnCreate, is not attached to the same object.
        CWnd* object = std::exchange(t_creation.pending, nullptr);
        object->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    // The next hook's answer is returned as it is, because a nonzero value for HCBT_CREATEWND
    // stops the window from being created.
    return CallNextHookEx(t_creation.hook, code, wParam, lParam);
}

// The notifications a control's parent offers back to the control first.
bool IsColourRequest(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Finds the control an owner-draw message is about. WM_DRAWITEM names its window, while
// WM_MEASUREITEM carries only the control's ID in wParam, so that one is looked up among the
// parent's children. Menu items yield null: for them hwndItem holds a menu handle, not a window.
HWND ControlOfItemMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
    return item && item->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(wParam)) : nullptr;
}

}  // namespace

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    if (!t_creation.hook) t_creation.hook = SetWindowsHookExA(WH_CBT, CreationHookProcedure, nullptr, 0);
    t_creation.pending = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
    // Creations can nest. When OnCreate builds a child through CreateEx, the inner call already
    // removes the hook, and the outer call then finds null here and skips the removal.
    if (t_creation.hook) UnhookWindowsHookEx(std::exchange(t_creation.hook, nullptr));
    // A window that never came leaves the object unattached.
    return std::exchange(t_creation.pending, nullptr) == nullptr;
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers may send further messages that come back through here. Restoring the saved record
    // lets a Default() call made after such a nested message still forward the outer one.
    CurrentMessage saved = LastMessage();
    LastMessage() = CurrentMessage{hWnd, message, wParam, lParam};
    LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    LastMessage() = saved;
    if (message == WM_NCDESTROY && pWnd->m_hWnd == hWnd) {
        // The window is gone: the object lets go of it, then may end itself.
        pWnd->Detach();
        // Must be the last use of pWnd, as an override may delete the object. The result returned
        // below is a local copy.
        pWnd->PostNcDestroy();
    }
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandlePermanent(hWnd);
    // No permanent object is attached, for instance after UnsubclassWindow on a window whose class
    // procedure is this very one.
    if (!object) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(object, hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The handle map

CWnd::~CWnd()
{
    // Derived parts are already destroyed here, so messages sent during this destruction reach
    // CWnd's own virtuals. A derived PostNcDestroy that deletes the object is therefore not run a
    // second time.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? FindPermanent(hWnd) : nullptr; }

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    CWnd* object = FindPermanent(hWnd);
    // A window without a permanent object gets a temporary wrapper. Such a pointer must not be
    // kept for later, because DeleteTempMap clears the wrappers away.
    return object ? object : TemporaryFor(hWnd);
}

void PASCAL CWnd::DeleteTempMap() { DeleteTemporaries(); }

BOOL CWnd::AttachPermanent(HWND hWnd)
{
    // One object holds at most one window. The map is touched only after both handle tests pass,
    // and m_hWnd is set only once the map has accepted the pair.
    if (!hWnd || m_hWnd || !AddPermanent(hWnd, this)) return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

BOOL CWnd::Attach(HWND hWndNew) { return ::IsWindow(hWndNew) && AttachPermanent(hWndNew); }

HWND CWnd::Detach()
{
    HWND hWnd = std::exchange(m_hWnd, nullptr);
    // The entry is removed only if it names this object, so an object that merely carries the
    // handle cannot unregister the real owner.
    if (hWnd && FindPermanent(hWnd) == this) RemovePermanent(hWnd);
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attaching precedes the procedure swap, because AfxWndProc finds its object through the map.
    // PreSubclassWindow thus runs with m_hWnd valid but with the old procedure still in place.
    if (!AttachPermanent(hWnd)) return FALSE;
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // A window of the framework's own class has no other procedure under it.
    m_pfnSuper = previous != AfxWndProc ? previous : nullptr;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND control = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    // With no saved procedure, AfxWndProc stays on the window and, once detached, hands its
    // messages to DefWindowProcA.
    if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(std::exchange(m_pfnSuper, nullptr)));
    return Detach();
}

// ---------------------------------------------------------------------------
// Creation and end

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(), nIDorHMenu, hWndParent, nHeight, nWidth, y, x,
                    static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    // An override may change any field of cs, and the creation call below reads its arguments from
    // cs, not from the parameters.
    if (!PreCreateWindow(cs)) {
        // A refused creation ends as a destroyed window does, so an object that deletes itself in
        // PostNcDestroy is released here too. Neither this function nor the caller of such an
        // object may use it afterwards.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // The null test must come first. If OnCreate refuses with -1, the window has already passed
    // WM_NCDESTROY and PostNcDestroy may have deleted this object, so m_hWnd must not be read.
    return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns corners into a size: a rect of 10, 20, 110, 50 gives position 10, 20, width 100 and
    // height 30. For a child window the menu argument carries the control ID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    // Kept in a local because WM_NCDESTROY empties m_hWnd during the call below.
    HWND hWnd = m_hWnd;
    bool wrapped = FromHandlePermanent(hWnd) == this;
    BOOL destroyed = ::DestroyWindow(hWnd);
    // A window without the framework's procedure never passed WM_NCDESTROY here.
    if (wrapped && m_hWnd == hWnd && !::IsWindow(hWnd)) Detach();
    return destroyed;
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The earlier procedure goes through CallWindowProcA, since the value SetWindowLongPtrA
    // returned may be a special handle rather than a callable address.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const CurrentMessage& current = LastMessage();
    // Forwards the message as it arrived, so changes a handler makes to its own arguments do not
    // reach the default procedure. Useful only while a message is being handled.
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        result = 0;
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &result);
    } else if (IsColourRequest(message)) {
        // A handler of this very request first, then the control that asks,
        // then the general colour handler.
        handled = DispatchToMap(message, 0, 0, wParam, lParam, result) ||
                  ReflectLastMsg(reinterpret_cast<HWND>(lParam), &result) ||
                  DispatchToMap(WM_CTLCOLOR, message, 0, wParam, lParam, result);
    } else if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        HWND control = ControlOfItemMessage(m_hWnd, message, wParam, lParam);
        // The control gets the first chance to draw or measure itself; the parent's map is tried
        // if the control has no object or declines.
        handled = (control && ReflectLastMsg(control, &result)) || DispatchToMap(message, 0, 0, wParam, lParam, result);
    } else {
        handled = DispatchToMap(message, 0, 0, wParam, lParam, result);
    }
    // The caller's result is written only for a handled message.
    if (handled && pResult) *pResult = result;
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control && ReflectLastMsg(control)) return TRUE;
    MSG msg{m_hWnd, WM_COMMAND, wParam, lParam, 0, {}};
    // Menus (0) and accelerators (1) send no control: both are the plain
    // command that ON_COMMAND entries answer.
    const UINT nCode = control ? HIWORD(wParam) : 0;
    return OnCmdMsg(LOWORD(wParam), nCode, &msg, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, pResult)) return TRUE;
    LRESULT result = 0;
    BOOL handled = DispatchToMap(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), wParam, lParam, result);
    if (handled && pResult) *pResult = result;
    return handled;
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only permanently attached controls take part. A plain control gives FALSE, and the parent
    // goes on with its own map.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    // The message comes from the thread's current record, so this works only while the parent is
    // handling the message to be reflected.
    const CurrentMessage& current = LastMessage();
    return child->OnChildNotify(current.message, current.wParam, current.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    BOOL handled;
    // Adding WM_REFLECT_BASE keeps reflected messages apart from the same messages sent to the
    // control by its own children. Commands and notifications are matched by code alone, with ID
    // 0, and all colour requests share one entry number with the actual request as code.
    if (message == WM_COMMAND)
        handled = DispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, wParam, lParam, result);
    else if (message == WM_NOTIFY)
        handled = DispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0, wParam,
                                lParam, result);
    else if (IsColourRequest(message))
        handled = DispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, message, 0, wParam, lParam, result);
    else
        handled = DispatchToMap(WM_REFLECT_BASE + message, 0, 0, wParam, lParam, result);
    if (handled && pResult) *pResult = result;
    return handled;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) { return FALSE; }

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* object = FromHandlePermanent(hWnd);
        if (object && object->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the offer, so the stop window itself still gets its turn. A null hWndStop
        // lets the walk run to the top, and a message without a window skips the loop.
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// The message map's defaults

const AFX_MSGMAP* PASCAL CWnd::GetThisMessageMap()
{
    // The all-zero entry ends the table. CWnd adds no handlers itself, and the map links on to
    // CCmdTarget's.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// These base handlers ignore their parameters because Default() resends the recorded message. Here
// the default's answer matters: -1 makes Windows destroy the new window.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// The object is still attached here; AfxCallWndProc detaches it after the handler returns. An
// override must not delete the object, which belongs in PostNcDestroy.
void CWnd::OnNcDestroy() { Default(); }
// DefWindowProcA answers WM_CLOSE by destroying the window, so an override that skips this call
// keeps it open.
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// An override that neither validates the update region, as BeginPaint does, nor calls this one
// keeps receiving WM_PAINT.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
// DefWindowProcA sends WM_SIZE and WM_MOVE from here, so an override that does not call this one
// can silence OnSize and OnMove.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
