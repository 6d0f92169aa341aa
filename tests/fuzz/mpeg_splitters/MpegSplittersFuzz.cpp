// A program stream of any content through each MPEG splitter and the
// demultiplexer, whose video and sound go on to the MPEG decoders: the
// first byte of the input chooses the splitter and the size of the pieces
// the stream arrives in.
#include <cstdlib>
#include <span>

#include "FuzzMachine.h"
#include "bdaiface.h"
#include "dshow.h"
#include "platform/com.h"
#include "platform/dshow.h"
#include "platform/outside/MainConceptFilters.h"
#include "uuids.h"

namespace {

using platform::com::Ref;
using platform::dshow::Filter;
using platform::dshow::MediaType;

// {3AE86B20-7BE8-11D1-ABE6-00A0C905F375}
DEFINE_GUID(CLSID_FuzzMpeg2Splitter, 0x3AE86B20, 0x7BE8, 0x11D1, 0xAB, 0xE6, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75);
// {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4F01} and on: the harness's own filters.
DEFINE_GUID(CLSID_FuzzSource, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4F, 0x01);
DEFINE_GUID(CLSID_FuzzSink, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4F, 0x02);

// Hands the stream on in pieces, as a file source or a capture pin does.
class PushSource final : public Filter {
public:
    explicit PushSource(const GUID& subtype) : Filter(CLSID_FuzzSource, "Push Source")
    {
        AddOutput("Out", {MediaType(MEDIATYPE_Stream, subtype, FORMAT_None)});
    }
    void Push(std::span<const BYTE> stream, size_t pieceSize)
    {
        REFERENCE_TIME start = 0;
        for (size_t offset = 0; offset < stream.size(); offset += pieceSize, start += 400000) {
            const size_t take = std::min(pieceSize, stream.size() - offset);
            DeliverToOutputs(platform::dshow::NewSample(stream.subspan(offset, take), start, start + 1).Get());
        }
    }
};

// Takes whatever a decoder puts out.
class Sink final : public Filter {
public:
    Sink() : Filter(CLSID_FuzzSink, "Sink") { AddInput("In"); }

protected:
    HRESULT OnReceive(platform::dshow::Pin&, IMediaSample*) override { return S_OK; }
};

struct Splitter {
    const CLSID* clsid;
    GUID streamSubtype;
};

const Splitter kSplitters[] = {
    {&CLSID_MPEG1Splitter, MEDIASUBTYPE_MPEG1System},
    {&CLSID_FuzzMpeg2Splitter, MEDIASUBTYPE_MPEG2_PROGRAM},
    {&CLSID_MCSplitter, MEDIASUBTYPE_MPEG2_PROGRAM},
    {&CLSID_MPEG2Demultiplexer, MEDIASUBTYPE_MPEG2_PROGRAM},
};

// The demultiplexer has no outputs until it is told which streams go where.
void MapDemultiplexerStreams(IBaseFilter* demultiplexer)
{
    Ref<IMpeg2Demultiplexer> control;
    if (FAILED(demultiplexer->QueryInterface(IID_PPV_ARGS(control.Put())))) std::abort();
    const struct {
        const char16_t* name;
        MediaType type;
        ULONG streamId;
    } outputs[] = {{u"Video", MediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_None), 0xE0},
                   {u"Audio", MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_AUDIO, FORMAT_None), 0xC0}};
    for (const auto& output : outputs) {
        AM_MEDIA_TYPE view = output.type.View();
        IPin* pin = nullptr;
        if (FAILED(control->CreateOutputPin(&view, const_cast<LPWSTR>(output.name), &pin))) std::abort();
        Ref<IMPEG2StreamIdMap> map;
        if (FAILED(pin->QueryInterface(IID_PPV_ARGS(map.Put())))) std::abort();
        map->MapStreamId(output.streamId, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0);
        pin->Release();
    }
}

template <typename Interface = IBaseFilter>
Ref<Interface> Create(const CLSID& clsid)
{
    Ref<Interface> made;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(made.Put())))) std::abort();
    return made;
}

// Connects an output of `from` to the first input of `to`; the decoder's
// output to a sink in the same way.
void ConnectTo(IGraphBuilder* graph, IBaseFilter* from, const char* output, IBaseFilter* to, const char* input)
{
    IPin* out = Filter::From(from)->PinNamed(output);
    IPin* in = Filter::From(to)->PinNamed(input);
    if (out && in) graph->ConnectDirect(out, in, nullptr);
}

void Run(const Splitter& kind, std::span<const BYTE> stream, size_t pieceSize)
{
    Ref<IGraphBuilder> graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    auto source = Ref<PushSource>::Adopt(new PushSource(kind.streamSubtype));
    Ref<IBaseFilter> splitter = Create(*kind.clsid);
    Ref<IBaseFilter> video = Create(CLSID_MCVideoDecoder), audio = Create(CLSID_MCAudioDecoder);
    auto videoSink = Ref<Sink>::Adopt(new Sink), audioSink = Ref<Sink>::Adopt(new Sink);
    IBaseFilter* filters[] = {source.Get(), splitter.Get(), video.Get(), audio.Get(), videoSink.Get(), audioSink.Get()};
    for (IBaseFilter* filter : filters) graph->AddFilter(filter, nullptr);
    if (*kind.clsid == CLSID_MPEG2Demultiplexer) MapDemultiplexerStreams(splitter.Get());
    IPin* splitterInput = nullptr;
    for (platform::dshow::Pin* pin : Filter::From(splitter.Get())->Pins())
        if (pin->Direction() == PINDIR_INPUT) splitterInput = pin;
    if (!splitterInput || FAILED(graph->ConnectDirect(source->PinNamed("Out"), splitterInput, nullptr))) std::abort();
    ConnectTo(graph.Get(), splitter.Get(), "Video", video.Get(), "Video In");
    ConnectTo(graph.Get(), splitter.Get(), "Audio", audio.Get(), "Audio In");
    ConnectTo(graph.Get(), video.Get(), "Video Out", videoSink.Get(), "In");
    ConnectTo(graph.Get(), audio.Get(), "Audio Out", audioSink.Get(), "In");
    Ref<IMediaControl> control;
    if (FAILED(graph->QueryInterface(IID_PPV_ARGS(control.Put())))) std::abort();
    control->Pause();
    source->Push(stream, pieceSize);
    control->Stop();
    for (IBaseFilter* filter : filters) graph->RemoveFilter(filter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzzing::UseFuzzMachine();
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) std::abort();
        // The vendor's splitter and decoders, installed as the suite's setup does.
        for (const char* module : {"C:\\Windows\\System32\\mcspmpeg.ax", "C:\\Windows\\System32\\mcdsmpeg.ax"})
            if (FAILED(platform::com::RegisterModuleServer(module))) std::abort();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const Splitter& kind = kSplitters[data[0] % std::size(kSplitters)];
    const size_t pieceSize = 64u * ((data[0] >> 2) + 1u);
    Run(kind, std::span<const BYTE>(data + 1, size - 1), pieceSize);
    return 0;
}
