// The control window's skins: the skin named in the settings, the next skin
// of the skin list (command 1202), the colour skin of the picture adjustment
// panel, and the panel's place beside the control window.
#include "TVControl.h"

#include "FileUtils.h"
#include "SkinManager.h"
#include "TVManager.h"
#include "TVVideoWnd.h"
#include "VideoAdjustPanel.h"

namespace {

const char kDefaultSkinFile[] = "Skin.ini";
const char kDefaultSkinLibrary[] = "Pashkel.dll";
const char kColorSkinFile[] = "ColorSkin.ini";
const char kColorSkinLibrary[] = "Morvetta.dll";

// Where each skin puts the adjustment panel, from the control window's
// corners; a skin not named here leaves the panel where it is.
enum class Edge { Left, Right };
const struct {
    const char* name;
    Edge edge;
    int dx;
    int dy;
} kPanelPlaces[] = {
    {"BaseSkin", Edge::Right, 0, 0},
    {"One", Edge::Right, 0, 0},
    {"Two", Edge::Left, 7, 13},
    {"Three", Edge::Right, -75, 0},
};

// Missing and Unreadable become 0 in ApplySkin and ApplyColorSkin. NoLibrary becomes 1, like
// Applied, but returns before the window is redrawn.
enum class SkinLoad { Missing, NoLibrary, Unreadable, Applied };

// Reads a skin description while its library is the resource library, which
// is the only time its bitmaps can be built; the new manager replaces the
// old one on `pWnd` only when the description was read.
SkinLoad LoadSkinOnto(CSkinManager*& pSkin, CWnd* pWnd, const CString& strIni, const CString& strLibrary)
{
    // Both files are checked before anything is touched, so a missing one leaves the present skin
    // attached and working.
    if (!FileExists(strIni) || !FileExists(strLibrary)) return SkinLoad::Missing;
    HINSTANCE hOldResources = AfxGetResourceHandle();
    HINSTANCE hSkinLibrary = LoadLibrary(strLibrary);
    if (hSkinLibrary == nullptr) return SkinLoad::NoLibrary;
    AfxSetResourceHandle(hSkinLibrary);
    auto* pNewSkin = new CSkinManager;
    const BOOL bLoaded = pNewSkin->LoadSkin(strIni);
    // `pSkin` is a reference to the caller's member. The old skin lets go of the window and is
    // deleted before the new one takes its place, so two managers are never attached at once.
    if (bLoaded) {
        if (pSkin != nullptr) {
            pSkin->DetachSkin();
            pSkin->Clear();
            delete pSkin;
        }
        pSkin = pNewSkin;
        // Without a window the skin is still kept in `pSkin`, but it is not attached to anything.
        if (pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd())) pSkin->AttachSkin(pWnd);
    } else {
        delete pNewSkin;
    }
    // Both outcomes of the load pass here. The old handle goes back before FreeLibrary, because
    // later MFC resource lookups, such as LoadString, would otherwise search a module that is no
    // longer loaded.
    AfxSetResourceHandle(hOldResources);
    FreeLibrary(hSkinLibrary);
    return bLoaded ? SkinLoad::Applied : SkinLoad::Unreadable;
}

// Setting the pointer to null makes a second call do nothing and lets LoadSkinOnto start afresh.
void ReleaseSkin(CSkinManager*& pSkin)
{
    if (pSkin == nullptr) return;
    pSkin->DetachSkin();
    pSkin->Clear();
    delete pSkin;
    pSkin = nullptr;
}

}  // namespace

// Finds the two files of the skin, applies the colour skin that goes with it, then the skin
// itself. The default skin's files have fixed names in the program folder; another skin's names
// come from m_skinSet. Returns 0 when a file is missing or the description cannot be read.
BOOL CTVControl::ApplySkin(LPCTSTR lpszName)
{
    const CString& strFolder = g_tvManager.m_strAppFolder;
    CString strIni, strLibrary, strColorFolder = strFolder;
    if (g_tvManager.m_strDefaultSkin.CompareNoCase(lpszName) == 0) {
        JoinPath(strIni, strFolder, kDefaultSkinFile);
        JoinPath(strLibrary, strFolder, kDefaultSkinLibrary);
    } else {
        CString strIniName, strLibraryName;
        g_tvManager.m_skinSet.GetSkinFiles(lpszName, strIniName, strLibraryName);
        JoinPath(strIni, strFolder, strIniName);
        JoinPath(strLibrary, strFolder, strLibraryName);
        // Another skin's colour panel lies beside its description.
        strColorFolder = strIni.Left(strIni.ReverseFind('\\'));
    }
    CString strColorIni, strColorLibrary;
    JoinPath(strColorIni, strColorFolder, kColorSkinFile);
    JoinPath(strColorLibrary, strColorFolder, kColorSkinLibrary);
    // The result is not looked at: a skin that brings no colour files leaves the previous colour
    // skin on the panel, and the main skin is still applied.
    ApplyColorSkin(strColorIni, strColorLibrary);

    switch (LoadSkinOnto(m_pSkin, this, strIni, strLibrary)) {
    case SkinLoad::Missing:
    case SkinLoad::Unreadable: return 0;
    case SkinLoad::NoLibrary: return 1;
    case SkinLoad::Applied: break;
    }
    ShowControlWindow(0);
    Invalidate();
    return 1;
}

