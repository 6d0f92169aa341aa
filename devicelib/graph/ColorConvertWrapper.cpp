#include "ColorConvertWrapper.h"

FilterDescriptor CColorConvertWrapper::s_descriptor{48, &platform::outside::CLSID_ColorConvert, nullptr,
                                                    "Color Convert", CreateFilterWrapper<CColorConvertWrapper>};

HRESULT CColorConvertWrapper::Call3(LONG value) { return Call(&IColorConvertControl::Control3, value); }

HRESULT CColorConvertWrapper::Call4(LONG value) { return Call(&IColorConvertControl::Control4, value); }

HRESULT CColorConvertWrapper::Call(HRESULT (IColorConvertControl::*method)(LONG), LONG value)
{
    IColorConvertControl* control = nullptr;
    HRESULT result =
        m_pFilter->QueryInterface(platform::outside::IID_IColorConvertControl, reinterpret_cast<void**>(&control));
    if (FAILED(result)) return result;
    result = (control->*method)(value);
    control->Release();
    return result;
}
