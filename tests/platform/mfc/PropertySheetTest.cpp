#include <afxdlgs.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>
#include <memory>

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

TEST_F(PropertySheetTest, APageThatRefusesToApplyStopsThePassWhereTheUserIsAndCancelResetsEveryPage)
{
    CNumberPage first("first", m_template.Get()), second("second", m_template.Get()), third("third", m_template.Get());
    second.refuseApply = true;
    CPropertySheet sheet("Settings", nullptr, 1);
    for (CNumberPage* page : {&first, &second, &third}) sheet.AddPage(page);
    bool stayedOnFirst = false;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        ::SendMessageA(hWnd, PSM_SETCURSEL, 2, 0);
        ::SendMessageA(hWnd, PSM_SETCURSEL, 0, 0);
        Press(hWnd, IDOK);
        stayedOnFirst = ::IsWindowVisible(hWnd) && sheet.GetActiveIndex() == 0;
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOnFirst);
    EXPECT_THAT(g_events, ElementsAre("second active", "third active", "first active", "first apply", "second apply",
                                      "first reset", "second reset", "third reset"));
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

// Enter in a page's field presses the wizard's default button, which a
// person sees by its look: Next, then Finish on the last page.
TEST_F(PropertySheetTest, EnterInAWizardPressesNextAndOnTheLastPageFinish)
{
    CNumberPage one("one", m_template.Get()), two("two", m_template.Get());
    one.wizardButtons = PSWIZB_NEXT;
    two.wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
    CPropertySheet sheet("Setup");
    sheet.SetWizardMode();
    for (CNumberPage* page : {&one, &two}) sheet.AddPage(page);
    const auto looksDefault = [](HWND sheetWindow, int id) {
        return (::GetWindowLongA(::GetDlgItem(sheetWindow, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    const auto enterInField = [](HWND sheetWindow) {
        HWND field = ::GetDlgItem(Page(sheetWindow), kValueEdit);
        ::SetFocus(field);
        MSG enter{field, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        ::IsDialogMessageA(sheetWindow, &enter);
    };
    std::vector<std::pair<bool, bool>> nextAndFinishLookDefault;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        nextAndFinishLookDefault.emplace_back(looksDefault(hWnd, ID_WIZNEXT), looksDefault(hWnd, ID_WIZFINISH));
        enterInField(hWnd);
        nextAndFinishLookDefault.emplace_back(looksDefault(hWnd, ID_WIZNEXT), looksDefault(hWnd, ID_WIZFINISH));
        enterInField(hWnd);
        // A wizard that Enter did not finish is ended, so that the test fails instead of waiting.
        if (g_events.empty() || g_events.back() != "two finish") ::EndDialog(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_THAT(g_events, ElementsAre("one active", "two active", "two finish"));
    EXPECT_THAT(nextAndFinishLookDefault, ElementsAre(std::pair{true, false}, std::pair{false, true}));
}

// A page of its own caption and size, answering the Help button.
class CHelpedPage : public CNumberPage {
public:
    using CNumberPage::CNumberPage;
    int helped = 0;

protected:
    afx_msg void OnHelp() { ++helped; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpedPage, CNumberPage)
    ON_COMMAND(AFX_ID_HELP, OnHelp)
END_MESSAGE_MAP()

// A sheet that keeps OK for itself while `holdOk` is set.
class CHoldingSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;
    bool holdOk = true;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (nID == IDOK && holdOk) return TRUE;
        return CPropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

TEST_F(PropertySheetTest, TabsNamedByPageCaptionsSwitchPagesAndTheSheetFitsItsLargestPage)
{
    DialogTemplateBuilder tall("Channels", WS_CHILD | DS_CONTROL, {0, 0, 200, 160});
    DialogTemplateBuilder wide("Video", WS_CHILD | DS_CONTROL, {0, 0, 280, 90});
    for (DialogTemplateBuilder* builder : {&tall, &wide})
        builder->Add({.className = "Edit", .id = kValueEdit, .text = "1", .style = WS_VISIBLE, .rect = {5, 5, 60, 17}});
    CNumberPage first("first", tall.Get()), second("second", wide.Get());
    CPropertySheet sheet("Settings");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::vector<std::string> labels;
    CRect pageRect, tabRect, sheetClient;
    int shownAfterClick = -1;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        CTabCtrl* tabs = sheet.GetTabControl();
        ASSERT_NE(tabs, nullptr);
        for (int index = 0; index < tabs->GetItemCount(); ++index) {
            char text[64] = "";
            TCITEM item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
            tabs->GetItem(index, &item);
            labels.emplace_back(text);
        }
        CRect second;
        tabs->GetItemRect(1, &second);
        tabs->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 4, second.top + 4));
        shownAfterClick = sheet.GetActiveIndex();
        ::GetWindowRect(Page(hWnd), &pageRect);
        tabs->GetWindowRect(&tabRect);
        ::GetClientRect(hWnd, &sheetClient);
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(labels, ElementsAre("Channels", "Video"));
    EXPECT_EQ(shownAfterClick, 1);
    RECT largest{0, 0, 280, 160};
    ::MapDialogRect(nullptr, &largest);
    EXPECT_EQ(pageRect.Width(), largest.right);
    EXPECT_EQ(pageRect.Height(), largest.bottom);
    EXPECT_TRUE(tabRect.PtInRect(pageRect.TopLeft()) && tabRect.PtInRect(CPoint(pageRect.right - 1, pageRect.bottom - 1)));
    EXPECT_GT(sheetClient.Height(), tabRect.Height() + 23) << "the buttons below the tabs";
    EXPECT_THAT(g_events, ElementsAre("first active", "second active", "first reset", "second reset"));
}

// Eight pages named as the viewer's settings pages, too many for one row.
class EightPages {
public:
    EightPages()
    {
        for (const char* title : {"TV channels", "FM channels", "Video standard", "Recording format", "Schedule",
                                  "Shortcuts", "Video options", "Recording storage"}) {
            m_templates.emplace_back(title, WS_CHILD | DS_CONTROL, RECT{0, 0, 240, 140});
            m_templates.back().Add(
                {.className = "Edit", .id = kValueEdit, .text = "1", .style = WS_VISIBLE | WS_TABSTOP, .rect = {5, 5, 60, 17}});
        }
        for (DialogTemplateBuilder& pageTemplate : m_templates)
            m_pages.push_back(std::make_unique<CNumberPage>(std::to_string(m_pages.size()), pageTemplate.Get()));
    }
    void AddTo(CPropertySheet& sheet)
    {
        for (auto& page : m_pages) sheet.AddPage(page.get());
    }

private:
    std::list<DialogTemplateBuilder> m_templates;  // the pages keep pointers into them
    std::vector<std::unique_ptr<CNumberPage>> m_pages;
};

// A key pressed and released where the keyboard goes, with modifiers held.
void TypeKey(HWND sheet, std::vector<WPARAM> held, WPARAM key)
{
    HWND target = platform::user::KeyboardTarget(sheet);
    held.push_back(key);
    for (WPARAM down : held) ::PostMessageA(target, WM_KEYDOWN, down, 0);
    for (auto up = held.rbegin(); up != held.rend(); ++up) ::PostMessageA(target, WM_KEYUP, *up, 0);
}

TEST_F(PropertySheetTest, CtrlTabAndCtrlPageDownGoRoundEveryPageFromInsideAPage)
{
    EightPages pages;
    CPropertySheet sheet("Settings");
    pages.AddTo(sheet);
    platform::user::SetDialogResponder([&](HWND hWnd) {
        ::SetFocus(::GetDlgItem(Page(hWnd), kValueEdit));
        for (int press = 0; press < 8; ++press) TypeKey(hWnd, {VK_CONTROL}, VK_TAB);
        TypeKey(hWnd, {VK_CONTROL}, VK_NEXT);
        TypeKey(hWnd, {VK_CONTROL}, VK_PRIOR);
        TypeKey(hWnd, {VK_CONTROL}, VK_PRIOR);
        TypeKey(hWnd, {VK_CONTROL, VK_SHIFT}, VK_TAB);
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDCANCEL)));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    std::vector<std::string> shown;
    for (const std::string& event : g_events)
        if (event.ends_with(" active")) shown.push_back(event.substr(0, event.size() - 7));
    EXPECT_THAT(shown, ElementsAre("0", "1", "2", "3", "4", "5", "6", "7", "0", "1", "0", "7", "6"));
}

struct TabRowsCase {
    const char* name;
    bool stacked;
    bool arrows;
    bool severalRows;
};

class PropertySheetTabsTest : public PropertySheetTest, public testing::WithParamInterface<TabRowsCase> {};

// Stacked tabs are the sheet's default; unstacked ones scroll in one row.
TEST_P(PropertySheetTabsTest, EveryTabShowsOrScrollsIntoViewAboveThePages)
{
    EightPages pages;
    CPropertySheet sheet("Settings");
    if (!GetParam().stacked) sheet.EnableStackedTabs(FALSE);
    pages.AddTo(sheet);
    bool arrows = false, severalRows = false;
    std::vector<bool> reachable;
    CRect pageRect;
    LONG lowestTab = 0;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        CTabCtrl* tabs = sheet.GetTabControl();
        HWND arrowsWindow = ::GetDlgItem(tabs->m_hWnd, 1);
        arrows = arrowsWindow && ::IsWindowVisible(arrowsWindow);
        severalRows = tabs->SendMessage(TCM_GETROWCOUNT) > 1;
        CRect client;
        tabs->GetClientRect(&client);
        const int right = arrows ? client.right - 32 : client.right;
        for (int index = 0; index < tabs->GetItemCount(); ++index) {
            ::SendMessageA(hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
            CRect tab;
            tabs->GetItemRect(index, &tab);
            reachable.push_back(tab.left >= 0 && tab.right <= right && tabs->GetCurSel() == index);
            lowestTab = std::max(lowestTab, tab.bottom);
        }
        ::GetWindowRect(Page(hWnd), &pageRect);
        tabs->ScreenToClient(&pageRect);
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(arrows, GetParam().arrows);
    EXPECT_EQ(severalRows, GetParam().severalRows);
    EXPECT_THAT(reachable, testing::Each(true));
    EXPECT_GT(pageRect.top, lowestTab) << "the pages lie below every row of tabs";
}

INSTANTIATE_TEST_SUITE_P(Sheets, PropertySheetTabsTest,
                         testing::Values(TabRowsCase{"StackedByDefault", true, false, true},
                                         TabRowsCase{"ScrollingWhenNotStacked", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertySheetTest, TheSheetIsCentredOnItsShownOwnerAndItsPagesAreChildrenWithoutCaptions)
{
    HWND main = ::CreateWindowExA(0, "Static", "Main", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 40, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    DialogTemplateBuilder captioned("Channels", WS_CHILD | DS_CONTROL | WS_CAPTION, {0, 0, 200, 120});
    CNumberPage page("page", captioned.Get());
    CPropertySheet sheet("Settings", CWnd::FromHandle(main));
    sheet.AddPage(&page);
    CRect sheetRect, pageWindow, pageClient;
    DWORD pageStyle = 0;
    HWND pageParent = nullptr, sheetWindow = nullptr;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        ::GetWindowRect(hWnd, &sheetRect);
        HWND shown = Page(hWnd);
        pageStyle = static_cast<DWORD>(::GetWindowLongA(shown, GWL_STYLE));
        pageParent = ::GetParent(shown);
        sheetWindow = hWnd;
        ::GetWindowRect(shown, &pageWindow);
        ::GetClientRect(shown, &pageClient);
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_NEAR(sheetRect.CenterPoint().x, 460, 1);
    EXPECT_NEAR(sheetRect.CenterPoint().y, 340, 1);
    EXPECT_EQ(pageStyle & WS_CAPTION, 0u);
    EXPECT_NE(pageStyle & WS_CHILD, 0u);
    EXPECT_EQ(pageParent, sheetWindow);
    EXPECT_EQ(pageClient.Size(), pageWindow.Size()) << "no caption takes any of the page";
    ::DestroyWindow(main);
    CWnd::DeleteTempMap();
}

TEST_F(PropertySheetTest, HelpReachesThePageAndTheSheetsOwnCommandHandlersComeFirst)
{
    CHelpedPage page("page", m_template.Get());
    CHoldingSheet sheet("Settings");
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    bool noApply = false, heldOk = false;
    std::string title;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        noApply = ::GetDlgItem(hWnd, ID_APPLY_NOW) == nullptr;
        Press(hWnd, IDHELP);
        sheet.SetTitle("Channels", PSH_PROPTITLE);
        char text[128] = "";
        ::GetWindowTextA(hWnd, text, sizeof text);
        title = text;
        Press(hWnd, IDOK);
        heldOk = !platform::user::DialogEnded(hWnd);
        sheet.holdOk = false;
        Press(hWnd, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(noApply);
    EXPECT_EQ(page.helped, 1);
    EXPECT_EQ(title, "Channels Properties");
    EXPECT_TRUE(heldOk);
    EXPECT_THAT(g_events, ElementsAre("page active", "page apply"));
}

// A page whose edit has a label before it; without DS_CONTROL, as a template
// made for a plain dialog would be.
DialogTemplateBuilder LabelledPageTemplate()
{
    DialogTemplateBuilder page("", WS_CHILD, {0, 0, 240, 140});
    page.Add({.className = "Static", .id = 41, .text = "&Value:", .style = WS_VISIBLE, .rect = {5, 5, 40, 15}})
        .Add({.className = "Edit", .id = kValueEdit, .text = "", .style = WS_VISIBLE | WS_TABSTOP, .rect = {45, 5, 100, 17}});
    return page;
}

// Alt+letter as the sheet's loop hands it over: to the sheet first.
BOOL TypeAlt(CPropertySheet& sheet, char letter)
{
    MSG msg{::GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), 0x20000000, 0, {}};
    return sheet.PreTranslateMessage(&msg);
}

TEST_F(PropertySheetTest, AltLettersReachTheSheetsButtonsFromThePageAndThePageFromTheSheet)
{
    DialogTemplateBuilder labelled = LabelledPageTemplate();
    CNumberPage page("page", labelled.Get());
    CPropertySheet sheet("Settings");
    sheet.AddPage(&page);
    HWND edit = nullptr, focusAfterLabel = nullptr;
    bool applyEnabled = false;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        edit = ::GetDlgItem(Page(hWnd), kValueEdit);
        ::SetFocus(edit);
        ::SendMessageA(hWnd, PSM_CHANGED, reinterpret_cast<WPARAM>(Page(hWnd)), 0);
        applyEnabled = ::IsWindowEnabled(::GetDlgItem(hWnd, ID_APPLY_NOW)) != FALSE;
        EXPECT_TRUE(TypeAlt(sheet, 'a'));
        ::SetFocus(::GetDlgItem(hWnd, IDCANCEL));
        EXPECT_TRUE(TypeAlt(sheet, 'v'));
        focusAfterLabel = ::GetFocus();
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(applyEnabled);
    EXPECT_EQ(focusAfterLabel, edit) << "the page's label hands the focus to its edit";
    EXPECT_THAT(g_events, ElementsAre("page active", "page apply", "page reset"));
}

TEST_F(PropertySheetTest, AltLettersPressTheWizardsNextAndBackFromInsideAPage)
{
    DialogTemplateBuilder labelled = LabelledPageTemplate();
    CNumberPage one("one", labelled.Get()), two("two", labelled.Get());
    one.wizardButtons = PSWIZB_NEXT;
    two.wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    CPropertySheet sheet("Setup");
    sheet.SetWizardMode();
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    platform::user::SetDialogResponder([&](HWND hWnd) {
        ::SetFocus(::GetDlgItem(Page(hWnd), kValueEdit));
        TypeAlt(sheet, 'b');  // Back is disabled on the first page
        TypeAlt(sheet, 'n');
        ::SetFocus(::GetDlgItem(Page(hWnd), kValueEdit));
        TypeAlt(sheet, 'B');
        Press(hWnd, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(g_events, ElementsAre("one active", "two active", "one active", "one reset", "two reset"));
}

}  // namespace
