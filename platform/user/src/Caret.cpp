// The caret of each thread. It is drawn by inverting its rectangle in the
// owner's client area, so drawing it twice takes it off again; `drawn` says
// which of the two the surface shows. A system timer on the owner
// (WM_SYSTIMER, which DefWindowProc hands to BlinkCaret) turns the blink
// phase; moving or showing the caret starts the phase afresh, on, so a caret
// that moves is seen at once.

#include "Caret.h"

#include <atomic>

#include "ThreadQueue.h"
#include "UserState.h"
#include "winuser.h"

namespace {

// The system's default blink period.
constexpr UINT kDefaultBlinkMs = 530;
// The owner's timer id for the blink; no program's own timer uses it.
constexpr UINT_PTR kBlinkTimer = 0xCA7E7;

struct Caret {
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT at{};
    int hideCount = 1;    // created hidden
    bool phaseOn = true;  // the blink's half in which the caret shows
    bool drawn = false;
    int paintDepth = 0;  // BeginPaint calls not yet ended on this thread
};

thread_local Caret t_caret;
std::atomic<UINT> g_blinkMs{kDefaultBlinkMs};

void Invert(const Caret& caret)
{
    HDC dc = GetDC(caret.owner);
    if (!dc) return;
    PatBlt(dc, caret.at.x, caret.at.y, caret.width, caret.height, DSTINVERT);
    ReleaseDC(caret.owner, dc);
}

// Makes the surface show the caret exactly when it should.
void Sync(Caret& caret)
{
    const bool wanted = caret.owner && caret.hideCount == 0 && caret.phaseOn && caret.paintDepth == 0;
    if (wanted == caret.drawn) return;
    Invert(caret);
    caret.drawn = wanted;
}

// Shows the caret now and blinks on from here.
void RestartBlink(Caret& caret)
{
    caret.phaseOn = true;
    if (caret.hideCount == 0)
        platform::user_impl::CurrentQueue()->SetTimer(caret.owner, kBlinkTimer, g_blinkMs, nullptr, WM_SYSTIMER);
    Sync(caret);
}

// Back to no caret; a paint in progress on the thread still ends as begun.
void Reset(Caret& caret)
{
    const int paintDepth = caret.paintDepth;
    caret = Caret{};
    caret.paintDepth = paintDepth;
}

bool OwnsWindow(HWND window)
{
    using namespace platform::user_impl;
    UserState& state = State();
    auto queue = CurrentQueue();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    return found && found->queue == queue;
}

// The caret functions that name a window act only on the caret it owns; a
// null window means the thread's caret, whoever owns it.
bool Names(const Caret& caret, HWND window) { return caret.owner && (!window || window == caret.owner); }

}  // namespace

namespace platform::user_impl {

void LiftCaretForPaint()
{
    ++t_caret.paintDepth;
    Sync(t_caret);
}

void RestoreCaretAfterPaint()
{
    if (t_caret.paintDepth == 0) return;
    --t_caret.paintDepth;
    Sync(t_caret);
}

void BlinkCaret(HWND window, UINT_PTR timer)
{
    if (timer != kBlinkTimer || window != t_caret.owner) return;
    t_caret.phaseOn = !t_caret.phaseOn;
    Sync(t_caret);
}

void ForgetCaretOf(HWND window)
{
    if (t_caret.owner == window) Reset(t_caret);
}

}  // namespace platform::user_impl

BOOL CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (!OwnsWindow(window)) return FALSE;
    DestroyCaret();
    t_caret.owner = window;
    t_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    t_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!t_caret.owner) return FALSE;
    t_caret.hideCount = 1;
    Sync(t_caret);
    platform::user_impl::CurrentQueue()->KillTimer(t_caret.owner, kBlinkTimer);
    Reset(t_caret);
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    if (!Names(t_caret, window) || t_caret.hideCount == 0) return FALSE;
    if (--t_caret.hideCount == 0) RestartBlink(t_caret);
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    if (!Names(t_caret, window)) return FALSE;
    if (t_caret.hideCount++ == 0) platform::user_impl::CurrentQueue()->KillTimer(t_caret.owner, kBlinkTimer);
    Sync(t_caret);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!t_caret.owner) return FALSE;
    if (t_caret.at.x == x && t_caret.at.y == y) return TRUE;
    t_caret.phaseOn = false;
    Sync(t_caret);
    t_caret.at = POINT{x, y};
    RestartBlink(t_caret);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point || !t_caret.owner) return FALSE;
    *point = t_caret.at;
    return TRUE;
}

UINT GetCaretBlinkTime() { return g_blinkMs; }

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    if (milliseconds == 0) return FALSE;
    g_blinkMs = milliseconds;
    return TRUE;
}
