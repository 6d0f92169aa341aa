#include "DeinterlaceWrapper.h"

#include <string>

#include "InterfaceCall.h"
#include "TextConversion.h"

FilterDescriptor CDeinterlaceWrapper::s_descriptor{75, &CLSID_OrvaneDeinterlace, nullptr, "Orvane Deinterlace Filter",
                                                   CreateFilterWrapper<CDeinterlaceWrapper>};

namespace {

VARIANT_BOOL AsVariantBool(BOOL on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

CDeinterlaceWrapper::~CDeinterlaceWrapper() { ReleaseInterface(m_pDeinterlace); }

BOOL CDeinterlaceWrapper::Init()
{
    ReleaseInterface(m_pDeinterlace);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pDeinterlace))) && m_pDeinterlace;
}

BOOL CDeinterlaceWrapper::SnapPicture(const char* file, int format, int quality)
{
    if (!file) return 0;
    std::u16string wide = AnsiToWide(file);
    return CallReturnsOk(m_pDeinterlace, &IDeinterlaceSettings::SnapPicture, wide.c_str(), format, quality);
}

BOOL CDeinterlaceWrapper::GetMode(int* out)
{
    if (!m_pDeinterlace || !out) return 0;
    int mode = 0;
    HRESULT result = m_pDeinterlace->GetMode(&mode);
    *out = mode - DEINTERLACE_MODE_BASE;
    return result == S_OK;
}

BOOL CDeinterlaceWrapper::SetMode(int mode)
{
    return CallReturnsOk(m_pDeinterlace, &IDeinterlaceSettings::SetMode, mode + DEINTERLACE_MODE_BASE);
}

BOOL CDeinterlaceWrapper::GetSwitch(HRESULT (IDeinterlaceSettings::*get)(VARIANT_BOOL*), int* out)
{
    if (!m_pDeinterlace || !out) return 0;
    VARIANT_BOOL on = VARIANT_FALSE;
    HRESULT result = (m_pDeinterlace->*get)(&on);
    *out = on == VARIANT_TRUE;
    return result == S_OK;
}

BOOL CDeinterlaceWrapper::GetEnabled(int* out) { return GetSwitch(&IDeinterlaceSettings::GetEnabled, out); }

BOOL CDeinterlaceWrapper::SetEnabled(BOOL on)
{
    return CallReturnsOk(m_pDeinterlace, &IDeinterlaceSettings::SetEnabled, AsVariantBool(on));
}

BOOL CDeinterlaceWrapper::GetSecondSwitch(int* out) { return GetSwitch(&IDeinterlaceSettings::GetSecondSwitch, out); }

BOOL CDeinterlaceWrapper::SetSecondSwitch(BOOL on)
{
    return CallReturnsOk(m_pDeinterlace, &IDeinterlaceSettings::SetSecondSwitch, AsVariantBool(on));
}

BOOL CDeinterlaceWrapper::GetLevel(int* out)
{
    if (!m_pDeinterlace || !out) return 0;
    int level = 0;
    HRESULT result = m_pDeinterlace->GetLevel(&level);
    *out = level;
    return result == S_OK;
}

BOOL CDeinterlaceWrapper::SetLevel(int level)
{
    if (level < 0 || level > DEINTERLACE_LEVEL_MAX) return 0;
    if (!CallReturnsOk(m_pDeinterlace, &IDeinterlaceSettings::SetLevel, level)) return 0;
    if (level == 0) m_pDeinterlace->SetEnabled(VARIANT_FALSE);
    return 1;
}

BOOL CDeinterlaceWrapper::GetOption(int* out) { return GetSwitch(&IDeinterlaceSettings::GetOption, out); }

BOOL CDeinterlaceWrapper::SetOption(BOOL on)
{
    return CallReturnsOk(m_pDeinterlace, &IDeinterlaceSettings::SetOption, AsVariantBool(on));
}
