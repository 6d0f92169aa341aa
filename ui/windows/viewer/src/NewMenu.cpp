/*
 * Implements a menu that draws its own items, with an icon column and a text. Each inserted item
 * other than a separator gets a record in m_items, whose address Windows keeps as the item's data.
 * MeasureItem and DrawItem receive that address again and check it against LiveItems before
 * reading it. Loading a resource menu converts its items to the same form, and each converted
 * pop-up gets its own wrapper in m_popups that shares the parent's icons. Items should be removed
 * by position through this class, so that their records go with them.
 */
#include "NewMenu.h"

#include <algorithm>

#include "SkinBitmap.h"

namespace {

constexpr int kItemHeight = 20;
constexpr int kTextPadding = 16;

// The layout of a toolbar resource: version, button width and height, count,
// then each button's command (0 for a separator), all 16-bit little-endian.
// Empty for a resource that ends before its last button does.
std::vector<UINT> ToolbarCommands(HINSTANCE module, LPCTSTR name)
{
    constexpr size_t kHeaderBytes = 8;
    HRSRC found = ::FindResource(module, name, RT_TOOLBAR);
    if (!found) return {};
    const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    const DWORD size = ::SizeofResource(module, found);
    if (!bytes || size < kHeaderBytes) return {};
    // Joins two bytes, low one first: bytes 0x34, 0x12 give 0x1234. Index 3 reads bytes 6 and 7,
    // the button count.
    auto word = [bytes](size_t index) { return UINT(bytes[2 * index] | (bytes[2 * index + 1] << 8)); };
    const size_t count = word(3);
    // Five buttons, separators included, need 8 + 2 * 5 = 18 bytes; a shorter resource is refused
    // before anything past its end is read.
    if (size < kHeaderBytes + 2 * count) return {};
    std::vector<UINT> commands(count);
    for (size_t button = 0; button < count; ++button) commands[button] = word(4 + button);
    return commands;
}

// Every item of every menu of this kind, by the value its menu holds. Never
// freed: global menus (the program's control window holds some) are destroyed
// at exit after any function's static would be.
std::set<ULONG_PTR>& LiveItems()
{
    static auto* items = new std::set<ULONG_PTR>;
    return *items;
}

}  // namespace

// Must run while m_items still exists, so that no address of a dead record stays in LiveItems.
CNewMenu::~CNewMenu() { DestroyMenu(); }

