// What the tests of Tavrin's windows share: the program's resource library
// made current, the engine's windows interface recorded, and program starts
// through the shell answered and recorded.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineWindows.h"
#include "platform/resources.h"
#include "platform/shell.h"

namespace testing_support {

// HalvioRsc.dll installed on the test's machine and made the resource
// handle for the test's length.
class ProgramResources {
public:
    ProgramResources()
    {
        EXPECT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
        m_library = ::LoadLibraryA("HalvioRsc.dll");
        EXPECT_NE(m_library, nullptr);
        m_before = AfxGetResourceHandle();
        AfxSetResourceHandle(m_library);
    }
    ~ProgramResources()
    {
        AfxSetResourceHandle(m_before);
        ::FreeLibrary(m_library);
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

private:
    HINSTANCE m_library = nullptr;
    HINSTANCE m_before = nullptr;
};

// The message boxes and companion requests the windows make through the
// engine's interface.
class RecordingEngineWindows final : public IEngineWindows {
public:
    RecordingEngineWindows() { SetEngineWindows(this); }
    ~RecordingEngineWindows() override { SetEngineWindows(nullptr); }

    struct Box {
        HWND owner;
        UINT text, caption, type;
    };
    std::vector<Box> boxes;
    std::vector<BOOL> companionRequests;

    HWND GetVideoWindow() override { return nullptr; }
    void BeginChannelScan() override {}
    void MuteDuringSwitch() override {}
    void SetStartCompanion(BOOL bStart) override { companionRequests.push_back(bStart); }
    int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType) override
    {
        boxes.push_back({hOwner, nTextId, nCaptionId, nType});
        return IDOK;
    }
    void ShowAutoCloseNotice(UINT, UINT, int) override {}
    void CloseMainWindow() override {}
};

// Every program start through the shell, answered with `answer` (above 32
// is success).
class ShellStarts {
public:
    explicit ShellStarts(int answer = 42) : m_answer(answer)
    {
        platform::shell::SetStartResponder([this](const platform::shell::Start& start) {
            starts.push_back(start);
            return m_answer;
        });
    }
    ~ShellStarts() { platform::shell::SetStartResponder(nullptr); }
    ShellStarts(const ShellStarts&) = delete;
    ShellStarts& operator=(const ShellStarts&) = delete;

    void Answer(int answer) { m_answer = answer; }
    std::vector<platform::shell::Start> starts;

private:
    int m_answer;
};

}  // namespace testing_support
