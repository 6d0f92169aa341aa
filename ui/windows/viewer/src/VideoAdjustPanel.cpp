#include "VideoAdjustPanel.h"

#include <afxcmn.h>

#include "TVManager.h"

CVideoAdjustPanel g_adjustPanel;

namespace {

// The sliders in the order of the engine's picture values, with their
// getters, setters and tool tips.
const struct {
    UINT nId;
    int (CTVManager::*get)() const;
    int (CTVManager::*set)(int);
    UINT nTip;
} kSliders[CVideoAdjustPanel::kValueCount] = {
    {IDC_ADJUST_BRIGHTNESS, &CTVManager::GetBrightness, &CTVManager::SetBrightness, 33972},
    {IDC_ADJUST_CONTRAST, &CTVManager::GetContrast, &CTVManager::SetContrast, 33973},
    {IDC_ADJUST_HUE, &CTVManager::GetHue, &CTVManager::SetHue, 33974},
    {IDC_ADJUST_SATURATION, &CTVManager::GetSaturation, &CTVManager::SetSaturation, 33975},
    {IDC_ADJUST_SHARPNESS, &CTVManager::GetSharpness, &CTVManager::SetSharpness, 33976},
};
const UINT kDefaultTip = 33977;
const UINT kCloseTip = 33978;
// The engine's default of the first four values comes from their ranges;
// sharpness goes back to 0 whatever its range says, as the engine's reset does.
const int kSharpnessIndex = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CVideoAdjustPanel, CDialog)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_COMMAND(IDC_ADJUST_DEFAULT, OnDefault)
    ON_COMMAND(IDC_ADJUST_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CVideoAdjustPanel::CVideoAdjustPanel(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CVideoAdjustPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tips.Create(this);
    for (const auto& slider : kSliders) m_tips.AddToolRes(slider.nId, slider.nTip);
    m_tips.AddToolRes(IDC_ADJUST_DEFAULT, kDefaultTip);
    m_tips.AddToolRes(IDC_ADJUST_CLOSE, kCloseTip);
    m_tips.Activate(TRUE);
    ReadValues();
    for (int i = 0; i < kValueCount; ++i)
        if (CWnd* pSlider = GetDlgItem(static_cast<int>(kSliders[i].nId))) {
            const CPropRange& range = g_tvManager.m_mapProcAmpRanges[i];
            pSlider->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(range.min, range.max));
        }
    SetSliders();
    return TRUE;
}

void CVideoAdjustPanel::ReadValues()
{
    for (int i = 0; i < kValueCount; ++i) m_nValues[i] = (g_tvManager.*kSliders[i].get)();
}

void CVideoAdjustPanel::SetSliders()
{
    for (int i = 0; i < kValueCount; ++i)
        if (CWnd* pSlider = GetDlgItem(static_cast<int>(kSliders[i].nId)))
            pSlider->SendMessage(TBM_SETPOS, TRUE, m_nValues[i]);
}

BOOL CVideoAdjustPanel::ShowPanel(BOOL bShow)
{
    if (bShow) {
        ReadValues();
        SetSliders();
    }
    return ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CVideoAdjustPanel::MoveTo(int x, int y) { SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }

void CVideoAdjustPanel::OnSliderChanged(UINT nId)
{
    for (int i = 0; i < kValueCount; ++i) {
        if (kSliders[i].nId != nId) continue;
        CWnd* pSlider = GetDlgItem(static_cast<int>(nId));
        if (pSlider == nullptr) return;
        // The engine refuses a value outside its range; the panel keeps what it sent.
        m_nValues[i] = static_cast<int>(pSlider->SendMessage(TBM_GETPOS));
        (g_tvManager.*kSliders[i].set)(m_nValues[i]);
        return;
    }
}

// The device follows a slider while its thumb is dragged and after every
// step of the mouse or the keyboard.
void CVideoAdjustPanel::OnScroll(UINT nSBCode, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && (nSBCode == TB_THUMBTRACK || nSBCode == TB_ENDTRACK))
        OnSliderChanged(static_cast<UINT>(pScrollBar->GetDlgCtrlID()));
}

void CVideoAdjustPanel::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    OnScroll(nSBCode, pScrollBar);
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CVideoAdjustPanel::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    OnScroll(nSBCode, pScrollBar);
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CVideoAdjustPanel::OnDefault()
{
    for (int i = 0; i < kValueCount; ++i)
        m_nValues[i] = i == kSharpnessIndex ? 0 : g_tvManager.m_mapProcAmpRanges[i].def;
    SetSliders();
    g_tvManager.ResetProcAmp();
}

// Keys act as they do in the control window; system keys stay with the panel.
BOOL CVideoAdjustPanel::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        if (CWnd* pControl = AfxGetMainWnd()) pControl->PostMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