// Clears the records and wrappers through Detach, then destroys the handle, which takes the
// attached sub-menus with it. A second call finds no handle and returns FALSE.
BOOL CNewMenu::DestroyMenu()
{
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

// The pop-ups go with this menu's handle.
HMENU CNewMenu::Detach()
{
    // The sub-menu handles belong to the parent menu. A wrapper that kept its handle would destroy
    // it in its own destructor.
    for (auto& popup : m_popups) popup->Detach();
    m_popups.clear();
    while (!m_items.empty()) Erase(m_items.begin());
    return CMenu::Detach();
}

BOOL CNewMenu::LoadMenu(UINT nIDResource)
{
    if (!CMenu::LoadMenu(nIDResource)) return FALSE;
    TakeOver();
    return TRUE;
}

// Every item of the loaded menu becomes owner-drawn, pop-ups included.
void CNewMenu::TakeOver()
{
    const int count = static_cast<int>(GetMenuItemCount());
    for (int position = 0; position < count; ++position) {
        CString text;
        // The text has to be read before ModifyMenu, which puts the record's address in its place.
        CMenu::GetMenuString(position, text, MF_BYPOSITION);
        const UINT state = GetMenuState(position, MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        // ModifyMenu sets the flags anew, so the grayed, disabled and checked states are carried
        // over by hand.
        const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        if (HMENU sub = ::GetSubMenu(m_hMenu, position)) {
            auto popup = std::make_unique<CNewMenu>();
            popup->Attach(sub);
            // Set before the recursion, so deeper pop-ups share the same icons. A toolbar loaded
            // later through any of these menus then shows in all of them.
            popup->m_icons = m_icons;
            popup->TakeOver();
            ModifyMenu(position, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW | keep, reinterpret_cast<UINT_PTR>(sub),
                       reinterpret_cast<LPCTSTR>(Remember(0, sub, text)));
            m_popups.push_back(std::move(popup));
        } else {
            const UINT id = GetMenuItemID(position);
            ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW | keep, id, reinterpret_cast<LPCTSTR>(Remember(id, nullptr, text)));
        }
    }
}

BOOL CNewMenu::LoadToolBar(UINT nToolBar)
{
    LPCTSTR name = MAKEINTRESOURCE(nToolBar);
    HINSTANCE module = AfxFindResourceHandle(name, RT_TOOLBAR);
    const std::vector<UINT> commands = ToolbarCommands(module, name);
    HBITMAP bitmap = ::LoadBitmap(module, name);
    // Both resources must be there before the old icons are touched; a failed load leaves them as
    // they were.
    if (commands.empty() || !bitmap) {
        if (bitmap) ::DeleteObject(bitmap);
        return FALSE;
    }
    m_icons->bitmap.DeleteObject();
    m_icons->bitmap.Attach(bitmap);
    m_icons->cellOf.clear();
    int cell = 0;
    // The bitmap has no cell for a separator, so only real commands advance the count: commands
    // 101, 0, 102 give cells 0 for 101 and 1 for 102.
    for (UINT command : commands)
        if (command) m_icons->cellOf.emplace(command, cell++);
    return TRUE;
}

ULONG_PTR CNewMenu::Remember(UINT nID, HMENU hPopup, LPCTSTR lpszText)
{
    // m_items is a std::list because its elements never move; in a vector, growth would invalidate
    // the addresses that Windows holds.
    m_items.push_back({lpszText ? lpszText : "", nID, hPopup});
    const auto data = reinterpret_cast<ULONG_PTR>(&m_items.back());
    LiveItems().insert(data);
    return data;
}

void CNewMenu::Erase(std::list<Item>::const_iterator item)
{
    // Goes first, as the address can be taken only while the record exists.
    LiveItems().erase(reinterpret_cast<ULONG_PTR>(&*item));
    m_items.erase(item);
}

// Finds the record of the item at a position: a pop-up by its handle, since it has no command id,
// and other items by id. With duplicate ids the first record wins. The !item.popup test keeps an
// id of 0, as separators have, from matching a pop-up's record, which also stores 0.
std::list<CNewMenu::Item>::const_iterator CNewMenu::ItemAt(UINT nPosition) const
{
    HMENU popup = ::GetSubMenu(m_hMenu, static_cast<int>(nPosition));
    const UINT id = popup ? 0 : GetMenuItemID(static_cast<int>(nPosition));
    return std::find_if(m_items.begin(), m_items.end(),
                        [&](const Item& item) { return popup ? item.popup == popup : item.id == id && !item.popup; });
}

// Null for any value that is not a live record, such as the data of an item from another kind of
// menu, so callers never follow a foreign pointer.
const CNewMenu::Item* CNewMenu::ItemOf(ULONG_PTR data)
{
    return LiveItems().count(data) ? reinterpret_cast<const Item*>(data) : nullptr;
}

BOOL CNewMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    // By position, 0xFFFFFFFF means the end of the menu.
    return InsertMenu(0xFFFFFFFF, nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CNewMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (nFlags & MF_SEPARATOR) return CMenu::InsertMenu(nPosition, nFlags, nIDNewItem, lpszNewItem);
    const bool popup = nFlags & MF_POPUP;
    const ULONG_PTR data = Remember(popup ? 0 : static_cast<UINT>(nIDNewItem),
                                    popup ? reinterpret_cast<HMENU>(nIDNewItem) : nullptr, lpszNewItem);
    // With MF_OWNERDRAW the text parameter carries the item's data instead of a string.
    return CMenu::InsertMenu(nPosition, nFlags | MF_OWNERDRAW, nIDNewItem, reinterpret_cast<LPCTSTR>(data));
}

void CNewMenu::Forget(UINT nPosition, UINT nFlags)
{
    // Removal by command drops no record here; that record stays until Detach.
    if (!(nFlags & MF_BYPOSITION)) return;
    auto item = ItemAt(nPosition);
    if (item != m_items.end()) Erase(item);
}

BOOL CNewMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    // The record is found through the item at this position, so it must be dropped before the menu
    // changes.
    Forget(nPosition, nFlags);
    return CMenu::DeleteMenu(nPosition, nFlags);
}

