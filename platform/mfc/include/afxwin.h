// The framework's window layer: command targets and message maps, windows
// wrapped in CWnd objects (the permanent handle map, subclassing, reflection
// of notifications to the controls that sent them, the PreTranslateMessage
// walk), the application object with its message loop and idle processing,
// dialogs with data exchange, and the standard control wrappers.
//
// A message map binds messages to handlers in one table per class:
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_WM_TIMER()
//       ON_BN_CLICKED(IDC_APPLY, OnApply)
//       ON_MESSAGE(WM_APP_SCAN_DONE, OnScanDone)
//   END_MESSAGE_MAP()
//
// Each entry is a small function that unpacks the message for its handler;
// the map is searched from the class up through its bases. Reflected entries
// (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, ON_WM_CTLCOLOR_REFLECT) live in the
// control's own map and see the notification before its parent does.
#pragma once
#define AFXWIN_H

#include <utility>

#include "afx.h"
#include "atltypes.h"
#include "commctrl.h"
#include "winuser.h"

// Pointers and references need only the name of a class, so these declarations let CWnd, CDC,
// CMenu and the handler signatures refer to one another whatever the order of definition. An
// inline body that uses a member of one of these classes must still come after its full
// definition, as CWnd::GetSystemMenu does.
class CWnd;
class CDC;
class CFont;
class CBitmap;
class CBrush;
class CPen;
class CRgn;
class CMenu;
class CScrollBar;
class CDataExchange;
class CWinThread;
class CWinApp;
class CCmdTarget;

// ---------------------------------------------------------------------------
// Message maps

// The framework's private messages.
#define WM_KICKIDLE 0x036A        // sent by modal loops while idle: (MSGF_*, idle count)
// Added to the original message number to make the key of a reflected entry: WM_NOTIFY (0x004E)
// becomes 0xBC4E and WM_COMMAND (0x0111) becomes 0xBD11. The separate key keeps a control's entry
// for its own notification apart from an entry for the same message coming from its children.
#define WM_REFLECT_BASE 0xBC00    // a notification reflected to the control that sent it
#define MSGF_DIALOGBOX 0

// An entry's unpacker: runs the handler when the message is its own. Returns
// whether the message was handled; `result` receives the answer.
typedef BOOL (*AFX_MSG_HANDLER)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// One row of a message map: the first four fields say which message the row takes, the last says
// what to run. An entry for one id stores it in both nID and nLastID, so single ids and ranges
// have the same shape; entries that do not depend on an id store 0 in both.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND and WM_NOTIFY entries match on code and id too
    UINT nCode;
    UINT nID;
    UINT nLastID;
    // Null only in the row that END_MESSAGE_MAP appends, which is how a search knows the table has
    // ended, since no row count is stored.
    AFX_MSG_HANDLER pfn;
};

// A class's table together with the way to its base class's map. The link is a function and not a
// pointer to data because each map is a static local of its GetThisMessageMap; calling the
// function makes sure the base map exists, whatever the order in which source files are
// initialised.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

// Leaves the access level at private, so members declared after the macro need their own access
// specifier. The static function is the one a derived class's map links to, while the override
// hands out the map of the object's real class; the class must therefore derive from CCmdTarget.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override; \
\
private:

// Opens the table inside a static member function, so the entries' lambdas may call the class's
// protected and private handlers. baseClass must be the direct base: naming one further up drops
// the handlers of the classes between. A base without a map of its own also works, as the name
// lookup then finds the nearest inherited GetThisMessageMap. The static_assert uses ThisClass even
// when the map has no entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static_assert(sizeof(ThisClass) > 0); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Closes the table with the terminating row and then builds the map that points to it. Each entry
// macro ends with its own comma, which is why entries are written one after another without
// separators and why the terminator can follow the last entry or none at all.
#define END_MESSAGE_MAP() \
    {0, 0, 0, 0, nullptr} \
    } \
    ; \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap; \
    }

// One entry: `body` runs with `self` (the object as its own class), the
// message's parameters and `result`; it ends with `return TRUE` (handled) or
// the handler's own verdict.
#define AFX_MAP_ENTRY(message, code, id, lastId, body) \
    {message, code, id, lastId, \
     [](CCmdTarget* afxTarget, UINT afxMessage, WPARAM wParam, LPARAM lParam, LRESULT& result) -> BOOL { \
         ThisClass* self = static_cast<ThisClass*>(afxTarget); \
         (void)self; (void)afxMessage; (void)wParam; (void)lParam; (void)result; \
         body \
     }},

// Each half passes through short to keep its sign, since coordinates are negative left of or above
// the origin, for example during mouse capture or on a second monitor. An lParam of 0xFFFF0005
// gives (5, -1); without the casts y would be 65535.
#define AFX_POINT(lParam) CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))