// Works like ApplySkin, but for the adjustment panel: m_pColorSkin holds the manager and
// g_adjustPanel is the window it is attached to.
BOOL CTVControl::ApplyColorSkin(LPCTSTR lpszIni, LPCTSTR lpszLibrary)
{
    switch (LoadSkinOnto(m_pColorSkin, &g_adjustPanel, lpszIni, lpszLibrary)) {
    case SkinLoad::Missing:
    case SkinLoad::Unreadable: return 0;
    case SkinLoad::NoLibrary: return 1;
    case SkinLoad::Applied: break;
    }
    ShowControlWindow(0);
    Invalidate();
    return 1;
}

// Walks the name list to the current skin and takes the one after it. If the current name is not
// in the list, the loop ends and nothing changes.
void CTVControl::NextSkin()
{
    if (IsDesktopVideo()) return;
    const CStringList& names = g_tvManager.m_lstSkinNames;
    const CString strCurrent = g_tvManager.GetSkinName();
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        if (names.GetNext(pos).CompareNoCase(strCurrent) != 0) continue;
        // GetNext has already moved `pos` on, so it stands at the follower, or is null after the
        // last name. With A, B, C and C current, the next skin is A.
        const CString strNext = pos != nullptr ? names.GetAt(pos) : names.GetHead();
        // A list of one skin wraps round to itself, and reloading it would change nothing.
        if (strNext == strCurrent) return;
        ShowAdjustPanel(FALSE);
        // The name is stored after ApplySkin has accepted the skin, so a skin with missing files
        // does not become the current one.
        if (ApplySkin(strNext)) g_tvManager.SetSkinName(strNext);
        ShowControlWindow(1);
        return;
    }
}

// Works from the window's screen rectangle. With skin "Two" and the window's left at 200 and top
// at 100, the panel goes to 207, 113; with "Three" and the right edge at 800 it goes to 725, 100.
void CTVControl::PlaceAdjustPanel()
{
    if (!::IsWindow(g_adjustPanel.GetSafeHwnd())) return;
    const CString strSkin = g_tvManager.GetSkinName();
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    for (const auto& place : kPanelPlaces)
        if (strSkin == place.name) {
            const int x = (place.edge == Edge::Right ? rcWindow.right : rcWindow.left) + place.dx;
            g_adjustPanel.MoveTo(x, rcWindow.top + place.dy);
            return;
        }
}

void CTVControl::ShowAdjustPanel(BOOL bShow)
{
    if (!::IsWindow(g_adjustPanel.GetSafeHwnd())) return;
    // Placed before it is shown, so that it does not appear at its old position and then jump.
    if (bShow) PlaceAdjustPanel();
    g_adjustPanel.ShowPanel(bShow);
}

void CTVControl::OnAdjustPanel()
{
    // Without a panel window this asks for TRUE, and ShowAdjustPanel then returns at its own
    // window test.
    ShowAdjustPanel(!::IsWindow(g_adjustPanel.GetSafeHwnd()) || !g_adjustPanel.IsWindowVisible());
}

// The panel is created before its colour skin is loaded, because LoadSkinOnto attaches a skin just
// to an existing window. A repeated call keeps the panel and reloads the colour skin.
void CTVControl::InitSkinParts()
{
    if (!::IsWindow(g_adjustPanel.GetSafeHwnd())) g_adjustPanel.Create(IDD_ADJUST_PANEL, &m_videoWnd);
    CString strColorIni, strColorLibrary;
    JoinPath(strColorIni, g_tvManager.m_strAppFolder, kColorSkinFile);
    JoinPath(strColorLibrary, g_tvManager.m_strAppFolder, kColorSkinLibrary);
    ApplyColorSkin(strColorIni, strColorLibrary);
}

// The colour skin is detached while the panel's window still exists; destroying the panel comes
// last.
void CTVControl::ReleaseSkins()
{
    ReleaseSkin(m_pSkin);
    ReleaseSkin(m_pColorSkin);
    if (::IsWindow(g_adjustPanel.GetSafeHwnd())) g_adjustPanel.DestroyWindow();
}

void CTVControl::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    // A hidden panel need not follow the window, since ShowAdjustPanel places it again when it is
    // next shown.
    if (::IsWindow(g_adjustPanel.GetSafeHwnd()) && g_adjustPanel.IsWindowVisible()) PlaceAdjustPanel();
}

void CTVControl::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // The panel goes away with the control window. Showing the window again does not bring it
    // back.
    if (!bShow) ShowAdjustPanel(FALSE);
}
