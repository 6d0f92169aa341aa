// The few calls the engine makes up into the program's windows. The engine
// sits below the windows, so it declares what it needs here and the program
// installs its implementation at start-up (SetEngineWindows); until then, and
// in programs without windows, the calls do nothing.
#pragma once

#include <windows.h>

class IEngineWindows {
public:
    virtual ~IEngineWindows() = default;

    // The video window (g_videoWnd), which receives the graph's event codes.
    virtual HWND GetVideoWindow() = 0;
    // The video window keeps a copy of the TV list, empties it and shows the
    // scan's progress.
    virtual void BeginChannelScan() = 0;
    // The control window mutes the sound for a graph switch.
    virtual void MuteDuringSwitch() = 0;
    // The application starts the companion program when it exits.
    virtual void SetStartCompanion(BOOL bStart) = 0;
    // A message box with both texts loaded by string id from the resource
    // library; the owner may be null. The box's result.
    virtual int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType) = 0;
    // A modal notice that closes itself after the seconds given.
    virtual void ShowAutoCloseNotice(UINT nIconId, UINT nMessageId, int nSeconds) = 0;
    // Asks the program's main window to close.
    virtual void CloseMainWindow() = 0;
    // Hides the on-screen menu, where the program has one.
    virtual void HideOsdMenu() {}
};

void SetEngineWindows(IEngineWindows* pWindows);
// Never null: without an installed implementation every call does nothing.
IEngineWindows& EngineWindows();