// Commands and control notifications
// The notification code of a plain command (a menu item, a button click).
#define CN_COMMAND 0
// The handler takes no arguments and its return value is ignored: the entry reports the command as
// handled in every case, so a base class's entry for the same id is not reached unless the handler
// calls that function itself.
#define ON_COMMAND(id, memberFxn) AFX_MAP_ENTRY(WM_COMMAND, 0, id, id, self->memberFxn(); return TRUE;)
// One handler serves every id from id to idLast and is told which one came: with a range of 100 to
// 109, command 104 calls memberFxn(104). The handler needs a UINT parameter, unlike that of
// ON_COMMAND, and the ids must be consecutive.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, 0, id, idLast, self->memberFxn(LOWORD(wParam)); return TRUE;)
#define ON_CONTROL(code, id, memberFxn) AFX_MAP_ENTRY(WM_COMMAND, code, id, id, self->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, code, id, idLast, self->memberFxn(LOWORD(wParam)); return TRUE;)
// BN_CLICKED is 0, the same value as CN_COMMAND, so this builds the same row as ON_COMMAND for
// that id. A button and a menu item that share an id therefore run the same handler, and of two
// such rows in one map only the first can be reached by a search from the top.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// The handler gets the address of result and writes its answer there; one that writes nothing
// leaves the value the dispatcher started with. The NMHDR is only the head of the structure for
// many codes, so the handler casts it to the type that belongs to the code.
#define ON_NOTIFY(code, id, memberFxn) \
    AFX_MAP_ENTRY(WM_NOTIFY, code, id, id, self->memberFxn(reinterpret_cast<NMHDR*>(lParam), &result); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
    AFX_MAP_ENTRY(WM_NOTIFY, code, id, idLast, \
                  self->memberFxn(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), &result); return TRUE;)
// The handler's return value becomes the answer to the message and the message always counts as
// handled. A handler that wants the normal treatment as well has to ask for it, for instance by
// returning Default().
#define ON_MESSAGE(message, memberFxn) AFX_MAP_ENTRY(message, 0, 0, 0, result = self->memberFxn(wParam, lParam); return TRUE;)

// Reflected notifications, in the control's own map. The _EX forms return
// FALSE to let the parent see the notification as well.
#define ON_CONTROL_REFLECT(code, memberFxn) \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, self->memberFxn(); return TRUE;)
// The handler must return BOOL, because its value is passed on as the entry's verdict. The id
// fields are 0 in the reflected forms: the map belongs to the control itself, so there is no other
// sender to tell apart.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return self->memberFxn();)
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                  self->memberFxn(reinterpret_cast<NMHDR*>(lParam), &result); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                  return self->memberFxn(reinterpret_cast<NMHDR*>(lParam), &result);)
// The row is keyed by WM_CTLCOLOR, but afxMessage must be the original message, since the control
// type is worked out from it: WM_CTLCOLOREDIT (0x0133) minus WM_CTLCOLORMSGBOX (0x0132) is 1,
// CTLCOLOR_EDIT. A null brush makes the entry return FALSE, which leaves the choice of colours to
// the parent. The commas in the body all lie inside parentheses, so the macro sees a single
// argument.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, \
                  HBRUSH brush = self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                afxMessage - WM_CTLCOLORMSGBOX); \
                  result = reinterpret_cast<LRESULT>(brush); return brush != nullptr;)
#define ON_WM_HSCROLL_REFLECT() \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, \
                  self->HScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, \
                  self->VScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return TRUE;)

// Window messages
#define ON_WM_CREATE() \
    AFX_MAP_ENTRY(WM_CREATE, 0, 0, 0, result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;)
// Handlers without a return value, like this one, leave result untouched, so the answer is
// whatever the dispatcher put there before the call. The entry still returns TRUE, so the window's
// own procedure sees the message only if the handler passes it on.
#define ON_WM_DESTROY() AFX_MAP_ENTRY(WM_DESTROY, 0, 0, 0, self->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_MAP_ENTRY(WM_NCDESTROY, 0, 0, 0, self->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_MAP_ENTRY(WM_CLOSE, 0, 0, 0, self->OnClose(); return TRUE;)
#define ON_WM_TIMER() AFX_MAP_ENTRY(WM_TIMER, 0, 0, 0, self->OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;)
#define ON_WM_PAINT() AFX_MAP_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint(); return TRUE;)
// The handler's BOOL is the answer Windows reads: nonzero says the background is done, zero leaves
// it marked for erasing at the next BeginPaint. The DC belongs to the message, so its wrapper must
// not be kept after the handler returns.
#define ON_WM_ERASEBKGND() \
    AFX_MAP_ENTRY(WM_ERASEBKGND, 0, 0, 0, \
                  result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;)
#define ON_WM_SIZE() \
    AFX_MAP_ENTRY(WM_SIZE, 0, 0, 0, \
                  self->OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), \
                               static_cast<short>(HIWORD(lParam))); return TRUE;)
#define ON_WM_MOVE() \
    AFX_MAP_ENTRY(WM_MOVE, 0, 0, 0, \
                  self->OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return TRUE;)
// The handler changes the drag rectangle in place through the pointer; the TRUE in result tells
// Windows that the message was processed, so the handler needs no return value.
#define ON_WM_SIZING() \
    AFX_MAP_ENTRY(WM_SIZING, 0, 0, 0, \
                  self->OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); result = TRUE; \
                  return TRUE;)
