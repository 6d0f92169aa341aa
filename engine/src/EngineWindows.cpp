#include "EngineWindows.h"

namespace {

class CNoWindows final : public IEngineWindows {
public:
    HWND GetVideoWindow() override { return nullptr; }
    void BeginChannelScan() override {}
    void MuteDuringSwitch() override {}
    void SetStartCompanion(BOOL) override {}
    int ShowMessageBox(HWND, UINT, UINT, UINT) override { return 0; }
    void ShowAutoCloseNotice(UINT, UINT, int) override {}
    void CloseMainWindow() override {}
};

CNoWindows g_noWindows;
IEngineWindows* g_pWindows = &g_noWindows;

}  // namespace

void SetEngineWindows(IEngineWindows* pWindows) { g_pWindows = pWindows != nullptr ? pWindows : &g_noWindows; }

IEngineWindows& EngineWindows() { return *g_pWindows; }
