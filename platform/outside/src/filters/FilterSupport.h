// What the stand-in outside filters share: names from the interfaces in the
// system code page, samples made in the image of others, and the formats of
// the media types they hand out and take.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "amvideo.h"
#include "mmreg.h"
#include "platform/dshow.h"

namespace platform::outside {

// A wide name from an interface in the system ("ANSI") code page; "" for null.
std::string SystemCodePageText(LPCWSTR text);

// A sample carrying `bytes` with the times of `model` (none when it has none).
com::Ref<IMediaSample> SampleLike(IMediaSample* model, std::span<const BYTE> bytes);

// The wave format of a type, when it carries one.
const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type);
const WAVEFORMATEX* WaveFormatOf(const dshow::MediaType& type);
// The bitmap header of a video type (VIDEOINFOHEADER, VIDEOINFOHEADER2 or
// their MPEG extensions), when it carries one.
const BITMAPINFOHEADER* BitmapHeaderOf(const dshow::MediaType& type);

dshow::MediaType PcmType(DWORD rate, WORD bits, WORD channels);

// PCM of any 8- or 16-bit shape to interleaved 16-bit samples of `channels`
// channels at another rate: linear interpolation at positions taken from the
// sample counts, so that a stream converts as one whatever its blocks; mono
// is made from the first channel. An output sample leaves once the input
// samples around it have arrived.
class PcmResampler {
public:
    PcmResampler(const WAVEFORMATEX& from, DWORD toRate, int channels);
    void Convert(std::span<const BYTE> bytes, std::vector<int16_t>& out);

private:
    int Channel(const BYTE* frame, int channel) const;

    WAVEFORMATEX m_from;
    DWORD m_toRate;
    int m_channels;
    std::array<int, 2> m_previous{};
    std::array<int, 2> m_current{};
    int64_t m_taken = 0;
    int64_t m_given = 0;
};

// A creation function for a filter class whose constructor takes `arguments`
// (one C++ class serving several filter classes).
template <typename T, typename... Arguments>
com::CreateFunction FilterFactory(Arguments... arguments)
{
    return [=](REFIID iid, void** object) {
        if (!object) return E_POINTER;
        *object = nullptr;
        T* created = new T(arguments...);
        HRESULT result = created->QueryInterface(iid, object);
        created->Release();
        return result;
    };
}

// Writes a whole file through the Win32 file calls; the Win32 failure as an
// HRESULT.
HRESULT WriteWholeFile(const std::string& path, std::span<const BYTE> bytes);

}  // namespace platform::outside