#define ON_WM_SHOWWINDOW() \
    AFX_MAP_ENTRY(WM_SHOWWINDOW, 0, 0, 0, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); \
                  return TRUE;)
#define ON_WM_MOUSEMOVE() \
    AFX_MAP_ENTRY(WM_MOUSEMOVE, 0, 0, 0, self->OnMouseMove(static_cast<UINT>(wParam), AFX_POINT(lParam)); return TRUE;)
#define ON_WM_LBUTTONDOWN() \
    AFX_MAP_ENTRY(WM_LBUTTONDOWN, 0, 0, 0, self->OnLButtonDown(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)
#define ON_WM_LBUTTONUP() \
    AFX_MAP_ENTRY(WM_LBUTTONUP, 0, 0, 0, self->OnLButtonUp(static_cast<UINT>(wParam), AFX_POINT(lParam)); return TRUE;)
#define ON_WM_LBUTTONDBLCLK() \
    AFX_MAP_ENTRY(WM_LBUTTONDBLCLK, 0, 0, 0, self->OnLButtonDblClk(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)
#define ON_WM_RBUTTONDOWN() \
    AFX_MAP_ENTRY(WM_RBUTTONDOWN, 0, 0, 0, self->OnRButtonDown(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)
#define ON_WM_RBUTTONUP() \
    AFX_MAP_ENTRY(WM_RBUTTONUP, 0, 0, 0, self->OnRButtonUp(static_cast<UINT>(wParam), AFX_POINT(lParam)); return TRUE;)
// wParam is the window under the cursor, which can be a child of the one receiving the message;
// the low word of lParam is the hit-test code and the high word the mouse message. A TRUE answer
// ends the matter, so a handler that sets its own cursor must return it, or a later default may
// replace the cursor.
#define ON_WM_SETCURSOR() \
    AFX_MAP_ENTRY(WM_SETCURSOR, 0, 0, 0, \
                  result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), \
                                             HIWORD(lParam)); return TRUE;)
// Keyed and decoded like the reflected form, with one difference: the entry returns TRUE even for
// a null brush, so nothing further is tried. A handler with no colours of its own should return
// the base class's brush. The brush must outlive the call, because Windows paints with it
// afterwards.
#define ON_WM_CTLCOLOR() \
    AFX_MAP_ENTRY(WM_CTLCOLOR, 0, 0, 0, \
                  result = reinterpret_cast<LRESULT>( \
                      self->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                       CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), afxMessage - WM_CTLCOLORMSGBOX)); \
                  return TRUE;)
// The low word of lParam is the repeat count and the high word the scan code and flags: 0x40000001
// gives a count of 1 and flags of 0x4000, the bit that says the key was already down, which marks
// auto-repeat.
#define ON_WM_KEYDOWN() \
    AFX_MAP_ENTRY(WM_KEYDOWN, 0, 0, 0, \
                  self->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
#define ON_WM_KEYUP() \
    AFX_MAP_ENTRY(WM_KEYUP, 0, 0, 0, self->OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                  return TRUE;)
#define ON_WM_CHAR() \
    AFX_MAP_ENTRY(WM_CHAR, 0, 0, 0, self->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                  return TRUE;)
#define ON_WM_SYSKEYDOWN() \
    AFX_MAP_ENTRY(WM_SYSKEYDOWN, 0, 0, 0, \
                  self->OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// A standard scroll bar of the window itself sends a null handle in lParam, while a scroll bar
// control sends its own. The position is sign-extended before it becomes a UINT: 0xFFFB arrives as
// 0xFFFFFFFB, and the handler gets -5 by casting it to int. Only the thumb codes carry a position.
#define ON_WM_HSCROLL() \
    AFX_MAP_ENTRY(WM_HSCROLL, 0, 0, 0, \
                  self->OnHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                  reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))); \
                  return TRUE;)
#define ON_WM_VSCROLL() \
    AFX_MAP_ENTRY(WM_VSCROLL, 0, 0, 0, \
                  self->OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                  reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))); \
                  return TRUE;)
#define ON_WM_SETFOCUS() \
    AFX_MAP_ENTRY(WM_SETFOCUS, 0, 0, 0, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
    AFX_MAP_ENTRY(WM_KILLFOCUS, 0, 0, 0, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); \
                  return TRUE;)
// wParam is the control's id, or 0 when the item belongs to a menu, so the owner can tell the two
// apart before it reads the structure. result is set to TRUE after the handler, as the message
// asks of a window that processes it.
#define ON_WM_DRAWITEM() \
    AFX_MAP_ENTRY(WM_DRAWITEM, 0, 0, 0, \
                  self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); result = TRUE; \
                  return TRUE;)
#define ON_WM_MEASUREITEM() \
    AFX_MAP_ENTRY(WM_MEASUREITEM, 0, 0, 0, \
                  self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); \
                  result = TRUE; return TRUE;)
#define ON_WM_INITMENUPOPUP() \
    AFX_MAP_ENTRY(WM_INITMENUPOPUP, 0, 0, 0, \
                  self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), \
                                        static_cast<BOOL>(HIWORD(lParam))); return TRUE;)
