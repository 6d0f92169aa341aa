// The MPEG-2 record path on the default machine against the ffmpeg command
// line doing the same encode. Ours: 10 s of the capture box's 720x576 25 fps
// test card and its tone, encoded by the box (MPEG-2 at a constant 6 Mbit/s
// with a half-second decoder buffer, 12-picture groups with two B pictures),
// the sound by the vendor's Layer II encoder at 224 kbit/s, multiplexed into
// a program stream and written to a file, all on one core under the virtual
// clock. ffmpeg's: the same stream from its own colour bars (the nearest of
// its sources to the box's test card) and a tone, on one thread; its time is
// the CPU time of the child process, reported as its manual time. The
// "x_real_time" counter is how many times faster than real time ours runs on
// one core; scripts/bench-record.sh prints both times and their ratio.
#include <benchmark/benchmark.h>
#include <dshow.h>

#include <sys/resource.h>

#include <cstdlib>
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

// The CPU time the finished child processes have used so far, in seconds.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FfmpegCommandLine(benchmark::State& state)
{
    std::filesystem::path file = std::filesystem::temp_directory_path() / "record_path_bench_ffmpeg.mpg";
    const std::string seconds = std::to_string(kSeconds);
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i smptebars=size=720x576:rate=25:duration=" + seconds +
        " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + seconds +
        " -threads 1 -filter_threads 1 -ac 2 -c:v mpeg2video -b:v 6M -minrate 6M -maxrate 6M -bufsize 1835008"
        " -g 12 -bf 2 -sc_threshold 1000000000 -c:a mp2 -b:a 224k -f vob '" + file.string() + "'";
    for (auto _ : state) {
        double before = ChildrenCpuSeconds();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        state.SetIterationTime(ChildrenCpuSeconds() - before);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0);
    std::filesystem::remove(file);
}
BENCHMARK(FfmpegCommandLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
