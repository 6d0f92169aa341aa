// The mixing renderer (CLSID_VideoRendererDefault, "VMR Video Render"): a
// video renderer whose input "VMRInput0" is a mixer pin, with the aspect-ratio
// mode of the picture and the presenter's rendering preferences.
#include "MixerPin.h"
#include "platform/dshow/filters/VideoRenderer.h"
#include "uuids.h"
#include "vmrpresenter.h"

namespace platform::dshow {
namespace {

class VideoMixingRenderer final : public Implements<VideoRenderer, IVMRAspectRatioControl, IVMRImagePresenterConfig> {
public:
    VideoMixingRenderer() : Implements(CLSID_VideoRendererDefault, "VMR Video Render")
    {
        AddPin<MixerPin>("VMRInput0", VideoInput());
    }

    HRESULT GetAspectRatioMode(LPDWORD mode) override
    {
        if (!mode) return E_POINTER;
        std::lock_guard lock(m_mutex);
        *mode = m_aspectMode;
        return S_OK;
    }
    HRESULT SetAspectRatioMode(DWORD mode) override
    {
        if (mode != VMR_ARMODE_NONE && mode != VMR_ARMODE_LETTER_BOX) return E_INVALIDARG;
        if (auto refused = Faults().Check("SetAspectRatioMode")) return *refused;
        std::lock_guard lock(m_mutex);
        m_aspectMode = mode;
        return S_OK;
    }

    HRESULT SetRenderingPrefs(DWORD prefs) override
    {
        if (prefs & ~static_cast<DWORD>(RenderPrefs_Mask)) return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        m_renderingPrefs = prefs;
        return S_OK;
    }
    HRESULT GetRenderingPrefs(DWORD* prefs) override
    {
        if (!prefs) return E_POINTER;
        std::lock_guard lock(m_mutex);
        *prefs = m_renderingPrefs;
        return S_OK;
    }

private:
    std::mutex m_mutex;
    DWORD m_aspectMode = VMR_ARMODE_NONE;
    DWORD m_renderingPrefs = RenderPrefs_AllowOverlays;
};

const com::ClassRegistrar s_mixingRenderer{{.clsid = CLSID_VideoRendererDefault,
                                            .name = "VMR Video Render",
                                            .create = com::CreateInstance<VideoMixingRenderer>}};

}  // namespace
}  // namespace platform::dshow