// The position is in screen coordinates. When the menu is asked for from the keyboard, lParam is
// -1 and the signed halves give the point (-1, -1), which a handler should replace with a sensible
// place of its own.
#define ON_WM_CONTEXTMENU() \
    AFX_MAP_ENTRY(WM_CONTEXTMENU, 0, 0, 0, \
                  self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), AFX_POINT(lParam)); return TRUE;)
// wParam is passed unmasked. Windows uses its low four bits internally, so a handler compares nID
// & 0xFFF0 with the SC_ codes: 0xF012 from dragging a caption becomes 0xF010, SC_MOVE. Commands
// that are not the handler's own must go to the base, or moving, sizing and closing stop working.
#define ON_WM_SYSCOMMAND() \
    AFX_MAP_ENTRY(WM_SYSCOMMAND, 0, 0, 0, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;)
#define ON_WM_GETMINMAXINFO() \
    AFX_MAP_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); \
                  return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_MAP_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); \
                  return TRUE;)
#define ON_WM_QUERYDRAGICON() \
    AFX_MAP_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, result = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()); return TRUE;)
#define ON_WM_CAPTURECHANGED() \
    AFX_MAP_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); \
                  return TRUE;)
#define ON_WM_ENABLE() AFX_MAP_ENTRY(WM_ENABLE, 0, 0, 0, self->OnEnable(static_cast<BOOL>(wParam)); return TRUE;)

// The frame: its size, painting, hit-testing and mouse.
#define ON_WM_NCCALCSIZE() \
    AFX_MAP_ENTRY(WM_NCCALCSIZE, 0, 0, 0, \
                  self->OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)); \
                  return TRUE;)
#define ON_WM_NCPAINT() AFX_MAP_ENTRY(WM_NCPAINT, 0, 0, 0, self->OnNcPaint(); return TRUE;)
#define ON_WM_NCACTIVATE() \
    AFX_MAP_ENTRY(WM_NCACTIVATE, 0, 0, 0, result = self->OnNcActivate(static_cast<BOOL>(wParam)); return TRUE;)
