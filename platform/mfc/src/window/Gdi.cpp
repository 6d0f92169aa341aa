// Wrappers of drawing objects: owners of their handle unless attached for a
// moment; FromHandle gives temporary wrappers, freed with the thread.

#include <cstdio>
#include <memory>
#include <utility>
#include <unordered_map>

#include "afxwin.h"

namespace {

template <class Wrapper, class Handle>
Wrapper* Temporary(Handle handle)
{
    if (!handle) return nullptr;
    thread_local std::unordered_map<Handle, std::unique_ptr<Wrapper>> temporaries;
    std::unique_ptr<Wrapper>& entry = temporaries[handle];
    if (!entry) {
        entry = std::make_unique<Wrapper>();
        entry->Attach(handle);
    }
    return entry.get();
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    // A temporary wrapper must not delete the font it only names.
    struct Borrowed : CFont {
        ~Borrowed() override { Detach(); }
    };
    return Temporary<Borrowed>(hFont);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*)
{
    LOGFONT font{};
    // Tenths of a point at 96 dots per inch, as a character height.
    font.lfHeight = -::MulDiv(nPointSize, 96, 720);
    font.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName) std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", lpszFaceName);
    return CreateFontIndirect(&font);
}

CDC::~CDC() { Detach(); }

CDC* PASCAL CDC::FromHandle(HDC hDC) { return Temporary<CDC>(hDC); }

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}
