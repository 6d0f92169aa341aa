/*
 * Owns the reader, controls and background of one skin, and puts them on a window or takes them
 * off together. m_controls and m_ids run in parallel: the control at an index belongs to the
 * dialog item whose id is at the same index.
 */
#include "SkinManager.h"

CSkinManager::~CSkinManager() { Clear(); }

BOOL CSkinManager::LoadSkin(LPCTSTR lpszPath)
{
    if (m_ids.GetSize() > 0) {
        // Detach comes first: deleting a CWnd that is still attached would destroy its window.
        DetachSkin();
        Clear();
    }
    delete m_pReader;
    m_pReader = new CSkinReader(this, lpszPath);
    return m_pReader->Read();
}

void CSkinManager::AttachSkin(CWnd* pWnd)
{
    // An item missing from the window leaves its control unattached.
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) m_controls[i]->SubclassDlgItem(m_ids[i], pWnd);
    if (m_pBackground) m_pBackground->Attach(pWnd->GetSafeHwnd());
}

void CSkinManager::DetachSkin()
{
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) {
        CWnd* control = m_controls[i];
        if (control->m_hWnd && ::IsWindow(control->m_hWnd)) control->UnsubclassWindow();
    }
    if (m_pBackground) m_pBackground->Detach();
}

void CSkinManager::Clear()
{
    delete m_pReader;
    m_pReader = nullptr;
    delete m_pBackground;
    m_pBackground = nullptr;
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) delete m_controls[i];
    m_controls.RemoveAll();
    m_ids.RemoveAll();
}

void CSkinManager::AddControl(CWnd* pControl, UINT nId)
{
    m_controls.Add(pControl);
    m_ids.Add(nId);
}

void CSkinManager::SetBackground(CSkinBackground* pBackground)
{
    // Setting the same background again must not delete it, as the manager owns what it is given.
    if (pBackground == m_pBackground) return;
    delete m_pBackground;
    m_pBackground = pBackground;
}