// The point is in screen coordinates. The returned HT code decides what the following mouse
// messages are: answering HTCAPTION over the client area, for example, lets the user drag the
// window by it.
#define ON_WM_NCHITTEST() AFX_MAP_ENTRY(WM_NCHITTEST, 0, 0, 0, result = self->OnNcHitTest(AFX_POINT(lParam)); return TRUE;)
// In the frame's mouse messages wParam is the hit-test code, not the key and button flags of the
// client ones, and the point is in screen coordinates. A handler shared with OnMouseMove must
// convert the point with ScreenToClient first.
#define ON_WM_NCMOUSEMOVE() \
    AFX_MAP_ENTRY(WM_NCMOUSEMOVE, 0, 0, 0, self->OnNcMouseMove(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)
#define ON_WM_NCLBUTTONDOWN() \
    AFX_MAP_ENTRY(WM_NCLBUTTONDOWN, 0, 0, 0, self->OnNcLButtonDown(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)
#define ON_WM_NCLBUTTONUP() \
    AFX_MAP_ENTRY(WM_NCLBUTTONUP, 0, 0, 0, self->OnNcLButtonUp(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)
#define ON_WM_NCLBUTTONDBLCLK() \
    AFX_MAP_ENTRY(WM_NCLBUTTONDBLCLK, 0, 0, 0, self->OnNcLButtonDblClk(static_cast<UINT>(wParam), AFX_POINT(lParam)); \
                  return TRUE;)

// ---------------------------------------------------------------------------
// Command targets

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;

    // Runs the map entry for a command or control notification.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    // Virtual so that a search starts at the map of the object's real class even when it is held
    // as a CCmdTarget pointer. The static function above gives the map of one fixed class, which
    // is what the links between the maps need.
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the class chain's maps that takes the message.
    BOOL DispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // A derived class may use protected members only through objects of its own type; the
    // friendship lets CWnd call DispatchToMap and GetMessageMap on any command target.
    friend class CWnd;
};

// ---------------------------------------------------------------------------
// Windows

class CWnd : public CCmdTarget {
public:
    // Null while no window is attached. The inline wrappers below pass it to Windows unchecked, so
    // they need an object with a live window; some calls even give a null handle a wider meaning,
    // such as InvalidateRect, which then repaints all windows. GetSafeHwnd is the access that
    // allows for a missing object or window.
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    // A copy would give one window two objects, while the handle map leads from a handle to a
    // single one, and both would claim the window at destruction.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // System code may call these through a null pointer, as the framework
    // lets it; the volatile read keeps the compiler from assuming `this` is set.
    operator HWND() const { return GetSafeHwnd(); }
    HWND GetSafeHwnd() const
    {
        const CWnd* volatile self = this;
        return self ? self->m_hWnd : nullptr;
    }

    // The permanent map holds the windows the program made or attached;
    // FromHandle gives other handles a temporary object, freed at idle time.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    // Because temporary objects end at idle time, a pointer from FromHandle, GetFocus, SetCapture
    // and similar calls is good only while the current message is handled. To remember such a
    // window, store its HWND and wrap it again when it is needed.
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // Subclassing puts the framework's procedure on the window and keeps its
    // own for DefWindowProc; unsubclassing gives it back.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    // Takes the parent and the child's id as raw handles; for a child window Windows reads the
    // HMENU argument as the control id. The overload below takes a RECT, a CWnd and a plain UINT
    // id instead.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the message was handled and what the answer is are kept apart, the first in the
    // return value and the second in pResult, because a handled message may well have the answer
    // 0.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification this control sent its parent, offered back to it first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Offers the message to PreTranslateMessage of its target and each parent
    // up to `hWndStop`.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // Works on the message AfxWndProc remembered, which is why it takes no arguments. Values a
    // handler has changed in its own parameters do not reach the default procedure this way; for
    // that, call DefWindowProc with the new values. It makes sense only while a message is being
    // handled.
    LRESULT Default();

    // Relations and state
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // GetWindowLongA returns a signed LONG; the cast keeps the bits and makes the value unsigned,
    // so a style with WS_POPUP (0x80000000) does not appear as a negative number in comparisons or
    // shifts.
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result is the state before the call, nonzero if the window was disabled, and not a sign
    // of success. ShowWindow below likewise returns whether the window was visible before.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    // True for a descendant at any depth, not only a direct child, and false for the window
    // itself. A null argument gives FALSE, but the object the method is called on must exist.
    BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* PASCAL GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* PASCAL GetCapture() { return FromHandle(::GetCapture()); }

    // The window's copy of the system menu, as a temporary wrapper.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    // Returns the icon that was set before. The window only keeps the handle, so the caller still
    // owns the icon and must not destroy it while the window may show it. The big icon serves the
    // task switcher, the small one the caption.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
    }
    HICON GetIcon(BOOL bBigIcon) const
    {
        return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
    }

    // Text and font
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    // Counts characters without the terminating null, so a buffer needs one more. The figure can
    // be larger than the text really is, so treat it as an upper bound and take the true length
    // from the copy.
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // Geometry
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    // The pointer goes through unchanged, so the caller must set the structure's length field to
    // sizeof(WINDOWPLACEMENT) before calling this or SetWindowPlacement.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
    // Client coordinates start at the client area's own corner, so left and top are 0 and right
    // and bottom are its width and height. GetWindowRect answers in screen coordinates; convert
    // before combining the two.
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // Painting
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    // Only adds to the area waiting to be painted; WM_PAINT comes later, when the queue has
    // nothing more urgent, so several calls lead to one repaint. A null rectangle means the whole
    // client area. UpdateWindow below sends WM_PAINT at once if any area is waiting.
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // A temporary wrapper of the client area's DC, given back with ReleaseDC.
    CDC* GetDC();
    // The same for the whole window, frame included.
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    // The region belongs to the window from then on.
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }

    // Messages and timers
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Returns before the message is handled, so anything lParam points to must still exist when
    // the receiver gets it; a local variable of the caller will not do. SendMessage waits for the
    // answer and has no such limit.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Without a callback the ticks arrive as WM_TIMER and reach OnTimer with this id; with one,
    // the callback is run instead. Using an id that is already active on the window restarts that
    // timer with the new interval. KillTimer takes the same id.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Dialog items
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Data exchange between the window's controls and members.
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    // The window's procedure before the framework's took its place.
    WNDPROC m_pfnSuper = nullptr;

    // Handlers whose default is the window's own procedure.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);

    // The two procedures and CDialog may use what is not public, such as m_pfnSuper and
    // AttachPermanent. CDialog needs this although it derives from CWnd, because AttachPermanent
    // is private.
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;

private:
    BOOL AttachPermanent(HWND hWnd);
};

// Must add no data or virtual functions of its own: ON_WM_HSCROLL and ON_WM_VSCROLL reinterpret
// the CWnd that FromHandle returns as a CScrollBar, and that object need not have been made as
// one.
class CScrollBar : public CWnd {};

