// Owner-draw messages a parent reflects to the control they concern: the
// control draws (and, for lists, measures) its own items.
#pragma once

#include "afxwin.h"

namespace platform::mfc_impl {

// For controls that only draw; others pass to CWnd::OnChildNotify.
template <class Control>
BOOL ReflectDrawItem(Control& control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return control.CWnd::OnChildNotify(message, wParam, lParam, pResult);
    control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// For lists, which draw and measure.
template <class Control>
BOOL ReflectItemMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_MEASUREITEM) return ReflectDrawItem(control, message, wParam, lParam, pResult);
    control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

}  // namespace platform::mfc_impl
