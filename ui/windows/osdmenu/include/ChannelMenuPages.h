// The on-screen menu's root page, from which the other pages open; the
// channel set-up page (scan, fine-tune, delete, favourite, favourites only);
// the scan's progress page; and the picture page with the capture device's
// picture controls.
#pragma once

#include "MenuFrame.h"

class CChannel;

class MRootFrame : public MFrame {
public:
    MRootFrame();
    BOOL InitItems() override;
};

class MChannelFrame : public MFrame {
public:
    MChannelFrame();
    BOOL InitItems() override;
    void Refresh() override;
    MFrame* GetChildFrame() override { return FirstChild(); }
    int OnCodeOK(int nCode, LPARAM lParam) override;

    enum { ROW_SCAN, ROW_FINE_TUNE, ROW_DELETE, ROW_FAVOURITE, ROW_FAVOURITES_ONLY };

private:
    MPosBar* FineTuneBar() const;
    void FineTune();
    void DeleteCurrent();

    // The TV list's current channel when last looked at; not owned.
    CChannel* m_pCurrent = nullptr;
};

class MScanFrame : public MFrame {
public:
    MScanFrame();
    BOOL InitItems() override;
    void Refresh() override;
    // Keys only stop a running scan; the host does the rest.
    int OnCode(int nCode, LPARAM lParam) override;
    // At the maximum the scan is over and the host goes back.
    void SetProgress(int nMin, int nMax, int nPos);
    MSlider* GetProgress() const { return m_pProgress; }

private:
    MSlider* m_pProgress = nullptr;
};

class MPictureFrame : public MFrame {
public:
    MPictureFrame();
    BOOL InitItems() override;
    void Refresh() override;
    int OnCodeOK(int nCode, LPARAM lParam) override;

    enum { ROW_RESET = 5 };

private:
    void ShowEngineValues();
};
