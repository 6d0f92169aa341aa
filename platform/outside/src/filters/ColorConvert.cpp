#include "platform/outside/ColorConvert.h"

#include <algorithm>
#include <optional>

#include "platform/dshow/filters/TransformFilter.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "uuids.h"

namespace platform::outside {
namespace {

using dshow::MakeFourcc;
using dshow::MediaType;
using dshow::Picture;

enum class Layout { Yuy2, Uyvy, Rgb24, Rgb32 };

struct LayoutInfo {
    Layout layout;
    GUID subtype;
    DWORD compression;
    WORD bitCount;
};

const LayoutInfo kLayouts[] = {
    {Layout::Yuy2, MEDIASUBTYPE_YUY2, MakeFourcc('Y', 'U', 'Y', '2'), 16},
    {Layout::Uyvy, MEDIASUBTYPE_UYVY, MakeFourcc('U', 'Y', 'V', 'Y'), 16},
    {Layout::Rgb24, MEDIASUBTYPE_RGB24, BI_RGB, 24},
    {Layout::Rgb32, MEDIASUBTYPE_RGB32, BI_RGB, 32},
};

const LayoutInfo* LayoutOf(const GUID& subtype)
{
    for (const LayoutInfo& info : kLayouts) {
        if (info.subtype == subtype) return &info;
    }
    return nullptr;
}

// Rows of a DIB are 4-byte aligned; RGB DIBs run from the bottom row up,
// YUV pictures from the top down.
size_t Stride(const LayoutInfo& info, LONG width)
{
    return (static_cast<size_t>(width) * info.bitCount / 8 + 3) & ~size_t{3};
}
bool BottomUp(const LayoutInfo& info) { return info.layout == Layout::Rgb24 || info.layout == Layout::Rgb32; }

struct Rgb {
    BYTE r, g, b;
};

BYTE Clip(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// ITU-R BT.601, studio range.
Rgb FromYuv(int y, int u, int v)
{
    int c = y - 16, d = u - 128, e = v - 128;
    return {Clip((298 * c + 409 * e + 128) >> 8), Clip((298 * c - 100 * d - 208 * e + 128) >> 8),
            Clip((298 * c + 516 * d + 128) >> 8)};
}

// The colour of pixel x of a row of the source layout.
Rgb ReadPixel(const LayoutInfo& info, const BYTE* row, LONG x)
{
    switch (info.layout) {
    case Layout::Yuy2: {
        const BYTE* pair = row + (x / 2) * 4;
        return FromYuv(pair[(x % 2) * 2], pair[1], pair[3]);
    }
    case Layout::Uyvy: {
        const BYTE* pair = row + (x / 2) * 4;
        return FromYuv(pair[1 + (x % 2) * 2], pair[0], pair[2]);
    }
    case Layout::Rgb24:
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    case Layout::Rgb32:
        return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]};
    }
    return {};
}

void WritePixel(const LayoutInfo& info, BYTE* row, LONG x, Rgb colour)
{
    size_t size = info.bitCount / 8;
    BYTE* pixel = row + x * size;
    pixel[0] = colour.b;
    pixel[1] = colour.g;
    pixel[2] = colour.r;
    if (size == 4) pixel[3] = 0;
}

class ColorConvert final : public dshow::Implements<dshow::TransformFilter, IColorConvertControl> {
public:
    ColorConvert() : Implements(CLSID_ColorConvert, "Color Convert")
    {
        std::vector<MediaType> accepted;
        for (const LayoutInfo& info : kLayouts) accepted.emplace_back(MEDIATYPE_Video, info.subtype, FORMAT_VideoInfo);
        dshow::Pin& input = AddInput("Input", std::move(accepted));
        UsePins(input, AddOutput("Output"));
    }

    HRESULT Control3(LONG value) override { return Logged("Control3", value); }
    HRESULT Control4(LONG value) override { return Logged("Control4", value); }

protected:
    std::vector<MediaType> OutputTypesFor(const MediaType& input) override
    {
        Picture picture = dshow::PictureOf(input, {0, 0, 0});
        std::vector<MediaType> types;
        if (picture.width <= 0) return types;
        for (Layout layout : {Layout::Rgb32, Layout::Rgb24}) {
            const LayoutInfo& info = kLayouts[static_cast<int>(layout)];
            types.push_back(dshow::VideoTypeOf(info.subtype, info.compression, info.bitCount, picture));
        }
        if (!LayoutOf(input.Sub()) || BottomUp(*LayoutOf(input.Sub()))) return types;
        types.push_back(input);
        return types;
    }

    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override
    {
        MediaType from = InputPin().ConnectionType();
        MediaType to = OutputPin().ConnectionType();
        if (!OutputPin().IsConnected()) return S_OK;
        if (from.Sub() == to.Sub()) return OutputPin().Deliver(sample);
        std::optional<std::vector<BYTE>> converted = Convert(from, to, dshow::PayloadOf(sample));
        // A frame shorter than its picture is dropped.
        if (!converted) return S_OK;
        REFERENCE_TIME start = 0, stop = 0;
        bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
        com::Ref<IMediaSample> out = dshow::NewSample(*converted, start, stop);
        if (!timed) out->SetTime(nullptr, nullptr);
        return OutputPin().Deliver(out.Get());
    }

private:
    static std::optional<std::vector<BYTE>> Convert(const MediaType& from, const MediaType& to,
                                                    std::span<const BYTE> frame)
    {
        const LayoutInfo* source = LayoutOf(from.Sub());
        const LayoutInfo* target = LayoutOf(to.Sub());
        Picture picture = dshow::PictureOf(from, {0, 0, 0});
        if (!source || !target || picture.width <= 0) return std::nullopt;
        size_t sourceStride = Stride(*source, picture.width);
        if (frame.size() < sourceStride * static_cast<size_t>(picture.height)) return std::nullopt;
        size_t targetStride = Stride(*target, picture.width);
        std::vector<BYTE> out(targetStride * static_cast<size_t>(picture.height));
        for (LONG y = 0; y < picture.height; ++y) {
            // Row y from the top of the picture.
            LONG sourceRow = BottomUp(*source) ? picture.height - 1 - y : y;
            LONG targetRow = BottomUp(*target) ? picture.height - 1 - y : y;
            const BYTE* in = frame.data() + sourceStride * static_cast<size_t>(sourceRow);
            BYTE* row = out.data() + targetStride * static_cast<size_t>(targetRow);
            for (LONG x = 0; x < picture.width; ++x) WritePixel(*target, row, x, ReadPixel(*source, in, x));
        }
        return out;
    }

    HRESULT Logged(const char* name, LONG value)
    {
        Record(std::string(name) + "(" + std::to_string(value) + ")");
        return S_OK;
    }
};

const com::ClassRegistrar s_colorConvert{{.clsid = CLSID_ColorConvert,
                                          .name = "Color Convert",
                                          .origin = com::ClassOrigin::Vendor,
                                          .moduleFile = kColorConvertModule,
                                          .create = com::CreateInstance<ColorConvert>}};

}  // namespace
}  // namespace platform::outside
