// The on-screen menu's schedule pages: the entry editor, which adds a
// one-time recording on the TV input or replaces or deletes the entry chosen
// in the list, and the schedule list below it, five entries a screen, from
// which an entry is handed to the editor or deleted. The entry under edit is
// the engine's m_pEditRec; it stays owned by the schedule.
#pragma once

#include <afx.h>

#include "MenuFrame.h"

class COnceObj;

class MScheduleFrame : public MFrame {
public:
    MScheduleFrame();
    ~MScheduleFrame() override;
    BOOL InitItems() override;
    void Refresh() override;
    MFrame* GetChildFrame() override { return FirstChild(); }
    int OnCodeOK(int nCode, LPARAM lParam) override;

    // The rows' values into the page's start, length, frequency and
    // power-off flag.
    void Apply();
    // A new one-time entry on the TV input from those values.
    COnceObj* CreateEntry() const;

    enum { ROW_DATE, ROW_TIME, ROW_LENGTH, ROW_CHANNEL, ROW_POWER_OFF, ROW_ACTION, ROW_LIST };
    enum { ACTION_SAVE, ACTION_DELETE, ACTION_CANCEL };

private:
    void FillChannels();
    void ShowEditedEntry();
    void SaveEntry();
    void DeleteEntry();

    CTime m_tLength;
    CTime m_tStart;
    int m_nFrequency = 0;
    int m_bPowerOff = 0;
};

class MScheduleListFrame : public MFrame {
public:
    MScheduleListFrame();
    BOOL InitItems() override;
    void Refresh() override;
    void OnHide() override;
    // Selects the row without deselecting the current one, so that the row
    // marked for an action stays lit while the action row is current.
    int SetCheck(int nRow) override;
    int CheckPrev() override;
    int CheckNext() override;
    int OnCodeOK(int nCode, LPARAM lParam) override;

    // Shows the entries from `first` in the five entry rows.
    void Fill(int nFirst);
    int GetScreen() const { return m_nScreen; }

    enum { ENTRY_ROWS = 5, ROW_ACTION = 5 };
    enum { ACTION_NOTHING, ACTION_EDIT, ACTION_DELETE };

private:
    void PrevScreen();
    void NextScreen();
    void DeselectMarkedAndCurrent();

    int m_nMarkedRow = 0;
    int m_nEntryCount = 7;
    int m_nScreen = 0;
    int m_nScreenCount = 1;
};

// After the schedule changed: the file written at once, the control
// window's list of this hour's entries built again and its check re-armed.
void ScheduleChanged();
