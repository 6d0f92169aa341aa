// The shape of the stand-in video decoders: an input that takes compressed
// video of the FourCCs the decoder knows, and an output that offers the
// decoded picture as YUY2, RGB24 or RGB32 at the input's size and frame time.
// What arrives is decoded by the codec library; a damaged stream gives the
// pictures that can still be decoded, never a picture of garbage.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dshow/MediaCodecs.h"

#include "platform/dshow/filters/TransformFilter.h"
#include "platform/dshow/filters/VideoFormat.h"

namespace platform::dshow {

// The MPEG-4 part 2 FourCCs of the codecs and the capture hardware of the
// machine: "MP4S", "M4S2", "MP4V", "MPG4", "MP42", "MP43", "DIVX", "divx",
// "DX50", "XVID", and the box's own code 0x04504D57.
std::vector<DWORD> Mpeg4Fourccs();

// Decodes the samples a decoder filter takes and delivers each picture on
// its output in the layout of the output's connection, stamped with its own
// presentation time (the sample's when the stream carries none). A picture
// of another size than the connection's changes the connection to its size
// when the connected filter takes that; otherwise it is scaled.
class DecodingStage {
public:
    explicit DecodingStage(VideoCodec codec) : m_codec(codec) {}

    HRESULT Start();
    void Stop();
    HRESULT Receive(IMediaSample* sample, Pin& output);

private:
    const VideoCodec m_codec;
    std::mutex m_mutex;
    std::unique_ptr<PictureDecoder> m_decoder;
};

class VideoDecoder : public TransformFilter {
protected:
    VideoDecoder(REFCLSID clsid, std::string className, const std::vector<DWORD>& fourccs, std::string inputName,
                 std::string outputName);

    std::vector<MediaType> OutputTypesFor(const MediaType& input) override;
    HRESULT OnPause() override { return m_stage.Start(); }
    void OnStop() override { m_stage.Stop(); }
    HRESULT OnReceive(Pin& input, IMediaSample* sample) override { return m_stage.Receive(sample, OutputPin()); }

private:
    DecodingStage m_stage{VideoCodec::Mpeg4};
};

}  // namespace platform::dshow
