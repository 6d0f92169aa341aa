// The InterVideo still-capture filter: pictures pass through unchanged, and
// the last one is kept as a 24-bit picture that property 1543 sizes and
// property 1544 then hands out (a BITMAPINFOHEADER and the bottom-up rows, the
// body of a BMP file). Properties 1537 to 1541 are kept and read back.
#include <cstring>
#include <map>
#include <mutex>
#include <span>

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
    // The frame is only kept as it came: it becomes a picture when one is
    // asked for, not at every frame of a preview.
    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        if (BitmapHeaderOf(type)) {
            std::span<const BYTE> payload = dshow::PayloadOf(sample);
            std::lock_guard lock(m_mutex);
            m_frameType = std::move(type);
            m_frame.assign(payload.begin(), payload.end());
            m_frameTaken = false;
        }
        return OutputPin().IsConnected() ? OutputPin().Deliver(sample) : S_OK;
    }

private:
    // With m_mutex held. A frame that cannot be read leaves the last picture.
    void TakeFrame()
    {
        if (m_frameTaken) return;
        m_frameTaken = true;
        const BITMAPINFOHEADER* header = BitmapHeaderOf(m_frameType);
        if (!header) return;
        if (std::optional<RgbPicture> picture = PictureFromFrame(m_frameType.Sub(), *header, m_frame)) {
            std::vector<BYTE> file = EncodeBmp(*picture);
            m_picture.assign(file.begin() + 14, file.end());
        }
    }

    HRESULT Get(LONG id, void* value)
    {
        if (!value) return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (id == IV_STILL_PICTURE_SIZE) {
            TakeFrame();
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
    // The last frame that passed, and whether m_picture was made from it.
    dshow::MediaType m_frameType;
    std::vector<BYTE> m_frame;
    bool m_frameTaken = true;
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
