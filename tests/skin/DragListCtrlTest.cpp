/*
 * Exercises a report list whose rows can be dragged to a new place, both by calling the drop
 * directly and by sending the mouse messages of a whole drag. A drag takes a button press on a
 * row, then a move that starts it, further moves that set the drop index, and a release or a
 * cancellation that ends it. The tests follow the state this touches on the way: the row data, the
 * mouse capture, the drag image, the cursor, the scroll position and the pixels of the insertion
 * bar. Mouse positions rely on a 20-pixel header and 16-pixel rows.
 */
#include "DragListCtrl.h"

#include <gtest/gtest.h>

#include "TestMachine.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

constexpr int kListId = 700;
// The system's cursor ids: the arrow and the slashed circle.
constexpr WORD kArrowCursor = 32512;
constexpr WORD kNoCursor = 32648;

// Everything a row carries, as a reader of the list sees it.
struct Row {
    std::string name;
    std::string frequency;
    int image;
    LPARAM data;
    // Holds just the selected and cut bits, as RowAt masks out the rest.
    UINT state;
    BOOL checked;
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this function by its argument type and uses it to print rows when a comparison
// fails.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name << "/" << row.frequency << "/" << row.image << "/" << row.data << "/" << row.state << "/" << row.checked; }

class DragListCtrlTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page.CreateEx(0, AfxRegisterWndClass(0), "Channels", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        // Below the 20-pixel header 80 pixels remain, room for five rows of 16. The scrolling test
        // depends on that.
        ASSERT_TRUE(m_list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &m_page, kListId));
        m_list.SetExtendedStyle(LVS_EX_CHECKBOXES);
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        m_list.InsertColumn(1, "Frequency", LVCFMT_LEFT, 80);
    }
    void TearDown() override { m_page.DestroyWindow(); }

    // Gives each row values of its own, so that a part left behind by a move shows up. Row 3, for
    // instance, is "Ch3" with "51", image 13, data 103 and a check. Row 1 alone is also selected
    // and cut.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            item.iItem = i;
            std::string name = "Ch" + std::to_string(i);
            item.pszText = name.data();
            item.iImage = 10 + i;
            item.lParam = 100 + i;
            m_list.InsertItem(&item);
            m_list.SetItemText(i, 1, std::to_string(48 + i).c_str());
            m_list.SetCheck(i, i % 2);
            if (i == 1) m_list.SetItemState(i, LVIS_SELECTED | LVIS_CUT, LVIS_SELECTED | LVIS_CUT);
        }
    }

    Row RowAt(int index) const
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        item.iItem = index;
        // GetItem reports only the state bits named here. The check is a state too, but is read
        // separately through GetCheck.
        item.stateMask = LVIS_SELECTED | LVIS_CUT;
        m_list.GetItem(&item);
        return Row{std::string(m_list.GetItemText(index, 0)), std::string(m_list.GetItemText(index, 1)), item.iImage,
                   item.lParam, item.state, m_list.GetCheck(index)};
    }

    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        for (int i = 0; i < m_list.GetItemCount(); ++i) rows.push_back(RowAt(i));
        return rows;
    }

    CWnd m_page;
    CDragListCtrl m_list;
};

TEST_F(DragListCtrlTest, ADropMovesTheWholeRowToThePlaceBeforeTheDropIndex)
{
    struct Case {
        int rows;
        int drag;
        int drop;
        std::vector<int> order;  // original indexes, top to bottom
    };
    // The drop index counts rows as they stand before the dragged one is taken out. With row 0
    // dropped at 3, the row goes before old row 3 and ends up at index 2, which gives 1, 2, 0, 3.
    // An index equal to the row count means the end of the list.
    const Case cases[] = {
        {3, 2, 0, {2, 0, 1}},
        {4, 0, 3, {1, 2, 0, 3}},
        {4, 1, 1, {0, 1, 2, 3}},  // onto itself
        {4, 1, 2, {0, 1, 2, 3}},  // directly below itself
        {4, 0, 4, {1, 2, 3, 0}},  // below the last row
        {4, 3, 1, {0, 3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.drag << " dropped at " << c.drop);
        m_list.DeleteAllItems();
        Fill(c.rows);
        // Taken anew for each case, because the expected rows are these same rows put in the order
        // the case names.
        const std::vector<Row> before = Rows();
        m_list.DoDrop(c.drag, c.drop, 5, 5);
        std::vector<Row> expected;
        for (int original : c.order) expected.push_back(before[static_cast<size_t>(original)]);
        EXPECT_EQ(Rows(), expected);
    }
}

TEST_F(DragListCtrlTest, DraggingWithTheMouseMovesTheRowAndEndsTheDragCleanly)
{
    Fill(4);
    // Rows are 16 pixels high below a 20-pixel header: row 0 at y 20..35.
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 24));
    // The press alone does not start a drag; this first move with the button held does.
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    ASSERT_TRUE(m_list.m_bDragging);
    EXPECT_EQ(::GetCapture(), m_list.m_hWnd);
    EXPECT_TRUE(platform::user::CurrentDragImage().dragging);
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 73));  // over row 3
    EXPECT_EQ(m_list.m_nDropIndex, 3);
    EXPECT_TRUE(platform::user::CurrentDragImage().shown);
    m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 73));
    // Dropped at index 3, the row lands at 2, because its removal moved the rows below it up by
    // one.
    EXPECT_EQ(RowAt(2).name, "Ch0");
    EXPECT_FALSE(m_list.m_bDragging);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(platform::user::CurrentDragImage().dragging);
}

