// The codecs behind the stand-in's encoders and decoders, on Debian's codec
// library, in our own types: pictures are planar YUV 4:2:0, sound is 16-bit
// interleaved PCM, coded units are byte vectors stamped in 100-ns units.
//
// Times come from counts, never from the library's clocks: an encoder
// stamps picture n at n frame times after the first picture it took. The
// picture decoder takes coded bytes cut anywhere (a splitter's samples need
// not hold whole pictures); damaged data is dropped, and the decoder goes on
// with what follows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "strmif.h"

namespace platform::dshow {

// Planar YUV 4:2:0: the luma plane, then the Cb and the Cr plane at half
// size (rounded up) in both directions.
struct YuvPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bytes;

    static YuvPicture Blank(int width, int height);
    int ChromaWidth() const { return (width + 1) / 2; }
    int ChromaHeight() const { return (height + 1) / 2; }
    BYTE* Luma() { return bytes.data(); }
    BYTE* Cb() { return bytes.data() + static_cast<size_t>(width) * height; }
    BYTE* Cr() { return Cb() + static_cast<size_t>(ChromaWidth()) * ChromaHeight(); }
    const BYTE* Luma() const { return bytes.data(); }
    const BYTE* Cb() const { return bytes.data() + static_cast<size_t>(width) * height; }
    const BYTE* Cr() const { return Cb() + static_cast<size_t>(ChromaWidth()) * ChromaHeight(); }
};

enum class VideoCodec {
    Mpeg1,  // MPEG-1 video
    Mpeg2,  // MPEG-2 video (main profile)
    Mpeg4,  // MPEG-4 part 2 (simple and advanced simple profile)
};

struct VideoSettings {
    VideoCodec codec = VideoCodec::Mpeg2;
    int width = 720;
    int height = 576;
    REFERENCE_TIME frameTime = 400000;
    // The rate the stream keeps on average (constant rate: pictures too
    // simple to fill it are padded); 0 asks for constant quality instead.
    int bitRate = 6'000'000;
    // Constant quality: the rate no stretch of the stream goes above (0: no
    // bound), and the quantiser of every picture (1-31; 0: the finest the
    // codec uses).
    int peakBitRate = 0;
    int quantizer = 0;
    // Pictures from one I picture to the next (1: I pictures only; 0: 15 at
    // 30 pictures a second, else 12), and the B pictures between two
    // reference pictures.
    int gopSize = 0;
    int bPictures = 2;
};

struct CodedUnit {
    std::vector<BYTE> bytes;
    REFERENCE_TIME start = 0;  // presentation time
    bool key = false;
};

class VideoEncoder {
public:
    // Null when the library refuses the settings.
    static std::unique_ptr<VideoEncoder> Open(const VideoSettings& settings);
    ~VideoEncoder();

    const VideoSettings& Settings() const { return m_settings; }
    // Takes the next picture (of the settings' size) and appends the units
    // that leave the encoder, in decoding order.
    HRESULT Encode(const YuvPicture& picture, std::vector<CodedUnit>& out);
    // The units still held back for reordering.
    HRESULT Flush(std::vector<CodedUnit>& out);

private:
    struct Context;
    VideoEncoder(const VideoSettings& settings, std::unique_ptr<Context> context);
    HRESULT Drain(std::vector<CodedUnit>& out);

    VideoSettings m_settings;
    std::unique_ptr<Context> m_context;
    int64_t m_pictures = 0;
};

class PictureDecoder {
public:
    using PictureHandler = std::function<void(const YuvPicture&, std::optional<REFERENCE_TIME>)>;

    // MPEG-1 and MPEG-2 share one decoder.
    static std::unique_ptr<PictureDecoder> Open(VideoCodec codec);
    ~PictureDecoder();

    // Feeds coded bytes stamped (when `time` is set) with the presentation
    // time of the first picture that starts in them; each picture that
    // comes out goes to `onPicture`, in display order, with its time.
    void Decode(std::span<const BYTE> bytes, std::optional<REFERENCE_TIME> time, const PictureHandler& onPicture);

private:
    struct Context;
    explicit PictureDecoder(std::unique_ptr<Context> context);

