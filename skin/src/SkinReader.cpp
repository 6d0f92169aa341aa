#include <memory>

#include "SkinBmpButton.h"
#include "SkinBmpSlider.h"
#include "SkinManager.h"
#include "SkinMultiSlider.h"
#include "SkinStatic.h"

namespace {

constexpr COLORREF kDefaultTransparent = RGB(0, 255, 0);
constexpr COLORREF kDefaultTextColor = RGB(0, 0, 0);
constexpr UINT kFromFiles = 1;

// The suffixes of a file button's pictures: hover, normal, pressed, disabled.
constexpr LPCTSTR kButtonSuffixes[] = {"H.bmp", "U.bmp", "D.bmp", "X.bmp"};

UINT UIntOr(const CIniSection& section, LPCTSTR key, UINT fallback)
{
    UINT value = fallback;
    section.GetUInt(key, value);
    return value;
}

COLORREF ColorOr(const CIniSection& section, LPCTSTR key, COLORREF fallback)
{
    CRgbColor color(fallback);
    section.GetColor(key, color);
    return color.ToColorRef();
}

COLORREF TransparentColor(const CIniSection& section) { return ColorOr(section, "TRANSCOLOR", kDefaultTransparent); }
bool FromFiles(const CIniSection& section) { return UIntOr(section, "LOADFROM", 0) == kFromFiles; }

}  // namespace

CSkinReader::CSkinReader(CSkinManager* pManager, LPCTSTR lpszPath)
    : m_ini(lpszPath), m_pManager(pManager), m_strFolder(GetFileFolder(lpszPath))
{
}

CSkinReader::~CSkinReader()
{
    for (INT_PTR i = 0; i < m_cursors.GetSize(); ++i) ::DestroyCursor(m_cursors[i]);
}

CString CSkinReader::GetFileFolder(LPCTSTR lpszPath)
{
    CFileStatus status;
    if (!CFile::GetStatus(lpszPath, status)) return CString();
    CString path(lpszPath);
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? CString() : path.Left(slash);
}

CString CSkinReader::BitmapPath(const CString& strName, LPCTSTR lpszSuffix) const
{
    return m_strFolder + "\\" + strName + lpszSuffix;
}

BOOL CSkinReader::Read()
{
    if (!m_ini.Read()) return FALSE;
    for (POSITION position = m_ini.GetFirstSectionPosition(); position;) {
        const CIniSection& section = *m_ini.GetNextSection(position);
        if (CWnd* control = ParseSection(section)) {
            int id = 0;
            section.GetInt("ID", id);
            m_pManager->AddControl(control, static_cast<UINT>(id));
        }
    }
    return TRUE;
}

CWnd* CSkinReader::ParseSection(const CIniSection& section)
{
    CString type;
    int id = 0;
    if (!section.GetString("TYPE", type) || !section.GetInt("ID", id)) return nullptr;
    if (type.CompareNoCase("BUTTON") == 0) return CreateButton(section);
    if (type.CompareNoCase("SLIDER") == 0) return CreateSlider(section);
    if (type.CompareNoCase("MULTISLIDER") == 0) return CreateMultiSlider(section);
    if (type.CompareNoCase("STATIC") == 0) return CreateStatic(section);
    if (type.CompareNoCase("Dialog") == 0) CreateBackground(section);
    return nullptr;
}

BOOL CSkinReader::ReadSliderKeys(const CIniSection& section, SliderKeys& keys) const
{
    UINT transparentFlag = 0;
    if (!section.GetPoint("POSITION", keys.position) || !section.GetUInt("TRANSPARENT", transparentFlag)) return FALSE;
    keys.bTransparent = transparentFlag != 0;
    keys.transparent = TransparentColor(section);
    keys.bHorizontal = UIntOr(section, "HORIZONTAL", 1) != 0;
    keys.bFromFiles = FromFiles(section);
    const LPCTSTR names[2] = {"SLIDERBMP", "THUMBBMP"};
    for (int i = 0; i < 2; ++i) {
        CString name;
        if (keys.bFromFiles ? !section.GetString(names[i], name) : !section.GetUInt(names[i], keys.ids[i]))
            return FALSE;
        keys.paths[i] = BitmapPath(name);
    }
    return TRUE;
}

CWnd* CSkinReader::CreateButton(const CIniSection& section)
{
    auto button = std::make_unique<CSkinBmpButton>();
    POINT position;
    CString name;
    if (!section.GetPoint("POSITION", position) || !section.GetString("BMPNAME", name)) return nullptr;
    button->SetPosition(position);
    button->SetTwoState(UIntOr(section, "STYLE", 0) != 0);
    const COLORREF transparent = TransparentColor(section);
    const BOOL bTransparent = UIntOr(section, "TRANSPARENT", 0) != 0;
    BOOL loaded;
    if (FromFiles(section)) {
        loaded = button->LoadFromFiles(BitmapPath(name, kButtonSuffixes[0]), BitmapPath(name, kButtonSuffixes[1]),
                                       BitmapPath(name, kButtonSuffixes[2]), BitmapPath(name, kButtonSuffixes[3]),
                                       transparent, bTransparent);
    } else {
        const UINT first = UIntOr(section, "BMPNAME", 0);
        loaded = button->LoadFromResources(first, first + 1, first + 2, first + 3, transparent, bTransparent);
    }
    return loaded ? button.release() : nullptr;
}