TEST_F(DragListCtrlTest, HoldingThePointerAboveTheRowsScrollsUp)
{
    Fill(12);
    // The distance is in pixels: 96 of them make six rows, so row 6 becomes the top one.
    m_list.Scroll(CSize(0, 6 * 16));
    ASSERT_EQ(m_list.GetTopIndex(), 6);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 24));
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    ASSERT_TRUE(m_list.m_bDragging);
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 10));  // on the header, above the rows
    // -1 means that there is no row to drop on.
    EXPECT_EQ(m_list.m_nDropIndex, -1);
    EXPECT_LT(m_list.GetTopIndex(), 6);
    // Ends the drag while the list still exists, before TearDown destroys its parent.
    m_list.CancelDrag();
}

TEST_F(DragListCtrlTest, DestroyingTheListInADragReleasesTheCapture)
{
    Fill(3);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 24));
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    ASSERT_EQ(::GetCapture(), m_list.m_hWnd);
    m_list.DestroyWindow();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(platform::user::CurrentDragImage().dragging);
}

// The list's pixels in the rows y0 .. y1, across its width.
std::vector<COLORREF> PixelsOf(CWnd& list, int y0, int y1)
{
    CClientDC dc(&list);
    CRect client;
    list.GetClientRect(&client);
    // Stored line by line, with y1 itself left out, so pixel (x, y) sits at (y - y0) * width + x.
    std::vector<COLORREF> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < client.Width(); ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// How many pixels are inverted, and whether every other one is as it was.
struct Inversion {
    int inverted = 0;
    bool restOfThemUnchanged = true;
};
Inversion Compare(const std::vector<COLORREF>& before, const std::vector<COLORREF>& after)
{
    Inversion result;
    for (size_t i = 0; i < before.size(); ++i) {
        // Flips the three colour bytes and leaves the unused top byte alone, so white, 0x00FFFFFF,
        // becomes black, 0.
        if (after[i] == (before[i] ^ 0x00FFFFFFu))
            ++result.inverted;
        else if (after[i] != before[i])
            result.restOfThemUnchanged = false;
    }
    return result;
}

TEST_F(DragListCtrlTest, TheInsertionBarInvertsTheTopOfTheRowUnderThePointerAndIsGoneAfterTheDrop)
{
    // Rows 16 high below a 20-high header: row 1 at y 36, row 3 at y 68. The
    // bar is the top two lines of the row, inverted through a checkerboard.
    m_page.ShowWindow(SW_SHOW);
    Fill(4);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 24));
    // Whatever the button press changed has to be on screen before the snapshot, or it would later
    // be taken for a part of the bar.
    platform::user::PumpUntilIdle();
    const std::vector<COLORREF> before = PixelsOf(m_list, 20, 100);
    const auto rows = [&](int y0, int y1) {
        // The snapshot starts at y 20 and is 200 pixels wide, so rows(36, 38) are its pixels 3200
        // up to 3600.
        return std::vector<COLORREF>(before.begin() + (y0 - 20) * 200, before.begin() + (y1 - 20) * 200);
    };

    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));  // the drag begins
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));  // over row 1
    ASSERT_EQ(m_list.m_nDropIndex, 1);
    const Inversion bar = Compare(rows(36, 38), PixelsOf(m_list, 36, 38));
    EXPECT_EQ(bar.inverted, 200) << "every other pixel of two 200-pixel lines";
    EXPECT_TRUE(bar.restOfThemUnchanged);
    EXPECT_EQ(PixelsOf(m_list, 20, 36), rows(20, 36));
    EXPECT_EQ(PixelsOf(m_list, 38, 100), rows(38, 100));

    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 73));  // over row 3
    EXPECT_EQ(PixelsOf(m_list, 36, 38), rows(36, 38)) << "the bar left row 1";
    EXPECT_EQ(Compare(rows(68, 70), PixelsOf(m_list, 68, 70)).inverted, 200) << "for row 3";

    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 10));  // over the header: nowhere to drop
    EXPECT_EQ(PixelsOf(m_list, 20, 100), before) << "no bar";

    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    // The row order stays the same here, which is what keeps the snapshot from before the drag
    // valid for the comparisons below.
    m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));  // directly below itself: nothing moves
    // Read before any messages are pumped, so the drop itself must have erased the bar and not a
    // later repaint.
    EXPECT_EQ(PixelsOf(m_list, 20, 100), before) << "erased at the drop";
    platform::user::PumpUntilIdle();
    EXPECT_EQ(PixelsOf(m_list, 20, 100), before) << "and after the list has been drawn again";
}

TEST_F(DragListCtrlTest, TheCursorShowsWhetherTheRowCanLandAndIsRestoredAfterTheDrag)
{
    Fill(4);
    const auto shape = [] { return platform::gdi::SystemCursorId(::GetCursor()); };
    // The I-beam is neither of the two shapes shown during a drag, so finding it afterwards proves
    // that it was put back.
    HCURSOR before = ::LoadCursor(nullptr, IDC_IBEAM);
    ::SetCursor(before);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 24));
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    ASSERT_TRUE(m_list.m_bDragging);
    EXPECT_EQ(shape(), kArrowCursor);
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 10));
    EXPECT_EQ(shape(), kNoCursor);
    m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    EXPECT_EQ(shape(), kArrowCursor);
    // The release comes over the header, so the cursor has to be restored there as well.
    m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
    EXPECT_EQ(::GetCursor(), before);
}

}  // namespace

