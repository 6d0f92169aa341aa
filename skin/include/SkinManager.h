// A skin applied to one dialog window. A skin description (an ini file)
// names, section by section, the window's controls and its background:
//
//   [Play]
//   TYPE=BUTTON            BUTTON, SLIDER, MULTISLIDER, STATIC or Dialog, any case
//   ID=1001                the dialog item the control takes over
//   POSITION=10,20
//   BMPNAME=Play           with LOADFROM=1: PlayH.bmp, PlayU.bmp, PlayD.bmp,
//   LOADFROM=1             PlayX.bmp beside the description; else four
//                          consecutive bitmap ids of the skin's library
//
// The reader builds one control object per usable section; a section that
// lacks a key its type needs, or whose bitmaps do not load, is left out
// without a word. The manager then hands each dialog item of a section's id
// to its control object and puts the background on the window.
#pragma once

#include <afxwin.h>

#include "IniFile.h"
#include "SkinBackground.h"

class CSkinManager;

class CSkinReader {
public:
    CSkinReader(CSkinManager* pManager, LPCTSTR lpszPath);
    virtual ~CSkinReader();
    CSkinReader(const CSkinReader&) = delete;
    CSkinReader& operator=(const CSkinReader&) = delete;

    // 0 only when the description cannot be read.
    BOOL Read();
    // The control built for a section, or null.
    CWnd* ParseSection(const CIniSection& section);
    // The description's folder, empty when the file does not exist.
    const CString& GetFolder() const { return m_strFolder; }

protected:
    virtual BOOL CreateBackground(const CIniSection& section);
    virtual CWnd* CreateSlider(const CIniSection& section);
    virtual CWnd* CreateMultiSlider(const CIniSection& section);
    virtual CWnd* CreateButton(const CIniSection& section);
    virtual CWnd* CreateStatic(const CIniSection& section);

private:
    // The keys both kinds of slider read.
    struct SliderKeys {
        POINT position{};
        BOOL bTransparent = 0;
        COLORREF transparent = 0;
        BOOL bHorizontal = 1;
        BOOL bFromFiles = 0;
        CString paths[2];  // track and thumb, with files
        UINT ids[2] = {0, 0};  // track and thumb, from the library
    };
    BOOL ReadSliderKeys(const CIniSection& section, SliderKeys& keys) const;
    static CString GetFileFolder(LPCTSTR lpszPath);
    CString BitmapPath(const CString& strName, LPCTSTR lpszSuffix = ".bmp") const;
    HCURSOR LoadCursorCopy(UINT nId);

    CIniFile m_ini;
    CSkinManager* m_pManager;
    CString m_strFolder;
    // Copies of the cursors the controls show: the skin's library that holds
    // the originals is released after loading, so the copies live with the
    // reader, which the manager keeps as long as the controls.
    CArray<HCURSOR, HCURSOR> m_cursors;
};

class CSkinManager {
public:
    CSkinManager() = default;
    // Clears but does not detach: callers detach first.
    virtual ~CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // 1 when the description was read. A manager holding controls detaches
    // and drops them first.
    BOOL LoadSkin(LPCTSTR lpszPath);
    void AttachSkin(CWnd* pWnd);
    void DetachSkin();
    void Clear();

    // Called by the reader; the manager owns what it is given.
    void AddControl(CWnd* pControl, UINT nId);
    void SetBackground(CSkinBackground* pBackground);

    int GetControlCount() const { return static_cast<int>(m_controls.GetSize()); }
    CWnd* GetControl(int nIndex) const { return m_controls[nIndex]; }
    UINT GetControlId(int nIndex) const { return m_ids[nIndex]; }
    CSkinBackground* GetBackground() const { return m_pBackground; }
    CSkinReader* GetReader() const { return m_pReader; }

private:
    CTypedPtrArray<CPtrArray, CWnd*> m_controls;
    CUIntArray m_ids;
    CSkinReader* m_pReader = nullptr;
    CSkinBackground* m_pBackground = nullptr;
};