// The hourglass cursor for the length of a slow step, then the cursor before.
class CWaitCursor {
public:
    // SetCursor returns the cursor it replaces, which is kept for the destructor. The object must
    // be a named local, since an unnamed temporary ends within its own statement. If messages are
    // processed meanwhile, a mouse move can bring WM_SETCURSOR and with it another cursor.
    CWaitCursor() : m_hPrevious(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
    // Nested objects undo themselves in reverse order: the inner one puts the hourglass back, the
    // outer one the cursor from before both. The system cursor itself is shared and is not
    // destroyed.
    ~CWaitCursor() { ::SetCursor(m_hPrevious); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_hPrevious;
};

// The procedure every framework window runs: finds the object and calls its
// WindowProc with the message remembered for Default().
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Between these two calls, the next window the thread creates is attached to
// `pWnd` before its procedure hears of it.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Call this after each hooked creation, also when the creation failed before a window existed;
// otherwise the next unrelated window of the thread would be attached to pWnd.
BOOL AFXAPI AfxUnhookWindowCreate();
// A window class of the framework's procedure with these traits.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                    HICON hIcon = nullptr);

// ---------------------------------------------------------------------------
// Dialogs and data exchange

class CUserException : public CException {
public:
    DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] void AFXAPI AfxThrowUserException();

// The state of one pass through DoDataExchange. The same list of DDX_ and DDV_ calls serves both
// directions: with m_bSaveAndValidate TRUE the controls' contents go into the members and are
// checked, with FALSE the members go out to the controls. It lasts for one pass only.
class CDataExchange {
public:
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // The control the exchange handled last, which Fail needs in order to place the focus.
    // PrepareCtrl and PrepareEditCtrl are the calls that take a control id, so each transfer has
    // to go through one of them before its value can be refused.
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Gives the last control the focus and ends the exchange.
    [[noreturn]] void Fail();
};

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);  // DWORD too: the same type here
// In C++ long is a type of its own even where it is as wide as int, and a non-const reference
// binds only to its exact type, so a long member needs this overload.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first button of the group; the value is the zero-based position of the checked
// button, or -1 when none is. With three buttons and the second one checked the value is 1.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// The DDV_ functions take no control id, so a failed check is blamed on the control used last.
// Each must therefore directly follow the DDX_ call for the same value, or the focus lands on the
// wrong field.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // A template in memory instead of the named one.
    using CWnd::Create;
    // DoModal takes no arguments, so the template must be set beforehand, either through a
    // constructor or by this call on a dialog constructed without one.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Ends a dialog run by DoModal, which then returns nResult. A modeless dialog made with Create
    // is ended with DestroyWindow instead.
    void EndDialog(int nResult);
    // With both parameters 0 the message moves the focus to the next control that has WS_TABSTOP.
    // Going through the dialog rather than SetFocus keeps the default button's border in step with
    // the focus.
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

    // Return TRUE to let Windows give the focus to the first control that can take it, or FALSE
    // after setting the focus elsewhere, otherwise that choice is overridden.
    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // The default for the OK button ends the dialog as a modal one, and OnCancel does the same for
    // Cancel and Escape. A modeless dialog must override both and destroy its window instead.
    virtual void OnOK();
    virtual void OnCancel();

    // Can hold a resource id packed by MAKEINTRESOURCE as well as the address of a name, so it
    // must not be read as text without telling the two apart first.
    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    // Starts at -1, which cannot be mistaken for a button's answer such as IDOK (1) or IDCANCEL
    // (2).
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()

private:
    LPCDLGTEMPLATE FindTemplate() const;
    HWND ModalOwner() const;
    BOOL CreateFromTemplate(LPCDLGTEMPLATE dialogTemplate, HWND parent);

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// The application

class CWinThread : public CCmdTarget {
public:
    // Null until the program sets it, normally in InitInstance, and not owned by the thread
    // object. Code that runs before or after the main window's life must allow for null.
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur{};

    // FALSE ends the program without entering the message loop. A program whose only window is a
    // modal dialog runs DoModal in its override and then returns FALSE, since nothing is left for
    // a loop to do.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: idle processing with a rising count while the queue
    // is empty, then one message at a time until WM_QUIT.
    virtual int Run();
    // TRUE means the message has been used up and is neither translated nor dispatched. Overrides
    // should fall back on the base version, or the windows' own PreTranslateMessage is no longer
    // asked.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // lCount starts at 0 and rises with each call while the queue stays empty, so cheap work can
    // go first and slower work at higher counts. Return TRUE to be called again, FALSE to rest
    // until the next message. New input waits while this runs, so each step should be short.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszExeName = nullptr;

    // Reports success without doing anything, as does the next one, so start-up code that tests
    // the result carries on.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

    // Takes the program's module as m_hInstance and names the program after
    // it: its file's name without folder and extension as m_pszExeName, and,
    // when the constructor was given no name, the module's AFX_IDS_APP_TITLE
    // string as m_pszAppName, else that file name.
    void SetCurrentHandles(HINSTANCE hInstance);

private:
    // These two strings hold text for as long as the application object lives, while the public
    // name members are bare pointers. If a string is assigned anew its buffer may move, so a
    // pointer into it must be set again.
    CString m_appName;
    CString m_exeName;
};

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
// The module holding that resource: the resource module, else the program's;
// the resource module when neither has it.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
// Empty, so calling it changes nothing and does not turn on the hosting of ActiveX controls.
inline void AfxEnableControlContainer() {}
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text of a string id, from the resources or the framework's own strings.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// The program's name, in its own resources.
#define AFX_IDS_APP_TITLE 0xE000
// The framework's own strings (CString::LoadString finds them when no module has the id).
#define AFX_IDS_RESOURCE_MISSING 61474  // a resource the program needs is missing
// Runs the application object's start, loop and end, as the program's entry does.
int AFXAPI AfxWinMain(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow);

// ---------------------------------------------------------------------------
// Standard controls

class CStatic : public CWnd {
public:
    using CWnd::Create;
    // Declaring a Create in a derived class hides every inherited one, so the using line above is
    // what keeps CWnd's version callable. The default id 0xffff is the low 16 bits of IDC_STATIC
    // (-1); labels may share it, but GetDlgItem cannot tell them apart.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
    // Sets the picture the control shows and hides CWnd's two-argument SetIcon, which sets the
    // window's caption icon; that one has to be called as CWnd::SetIcon.
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Returns the bitmap shown before, which the caller is to delete if it made it. The control
    // does not take ownership of the new one in general, so keep the handle until the control has
    // stopped using it.
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CButton : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
    // A set of bits and not only the check state: the low two bits hold the check, 0x0004 says the
    // button is pressed and 0x0008 that it has the focus. Use GetCheck to compare with 0, 1 or 2
    // (indeterminate).
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
    // The low 16 bits of a style belong to the window class and the high ones are the general WS_
    // bits. A visible child radio button with a tab stop, 0x50010009, gives 0x0009,
    // BS_AUTORADIOBUTTON. Flags such as BS_NOTIFY remain in the result, so mask further before
    // comparing the kind.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
    // Owner-drawn buttons draw here; WM_DRAWITEM is reflected to it.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
    // The default 0 stands for the largest limit the control allows, not for no text at all. The
    // limit applies to what the user types or pastes; text set by the program can be longer.
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE)
    {
        // 0 and -1 select the whole text; a start of -1 removes the selection. Otherwise the end
        // is the position after the last selected character, so 2 and 5 select three characters.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    }
    // With nothing selected the text is inserted at the caret, which makes this the way to append
    // after moving the selection to the end. bCanUndo decides whether the user can take the change
    // back.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
    }
    // Set by the user's edits and cleared when the program sets the text as a whole, so it tells
    // the two apart. Call SetModify(FALSE) after saving to begin afresh.
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
};

