// The MPEG-2 record path on the default machine: 10 s of the capture box's
// 720x576 25 fps test card and its tone, encoded by the box, the sound by
// the vendor's Layer II encoder, multiplexed into a program stream and
// written to a file, all on one core under the virtual clock. Its CPU time
// is what scripts/bench-record.sh sets against the ffmpeg command line
// doing the same encode; the "x_real_time" counter is how many times faster
// than real time the path runs on one core.
#include <benchmark/benchmark.h>
#include <dshow.h>

#include <filesystem>
#include <string>

#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dshow.h"
#include "platform/hardware/DriverBusControl.h"
#include "platform/outside/MainConceptFilters.h"

namespace {

using platform::com::Ref;

constexpr int kSeconds = 10;
constexpr int kStationKHz = 224250;  // the default machine's "Kestrel One"
DEFINE_GUID(CLSID_DumpWriter, 0x36A5F770, 0xFE4C, 0x11CE, 0xA8, 0xED, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5);

template <typename Interface = IBaseFilter>
Ref<Interface> Create(REFCLSID clsid)
{
    Ref<Interface> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.Put()));
    return object;
}

template <typename Interface>
Ref<Interface> Query(IUnknown* object)
{
    Ref<Interface> found;
    if (object) object->QueryInterface(IID_PPV_ARGS(found.Put()));
    return found;
}

IPin* PinOf(IBaseFilter* filter, const char* name)
{
    platform::dshow::Filter* standIn = platform::dshow::Filter::From(filter);
    return standIn ? standIn->PinNamed(name) : nullptr;
}

// Tunes the box's tuner (type 72 at 0xC0, 38.9 MHz IF) as its driver does.
bool Tune(IBaseFilter* box, int kHz)
{
    Ref<IDriverBusControl> bus;
    if (FAILED(box->QueryInterface(IID_IDriverBusControl, reinterpret_cast<void**>(bus.Put())))) return false;
    const unsigned divider = static_cast<unsigned>(kHz + 38900) * 2 / 125;
    const BYTE rest[3] = {static_cast<BYTE>(divider & 0xFF), 0x8E, 0x02};
    return bus->WriteRegisterRun(0xC0, 8, divider >> 8, 3, rest, 0) == S_OK;
}

// One recording of kSeconds into `file`; false when the graph cannot be built.
bool Record(const std::filesystem::path& file)
{
    Ref<IGraphBuilder> graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    Ref<IBaseFilter> box;
    for (const auto& device : platform::dshow::ListDevices(CLSID_VideoInputDeviceCategory)) {
        if (device.friendlyName == "Tavrin A/V Capture") device.bind(IID_IBaseFilter, reinterpret_cast<void**>(box.Put()));
    }
    Ref<IBaseFilter> encoder = Create(CLSID_MCAudioEncoder);
    Ref<IBaseFilter> mux = Create(CLSID_MCMultiplexer);
    Ref<IBaseFilter> writer = Create(CLSID_DumpWriter);
    if (!graph || !box || !encoder || !mux || !writer || !Tune(box.Get(), kStationKHz)) return false;
    graph->AddFilter(box.Get(), u"Tavrin A/V Capture");
    graph->AddFilter(encoder.Get(), u"Audio Encoder");
    graph->AddFilter(mux.Get(), u"Mux");
    graph->AddFilter(writer.Get(), u"MainConcept Writer");
    Ref<IMCMuxSettings> muxSettings = Query<IMCMuxSettings>(mux.Get());
    Ref<IMCAudioSettings> audioSettings = Query<IMCAudioSettings>(encoder.Get());
    Ref<IFileSinkFilter> sink = Query<IFileSinkFilter>(writer.Get());
    std::u16string name = file.u16string();
    if (!muxSettings || !audioSettings || !sink || muxSettings->SetStreamType(MC_STREAM_MPEG2) != S_OK ||
        audioSettings->SetStreamType(MC_STREAM_MPEG2) != S_OK ||
        sink->SetFileName(reinterpret_cast<LPCOLESTR>(name.c_str()), nullptr) != S_OK ||
        graph->Connect(PinOf(box.Get(), "Video Capture"), PinOf(mux.Get(), "Input 1")) != S_OK ||
        graph->Connect(PinOf(box.Get(), "Audio Capture"), PinOf(encoder.Get(), "Input")) != S_OK ||
        graph->Connect(PinOf(encoder.Get(), "Output"), PinOf(mux.Get(), "Input 2")) != S_OK ||
        graph->Connect(PinOf(mux.Get(), "Output"), PinOf(writer.Get(), "Input")) != S_OK) {
        return false;
    }
    Ref<IMediaControl> control = Query<IMediaControl>(graph.Get());
    if (!control || control->Run() != S_OK) return false;
    platform::AdvanceClock(kSeconds * 1000);
    control->Stop();
    return true;
}

void RecordMpeg2ProgramStream(benchmark::State& state)
{
    testing_support::TestMachine machine;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const char* module : {"mcmuxmpeg.ax", "mceampeg.ax"}) {
        platform::com::RegisterModuleServer((std::string("C:\\Program Files\\Orvane\\Filters\\") + module).c_str());
    }
    platform::UseVirtualClock(1'700'000'000'000);
    std::filesystem::path file = machine.Root() / "bench.mpg";
    for (auto _ : state) {
        if (!Record(file)) {
            state.SkipWithError("the record graph could not be built");
            break;
        }
    }
    state.counters["x_real_time"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0);
    platform::UseRealClock();
    CoUninitialize();
}
BENCHMARK(RecordMpeg2ProgramStream)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
