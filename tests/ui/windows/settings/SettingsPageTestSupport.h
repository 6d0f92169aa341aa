// What the tests of the settings pages share: a machine made by the machine
// maker with the capture box open in the engine, the program's resources, the
// settings sheet run on one page and driven through its controls, and the
// files the engine writes read back by the engine's own readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "FileUtils.h"
#include "IniFile.h"
#include "PropSheet.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "WindowsTestSupport.h"
#include "platform/hardware/Hardware.h"
#include "platform/paths.h"
#include "platform/user.h"

namespace settings_test {

inline constexpr const char* kProgramFolder = "C:\\Program Files\\Orvane\\Tavrin";

class SettingsPageTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, std::system(ORVANE_MAKE_MACHINE " > /dev/null"));
        platform::hardware::RefreshHardware();
        platform::SetModuleFile(nullptr, std::string(kProgramFolder) + "\\Tavrin.exe");
        g_tvManager.m_strAppFolder = kProgramFolder;
        g_tvManager.m_bRunOnce = FALSE;
        g_tvManager.BuildNameTables();
        g_tvManager.m_tvGraph.m_nVideoSource = 0;
        // Whatever graph an earlier test left, the page opens on a new one.
        g_tvManager.CloseDevice();
        ASSERT_TRUE(g_tvManager.m_tvGraph.m_saRootGraph.Init());
        ASSERT_TRUE(g_tvManager.m_tvGraph.OpenDevice());
        g_tvManager.m_tvGraph.GetPresets(m_presetsBefore);
        // The settings file the control window saves after the sheet.
        g_tvManager.OpenIni(ProgramFile("TVParam.ini"));
        platform::user::ClearMessageBoxCalls();
    }
    void TearDown() override
    {
        platform::user::SetDialogResponder(nullptr);
        platform::user::SetMessageBoxResponder(nullptr);
        platform::user::ClearMessageBoxCalls();
        // The graph made new, as the next test's program start finds it.
        g_tvManager.CloseDevice();
        g_tvManager.m_tvGraph.m_saRootGraph.Init();
        g_tvManager.m_tvGraph.SetPresets(m_presetsBefore);
        g_tvManager.m_tvGraph.m_nPresetInd = 0;
        platform::SetModuleFile(nullptr, "");
    }

public:
    static CString ProgramFile(const char* name)
    {
        CString path;
        JoinPath(path, kProgramFolder, name);
        return path;
    }

protected:
    // Opens the settings sheet on `page` and hands the sheet and the page's
    // window to `drive`; the sheet is cancelled when `drive` leaves it up.
    // A dialog the page opens goes to m_answerDialog.
    INT_PTR RunOnPage(CPropertyPage& (*choose)(CPropSheet&), const std::function<void(HWND, HWND)>& drive)
    {
        CPropSheet sheet(IDS_SETTINGS_CAPTION, nullptr, 0);
        sheet.AddSettingsPages();
        sheet.m_psh.nStartPage = static_cast<UINT>(sheet.GetPageIndex(&choose(sheet)));
        platform::user::SetDialogResponder([&](HWND hSheet) {
            if (hSheet != sheet.m_hWnd) {
                if (m_answerDialog) m_answerDialog(hSheet);
                return;
            }
            drive(hSheet, CurrentPage(hSheet));
            if (!platform::user::DialogEnded(hSheet)) Press(hSheet, IDCANCEL);
        });
        return sheet.DoModal();
    }

public:
    static HWND CurrentPage(HWND sheet)
    {
        return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    static void Press(HWND window, int id) { ::SendDlgItemMessageA(window, id, BM_CLICK, 0, 0); }
    static std::string Text(HWND window, int id)
    {
        char text[300] = "";
        ::GetDlgItemTextA(window, id, text, sizeof text);
        return text;
    }
    static bool Shown(HWND window, int id) { return ::IsWindowVisible(::GetDlgItem(window, id)) != 0; }
    // Chooses the combo entry whose text is `text`, as a person would.
    static bool Choose(HWND page, int id, const char* text)
    {
        HWND combo = ::GetDlgItem(page, id);
        const LRESULT entry = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        if (entry < 0) return false;
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        return true;
    }
    // Moves a slider and tells the page, as a drag of its thumb does.
    static void Slide(HWND page, int id, int position)
    {
        HWND slider = ::GetDlgItem(page, id);
        ::SendMessageA(slider, TBM_SETPOS, TRUE, position);
        ::SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    }

    // What the control window does after the sheet: the whole settings file.
    static void SaveSettingsFile() { ASSERT_TRUE(g_tvManager.SaveSettings()); }
    static std::string IniValue(const char* section, const char* key)
    {
        CIniFile ini(ProgramFile("TVParam.ini"));
        CString value;
        if (!ini.Read() || !ini.GetString(section, key, value)) return "<missing>";
        return static_cast<LPCTSTR>(value);
    }
    static std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (const auto& call : platform::user::MessageBoxCalls()) texts.push_back(call.text);
        return texts;
    }

protected:
    std::function<void(HWND)> m_answerDialog;
    testing_support::VirtualClock m_clock;
    testing_support::ProgramResources m_resources;
    std::vector<CRecordPreset> m_presetsBefore;
};

}  // namespace settings_test