    std::unique_ptr<Context> m_context;
};

enum class SoundCodec {
    Mp2,       // MPEG-1 audio layer II
    ImaAdpcm,  // IMA ADPCM as wave files carry it (4 bits a sample, blocks with headers)
};

class SoundEncoder {
public:
    static std::unique_ptr<SoundEncoder> Open(SoundCodec codec, int rate, int channels, int bitRate);
    ~SoundEncoder();

    // Samples per channel in one coded frame (block).
    int FrameSamples() const;
    // Bytes of one coded block (IMA ADPCM: nBlockAlign).
    int BlockBytes() const;
    // Takes interleaved PCM and appends each whole coded frame.
    HRESULT Encode(std::span<const int16_t> pcm, std::vector<std::vector<BYTE>>& frames);
    // The end of the sound: what is left of a frame goes out padded with
    // silence.
    HRESULT Flush(std::vector<std::vector<BYTE>>& frames);

private:
    struct Context;
    explicit SoundEncoder(std::unique_ptr<Context> context);

    std::unique_ptr<Context> m_context;
};

class SoundDecoder {
public:
    // Interleaved 16-bit PCM and its shape.
    using PcmHandler = std::function<void(std::span<const int16_t>, int rate, int channels)>;

    static std::unique_ptr<SoundDecoder> Open(SoundCodec codec);
    ~SoundDecoder();

    // Takes one whole coded frame (the caller finds them); what it decodes
    // to goes to `onPcm`, nothing when it is damaged.
    void Decode(std::span<const BYTE> unit, const PcmHandler& onPcm);

private:
    struct Context;
    explicit SoundDecoder(std::unique_ptr<Context> context);

    std::unique_ptr<Context> m_context;
};

// Starts opening the codec libraries on a thread of their own, once a
// process: a filter that will code pictures calls it when it is made, so that
// its first picture does not wait for the libraries (and the ninety-odd they
// load) to open.
void PrepareCodecs();

// How a decoder's output pin lays a picture out.
enum class PixelLayout { Yuy2, Uyvy, Yv12, Rgb24, Rgb32, Rgb555, Rgb565 };

// Converts (and scales) a picture into `out`, which must hold
// PackedPictureBytes(layout, width, height) bytes. RGB layouts are bottom-up
// rows padded to four bytes, as device-independent bitmaps are.
HRESULT PackPicture(const YuvPicture& picture, PixelLayout layout, int width, int height, std::span<BYTE> out);
size_t PackedPictureBytes(PixelLayout layout, int width, int height);
// Converts a picture of one single-plane layout (not YV12) to another of the
// same size; `in` and `out` hold PackedPictureBytes of their layouts.
HRESULT ConvertPicture(PixelLayout from, std::span<const BYTE> in, PixelLayout to, int width, int height,
                       std::span<BYTE> out);

// Still pictures of the picture-file kinds the codec library reads.
enum class StillFormat { Gif, Pcx, Targa, Tiff };

// Rows from the top, three bytes a pixel in the order blue, green, red.
struct BgrPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bgr;
};

// The first picture of a whole file of `format`; nullopt for a damaged file,
// one that declares more pixels than its bytes can hold, or one wider or
// taller than `maxSide` or of more than `maxPixels` pixels.
std::optional<BgrPicture> DecodeStill(StillFormat format, std::span<const BYTE> file, int maxSide, int64_t maxPixels);

// A picture of colour indexes: rows from the top, one byte a pixel, and the
// blue, green and red of each index (at most 256 colours).
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> indexes;
    std::vector<BYTE> bgrTable;
};

// A whole file of `format` holding the picture: colour-table pictures as a
// colour table and indexes, colour pictures at 24 bits a pixel (GIF, which
// holds only indexes, refuses those); nullopt when the encoder fails.
std::optional<std::vector<BYTE>> EncodeStill(StillFormat format, const BgrPicture& picture);
std::optional<std::vector<BYTE>> EncodeStill(StillFormat format, const IndexedPicture& picture);

}  // namespace platform::dshow