BOOL CNewMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    Forget(nPosition, nFlags);
    return CMenu::RemoveMenu(nPosition, nFlags);
}

// Finds only pop-ups taken over by LoadMenu. One added through InsertMenu has no wrapper here, so
// it gives null.
CNewMenu* CNewMenu::GetSubNewMenu(int nPosition) const
{
    HMENU sub = ::GetSubMenu(m_hMenu, nPosition);
    for (const auto& popup : m_popups)
        if (sub && popup->m_hMenu == sub) return popup.get();
    return nullptr;
}

CString CNewMenu::GetMenuText(UINT nPosition) const
{
    // Owner-drawn items have no text in Windows, so the record is asked first; the fallback serves
    // items without one.
    auto item = ItemAt(nPosition);
    if (item != m_items.end()) return item->text;
    CString text;
    CMenu::GetMenuString(nPosition, text, MF_BYPOSITION);
    return text;
}

int CNewMenu::IconOf(UINT nID) const
{
    auto found = m_icons->cellOf.find(nID);
    return found == m_icons->cellOf.end() ? -1 : found->second;
}

void CNewMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const Item* item = ItemOf(lpMeasureItemStruct->itemData);
    CClientDC dc(nullptr);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    const CSize text = dc.GetTextExtent(item ? item->text : CString());
    ::SelectObject(dc.GetSafeHdc(), old);
    lpMeasureItemStruct->itemWidth = kIconColumn + text.cx + kTextPadding;
    // Text 13 high gives max(20, 17) = 20, while text 18 high gives 22.
    lpMeasureItemStruct->itemHeight = std::max<int>(kItemHeight, text.cy + 4);
}

void CNewMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const Item* item = ItemOf(lpDrawItemStruct->itemData);
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    const bool selected = lpDrawItemStruct->itemState & ODS_SELECTED;
    const bool grayed = lpDrawItemStruct->itemState & (ODS_GRAYED | ODS_DISABLED);
    // A grayed item keeps the plain menu colour even when selected.
    dc->FillSolidRect(&rect, ::GetSysColor(selected && !grayed ? COLOR_HIGHLIGHT : COLOR_MENU));

    const int cell = item ? IconOf(item->id) : -1;
    const int iconTop = rect.top + (rect.Height() - kIconHeight) / 2;
    // An icon takes the place of the check mark, so a checked item with an icon shows only the
    // icon. Pop-ups store id 0, for which LoadToolBar records no cell.
    if (cell >= 0 && m_icons->bitmap.GetSafeHandle()) {
        DrawTransparentBitmap(dc, rect.left + 4, iconTop, kIconWidth, kIconHeight, &m_icons->bitmap, cell * kIconWidth, 0,
                              kIconKey);
    } else if (lpDrawItemStruct->itemState & ODS_CHECKED) {
        // A 6 by 6 square, centred vertically: in a row from 0 to 20 it covers 7 to 13.
        CRect mark(rect.left + 8, rect.top + rect.Height() / 2 - 3, rect.left + 14, rect.top + rect.Height() / 2 + 3);
        dc->FillSolidRect(&mark, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    if (!item) return;
    CRect textRect = rect;
    textRect.left += kIconColumn;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    dc->DrawText(item->text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SelectObject(dc->GetSafeHdc(), old);
}
