#include <afxcmn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestMachine.h"

using testing::ElementsAre;

namespace {

constexpr int kListId = 600;

class CChannelPage : public CWnd {
public:
    std::vector<std::string> notes;

protected:
    afx_msg void OnItemChanged(NMHDR* header, LRESULT*)
    {
        auto* note = reinterpret_cast<NMLISTVIEW*>(header);
        notes.push_back("changed " + std::to_string(note->iItem) + " " + std::to_string(note->uOldState) + "->" +
                        std::to_string(note->uNewState));
    }
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT*)
    {
        notes.push_back("drag " + std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iItem));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChannelPage, CWnd)
    ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnItemChanged)
    ON_NOTIFY(LVN_BEGINDRAG, kListId, OnBeginDrag)
END_MESSAGE_MAP()

// A report list 200 x 100: a 20-pixel header, then 16-pixel rows (five fit).
class ListCtrlTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page.CreateEx(0, AfxRegisterWndClass(0), "Channels", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(m_list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 200, 100), &m_page, kListId));
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        m_list.InsertColumn(1, "Frequency", LVCFMT_RIGHT, 80);
        for (int i = 0; i < 8; ++i) {
            int at = m_list.InsertItem(i, ("Ch " + std::to_string(i)).c_str());
            m_list.SetItemText(at, 1, std::to_string(48 + i).c_str());
            m_list.SetItemData(at, static_cast<DWORD_PTR>(100 + i));
        }
        m_page.notes.clear();
    }
    void TearDown() override { m_page.DestroyWindow(); }

    CChannelPage m_page;
    CListCtrl m_list;
};

TEST_F(ListCtrlTest, ItemsKeepTheirTextsDataAndPlacesInReportView)
{
    EXPECT_EQ(m_list.GetItemCount(), 8);
    EXPECT_STREQ(m_list.GetItemText(3, 0), "Ch 3");
    EXPECT_STREQ(m_list.GetItemText(3, 1), "51");
    EXPECT_EQ(m_list.GetItemData(3), 103u);
    EXPECT_EQ(m_list.GetHeaderCtrl()->SendMessage(HDM_GETITEMCOUNT), 2);
    CRect rect;
    ASSERT_TRUE(m_list.GetItemRect(2, &rect, LVIR_BOUNDS));
    EXPECT_EQ(rect, CRect(0, 52, 200, 68));
    ASSERT_TRUE(m_list.GetItemRect(2, &rect, LVIR_LABEL));
    EXPECT_EQ(rect.right, 120);
    EXPECT_EQ(m_list.GetCountPerPage(), 5);

    struct Hit {
        CPoint point;
        int item;
        UINT flags;
    };
    for (const Hit& hit : {Hit{{10, 25}, 0, LVHT_ONITEMLABEL}, Hit{{10, 90}, 4, LVHT_ONITEMLABEL},
                           Hit{{10, 5}, -1, LVHT_ABOVE}, Hit{{10, 150}, -1, LVHT_BELOW}}) {
        UINT flags = 0;
        EXPECT_EQ(m_list.HitTest(hit.point, &flags), hit.item) << hit.point.y;
        EXPECT_EQ(flags, hit.flags) << hit.point.y;
    }
}

TEST_F(ListCtrlTest, ScrollingMovesByWholeRowsAndStopsAtTheLastPage)
{
    m_list.Scroll(CSize(0, 20));  // a row and a part of one: two rows
    EXPECT_EQ(m_list.GetTopIndex(), 2);
    m_list.Scroll(CSize(0, 1000));
    EXPECT_EQ(m_list.GetTopIndex(), 3) << "eight rows, five to a page";
    CRect rect;
    m_list.GetItemRect(3, &rect, LVIR_BOUNDS);
    EXPECT_EQ(rect.top, 20);
    m_list.Scroll(CSize(0, -1000));
    EXPECT_EQ(m_list.GetTopIndex(), 0);
}

TEST_F(ListCtrlTest, SelectingAnItemTellsTheParentAndASingleSelectionListDropsTheOldOne)
{
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(m_list.GetSelectedCount(), 1u);
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_THAT(m_page.notes, ElementsAre("changed 1 0->2", "changed 1 2->0", "changed 4 0->2"));
}

TEST_F(ListCtrlTest, CheckBoxesToggleWhenTheirBoxIsClicked)
{
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    m_list.InsertItem(8, "Ch 8");
    EXPECT_FALSE(m_list.GetCheck(8));
    m_list.Scroll(CSize(0, 1000));
    CRect rect;
    m_list.GetItemRect(8, &rect, LVIR_BOUNDS);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.left + 4, rect.top + 4));
    EXPECT_TRUE(m_list.GetCheck(8));
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.left + 40, rect.top + 4));
    EXPECT_TRUE(m_list.GetCheck(8)) << "a click on the label leaves the box alone";
    m_list.SetCheck(8, FALSE);
    EXPECT_FALSE(m_list.GetCheck(8));
}

TEST_F(ListCtrlTest, APressAndAMoveBeginADragOfThePressedItem)
{
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(31, 41));
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 60));
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 80));
    EXPECT_THAT(m_page.notes, ElementsAre("changed 1 0->3", "drag 1"));
}

}  // namespace
