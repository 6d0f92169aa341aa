// The viewer's side of the engine's calls up into its windows: the video
// window, the scan start, the mute around a switch, the companion flag, the
// message boxes and the self-closing notice, and closing the main window.
// The application installs it before the TV manager starts.
#pragma once

#include "EngineWindows.h"

class CTVApp;
class CTVVideoWnd;
class CTVControl;

class CEngineHooks final : public IEngineWindows {
public:
    CEngineHooks(CTVApp& app, CTVVideoWnd& videoWnd, CTVControl& control)
        : m_app(app), m_videoWnd(videoWnd), m_control(control)
    {
    }

    HWND GetVideoWindow() override;
    void BeginChannelScan() override;
    void MuteDuringSwitch() override;
    void SetStartCompanion(BOOL bStart) override;
    int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType) override;
    void ShowAutoCloseNotice(UINT nIconId, UINT nMessageId, int nSeconds) override;
    void CloseMainWindow() override;
    void HideOsdMenu() override;

private:
    CTVApp& m_app;
    CTVVideoWnd& m_videoWnd;
    CTVControl& m_control;
};
