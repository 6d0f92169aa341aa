#include <afxdlgs.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DialogTemplateBuilder.h"
#include "TestMachine.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing_support::DialogTemplateBuilder;

namespace {

constexpr int kValueEdit = 40;
std::vector<std::string> g_events;

DialogTemplateBuilder PageTemplate()
{
    DialogTemplateBuilder page("", WS_CHILD | DS_CONTROL, {0, 0, 240, 140});
    page.Add({.className = "Edit", .id = kValueEdit, .text = "", .style = WS_VISIBLE | WS_TABSTOP, .rect = {5, 5, 60, 17}});
    return page;
}

// A page holding a number from 1 to 10; it may refuse to apply.
class CNumberPage : public CPropertyPage {
public:
    CNumberPage(std::string name, LPCDLGTEMPLATE pageTemplate) : CPropertyPage(0), m_name(std::move(name))
    {
        m_psp.dwFlags |= PSP_DLGINDIRECT;
        m_psp.pResource = pageTemplate;
    }
    int m_nValue = 1;
    bool refuseApply = false;
    LRESULT nextAnswer = 0;
    DWORD wizardButtons = 0;

    BOOL OnSetActive() override
    {
        g_events.push_back(m_name + " active");
        if (wizardButtons) GetSheet()->SetWizardButtons(wizardButtons);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override
    {
        g_events.push_back(m_name + " apply");
        return !refuseApply;
    }
    void OnReset() override { g_events.push_back(m_name + " reset"); }
    LRESULT OnWizardNext() override { return std::exchange(nextAnswer, 0); }
    BOOL OnWizardFinish() override
    {
        g_events.push_back(m_name + " finish");
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kValueEdit, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 1, 10);
    }

private:
    std::string m_name;
};

class PropertySheetTest : public testing_support::MachineTest {
protected:
    void SetUp() override { g_events.clear(); }
    void TearDown() override
    {
        platform::user::SetDialogResponder(nullptr);
        platform::user::ClearMessageBoxCalls();
    }

    static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static void Press(HWND sheet, int id) { ::SendMessageA(::GetDlgItem(sheet, id), BM_CLICK, 0, 0); }

    DialogTemplateBuilder m_template = PageTemplate();
};

TEST_F(PropertySheetTest, SwitchingPagesValidatesTheOldOneAndOkAppliesEveryPageMadeSoFar)
{
    CNumberPage first("first", m_template.Get()), second("second", m_template.Get());
    CPropertySheet sheet("Settings");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    platform::user::SetDialogResponder([&](HWND hWnd) {
        ::SetDlgItemTextA(Page(hWnd), kValueEdit, "11");
        EXPECT_FALSE(::SendMessageA(hWnd, PSM_SETCURSEL, 1, 0)) << "an invalid value keeps its page";
        ::SetDlgItemTextA(Page(hWnd), kValueEdit, "7");
        EXPECT_TRUE(::SendMessageA(hWnd, PSM_SETCURSEL, 1, 0));
        ::SetDlgItemTextA(Page(hWnd), kValueEdit, "3");
        Press(hWnd, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(g_events, ElementsAre("first active", "second active", "first apply", "second apply"));
    EXPECT_EQ(first.m_nValue, 7);
    EXPECT_EQ(second.m_nValue, 3);
    EXPECT_EQ(platform::user::MessageBoxCalls().size(), 1u);
}

TEST_F(PropertySheetTest, APageThatRefusesToApplyBecomesActiveAndCancelResetsEveryPage)
{
    CNumberPage first("first", m_template.Get()), second("second", m_template.Get());
    second.refuseApply = true;
    CPropertySheet sheet("Settings", nullptr, 1);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    bool stayedOnSecond = false;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        ::SendMessageA(hWnd, PSM_SETCURSEL, 0, 0);
        Press(hWnd, IDOK);
        stayedOnSecond = ::IsWindowVisible(hWnd) && sheet.GetActiveIndex() == 1;
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOnSecond);
    EXPECT_THAT(g_events, ElementsAre("second active", "first active", "first apply", "second apply", "second active",
                                      "first reset", "second reset"));
}

TEST_F(PropertySheetTest, AWizardGoesPageByPageAndFinishesOnTheLast)
{
    CNumberPage one("one", m_template.Get()), two("two", m_template.Get()), three("three", m_template.Get());
    one.wizardButtons = PSWIZB_NEXT;
    two.wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    two.nextAnswer = -1;  // refuses once
    three.wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
    CPropertySheet sheet("Setup");
    sheet.SetWizardMode();
    for (CNumberPage* page : {&one, &two, &three}) sheet.AddPage(page);
    bool finishShownOnLast = false, backDisabledOnFirst = false;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        backDisabledOnFirst = !::IsWindowEnabled(::GetDlgItem(hWnd, ID_WIZBACK));
        Press(hWnd, ID_WIZNEXT);
        Press(hWnd, ID_WIZNEXT);  // refused
        Press(hWnd, ID_WIZNEXT);
        finishShownOnLast = (::GetWindowLongA(::GetDlgItem(hWnd, ID_WIZFINISH), GWL_STYLE) & WS_VISIBLE) != 0;
        Press(hWnd, ID_WIZFINISH);
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_TRUE(backDisabledOnFirst);
    EXPECT_TRUE(finishShownOnLast);
    EXPECT_THAT(g_events, ElementsAre("one active", "two active", "three active", "three finish"));
}

}  // namespace