CWnd* CSkinReader::CreateSlider(const CIniSection& section)
{
    auto slider = std::make_unique<CSkinBmpSlider>();
    SliderKeys keys;
    if (!ReadSliderKeys(section, keys)) return nullptr;
    slider->SetPosition(keys.position);
    slider->SetHorizontal(keys.bHorizontal);
    const BOOL loaded =
        keys.bFromFiles ? slider->LoadFromFiles(keys.paths[0], keys.paths[1], keys.transparent, keys.bTransparent)
                        : slider->LoadFromResources(keys.ids[0], keys.ids[1], keys.transparent, keys.bTransparent);
    return loaded ? slider.release() : nullptr;
}

CWnd* CSkinReader::CreateMultiSlider(const CIniSection& section)
{
    auto slider = std::make_unique<CSkinMultiSlider>();
    SliderKeys keys;
    if (!ReadSliderKeys(section, keys)) return nullptr;
    slider->SetPosition(keys.position);
    slider->SetHorizontal(keys.bHorizontal);
    const int startEdge = static_cast<int>(UIntOr(section, "STARTEDGE", 0));
    const int endEdge = static_cast<int>(UIntOr(section, "ENDEDGE", 0));
    const int middleLine = static_cast<int>(UIntOr(section, "MIDDLELINE", 0));
    const int bandThickness = static_cast<int>(UIntOr(section, "MIDDLEHEI", 0));
    const BOOL loaded = keys.bFromFiles
                            ? slider->LoadFromFiles(keys.paths[0], keys.paths[1], startEdge, endEdge, middleLine,
                                                    bandThickness, keys.transparent, keys.bTransparent)
                            : slider->LoadFromResources(keys.ids[0], keys.ids[1], startEdge, endEdge, middleLine,
                                                        bandThickness, keys.transparent, keys.bTransparent);
    if (!loaded) return nullptr;
    int cursorId = 0;
    if (section.GetInt("CURSOR", cursorId) && cursorId != 0)
        slider->SetCursor(LoadCursorCopy(static_cast<UINT>(cursorId)));
    return slider.release();
}

CWnd* CSkinReader::CreateStatic(const CIniSection& section)
{
    auto text = std::make_unique<CSkinStatic>();
    POINT position;
    SIZE size;
    LONG style = 0;
    if (!section.GetPoint("POSITION", position) || !section.GetSize("SIZE", size) || !section.GetLong("STYTLE", style))
        return nullptr;
    text->SetPosition(position);
    text->SetSize(size);
    text->SetTextColor(ColorOr(section, "TEXTCOLOR", kDefaultTextColor));
    CString value;
    if (section.GetString("TEXT", value)) text->SetText(value);
    LONG charSet = 0;
    if (section.GetLong("FONTCHARSET", charSet)) text->SetFontCharSet(charSet);
    if (section.GetString("FONTFACENAME", value)) text->SetFontFaceName(value);
    SIZE fontSize;
    if (section.GetSize("FONTSIZE", fontSize)) text->SetFontSize(fontSize.cx, fontSize.cy);

    if (style == CSkinStatic::kBackColor) {
        LONG back = static_cast<LONG>(::GetSysColor(COLOR_WINDOW));
        section.GetLong("BACKCOLOR", back);
        text->SetBackColor(static_cast<COLORREF>(back));
    } else if (style == CSkinStatic::kBackBitmap) {
        CString name;
        if (!section.GetString("BACKBMP", name)) return nullptr;
        const BOOL loaded = FromFiles(section) ? text->LoadBackBitmapFile(BitmapPath(name))
                                               : text->LoadBackBitmap(UIntOr(section, "BACKBMP", 0));
        if (!loaded) return nullptr;
    } else {
        text->SetStyle(style);
    }
    return text.release();
}

BOOL CSkinReader::CreateBackground(const CIniSection& section)
{
    auto background = std::make_unique<CSkinBackground>();
    LONG style = 0;
    if (!section.GetLong("STYLE", style)) return FALSE;
    SIZE size;
    if (section.GetSize("SIZE", size)) background->SetSize(size);
    if (style == CSkinBackground::kBackColor) {
        LONG back = 0;
        if (!section.GetLong("BACKCOLOR", back)) return FALSE;
        background->SetBackColor(static_cast<COLORREF>(back));
    } else if (style == CSkinBackground::kBackBitmap) {
        CString name;
        if (!section.GetString("BACKBMP", name)) return FALSE;
        const COLORREF transparent = TransparentColor(section);
        const BOOL bTransparent = UIntOr(section, "TRANSPARENT", 0) != 0;
        const BOOL loaded = FromFiles(section)
                                ? background->LoadFromFile(BitmapPath(name), transparent, bTransparent)
                                : background->LoadFromResource(UIntOr(section, "BACKBMP", 0), transparent, bTransparent);
        if (!loaded) return FALSE;
    }
    m_pManager->SetBackground(background.release());
    return TRUE;
}

HCURSOR CSkinReader::LoadCursorCopy(UINT nId)
{
    LPCTSTR name = MAKEINTRESOURCE(LOWORD(nId));
    HCURSOR loaded = ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
    if (!loaded) return nullptr;
    HCURSOR copy = static_cast<HCURSOR>(::CopyIcon(loaded));
    if (copy) m_cursors.Add(copy);
    return copy;
}
