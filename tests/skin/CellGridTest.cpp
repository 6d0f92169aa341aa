#include <gtest/gtest.h>

#include <string>

#include "CellGrid.h"

namespace {

struct GridCase {
    const char* name;
    CRect outer;
    int rows, columns, horizontal, vertical;
    CRect grid;       // expected grid rectangle
    CRect firstCell;  // expected cell (0, 0)
};

class CellGridBuild : public ::testing::TestWithParam<GridCase> {};

TEST_P(CellGridBuild, PlacesEqualCellsInsideTheOuterRectangle)
{
    const GridCase& c = GetParam();
    CCellGrid grid;
    grid.Build(c.outer, c.rows, c.columns, c.horizontal, c.vertical);
    EXPECT_EQ(grid.GetGridRect(), c.grid);
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(0, 0, cell));
    EXPECT_EQ(cell, c.firstCell);
    EXPECT_EQ(grid.GetCellCount(), c.rows * c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CellGridBuild,
    ::testing::Values(GridCase{"WallCentred", CRect(0, 0, 1026, 770), 4, 4, 1, 1, CRect(1, 1, 1025, 769), CRect(0, 0, 256, 192)},
                      GridCase{"LeftTop", CRect(10, 20, 113, 83), 2, 3, 0, 0, CRect(10, 20, 112, 82), CRect(0, 0, 34, 31)},
                      GridCase{"RightBottom", CRect(10, 20, 113, 83), 2, 3, 2, 2, CRect(11, 21, 113, 83), CRect(0, 0, 34, 31)},
                      GridCase{"OneCell", CRect(0, 0, 7, 5), 1, 1, 1, 1, CRect(0, 0, 7, 5), CRect(0, 0, 7, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

class CellGridLookup : public ::testing::Test {
protected:
    CellGridLookup() { m_grid.Build(CRect(0, 0, 31, 21), 2, 3, 0, 0); }  // cells of 10 x 10, a 1-pixel remainder
    CCellGrid m_grid;
};

TEST_F(CellGridLookup, RowsAndColumnsMapToIndexesBothWays)
{
    CRect cell;
    ASSERT_TRUE(m_grid.GetCellRect(1, 0, cell));
    EXPECT_EQ(cell, CRect(0, 10, 10, 20));
    int row = -1, column = -1, index = -1;
    ASSERT_TRUE(m_grid.IndexToRowCol(3, row, column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    ASSERT_TRUE(m_grid.RowColToIndex(1, 2, index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(m_grid.IndexToRowCol(6, row, column));
    EXPECT_FALSE(m_grid.IndexToRowCol(-1, row, column));
    EXPECT_FALSE(m_grid.GetCellRect(2, 0, cell));
    EXPECT_FALSE(m_grid.GetCellRect(-1, 0, cell)) << "a negative row names no cell";
    EXPECT_FALSE(m_grid.GetCellRectAt(6, cell));
}

TEST_F(CellGridLookup, HitTestsFollowThePointInRectRules)
{
    int index = -1;
    EXPECT_TRUE(m_grid.HitTest(CPoint(25, 15), index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(m_grid.HitTest(CPoint(30, 5), index)) << "the grid's right edge is outside it";
    EXPECT_FALSE(m_grid.HitTest(CPoint(5, 20), index)) << "the remainder strip hits nothing";
    CRect cell;
    ASSERT_TRUE(m_grid.HitTestRect(CPoint(0, 0), cell));
    EXPECT_EQ(cell, CRect(0, 0, 10, 10));
}

}  // namespace
