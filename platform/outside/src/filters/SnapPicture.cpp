// The snapshot filter "Orvane Snap Picture Filter": pictures pass through
// unchanged and the last one is kept. Command 1 of its control interface
// saves that picture to the request's path: a JPEG of the request's quality
// for picture type 2, a 24-bit BMP for the others. The request is read only
// within its 272 bytes: a path not terminated inside its field is refused.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "FilterSupport.h"
#include "PictureFile.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "platform/outside/OrvaneFilters.h"

namespace platform::outside {
namespace {

class SnapPictureFilter final : public dshow::TransformFilter {
public:
    SnapPictureFilter() : TransformFilter(CLSID_OrvaneSnapPicture, "Orvane Snap Picture Filter")
    {
        UsePins(AddInput("Input"), AddOutput("Output"));
        dshow::ScriptedInterface& face = Script<ISnapPictureControl>(IID_ISnapPictureControl, "ISnapPictureControl");
        face.LogArguments(com::SlotOf(&ISnapPictureControl::Command), 1);
        face.Script(com::SlotOf(&ISnapPictureControl::Command), [this](const dshow::SlotCall& call) {
            if (call.Argument<LONG>(0) != SNAP_COMMAND_SAVE) return E_INVALIDARG;
            return Save(call.Argument<const SnapPictureRequest*>(1));
        });
    }

protected:
    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        if (const BITMAPINFOHEADER* header = BitmapHeaderOf(type)) {
            if (std::optional<RgbPicture> picture = PictureFromFrame(type.Sub(), *header, dshow::PayloadOf(sample))) {
                std::lock_guard lock(m_mutex);
                m_last = std::move(picture);
            }
        }
        return OutputPin().IsConnected() ? OutputPin().Deliver(sample) : S_OK;
    }

private:
    HRESULT Save(const SnapPictureRequest* request)
    {
        if (!request) return E_POINTER;
        if (request->size != sizeof(SnapPictureRequest)) return E_INVALIDARG;
        size_t length = strnlen(request->path, sizeof request->path);
        if (length == 0 || length == sizeof request->path) return E_INVALIDARG;
        std::optional<RgbPicture> picture;
        {
            std::lock_guard lock(m_mutex);
            picture = m_last;
        }
        if (!picture) return E_FAIL;
        std::optional<std::vector<BYTE>> file =
            request->type == SNAP_FORMAT_JPEG ? EncodeJpeg(*picture, std::clamp<int>(request->quality, 1, 100))
                                              : std::optional(EncodeBmp(*picture));
        if (!file) return E_FAIL;
        return WriteWholeFile(std::string(request->path, length), *file);
    }

    std::mutex m_mutex;
    std::optional<RgbPicture> m_last;
};

com::ClassRegistrar s_snapPictureClass{{.clsid = CLSID_OrvaneSnapPicture,
                                        .name = "Orvane Snap Picture Filter",
                                        .create = com::CreateInstance<SnapPictureFilter>}};

}  // namespace
}  // namespace platform::outside
