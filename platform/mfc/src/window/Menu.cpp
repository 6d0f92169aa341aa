// Menu objects: the ones the program made or attached are known by handle,
// so FromHandle gives them back and their owner-drawn items reach them;
// FromHandle makes a temporary wrapper for any other handle.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "afxwin.h"

namespace {

struct PermanentMenus {
    std::mutex mutex;
    std::unordered_map<HMENU, CMenu*> menus;
};

PermanentMenus& Permanent()
{
    static PermanentMenus* menus = new PermanentMenus();
    return *menus;
}

// A wrapper of a handle someone else owns: it never destroys it.
struct TemporaryMenu : CMenu {
    ~TemporaryMenu() override { m_hMenu = nullptr; }
};

// The permanent menu that holds an item with `id` at its own level.
CMenu* PermanentMenuHolding(UINT id)
{
    std::lock_guard lock(Permanent().mutex);
    for (auto& [handle, menu] : Permanent().menus)
        for (int position = 0, count = ::GetMenuItemCount(handle); position < count; ++position)
            if (::GetMenuItemID(handle, position) == id) return menu;
    return nullptr;
}

}  // namespace

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    std::lock_guard lock(Permanent().mutex);
    auto found = Permanent().menus.find(hMenu);
    return found == Permanent().menus.end() ? nullptr : found->second;
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu) return nullptr;
    if (CMenu* permanent = FromHandlePermanent(hMenu)) return permanent;
    thread_local std::unordered_map<HMENU, std::unique_ptr<TemporaryMenu>> temporaries;
    std::unique_ptr<TemporaryMenu>& entry = temporaries[hMenu];
    if (!entry) {
        entry = std::make_unique<TemporaryMenu>();
        entry->m_hMenu = hMenu;
    }
    return entry.get();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu) return FALSE;
    m_hMenu = hMenu;
    std::lock_guard lock(Permanent().mutex);
    Permanent().menus[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = std::exchange(m_hMenu, nullptr);
    std::lock_guard lock(Permanent().mutex);
    auto found = Permanent().menus.find(menu);
    if (found != Permanent().menus.end() && found->second == this) Permanent().menus.erase(found);
    return menu;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const int length = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    char* buffer = rString.GetBuffer(length + 1);
    ::GetMenuStringA(m_hMenu, nIDItem, buffer, length + 1, nFlags);
    rString.ReleaseBuffer();
    return length;
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
        if (CMenu* menu = PermanentMenuHolding(lpMeasureItemStruct->itemID)) {
            menu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU)
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            menu->DrawItem(lpDrawItemStruct);
            return;
        }
    Default();
}

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
