// What painting and window destruction tell the caret.
#pragma once

#include "windef.h"

namespace platform::user_impl {

// Painting on the calling thread lifts its caret off the surface until the
// last EndPaint puts it back, so the paint neither smears nor erases it.
void LiftCaretForPaint();
void RestoreCaretAfterPaint();
// DefWindowProc's WM_SYSTIMER: the caret's blink timer turns its phase.
void BlinkCaret(HWND window, UINT_PTR timer);
// The caret's owner is going: the caret goes with it, undrawn.
void ForgetCaretOf(HWND window);

}  // namespace platform::user_impl