// List-box and combo-box items: owner-drawn kinds draw and measure here.
class CListBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // -1 removes the selection, and the control then answers LB_ERR (-1) although nothing went
    // wrong; only for other indices does that answer mean failure.
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
    // Returns the index the item received, which in a sorted list depends on its text, so pass
    // this index and not the previous count to SetItemData. Negative values are errors: LB_ERR
    // (-1) or LB_ERRSPACE (-2). InsertString puts the item where it is told, without sorting, and
    // at the end for -1.
    int AddString(LPCTSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
    int InsertString(int nIndex, LPCTSTR lpszItem)
    {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
    }
    // Returns the number of items left. Later items move down by one, so when several are removed
    // by index, go from the highest to the lowest: after deleting item 2, the former item 3 is
    // item 2.
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex))); }
    // The control stores the value without looking at it, so memory it points to stays the
    // caller's to free before the item goes. A stored value of -1 looks the same as the error
    // LB_ERR.
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
    }
    int GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex))); }
    // The search begins after nStart and wraps round to the top, so -1 covers the list from its
    // first item. The whole text has to match, but upper and lower case count as equal.
    int FindStringExact(int nStart, LPCTSTR lpszFind) const
    {
        return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(lpszFind)));
    }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // A list with the fixed owner-drawn style asks for the height while it is being created. If it
    // comes from a dialog template, that is before an object can be subclassed to it, so the
    // height must then be set by the parent or later by message.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    // CB_ERR (-1) when nothing is selected, which includes text typed into the edit field that was
    // not picked from the list; read such text with GetWindowText.
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
    int AddString(LPCTSTR lpszString) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
    int InsertString(int nIndex, LPCTSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
    }
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex))); }
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    // Finds the first item that begins with the text, ignoring case, and selects it; if there is
    // none, the selection stays as it was and the result is CB_ERR. FindStringExact below needs
    // the full text and selects nothing.
    int SelectString(int nStartAfter, LPCTSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
    }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    // Index -1 addresses the field that is always visible, and 0 the items of the list. An
    // owner-drawn box usually needs both calls, since the two heights are independent.
    int SetItemHeight(int nIndex, UINT cyItemHeight)
    {
        return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
    }
    int GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex))); }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---------------------------------------------------------------------------
// Menus: the owner of its handle unless attached for a moment

