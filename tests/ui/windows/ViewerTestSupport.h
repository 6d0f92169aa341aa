// The viewer on a machine of its own, made by the machine maker (resource
// library, default skin, channel data, the capture box), on the virtual clock:
// its application object, video window and control window built in the
// program's order and tied together as its globals are, and run as the
// program runs them, with program starts only recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TVApp.h"
#include "TVControl.h"
#include "TVVideoWnd.h"
#include "TestClock.h"
#include "TestMachine.h"

namespace viewer_test {

inline constexpr const char* kProgramFolder = "C:\\Program Files\\Orvane\\Tavrin";
inline constexpr const char* kBoxName = "Tavrin A/V Capture";

// A file of the program folder, as the host sees it.
std::filesystem::path ProgramFile(const char* name);
std::string ReadFile(const std::filesystem::path& path);
// A string of the installed resource library.
std::string ResourceString(UINT nId);

// The default hardware, or the same without any board.
void PlugBox(bool bPlugged);
// The station the box's tuner hears now, or "" when none.
std::string StationHeard();

// The objects of the program, in the order of its globals.
struct Viewer {
    // Each takes the others by reference before they are built; g++ takes the
    // plain name of a member not yet built as a read of it, its address not.
    Viewer() : app(video, control), video(*&control), control(video) {}
    CTVApp app;
    CTVVideoWnd video;
    CTVControl control;
};

class ViewerTest : public testing_support::MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a channel list of the first three stations of the default air.
    static void WriteChannels();
    // The program starts the shell was asked for, as recorded lines.
    static std::vector<std::string> Starts();

    // Runs the viewer on that command line as its program does: start, the
    // video window's modal loop, exit. `whileUp` runs once the video window
    // is up; a video window it leaves up is then closed as a person would.
    // Every other modal dialog is ended with OK and its caption kept.
    void Run(const char* lpszCommandLine, const std::function<void(Viewer&)>& whileUp = {});
    // Moves the virtual clock on, pumping the UI thread's messages.
    static void Advance(uint64_t ms);

    std::optional<testing_support::VirtualClock> m_clock;
    std::optional<Viewer> m_viewer;
    bool m_bVideoWindowRan = false;
    std::vector<std::string> m_otherDialogs;
};

}  // namespace viewer_test
