// What the settings pages and the on-screen menu's pages ask of the control
// window while they change the engine at once. The control window installs
// itself at its start (SetSettingsControl); without one the pages leave the
// control window alone.
#pragma once

#include <afx.h>

class CShortcutManager;

class ISettingsControl {
public:
    virtual ~ISettingsControl() = default;
    // The mute around an input or channel switch.
    virtual void MuteDuringSwitch() = 0;
    // The commands and texts that follow the input source.
    virtual void AfterSwitch() = 0;
    // The channel caption, after the current channel changed.
    virtual void UpdateCaption() = 0;
    // The commands a running channel scan locks.
    virtual void EnableScanLock(BOOL bLock) = 0;
    // The preset's name in the status text and the record format id's mark
    // in the menu.
    virtual void ShowRecordFormat(int nFormatId) = 0;

    // The schedule changed: the due entries of the hour, checked again.
    virtual void BuildHourList(const CTime& time) = 0;
    virtual void CheckSchedule() = 0;
    virtual void SetPowerOffTime(const CTime& time, BOOL bEnable) = 0;

    // The keyboard shortcut table and whether keys go through it.
    virtual CShortcutManager& GetShortcuts() = 0;
    virtual void LoadShortcuts() = 0;
    virtual void SaveShortcuts() = 0;
    virtual void SetAccelEnabled(BOOL bEnable) = 0;
    virtual BOOL AddShortcutByName(LPCTSTR lpszCommand, DWORD dwAccel) = 0;
    virtual BOOL RemoveShortcutByName(LPCTSTR lpszCommand, LPCTSTR lpszKeyText) = 0;

    // The skin of that name; 1 when applied. The window is then shown.
    virtual BOOL ApplySkin(LPCTSTR lpszName) = 0;
    virtual void ShowControlWindow(BOOL bShow) = 0;
};

void SetSettingsControl(ISettingsControl* pControl);
ISettingsControl* GetSettingsControl();
