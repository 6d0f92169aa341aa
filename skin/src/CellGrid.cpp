#include "CellGrid.h"

namespace {

constexpr int kReservedCells = 16;

}  // namespace

CCellGrid::CCellGrid() { m_cells.SetSize(0, kReservedCells); }

void CCellGrid::Build(const CRect& outer, int rows, int columns, int horizontalAlign, int verticalAlign)
{
    m_rcOuter = outer;
    m_nRows = rows;
    m_nColumns = columns;
    m_nCellWidth = outer.Width() / columns;
    m_nCellHeight = outer.Height() / rows;
    int gridWidth = columns * m_nCellWidth, gridHeight = rows * m_nCellHeight;
    m_rcGrid = CRect(outer.left, outer.top, outer.left + gridWidth, outer.top + gridHeight);
    m_rcGrid.OffsetRect(horizontalAlign * (outer.Width() - gridWidth) / 2,
                        verticalAlign * (outer.Height() - gridHeight) / 2);
    m_cells.RemoveAll();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            m_cells.Add(CRect(column * m_nCellWidth, row * m_nCellHeight, (column + 1) * m_nCellWidth,
                              (row + 1) * m_nCellHeight));
}

BOOL CCellGrid::GetCellRect(int row, int column, CRect& rect) const
{
    int index;
    return RowColToIndex(row, column, index) && GetCellRectAt(index, rect);
}

BOOL CCellGrid::GetCellRectAt(int index, CRect& rect) const
{
    if (index < 0 || index >= GetCellCount() || index >= m_cells.GetSize()) return FALSE;
    rect = m_cells[index];
    return TRUE;
}

BOOL CCellGrid::HitTest(CPoint point, int& index) const
{
    if (!m_rcGrid.PtInRect(point)) return FALSE;
    int row = (point.y - m_rcGrid.top) / m_nCellHeight, column = (point.x - m_rcGrid.left) / m_nCellWidth;
    index = row * m_nColumns + column;
    return TRUE;
}

BOOL CCellGrid::HitTestRect(CPoint point, CRect& rect) const
{
    int index;
    return HitTest(point, index) && GetCellRectAt(index, rect);
}

BOOL CCellGrid::IndexToRowCol(int index, int& row, int& column) const
{
    if (index < 0 || index >= GetCellCount()) return FALSE;
    row = index / m_nColumns;
    column = index % m_nColumns;
    return TRUE;
}

BOOL CCellGrid::RowColToIndex(int row, int column, int& index) const
{
    // Negative rows and columns are not below the counts as unsigned numbers.
    if (static_cast<unsigned>(row) >= static_cast<unsigned>(m_nRows) ||
        static_cast<unsigned>(column) >= static_cast<unsigned>(m_nColumns))
        return FALSE;
    index = row * m_nColumns + column;
    return TRUE;
}
