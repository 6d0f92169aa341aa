#include "platform/dshow/MediaCodecs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <utility>

#include "LibavCalls.h"
#include "winerror.h"

namespace platform::dshow {
namespace {

// The codec library's calls. Every path here starts at an opening or a
// conversion that has made sure the library is loaded (CodecsLoaded).
const LibavCalls& Av() { return *Libav(); }
bool CodecsLoaded() { return Libav() != nullptr; }

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { Av().avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { Av().av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { Av().av_packet_free(&packet); }
};
struct ParserFree {
    void operator()(AVCodecParserContext* parser) const { Av().av_parser_close(parser); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { Av().sws_freeContext(scaler); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserFree>;

constexpr AVRational kHundredNanoseconds = {1, 10'000'000};

// Damaged streams are expected input here; the library's complaints about
// them would only bury what the tests print.
void QuietLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { Av().av_log_set_level(AV_LOG_FATAL); });
}

HRESULT FromLibrary(int error) { return error == AVERROR(ENOMEM) ? E_OUTOFMEMORY : E_FAIL; }

AVCodecID CodecIdOf(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::Mpeg1: return AV_CODEC_ID_MPEG1VIDEO;
    case VideoCodec::Mpeg2: return AV_CODEC_ID_MPEG2VIDEO;
    case VideoCodec::Mpeg4: return AV_CODEC_ID_MPEG4;
    }
    return AV_CODEC_ID_NONE;
}

AVCodecID CodecIdOf(SoundCodec codec) { return codec == SoundCodec::Mp2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_ADPCM_IMA_WAV; }

// MPEG-1 and MPEG-2 know only a few frame rates; a frame time within a
// thousandth of one of them is that one.
AVRational FrameRateOf(REFERENCE_TIME frameTime)
{
    static constexpr AVRational kStandardRates[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
                                                    {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};
    for (const AVRational& rate : kStandardRates) {
        double standard = 1e7 * rate.den / rate.num;
        if (std::abs(standard - static_cast<double>(frameTime)) < standard / 1000) return rate;
    }
    return Av().av_d2q(1e7 / static_cast<double>(frameTime), 100000);
}

CodecContextPtr NewCodecContext(const AVCodec* codec)
{
    QuietLibrary();
    if (!codec) return nullptr;
    CodecContextPtr context(Av().avcodec_alloc_context3(codec));
    // One thread: the encoding stands for a chip, and a run's cost stays
    // measurable on one core.
    if (context) context->thread_count = 1;
    return context;
}

void CopyPlane(BYTE* to, int toStride, const BYTE* from, int fromStride, int width, int height)
{
    for (int row = 0; row < height; ++row) {
        std::memcpy(to + static_cast<ptrdiff_t>(row) * toStride, from + static_cast<ptrdiff_t>(row) * fromStride,
                    static_cast<size_t>(width));
    }
}

// Interleaved 16-bit samples from a decoded frame in any of the library's
// sample formats the sound decoders give.
std::vector<int16_t> InterleavedPcm(const AVFrame& frame, int channels)
{
    std::vector<int16_t> pcm(static_cast<size_t>(frame.nb_samples) * static_cast<size_t>(channels));
    auto format = static_cast<AVSampleFormat>(frame.format);
    bool planar = Av().av_sample_fmt_is_planar(format);
    for (int i = 0; i < frame.nb_samples; ++i) {
        for (int channel = 0; channel < channels; ++channel) {
            int plane = planar ? channel : 0;
            int index = planar ? i : i * channels + channel;
            int16_t value = 0;
            switch (Av().av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_S16: value = reinterpret_cast<const int16_t*>(frame.extended_data[plane])[index]; break;
            case AV_SAMPLE_FMT_FLT: {
                float sample = reinterpret_cast<const float*>(frame.extended_data[plane])[index];
                value = static_cast<int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
                break;
            }
            default: break;
            }
            pcm[static_cast<size_t>(i) * channels + channel] = value;
        }
    }
    return pcm;
}

// A decoder, with the library's parser where coded bytes arrive cut
// anywhere: the parser makes whole units of them, and every frame decoded
// goes to the handler. A damaged unit is refused by the decoder and the next
// one decodes on its own.
struct UnitDecoder {
    CodecContextPtr codec;
    ParserPtr parser;
    PacketPtr packet;
    FramePtr frame;
    std::vector<BYTE> input;

    bool Open(AVCodecID id, bool parsed)
    {
        codec = NewCodecContext(Av().avcodec_find_decoder(id));
        if (!codec) return false;
        codec->pkt_timebase = kHundredNanoseconds;
        if (Av().avcodec_open2(codec.get(), codec->codec, nullptr) < 0) return false;
        if (parsed) {
            parser.reset(Av().av_parser_init(id));
            if (!parser) return false;
        }
        packet.reset(Av().av_packet_alloc());
        frame.reset(Av().av_frame_alloc());
        return packet && frame;
    }

    // `stamp` belongs to the unit that starts first in `bytes`. The parser
    // keeps what it has not yet seen end until more bytes come.
    void Parse(std::span<const BYTE> bytes, int64_t stamp, const std::function<void(AVFrame&)>& onFrame)
    {
        const BYTE* data = Padded(bytes);
        size_t left = bytes.size();
        while (left > 0) {
            uint8_t* unit = nullptr;
            int unitSize = 0;
            int taken = Av().av_parser_parse2(parser.get(), codec.get(), &unit, &unitSize, data,
                                         static_cast<int>(std::min<size_t>(left, INT32_MAX / 2)), stamp, stamp, 0);
            // A unit may come out without a byte taken: the one that ended
            // where these bytes begin. Neither means the parser is stuck.
            if (taken < 0 || (taken == 0 && unitSize <= 0)) break;
            data += taken;
            left -= static_cast<size_t>(taken);
            if (taken > 0) stamp = AV_NOPTS_VALUE;
            if (unitSize > 0) Send({unit, static_cast<size_t>(unitSize)}, parser->pts, parser->dts, onFrame);
        }
    }

    // A unit the parser made lies in its own padded buffer; any other is
    // copied into one first.
    void Send(std::span<const BYTE> unit, int64_t pts, int64_t dts, const std::function<void(AVFrame&)>& onFrame)
    {
        packet->data = parser ? const_cast<uint8_t*>(unit.data()) : Padded(unit);
        packet->size = static_cast<int>(unit.size());
        packet->pts = pts;
        packet->dts = dts;
        if (Av().avcodec_send_packet(codec.get(), packet.get()) < 0) return;
        while (Av().avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            onFrame(*frame);
            Av().av_frame_unref(frame.get());
        }
    }

    // The library's readers may look up to a padding's length past the end
    // of what they are given, so they never see a caller's buffer itself.
    uint8_t* Padded(std::span<const BYTE> bytes)
    {
        input.assign(bytes.begin(), bytes.end());
        input.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        return input.data();
    }
};

}  // namespace

YuvPicture YuvPicture::Blank(int width, int height)
{
    YuvPicture picture;
    picture.width = width;
    picture.height = height;
    size_t luma = static_cast<size_t>(width) * height;
    size_t chroma = static_cast<size_t>(picture.ChromaWidth()) * picture.ChromaHeight();
    picture.bytes.assign(luma + 2 * chroma, 0x80);
    std::fill_n(picture.bytes.begin(), luma, BYTE{16});
    return picture;
}

// ---- Video encoding

struct VideoEncoder::Context {
    CodecContextPtr codec;
    FramePtr frame;
    PacketPtr packet;
};

namespace {

// The decoder buffer a stream is kept to: half a second at its rate, so that
// even a short recording averages close to that rate, and never more than a
// main-level decoder holds.
int BufferBitsFor(int bitRate)
{
    constexpr int64_t kMainLevelBuffer = 1'835'008;
    return static_cast<int>(std::min(kMainLevelBuffer, int64_t{bitRate} / 2));
}

// Constant rate: the stream never falls below the rate either (the encoder
// pads what simple pictures leave over), so the sequence header can announce
// it; MPEG-4 with B pictures is the exception. Constant quality: every picture at the quantiser, coarser only where
// the peak would be passed.
void SetRateControl(AVCodecContext& codec, const VideoSettings& settings)
{
    constexpr int kFinestQuantiser = 2;
    if (settings.bitRate > 0) {
        codec.bit_rate = codec.rc_max_rate = settings.bitRate;
        // Decoders read the library's padding in MPEG-4 B pictures as damage,
        // so such a stream keeps the rate as an average only.
        const bool padded = settings.codec != VideoCodec::Mpeg4 || codec.max_b_frames == 0;
        if (padded) codec.rc_min_rate = settings.bitRate;
        codec.rc_buffer_size = BufferBitsFor(settings.bitRate);
        return;
    }
    codec.qmin = std::clamp(settings.quantizer, kFinestQuantiser, 31);
    if (settings.peakBitRate > 0) {
        codec.bit_rate = codec.rc_max_rate = settings.peakBitRate;
        codec.rc_buffer_size = BufferBitsFor(settings.peakBitRate);
    } else {
        codec.flags |= AV_CODEC_FLAG_QSCALE;
        codec.global_quality = codec.qmin * FF_QP2LAMBDA;
    }
}

// The longest group the library makes without complaint.
constexpr int kLibraryGroupBound = 600;

// Pictures from one I picture to the next: the settings', else 15 at 30
// pictures a second and 12 at 25.
int GroupLengthOf(const VideoSettings& settings)
{
    if (settings.gopSize > 0) return settings.gopSize;
    AVRational rate = FrameRateOf(settings.frameTime);
    return rate.num / rate.den >= 28 ? 15 : 12;
}

}  // namespace

std::unique_ptr<VideoEncoder> VideoEncoder::Open(const VideoSettings& settings)
{
    if (!CodecsLoaded()) return nullptr;
    if (settings.width <= 0 || settings.height <= 0 || settings.frameTime <= 0 || settings.bitRate < 0 ||
        settings.peakBitRate < 0 || settings.quantizer < 0 || settings.gopSize < 0 || settings.bPictures < 0) {
        return nullptr;
    }
    auto context = std::make_unique<Context>();
    context->codec = NewCodecContext(Av().avcodec_find_encoder(CodecIdOf(settings.codec)));
    if (!context->codec) return nullptr;
    AVCodecContext& codec = *context->codec;
    AVRational rate = FrameRateOf(settings.frameTime);
    codec.width = settings.width;
    codec.height = settings.height;
    codec.time_base = av_inv_q(rate);
    codec.framerate = rate;
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    const int group = GroupLengthOf(settings);
    // B pictures sit between reference pictures, so a group has room for them only past its I picture.
    codec.max_b_frames = std::min(settings.bPictures, group - 1);
    // The encoder marks each group's I picture itself (see Encode): the
    // library's own count would open a group at the end of the pictures,
    // counting the previous group's B pictures into the last one, where a
    // recording's last group closes with the pictures it has.
    codec.gop_size = group > 1 ? kLibraryGroupBound : 1;
    SetRateControl(codec, settings);
    // The groups keep their length: a new scene does not start one early.
    AVDictionary* options = nullptr;
    Av().av_dict_set(&options, "sc_threshold", "1000000000", 0);
    int opened = Av().avcodec_open2(&codec, codec.codec, &options);
    Av().av_dict_free(&options);
    if (opened < 0) return nullptr;
    context->frame.reset(Av().av_frame_alloc());
    context->packet.reset(Av().av_packet_alloc());
    if (!context->frame || !context->packet) return nullptr;
    AVFrame& frame = *context->frame;
    frame.format = codec.pix_fmt;
    frame.width = codec.width;
    frame.height = codec.height;
    if (Av().av_frame_get_buffer(&frame, 0) < 0) return nullptr;
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(settings, std::move(context)));
}

VideoEncoder::VideoEncoder(const VideoSettings& settings, std::unique_ptr<Context> context)
    : m_settings(settings), m_context(std::move(context))
{
}

VideoEncoder::~VideoEncoder() = default;

HRESULT VideoEncoder::Encode(const YuvPicture& picture, std::vector<CodedUnit>& out)
{
    if (picture.width != m_settings.width || picture.height != m_settings.height) return E_INVALIDARG;
    AVFrame& frame = *m_context->frame;
    // The encoder may still hold the last picture for reordering.
    if (int error = Av().av_frame_make_writable(&frame); error < 0) return FromLibrary(error);
    CopyPlane(frame.data[0], frame.linesize[0], picture.Luma(), picture.width, picture.width, picture.height);
    CopyPlane(frame.data[1], frame.linesize[1], picture.Cb(), picture.ChromaWidth(), picture.ChromaWidth(),
              picture.ChromaHeight());
    CopyPlane(frame.data[2], frame.linesize[2], picture.Cr(), picture.ChromaWidth(), picture.ChromaWidth(),
              picture.ChromaHeight());
    frame.pict_type = m_pictures % GroupLengthOf(m_settings) == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame.pts = m_pictures++;
    // A constant-quality encoder takes each picture's quantiser from the picture.
    frame.quality = m_context->codec->global_quality;
    if (int error = Av().avcodec_send_frame(m_context->codec.get(), &frame); error < 0) return FromLibrary(error);
    return Drain(out);
}

HRESULT VideoEncoder::Flush(std::vector<CodedUnit>& out)
{
    int error = Av().avcodec_send_frame(m_context->codec.get(), nullptr);
    if (error < 0 && error != AVERROR_EOF) return FromLibrary(error);
    return Drain(out);
}

HRESULT VideoEncoder::Drain(std::vector<CodedUnit>& out)
{
    AVPacket& packet = *m_context->packet;
    while (true) {
        int error = Av().avcodec_receive_packet(m_context->codec.get(), &packet);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return S_OK;
        if (error < 0) return FromLibrary(error);
        out.push_back({std::vector<BYTE>(packet.data, packet.data + packet.size), packet.pts * m_settings.frameTime,
                       (packet.flags & AV_PKT_FLAG_KEY) != 0});
        Av().av_packet_unref(&packet);
    }
}

// ---- Video decoding

struct PictureDecoder::Context : UnitDecoder {
    YuvPicture picture;
};

std::unique_ptr<PictureDecoder> PictureDecoder::Open(VideoCodec codec)
{
    if (!CodecsLoaded()) return nullptr;
    auto context = std::make_unique<Context>();
    // MPEG-4 pictures come whole, one a sample (from the box and from AVI
    // files): each is decoded as it comes, where a parser would hold it until
    // the next picture's start showed where it ends, a picture late.
    const bool mpeg4 = codec == VideoCodec::Mpeg4;
    if (!context->Open(mpeg4 ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_MPEG2VIDEO, !mpeg4)) return nullptr;
    return std::unique_ptr<PictureDecoder>(new PictureDecoder(std::move(context)));
}

PictureDecoder::PictureDecoder(std::unique_ptr<Context> context) : m_context(std::move(context)) {}

PictureDecoder::~PictureDecoder() = default;

void PictureDecoder::Decode(std::span<const BYTE> bytes, std::optional<REFERENCE_TIME> time,
                            const PictureHandler& onPicture)
{
    Context& context = *m_context;
    const int64_t stamp = time ? *time : AV_NOPTS_VALUE;
    auto onFrame = [&](AVFrame& frame) {
        bool planar420 = frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
        if (!planar420 || frame.width <= 0 || frame.height <= 0) return;
        if (context.picture.width != frame.width || context.picture.height != frame.height) {
            context.picture = YuvPicture::Blank(frame.width, frame.height);
        }
        YuvPicture& picture = context.picture;
        CopyPlane(picture.Luma(), picture.width, frame.data[0], frame.linesize[0], picture.width, picture.height);
        CopyPlane(picture.Cb(), picture.ChromaWidth(), frame.data[1], frame.linesize[1], picture.ChromaWidth(),
                  picture.ChromaHeight());
        CopyPlane(picture.Cr(), picture.ChromaWidth(), frame.data[2], frame.linesize[2], picture.ChromaWidth(),
                  picture.ChromaHeight());
        std::optional<REFERENCE_TIME> shown;
        if (frame.best_effort_timestamp != AV_NOPTS_VALUE) shown = frame.best_effort_timestamp;
        onPicture(picture, shown);
    };
    if (context.parser) {
        context.Parse(bytes, stamp, onFrame);
    } else if (!bytes.empty()) {
        context.Send(bytes, stamp, stamp, onFrame);
    }
}

// ---- Sound encoding

struct SoundEncoder::Context {
    CodecContextPtr codec;
    FramePtr frame;
    PacketPtr packet;
    std::vector<int16_t> pending;
};

std::unique_ptr<SoundEncoder> SoundEncoder::Open(SoundCodec codec, int rate, int channels, int bitRate)
{
    if (!CodecsLoaded()) return nullptr;
    if (rate <= 0 || channels < 1 || channels > 2) return nullptr;
    auto context = std::make_unique<Context>();
    context->codec = NewCodecContext(Av().avcodec_find_encoder(CodecIdOf(codec)));
    if (!context->codec) return nullptr;
    AVCodecContext& coder = *context->codec;
    coder.sample_rate = rate;
    Av().av_channel_layout_default(&coder.ch_layout, channels);
    coder.sample_fmt = coder.codec->sample_fmts ? coder.codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    coder.bit_rate = bitRate;
    coder.time_base = {1, rate};
    if (Av().avcodec_open2(&coder, coder.codec, nullptr) < 0 || coder.frame_size <= 0) return nullptr;
    context->frame.reset(Av().av_frame_alloc());
    context->packet.reset(Av().av_packet_alloc());
    if (!context->frame || !context->packet) return nullptr;
    AVFrame& frame = *context->frame;
    frame.format = coder.sample_fmt;
    frame.nb_samples = coder.frame_size;
    if (Av().av_channel_layout_copy(&frame.ch_layout, &coder.ch_layout) < 0 || Av().av_frame_get_buffer(&frame, 0) < 0) {
        return nullptr;
    }
    return std::unique_ptr<SoundEncoder>(new SoundEncoder(std::move(context)));
}

SoundEncoder::SoundEncoder(std::unique_ptr<Context> context) : m_context(std::move(context)) {}

SoundEncoder::~SoundEncoder() = default;

int SoundEncoder::FrameSamples() const { return m_context->codec->frame_size; }

int SoundEncoder::BlockBytes() const { return m_context->codec->block_align; }

HRESULT SoundEncoder::Encode(std::span<const int16_t> pcm, std::vector<std::vector<BYTE>>& frames)
{
    Context& context = *m_context;
    AVCodecContext& coder = *context.codec;
    AVFrame& frame = *context.frame;
    const int channels = coder.ch_layout.nb_channels;
    const size_t frameValues = static_cast<size_t>(coder.frame_size) * static_cast<size_t>(channels);
    context.pending.insert(context.pending.end(), pcm.begin(), pcm.end());
    size_t used = 0;
    HRESULT result = S_OK;
    for (; context.pending.size() - used >= frameValues; used += frameValues) {
        if (int error = Av().av_frame_make_writable(&frame); error < 0) {
            result = FromLibrary(error);
            break;
        }
        const int16_t* from = context.pending.data() + used;
        if (Av().av_sample_fmt_is_planar(coder.sample_fmt)) {
            for (int channel = 0; channel < channels; ++channel) {
                auto* plane = reinterpret_cast<int16_t*>(frame.extended_data[channel]);
                for (int i = 0; i < coder.frame_size; ++i) plane[i] = from[static_cast<size_t>(i) * channels + channel];
            }
        } else {
            std::memcpy(frame.data[0], from, frameValues * sizeof(int16_t));
        }
        if (int error = Av().avcodec_send_frame(&coder, &frame); error < 0) {
            result = FromLibrary(error);
            break;
        }
        AVPacket& packet = *context.packet;
        while (Av().avcodec_receive_packet(&coder, &packet) >= 0) {
            frames.emplace_back(packet.data, packet.data + packet.size);
            Av().av_packet_unref(&packet);
        }
    }
    context.pending.erase(context.pending.begin(), context.pending.begin() + static_cast<ptrdiff_t>(used));
    return result;
}

HRESULT SoundEncoder::Flush(std::vector<std::vector<BYTE>>& frames)
{
    Context& context = *m_context;
    const size_t frameValues = static_cast<size_t>(context.codec->frame_size) *
                               static_cast<size_t>(context.codec->ch_layout.nb_channels);
    size_t partial = context.pending.size() % frameValues;
    if (partial == 0) return S_OK;
    std::vector<int16_t> silence(frameValues - partial, 0);
    return Encode(silence, frames);
}

// ---- Sound decoding

struct SoundDecoder::Context : UnitDecoder {};

std::unique_ptr<SoundDecoder> SoundDecoder::Open(SoundCodec codec)
{
    if (!CodecsLoaded()) return nullptr;
    auto context = std::make_unique<Context>();
    if (!context->Open(CodecIdOf(codec), false)) return nullptr;
    return std::unique_ptr<SoundDecoder>(new SoundDecoder(std::move(context)));
}

SoundDecoder::SoundDecoder(std::unique_ptr<Context> context) : m_context(std::move(context)) {}

SoundDecoder::~SoundDecoder() = default;

void SoundDecoder::Decode(std::span<const BYTE> unit, const PcmHandler& onPcm)
{
    m_context->Send(unit, AV_NOPTS_VALUE, AV_NOPTS_VALUE, [&](AVFrame& frame) {
        int channels = frame.ch_layout.nb_channels;
        if (channels <= 0 || frame.sample_rate <= 0) return;
        std::vector<int16_t> pcm = InterleavedPcm(frame, channels);
        onPcm(pcm, frame.sample_rate, channels);
    });
}

// ---- Picture layouts

namespace {

struct LayoutInfo {
    AVPixelFormat format;
    int bitsPerPixel;
    bool bottomUp;
};

LayoutInfo InfoOf(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Yuy2: return {AV_PIX_FMT_YUYV422, 16, false};
    case PixelLayout::Uyvy: return {AV_PIX_FMT_UYVY422, 16, false};
    case PixelLayout::Yv12: return {AV_PIX_FMT_YUV420P, 12, false};
    case PixelLayout::Rgb24: return {AV_PIX_FMT_BGR24, 24, true};
    case PixelLayout::Rgb32: return {AV_PIX_FMT_BGR0, 32, true};
    case PixelLayout::Rgb555: return {AV_PIX_FMT_RGB555LE, 16, true};
    case PixelLayout::Rgb565: return {AV_PIX_FMT_RGB565LE, 16, true};
    }
    return {AV_PIX_FMT_NONE, 0, false};
}

size_t RowBytes(const LayoutInfo& info, int width)
{
    return (static_cast<size_t>(width) * static_cast<size_t>(info.bitsPerPixel) + 31) / 32 * 4;
}

}  // namespace

size_t PackedPictureBytes(PixelLayout layout, int width, int height)
{
    if (width <= 0 || height <= 0) return 0;
    if (layout == PixelLayout::Yv12) {
        return static_cast<size_t>(width) * height + 2 * static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
    }
    return RowBytes(InfoOf(layout), width) * static_cast<size_t>(height);
}

HRESULT PackPicture(const YuvPicture& picture, PixelLayout layout, int width, int height, std::span<BYTE> out)
{
    if (!CodecsLoaded()) return E_FAIL;
    if (picture.width <= 0 || picture.height <= 0 || out.size() < PackedPictureBytes(layout, width, height)) {
        return E_INVALIDARG;
    }
    // One scaler per streaming thread, kept while the shapes stay the same.
    thread_local std::unique_ptr<SwsContext, ScalerFree> scaler;
    LayoutInfo info = InfoOf(layout);
    scaler.reset(Av().sws_getCachedContext(scaler.release(), picture.width, picture.height, AV_PIX_FMT_YUV420P, width,
                                      height, info.format, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return E_FAIL;
    const uint8_t* source[3] = {picture.Luma(), picture.Cb(), picture.Cr()};
    const int sourceStrides[3] = {picture.width, picture.ChromaWidth(), picture.ChromaWidth()};
    uint8_t* target[4] = {};
    int targetStrides[4] = {};
    if (layout == PixelLayout::Yv12) {
        // YV12 keeps the Cr plane before the Cb plane.
        size_t luma = static_cast<size_t>(width) * height;
        size_t chroma = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
        target[0] = out.data();
        target[2] = out.data() + luma;
        target[1] = out.data() + luma + chroma;
        targetStrides[0] = width;
        targetStrides[1] = targetStrides[2] = (width + 1) / 2;
    } else {
        auto stride = static_cast<int>(RowBytes(info, width));
        target[0] = info.bottomUp ? out.data() + static_cast<size_t>(stride) * (height - 1) : out.data();
        targetStrides[0] = info.bottomUp ? -stride : stride;
    }
    Av().sws_scale(scaler.get(), source, sourceStrides, 0, picture.height, target, targetStrides);
    return S_OK;
}

void PrepareCodecs()
{
    // Kept to the process's end, whose exit waits for an opening under way.
    static std::future<void> opening = std::async(std::launch::async, [] { Libav(); });
}

HRESULT ConvertPicture(PixelLayout from, std::span<const BYTE> in, PixelLayout to, int width, int height,
                       std::span<BYTE> out)
{
    if (!CodecsLoaded()) return E_FAIL;
    if (from == PixelLayout::Yv12 || to == PixelLayout::Yv12 || in.size() < PackedPictureBytes(from, width, height) ||
        out.size() < PackedPictureBytes(to, width, height) || width <= 0 || height <= 0) {
        return E_INVALIDARG;
    }
    thread_local std::unique_ptr<SwsContext, ScalerFree> scaler;
    const LayoutInfo source = InfoOf(from), target = InfoOf(to);
    scaler.reset(Av().sws_getCachedContext(scaler.release(), width, height, source.format, width, height, target.format,
                                           SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) return E_FAIL;
    // A bottom-up layout is walked from its last row with a negative stride.
    auto firstRow = [height](const LayoutInfo& info, size_t stride) {
        return info.bottomUp ? stride * static_cast<size_t>(height - 1) : 0;
    };
    const size_t sourceStride = RowBytes(source, width), targetStride = RowBytes(target, width);
    const uint8_t* sourcePlanes[4] = {in.data() + firstRow(source, sourceStride)};
    const int sourceStrides[4] = {static_cast<int>(sourceStride) * (source.bottomUp ? -1 : 1)};
    uint8_t* targetPlanes[4] = {out.data() + firstRow(target, targetStride)};
    const int targetStrides[4] = {static_cast<int>(targetStride) * (target.bottomUp ? -1 : 1)};
    Av().sws_scale(scaler.get(), sourcePlanes, sourceStrides, 0, height, targetPlanes, targetStrides);
    return S_OK;
}

// ---- Still pictures

namespace {

AVCodecID CodecIdOf(StillFormat format)
{
    switch (format) {
    case StillFormat::Gif: return AV_CODEC_ID_GIF;
    case StillFormat::Pcx: return AV_CODEC_ID_PCX;
    case StillFormat::Targa: return AV_CODEC_ID_TARGA;
    case StillFormat::Tiff: return AV_CODEC_ID_TIFF;
    }
    return AV_CODEC_ID_NONE;
}

// The most pixels a whole file of the format holds in each of its bytes, at
// the best its coding compresses (LZW codes of 12 bits standing for up to 4096
// pixels; PCX runs of 63 bytes of 1-bit pixels in two bytes; Targa runs of 128
// pixels in two bytes), with room to spare; 0 where strips or tiles may share
// their data, so that nothing bounds it. A file that declares more pixels
// than it can hold is damaged and refused before anything is decoded.
int64_t MostPixelsPerByte(StillFormat format)
{
    switch (format) {
    case StillFormat::Gif: return 4096;
    case StillFormat::Pcx: return 512;
    case StillFormat::Targa: return 128;
    case StillFormat::Tiff: return 0;
    }
    return 0;
}

// Blue, green, red rows from the top, whatever the decoder produced; the
// sizes stay, so the conversion is exact.
BgrPicture ToBgr(const AVFrame& frame)
{
    BgrPicture picture{frame.width, frame.height,
                       std::vector<BYTE>(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3)};
    std::unique_ptr<SwsContext, ScalerFree> scaler(
        Av().sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                       frame.height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) return {};
    uint8_t* target[4] = {picture.bgr.data()};
    const int targetStrides[4] = {frame.width * 3};
    Av().sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, target, targetStrides);
    return picture;
}

}  // namespace

std::optional<BgrPicture> DecodeStill(StillFormat format, std::span<const BYTE> file, int maxSide, int64_t maxPixels)
{
    if (!CodecsLoaded()) return std::nullopt;
    if (file.empty() || file.size() > static_cast<size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) return std::nullopt;
    CodecContextPtr context = NewCodecContext(Av().avcodec_find_decoder(CodecIdOf(format)));
    if (!context) return std::nullopt;
    // The decoder refuses a picture of more pixels as soon as its header is read.
    int64_t mostPixels = std::min(static_cast<int64_t>(maxSide) * maxSide, maxPixels);
    if (const int64_t perByte = MostPixelsPerByte(format))
        mostPixels = std::min(mostPixels, static_cast<int64_t>(file.size()) * perByte);
    context->max_pixels = mostPixels;
    PacketPtr packet(Av().av_packet_alloc());
    FramePtr frame(Av().av_frame_alloc());
    if (!packet || !frame || Av().avcodec_open2(context.get(), nullptr, nullptr) < 0 ||
        Av().av_new_packet(packet.get(), static_cast<int>(file.size())) < 0) {
        return std::nullopt;
    }
    std::copy(file.begin(), file.end(), packet->data);
    if (Av().avcodec_send_packet(context.get(), packet.get()) < 0) return std::nullopt;
    Av().avcodec_send_packet(context.get(), nullptr);
    if (Av().avcodec_receive_frame(context.get(), frame.get()) < 0) return std::nullopt;
    if (frame->width <= 0 || frame->height <= 0 || frame->width > maxSide || frame->height > maxSide) {
        return std::nullopt;
    }
    BgrPicture picture = ToBgr(*frame);
    if (picture.bgr.empty()) return std::nullopt;
    return picture;
}

}  // namespace platform::dshow

namespace platform::dshow {
namespace {

// Writes a picture into a frame the encoder has laid out.
using FrameFiller = std::function<void(AVFrame& frame)>;

std::optional<std::vector<BYTE>> EncodePicture(StillFormat format, AVPixelFormat pixels, int width, int height,
                                               const FrameFiller& fill)
{
    if (!CodecsLoaded() || width <= 0 || height <= 0) return std::nullopt;
    CodecContextPtr context = NewCodecContext(Av().avcodec_find_encoder(CodecIdOf(format)));
    if (!context) return std::nullopt;
    context->width = width;
    context->height = height;
    context->pix_fmt = pixels;
    context->time_base = {1, 1};
    FramePtr frame(Av().av_frame_alloc());
    PacketPtr packet(Av().av_packet_alloc());
    if (!frame || !packet || Av().avcodec_open2(context.get(), nullptr, nullptr) < 0) return std::nullopt;
    frame->format = pixels;
    frame->width = width;
    frame->height = height;
    if (Av().av_frame_get_buffer(frame.get(), 0) < 0) return std::nullopt;
    fill(*frame);
    if (Av().avcodec_send_frame(context.get(), frame.get()) < 0 || Av().avcodec_send_frame(context.get(), nullptr) < 0)
        return std::nullopt;
    std::vector<BYTE> file;
    while (Av().avcodec_receive_packet(context.get(), packet.get()) >= 0) {
        file.insert(file.end(), packet->data, packet->data + packet->size);
        Av().av_packet_unref(packet.get());
    }
    if (file.empty()) return std::nullopt;
    // The GIF encoder leaves the file's trailer to a file writer.
    constexpr BYTE kGifTrailer = 0x3B;
    if (format == StillFormat::Gif) file.push_back(kGifTrailer);
    return file;
}

}  // namespace

std::optional<std::vector<BYTE>> EncodeStill(StillFormat format, const BgrPicture& picture)
{
    const size_t rowBytes = static_cast<size_t>(std::max(picture.width, 0)) * 3;
    if (format == StillFormat::Gif || picture.bgr.size() != rowBytes * static_cast<size_t>(std::max(picture.height, 0)))
        return std::nullopt;
    // Targa keeps blue first, as the picture does; PCX and TIFF keep red first.
    const bool redFirst = format != StillFormat::Targa;
    return EncodePicture(format, redFirst ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_BGR24, picture.width, picture.height,
                         [&picture, rowBytes, redFirst](AVFrame& frame) {
                             for (int row = 0; row < picture.height; ++row) {
                                 const BYTE* from = picture.bgr.data() + rowBytes * static_cast<size_t>(row);
                                 BYTE* to = frame.data[0] + static_cast<ptrdiff_t>(row) * frame.linesize[0];
                                 std::memcpy(to, from, rowBytes);
                                 if (redFirst)
                                     for (size_t at = 0; at < rowBytes; at += 3) std::swap(to[at], to[at + 2]);
                             }
                         });
}

std::optional<std::vector<BYTE>> EncodeStill(StillFormat format, const IndexedPicture& picture)
{
    constexpr size_t kMostColours = 256;
    const size_t rowBytes = static_cast<size_t>(std::max(picture.width, 0));
    if (picture.indexes.size() != rowBytes * static_cast<size_t>(std::max(picture.height, 0)) ||
        picture.bgrTable.size() % 3 != 0 || picture.bgrTable.size() > kMostColours * 3)
        return std::nullopt;
    return EncodePicture(format, AV_PIX_FMT_PAL8, picture.width, picture.height, [&picture, rowBytes](AVFrame& frame) {
        for (int row = 0; row < picture.height; ++row)
            std::memcpy(frame.data[0] + static_cast<ptrdiff_t>(row) * frame.linesize[0],
                        picture.indexes.data() + rowBytes * static_cast<size_t>(row), rowBytes);
        // Every colour opaque: GIF takes a see-through entry for its
        // transparent colour. Indexes past the table are black.
        auto* palette = reinterpret_cast<uint32_t*>(frame.data[1]);
        std::fill_n(palette, kMostColours, 0xFF000000u);
        for (size_t index = 0; index < picture.bgrTable.size() / 3; ++index) {
            const BYTE* colour = picture.bgrTable.data() + index * 3;
            palette[index] = 0xFF000000u | uint32_t{colour[2]} << 16 | uint32_t{colour[1]} << 8 | colour[0];
        }
    });
}

}  // namespace platform::dshow
