// The InterVideo still-capture filter: pictures pass through unchanged, and
// the last one is kept as a 24-bit picture that property 1543 sizes and
// property 1544 then hands out (a BITMAPINFOHEADER and the bottom-up rows, the
// body of a BMP file). Properties 1537 to 1541 are kept and read back.
#include <cstring>
#include <map>
#include <mutex>

#include "FilterSupport.h"
#include "PictureFile.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

class IvStillCapture final : public dshow::TransformFilter {
public:
    IvStillCapture() : TransformFilter(CLSID_IVStillCapture, "InterVideo Still Capture for Orvane")
    {
        UsePins(AddInput("Input"), AddOutput("Output"));
        dshow::ScriptedInterface& face = Script<IIVStillCapture>(IID_IIVStillCapture, "IIVStillCapture");
        face.LogArguments(com::SlotOf(&IIVStillCapture::GetProperty), 1);
        face.LogArguments(com::SlotOf(&IIVStillCapture::SetProperty), 2);
        face.Script(com::SlotOf(&IIVStillCapture::GetProperty), [this](const dshow::SlotCall& call) {
            return Get(call.Argument<LONG>(0), call.Argument<void*>(1));
        });
        face.Script(com::SlotOf(&IIVStillCapture::SetProperty), [this](const dshow::SlotCall& call) {
            std::lock_guard lock(m_mutex);
            m_values[call.Argument<LONG>(0)] = call.Argument<LONG>(1);
            return S_OK;
        });
    }

protected:
    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        if (const BITMAPINFOHEADER* header = BitmapHeaderOf(type)) {
            if (std::optional<RgbPicture> picture = PictureFromFrame(type.Sub(), *header, dshow::PayloadOf(sample))) {
                std::vector<BYTE> file = EncodeBmp(*picture);
                std::lock_guard lock(m_mutex);
                m_picture.assign(file.begin() + 14, file.end());
            }
        }
        return OutputPin().IsConnected() ? OutputPin().Deliver(sample) : S_OK;
    }

private:
    HRESULT Get(LONG id, void* value)
    {
        if (!value) return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (id == IV_STILL_PICTURE_SIZE) {
            m_sized = m_picture;
            *static_cast<LONG*>(value) = static_cast<LONG>(m_sized.size());
        } else if (id == IV_STILL_PICTURE) {
            if (m_sized.empty()) return E_FAIL;
            std::memcpy(value, m_sized.data(), m_sized.size());
        } else {
            *static_cast<LONG*>(value) = m_values[id];
        }
        return S_OK;
    }

    std::mutex m_mutex;
    std::map<LONG, LONG> m_values;
    std::vector<BYTE> m_picture;
    // The picture whose size was last asked: the one handed out, so that it
    // fits the buffer its caller sized.
    std::vector<BYTE> m_sized;
};

com::ClassRegistrar s_stillCaptureClass{{.clsid = CLSID_IVStillCapture,
                                         .name = "InterVideo Still Capture for Orvane",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "IVOrvane.ax",
                                         .create = com::CreateInstance<IvStillCapture>}};

}  // namespace
}  // namespace platform::outside
