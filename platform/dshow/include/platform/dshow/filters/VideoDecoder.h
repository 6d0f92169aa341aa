// The shape of the stand-in video decoders: an input that takes compressed
// video of the FourCCs the decoder knows, and an output that offers the
// decoded picture as YUY2, RGB24 or RGB32 at the input's size and frame time.
//
// Frames pass through as they arrive until a real decoder drops in here
// (OnReceive): the stand-in's encoders do not compress yet either.
#pragma once

#include <string>
#include <vector>

#include "platform/dshow/filters/TransformFilter.h"
#include "platform/dshow/filters/VideoFormat.h"

namespace platform::dshow {

// The MPEG-4 part 2 FourCCs of the codecs and the capture hardware of the
// machine: "MP4S", "M4S2", "MP4V", "MPG4", "MP42", "MP43", "DIVX", "divx",
// "DX50", "XVID", and the box's own code 0x04504D57.
std::vector<DWORD> Mpeg4Fourccs();

class VideoDecoder : public TransformFilter {
protected:
    VideoDecoder(REFCLSID clsid, std::string className, const std::vector<DWORD>& fourccs, std::string inputName,
                 std::string outputName);

    std::vector<MediaType> OutputTypesFor(const MediaType& input) override;
};

}  // namespace platform::dshow
