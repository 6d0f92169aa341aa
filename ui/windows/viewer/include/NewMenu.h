// Owner-drawn menus with icons: every item of a menu loaded or built here is
// drawn by the menu itself, with the icon of its command from a toolbar
// resource (one cell of the toolbar's bitmap per button, in button order, on
// the toolbar's light grey) in a column left of its text. Pop-ups of a loaded
// menu become menus of this kind too. The owner window passes WM_MEASUREITEM
// and WM_DRAWITEM on (the framework's default handlers do).
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

#include <list>
#include <map>
#include <set>
#include <memory>
#include <vector>

class CNewMenu : public CMenu {
public:
    CNewMenu() = default;
    ~CNewMenu() override;

    BOOL LoadMenu(UINT nIDResource);
    // Takes the icons of the toolbar's buttons; items of those commands,
    // in this menu and its pop-ups, show them.
    BOOL LoadToolBar(UINT nToolBar);
    BOOL CreatePopupMenu() { return CMenu::CreatePopupMenu(); }
    // As CMenu's, but the new item is owner-drawn with `lpszNewItem` as its text.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Takes the item out; a pop-up it opened stays.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // The pop-up at that position as a menu of this kind (a loaded one's), or null.
    CNewMenu* GetSubNewMenu(int nPosition) const;
    BOOL DestroyMenu();
    HMENU Detach();
    // The text of an item (owner-drawn items keep it here, not in the menu).
    CString GetMenuText(UINT nPosition) const;
    // The icon cell of a command in the toolbar's bitmap, or -1.
    int IconOf(UINT nID) const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Sizes of the drawing, in pixels.
    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 15;
    static constexpr int kIconColumn = kIconWidth + 8;
    static constexpr COLORREF kIconKey = RGB(192, 192, 192);

private:
    struct Item {
        CString text;
        UINT id;      // 0 for a pop-up item
        HMENU popup;  // the pop-up item's menu
    };
    // One toolbar's icons, shared by a menu and its pop-ups.
    struct Icons {
        CBitmap bitmap;
        std::map<UINT, int> cellOf;
    };

    std::list<Item> m_items;  // stable addresses: the menu holds pointers to them
    std::vector<std::unique_ptr<CNewMenu>> m_popups;
    std::shared_ptr<Icons> m_icons = std::make_shared<Icons>();

    void TakeOver();
    ULONG_PTR Remember(UINT nID, HMENU hPopup, LPCTSTR lpszText);
    // Any menu's item: the owner asks the first menu holding the command to
    // measure it, which may be another menu of this kind with the same command.
    static const Item* ItemOf(ULONG_PTR data);
    void Erase(std::list<Item>::const_iterator item);
    void Forget(UINT nPosition, UINT nFlags);
    // The item at a position, found by its command or pop-up.
    std::list<Item>::const_iterator ItemAt(UINT nPosition) const;
};