class CMenu : public CObject {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    // Destroys the menu still attached, so a handle that belongs to someone else, such as a
    // window's menu, has to be detached before the object goes out of scope.
    ~CMenu() override { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    operator HMENU() const { return GetSafeHmenu(); }
    HMENU GetSafeHmenu() const
    {
        const CMenu* volatile self = this;
        return self ? self->m_hMenu : nullptr;
    }
    // A temporary wrapper, freed with the thread.
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    // The object a handle is attached to (FromHandle finds it, and the owner's
    // WM_MEASUREITEM and WM_DRAWITEM of owner-drawn items reach it), or null.
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu()
    {
        // The handle is taken off the object before it is destroyed, so the object never refers to
        // a dead menu. With nothing attached the result is FALSE and Windows is not called.
        HMENU menu = Detach();
        return menu ? ::DestroyMenu(menu) : FALSE;
    }

    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL LoadMenu(LPCTSTR lpszResourceName)
    {
        return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
    }
    BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
    // With MF_POPUP, nIDNewItem is the submenu's handle and not a command id, and the submenu then
    // belongs to this menu. A CMenu that still holds the submenu must Detach it, or it is
    // destroyed twice. With MF_OWNERDRAW the last argument is a value for the program and not
    // text.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr)
    {
        return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr)
    {
        return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr)
    {
        return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    // Also destroys the submenu the item opens, while RemoveMenu below only takes the item off and
    // leaves the submenu alive for the caller. In both, nFlags decides whether nPosition is a
    // command id (MF_BYCOMMAND, the value 0) or a zero-based place (MF_BYPOSITION).
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
    {
        return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
    }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
    {
        return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
    }
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    // Windows reports a bad handle as -1, which becomes 4294967295 as a UINT, so make sure a menu
    // is attached before using the count as a loop bound.
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    // A separator gives 0 and an item that opens a submenu gives 0xFFFFFFFF, so neither may be
    // taken for a command.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
    // x and y are in screen coordinates, and pWnd receives the menu's messages and the chosen
    // command. With TPM_RETURNCMD in nFlags the return value is the chosen id, or 0 if the menu
    // was dismissed; BOOL is an int, so the id passes through whole.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr) const
    {
        return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
    }
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) const
    {
        // The Windows function takes the last two arguments in the opposite order to this method,
        // so keep the swap when editing.
        return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
    }

    // Owner-drawn items of this menu measure and draw themselves here.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
};

// Defined only now because it calls a static member of CMenu, which is just a declared name at the
// point where CWnd is defined.
inline CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// ---------------------------------------------------------------------------
// Drawing objects (the parts the window layer needs; afxgdi.h has the rest)

class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const
    {
        const CGdiObject* volatile self = this;
        return self ? self->m_hObject : nullptr;
    }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    // GDI does not delete a pen or brush that is still selected into a DC, so select the previous
    // object back before this call or before the owning object goes out of scope.
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }
    static CFont* PASCAL FromHandle(HFONT hFont);
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
    // nPointSize is in tenths of a point, so 90 asks for 9 points. The size in pixels depends on
    // the device's resolution: at 96 dots per inch, 90 * 96 / 720 is 12.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CDC : public CObject {
public:
    HDC m_hDC = nullptr;
    // A second handle for asking about attributes, as opposed to drawing. The inline members of
    // this class pass m_hDC, including those that only query, such as GetTextMetrics and
    // GetDeviceCaps.
    HDC m_hAttribDC = nullptr;

    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return GetSafeHdc(); }
    HDC GetSafeHdc() const
    {
        const CDC* volatile self = this;
        return self ? self->m_hDC : nullptr;
    }
    static CDC* PASCAL FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();

    // A memory DC made here is deleted with its wrapper.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    BOOL CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
    // The previous object comes back as a temporary wrapper.
    CGdiObject* SelectObject(CGdiObject* pObject);
    // The typed overloads return the previous object as the same kind, ready to be selected back
    // when drawing is done. That step matters: the DC must not be left holding an object about to
    // be deleted.
    CBitmap* SelectObject(CBitmap* pBitmap);
    CBrush* SelectObject(CBrush* pBrush);
    CPen* SelectObject(CPen* pPen);
    CFont* SelectObject(CFont* pFont);
    // Returns the kind of region that results and not the previous object, so there is nothing to
    // select back. GDI copies the region, and the CRgn may be changed or deleted afterwards.
    int SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }
    int SelectClipRgn(CRgn* pRgn);
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    CGdiObject* SelectStockObject(int nIndex);
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    BOOL EndPath() { return ::EndPath(m_hDC); }
    BOOL AbortPath() { return ::AbortPath(m_hDC); }
    void FillRect(LPCRECT lpRect, CGdiObject* pBrush)
    {
        // A null brush pointer draws nothing. The right and bottom edges are left out: a rectangle
        // from (0, 0) to (10, 10) fills pixels 0 to 9 each way.
        if (pBrush) ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
    }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        // The source may be null for raster operations that use none, such as PATCOPY or
        // BLACKNESS; the source coordinates then do not matter.
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
    }
    // Widths or heights with opposite signs in source and destination mirror the picture along
    // that axis. How pixels are merged when shrinking follows the mode set with SetStretchBltMode
    // on this, the destination, DC.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop)
    {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                            nSrcHeight, dwRop);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    // Passes the string's own length, so a text containing null characters is measured in full;
    // TextOut and DrawText for a CString do the same.
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText(str, str.GetLength(), lpRect, nFormat); }
    // Returns the height of the text. With DT_CALCRECT nothing is drawn and lpRect is changed to
    // fit, so a layout takes two calls. An nCount of -1 means the text ends at its null character.
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
    {
        return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }
    // Drawn by inverting, so a second call with the same rectangle removes it. Keep the calls
    // paired, and do not repaint the area in between.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    // Moves an inverted frame: the frame of `lpRect` `size` thick is inverted
    // with `pBrush` while the one last drawn at `lpRectLast` is inverted back,
    // touching only what differs when both use the same brush, so nothing
    // flickers. A null brush is the halftone one; an empty rectangle or a
    // zero size is no frame, which is how a last frame is taken away alone.
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = nullptr,
                      CBrush* pBrushLast = nullptr);
    // A checkerboard of every other pixel, made once for the process.
    static CBrush* PASCAL GetHalftoneBrush();

private:
    // Tells a DC this object must delete from one it merely wraps. It starts out false because a
    // DC taken from a window or a message belongs to its giver.
    bool m_bOwned = false;
};

#include "afxgdi.h"
