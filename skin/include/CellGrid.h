// A rectangle divided into rows x columns of equal cells, the grid placed
// inside it (alignment 0 left or top, 1 centred, 2 right or bottom). Cell
// rectangles are relative to the grid's top-left corner; points given to the
// hit tests are in the outer rectangle's coordinates. The remainder of the
// division belongs to no cell.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

class CCellGrid {
public:
    CCellGrid();
    virtual ~CCellGrid() = default;

    // Rows and columns must be at least 1.
    void Build(const CRect& outer, int rows, int columns, int horizontalAlign, int verticalAlign);

    BOOL GetCellRect(int row, int column, CRect& rect) const;
    BOOL GetCellRectAt(int index, CRect& rect) const;
    BOOL HitTest(CPoint point, int& index) const;
    BOOL HitTestRect(CPoint point, CRect& rect) const;
    BOOL IndexToRowCol(int index, int& row, int& column) const;
    BOOL RowColToIndex(int row, int column, int& index) const;

    int GetCellCount() const { return m_nRows * m_nColumns; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nColumns; }
    CRect GetGridRect() const { return m_rcGrid; }
    CRect GetOuterRect() const { return m_rcOuter; }

private:
    CRect m_rcOuter;
    CRect m_rcGrid;
    int m_nRows = 2;
    int m_nColumns = 2;
    int m_nCellWidth = 1;
    int m_nCellHeight = 1;
    CArray<CRect, const CRect&> m_cells;
};
