// What every standard control shares: its state in one struct hung off the
// first window bytes, made at WM_NCCREATE and freed at WM_NCDESTROY; the font
// it was given; the notifications to its parent; registration as a class
// every process has.
//
// A control is one procedure, `Answer(window, state, message, wParam,
// lParam)`, returning the answer or nothing for DefWindowProc:
//
//   struct Kind : ControlState { ... };
//   std::optional<LRESULT> Answer(HWND, Kind&, UINT, WPARAM, LPARAM);
//   const ControlClass<Kind, Answer> g_class{"Name"};
#pragma once

#include <optional>

#include "commctrl.h"
#include "platform/user.h"
#include "winuser.h"

namespace platform::user_impl {

struct ControlState {
    HFONT font = nullptr;
};

inline DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// WM_COMMAND with the control's id and `code` to its parent.
void NotifyParent(HWND control, WORD code);
// WM_NOTIFY to the parent; `header` gets the control's handle and id filled in.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);

// WM_PAINT's DC from BeginPaint to EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND window) : m_window(window), m_dc(BeginPaint(window, &m_paint)) {}
    ~PaintScope() { EndPaint(m_window, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
};

// The brush to fill the control with and the colours set on the DC: what the
// parent answers to the WM_CTLCOLOR* message, else the system's colours.
HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMessage);
// The control's text in its font, greyed when the control is disabled.
void DrawControlText(HWND control, HDC dc, RECT rect, UINT format);

// Drawing pieces the controls share, in system colours (COLOR_*).
RECT Inset(RECT rect, int by);
void FillWith(HDC dc, RECT rect, int color);
void FrameWith(HDC dc, RECT rect, int color);
// An edit-like control's face: filled as an edit box, framed, its font
// selected (when it has one), grey text when disabled, a transparent text
// background. Returns the font it replaced, or null.
HGDIOBJ BeginEditFace(HWND control, HDC dc, const RECT& client, HFONT font);
// A box kCheckBoxSize square with its top-left corner at `at`, filled to show
// BST_CHECKED or greyed to show BST_INDETERMINATE; face-coloured while pushed.
constexpr int kCheckBoxSize = 13;
// The box a check box or radio button shows its state in, as the system
// draws it (DrawFrameControl).
enum class CheckShape { Square, Round };
void DrawCheckBox(HDC dc, POINT at, UINT check, bool pushed, CheckShape shape = CheckShape::Square, bool enabled = true);

// A press of the left button or a key: input a disabled control ignores.
bool IsClickOrKey(UINT message);
// WM_GETDLGCODE of a control that drops a pop-up (a combo box's list, a date
// picker's calendar): the arrow keys and characters, and while dropped Enter
// and Escape as well, so that they close the pop-up instead of pressing the
// dialog's default or Cancel button.
UINT DropDownDialogCode(bool dropped, const MSG* msg);

// The month calendar a date picker drops: a hidden pop-up owned by the
// picker's top-level window, in the picker's font, whose notifications go to
// the picker. The picker places, shows and destroys it.
HWND CreateDroppedCalendar(HWND picker, HFONT font);

template <class State>
State* ControlStateOf(HWND window)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(window, 0));
}

template <class State, std::optional<LRESULT> (*Answer)(HWND, State&, UINT, WPARAM, LPARAM)>
class ControlClass {
public:
    explicit ControlClass(const char* name, UINT classStyle = CS_DBLCLKS)
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = classStyle | CS_GLOBALCLASS;
        windowClass.lpfnWndProc = Procedure;
        windowClass.cbWndExtra = sizeof(State*);
        windowClass.lpszClassName = name;
        platform::user::RegisterSystemClass(windowClass);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new State()));
        State* state = ControlStateOf<State>(window);
        if (!state) return DefWindowProcA(window, message, wParam, lParam);
        // What a control shows changes with these.
        if (message == WM_SETTEXT || message == WM_ENABLE || message == WM_SETFONT) InvalidateRect(window, nullptr, TRUE);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, 0, 0);
            delete state;
            return 0;
        }
        if (std::optional<LRESULT> answer = Answer(window, *state, message, wParam, lParam)) return *answer;
        switch (message) {
        case WM_SETFONT: state->font = reinterpret_cast<HFONT>(wParam); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
        default: return DefWindowProcA(window, message, wParam, lParam);
        }
    }
};

}  // namespace platform::user_impl
