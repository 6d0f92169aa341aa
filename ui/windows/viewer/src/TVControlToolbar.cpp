// The control window's side of the floating toolbar: created with the
// control window, shown from the top edge of the full-screen picture, and
// fed the volume, mute and recording states.
#include "TVControl.h"

#include "TVManager.h"

void CTVControl::ShowToolbar(BOOL bShow)
{
    if (!::IsWindow(m_toolbar.GetSafeHwnd())) return;
    if (bShow) m_toolbar.SetPinned(0);
    m_toolbar.ShowToolbar(bShow);
}

void CTVControl::UpdateToolbar(int nVolume, int bMute)
{
    if (!::IsWindow(m_toolbar.GetSafeHwnd())) return;
    m_toolbar.SetVolumePos(nVolume);
    if (!IsTimeShifting() && !m_bMuteSaved) m_toolbar.SetMuteCheck(bMute);
    m_toolbar.SetRecordCheck(g_tvManager.IsRecording());
}
