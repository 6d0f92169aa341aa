#include "ToolTipHelper.h"

#include <gtest/gtest.h>

#include "TestMachine.h"

namespace {

constexpr int kVolumeSlider = 1001;

class ToolTipHelperTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_panel.CreateEx(0, AfxRegisterWndClass(0), "Panel", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
        m_slider = ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, m_panel.m_hWnd,
                                     reinterpret_cast<HMENU>(kVolumeSlider), nullptr, nullptr);
        ASSERT_TRUE(m_tip.Create(&m_panel, 0));
    }
    void TearDown() override { m_panel.DestroyWindow(); }

    // The tool of the panel with this id, as the control holds it.
    std::optional<std::pair<TOOLINFOA, std::string>> Tool(UINT_PTR id)
    {
        char text[80] = "";
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.hwnd = m_panel.m_hWnd;
        info.uId = id;
        info.lpszText = text;
        if (!m_tip.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info))) return std::nullopt;
        return std::make_pair(info, std::string(text));
    }

    CWnd m_panel;
    HWND m_slider = nullptr;
    CToolTipHelper m_tip;
};

TEST_F(ToolTipHelperTest, AControlToolIsTheControlsWindowOnTheOwnerAndWatchesItsOwnMouse)
{
    ASSERT_TRUE(m_tip.AddTool(kVolumeSlider, "Volume"));
    auto tool = Tool(reinterpret_cast<UINT_PTR>(m_slider));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->first.uFlags, static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_EQ(tool->second, "Volume");
}

TEST_F(ToolTipHelperTest, ARectangleToolKeepsItsIdAndRectangle)
{
    CRect area(5, 6, 50, 60);
    ASSERT_TRUE(m_tip.AddToolRect(7, &area, "Area"));
    auto tool = Tool(7);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->first.uFlags, static_cast<UINT>(TTF_SUBCLASS));
    EXPECT_EQ(CRect(tool->first.rect), area);
    EXPECT_EQ(tool->second, "Area");
}

TEST_F(ToolTipHelperTest, AnEmptyTextGivesAToolWithAnEmptyTextAndAMissingControlNone)
{
    ASSERT_TRUE(m_tip.AddTool(kVolumeSlider, ""));
    EXPECT_EQ(Tool(reinterpret_cast<UINT_PTR>(m_slider))->second, "");
    EXPECT_FALSE(m_tip.AddTool(4242, "Nobody"));
    EXPECT_EQ(m_tip.GetToolCount(), 1);
}

TEST_F(ToolTipHelperTest, ResourceToolsTakeTheirTextsFromTheResourceModule)
{
    ASSERT_TRUE(m_machine.InstallBundle("Tips.dll", "STRINGTABLE\nBEGIN\n  3001 \"Volume\"\n  3017 \"Picture area\"\nEND\n"));
    HINSTANCE tips = ::LoadLibraryA("Tips.dll");
    HINSTANCE before = AfxGetResourceHandle();
    AfxSetResourceHandle(tips);
    CRect area(5, 6, 50, 60);
    EXPECT_TRUE(m_tip.AddToolRes(kVolumeSlider, 3001));
    EXPECT_TRUE(m_tip.AddToolRectRes(7, &area, 3017));
    EXPECT_TRUE(m_tip.AddToolRectRes(8, &area, 3002));
    AfxSetResourceHandle(before);
    ::FreeLibrary(tips);
    EXPECT_EQ(Tool(reinterpret_cast<UINT_PTR>(m_slider))->second, "Volume");
    EXPECT_EQ(Tool(7)->second, "Picture area");
    EXPECT_EQ(Tool(8)->second, "") << "an id without a text";
}

}  // namespace
