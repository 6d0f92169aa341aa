#include "VMRRendererWrapper.h"

#include <vmrpresenter.h>

#include "Trace.h"

FilterDescriptor CVMRRendererWrapper::s_descriptor{3, &CLSID_VideoRendererDefault, nullptr, "VMR Video Render",
                                                   CreateFilterWrapper<CVMRRendererWrapper>};

namespace {

const char kInputPin[] = "VMRInput0";

}  // namespace

BOOL CVMRRendererWrapper::Init() { return InitMixer(kInputPin); }

BOOL CVMRRendererWrapper::SetAspectRatio(BOOL keep)
{
    IVMRAspectRatioControl* control = nullptr;
    HRESULT result = m_pFilter->QueryInterface(IID_IVMRAspectRatioControl, reinterpret_cast<void**>(&control));
    if (SUCCEEDED(result)) {
        result = control->SetAspectRatioMode(keep ? VMR_ARMODE_LETTER_BOX : VMR_ARMODE_NONE);
        control->Release();
    }
    TraceMessage("pVMRAspectRatioControl::SetAspectRatio : %08x", static_cast<unsigned>(result));
    return SUCCEEDED(result);
}

BOOL CVMRRendererWrapper::GetAspectRatio(int* keep)
{
    if (!keep) return 0;
    IVMRAspectRatioControl* control = nullptr;
    HRESULT result = m_pFilter->QueryInterface(IID_IVMRAspectRatioControl, reinterpret_cast<void**>(&control));
    if (FAILED(result)) return 0;
    DWORD mode = VMR_ARMODE_NONE;
    result = control->GetAspectRatioMode(&mode);
    control->Release();
    if (SUCCEEDED(result)) *keep = mode == VMR_ARMODE_LETTER_BOX;
    return SUCCEEDED(result);
}

BOOL CVMRRendererWrapper::SetColorKey(COLORREF colour)
{
    CPinInfo* pin = FindPin(kInputPin);
    if (!pin) return 0;
    IOverlay* overlay = nullptr;
    HRESULT result = pin->m_pPin->QueryInterface(IID_IOverlay, reinterpret_cast<void**>(&overlay));
    if (FAILED(result)) return 0;
    COLORKEY key = {CK_RGB, 0, colour, colour};
    result = overlay->SetColorKey(&key);
    overlay->Release();
    return SUCCEEDED(result);
}

BOOL CVMRRendererWrapper::GetColorKey(int* colour)
{
    if (!colour) return 0;
    CPinInfo* pin = FindPin(kInputPin);
    if (!pin) return 0;
    IOverlay* overlay = nullptr;
    if (FAILED(pin->m_pPin->QueryInterface(IID_IOverlay, reinterpret_cast<void**>(&overlay)))) return 0;
    COLORKEY key{};
    HRESULT result = overlay->GetColorKey(&key);
    overlay->Release();
    if (SUCCEEDED(result)) *colour = static_cast<int>(key.LowColorValue);
    return SUCCEEDED(result);
}

BOOL CVMRRendererWrapper::SetRenderingPrefs(DWORD flags)
{
    IVMRImagePresenterConfig* presenter = nullptr;
    HRESULT result = m_pFilter->QueryInterface(IID_IVMRImagePresenterConfig, reinterpret_cast<void**>(&presenter));
    if (FAILED(result)) return 0;
    result = presenter->SetRenderingPrefs(flags);
    presenter->Release();
    return SUCCEEDED(result);
}
