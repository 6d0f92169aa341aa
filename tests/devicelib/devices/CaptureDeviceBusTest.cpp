// The capture device's own work over its bus: input switching and key
// decoding on the GPIO word, the tuner address search, the EEPROM bounds,
// the remote-key thread, and the tuner factory. The device here has no
// filter; its bus is a fake that the test sets up.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>

#include "CaptureDevice.h"
#include "FakeBus.h"
#include "FirmwareScriptTuners.h"
#include "MessageSink.h"
#include "RemoteKeyThread.h"
#include "SiliconTuner.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "TunerModels.h"
#include "platform/threads.h"

namespace {

class DeviceOnFakeBus : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        m_device = std::make_unique<CCaptureDevice>(nullptr, &GUID_NULL);
        m_bus = new FakeBus;
        m_device->m_pBus = m_bus;
        m_device->m_nBusKind = kBusKsProperty;
    }
    void TearDown() override
    {
        m_device.reset();
        MachineTest::TearDown();
    }

    std::unique_ptr<CCaptureDevice> m_device;
    FakeBus* m_bus = nullptr;  // owned by the device
};

// One GPIO operation from a starting word: what it writes (value and mask)
// and, for key reads, the key.
struct GpioCase {
    const char* name;
    DWORD before;
    std::function<int(CCaptureDevice&, BYTE*)> operation;
    int result;
    std::vector<FakeBus::Write> writes;
    int key;
    bool readFails = false;
};
void PrintTo(const GpioCase& value, std::ostream* out) { *out << value.name; }

class GpioTable : public DeviceOnFakeBus, public testing::WithParamInterface<GpioCase> {};

TEST_P(GpioTable, WritesAndDecodesTheWordAsTheCardWiringSays)
{
    testing_support::VirtualClock clock;
    const GpioCase& row = GetParam();
    m_bus->word = row.before;
    m_bus->failReads = row.readFails;
    BYTE key = 0xEE;
    EXPECT_EQ(row.result, row.operation(*m_device, &key));
    EXPECT_EQ(row.writes, m_bus->writes);
    if (row.key >= 0) {
        EXPECT_EQ(row.key, key);
    }
}

auto Video(int kind, int enable)
{
    return [=](CCaptureDevice& device, BYTE*) { return device.SetVideoInput(kind, enable); };
}
auto Audio(int kind, int enable)
{
    return [=](CCaptureDevice& device, BYTE*) { return device.SetAudioInput(kind, enable); };
}
auto Key() { return [](CCaptureDevice& device, BYTE* key) { return device.ReadRemoteKey(key); }; }

INSTANTIATE_TEST_SUITE_P(
    Operations, GpioTable,
    testing::Values(GpioCase{"TunerVideo", 0x3ABC, Video(0, 1), S_OK, {{0x0ABC, 0x3000}}, -1},
                    GpioCase{"FirstExternalVideo", 0x2ABC, Video(1, 1), S_OK, {{0x1ABC, 0x3000}}, -1},
                    GpioCase{"SecondExternalVideo", 0x0ABC, Video(2, 1), S_OK, {{0x2ABC, 0x3000}}, -1},
                    GpioCase{"UnknownVideoKindWritesTheWordBack", 0x1ABC, Video(5, 1), S_OK, {{0x1ABC, 0x3000}}, -1},
                    GpioCase{"VideoDisabled", 0x0ABC, Video(0, 0), S_OK, {{0x3ABC, 0x3000}}, -1},
                    GpioCase{"ThirdAudio", 0x4ABC, Audio(3, 1), S_OK, {{0x3ABC, 0x7000}}, -1},
                    GpioCase{"TunerAudio", 0x7ABC, Audio(0, 1), S_OK, {{0x0ABC, 0x7000}}, -1},
                    GpioCase{"AudioMutedKeepsTheInput", 0x2ABC, Audio(2, 0), S_OK, {{0x6ABC, 0x7000}}, -1},
                    GpioCase{"KeyInvertedWithNibblesSwapped", 0x0012, Key(), 1, {}, 0xDE},
                    GpioCase{"KeyZero", 0x00FF, Key(), 1, {}, 0x00},
                    GpioCase{"NoKeyWhileBit8IsSet", 0x0112, Key(), 0, {}, 0xEE}),
    [](const auto& info) { return std::string(info.param.name); });

// After a failed read the masked write goes out only where the request
// decides every bit under the mask; a write that would carry bits back as
// read (an unknown video kind, a mute that keeps the input) is not sent.
INSTANTIATE_TEST_SUITE_P(
    FailedRead, GpioTable,
    testing::Values(GpioCase{"VideoKindStillSwitches", 0, Video(2, 1), S_OK, {{0x2000, 0x3000}}, -1, true},
                    GpioCase{"VideoMuteStillMutes", 0, Video(0, 0), S_OK, {{0x3000, 0x3000}}, -1, true},
                    GpioCase{"UnknownVideoKindWritesNothing", 0, Video(5, 1), E_FAIL, {}, -1, true},
                    GpioCase{"AudioKindStillSwitches", 0, Audio(1, 1), S_OK, {{0x1000, 0x7000}}, -1, true},
                    GpioCase{"AudioMuteWritesNothing", 0, Audio(2, 0), E_FAIL, {}, -1, true},
                    GpioCase{"NoKey", 0, Key(), 0, {}, 0xEE, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    std::set<BYTE> answering;
    BYTE read;
    BYTE write;
    int result;
};
void PrintTo(const AddressCase& value, std::ostream* out) { *out << value.name; }

class TunerAddressSearch : public DeviceOnFakeBus, public testing::WithParamInterface<AddressCase> {};

TEST_P(TunerAddressSearch, ChoosesTheTunersAddressesFromWhatAnswers)
{
    m_bus->answering = GetParam().answering;
    CTCL2002MI_3 tuner(m_bus);
    EXPECT_EQ(GetParam().result, m_device->DetectTunerAddress(&tuner));
    EXPECT_EQ(GetParam().read, tuner.Parameters().bytes.readAddress);
    EXPECT_EQ(GetParam().write, tuner.Parameters().bytes.writeAddress);
}

INSTANTIATE_TEST_SUITE_P(
    Populations, TunerAddressSearch,
    testing::Values(AddressCase{"NothingAnswers", {}, 0xC1, 0xC0, 0},
                    AddressCase{"OnlyTheEepromAnswers", {0xA0, 0xA1}, 0xC1, 0xC0, 0},
                    AddressCase{"OneChipBesideTheEeprom", {0xA0, 0xA1, 0xC2}, 0xC2, 0xC0, 1},
                    AddressCase{"TwoAddresses", {0x86, 0xC2}, 0xC2, 0x86, 1},
                    AddressCase{"PreferredC1", {0x42, 0xC1, 0xC6}, 0xC1, 0xC0, 1},
                    AddressCase{"PreferredC3BeforeC7", {0x42, 0xC3, 0xC7}, 0xC3, 0xC2, 1},
                    AddressCase{"Preferred87WritesC0", {0x86, 0x87, 0xC0}, 0x87, 0xC0, 1},
                    AddressCase{"NonePreferredTakesTheLargerOfTheFirstTwo", {0x40, 0x62, 0x90}, 0x62, 0x60, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceOnFakeBus, EepromReadsStayInsideItsBytes)
{
    BYTE buffer[8] = {};
    int count = 7;
    EXPECT_EQ(E_INVALIDARG, m_device->ReadEeprom(buffer, 250, &count));
    count = 0;
    EXPECT_EQ(E_INVALIDARG, m_device->ReadEeprom(buffer, 0, &count));
    count = 6;
    EXPECT_EQ(E_FAIL, m_device->ReadEeprom(buffer, 250, &count)) << "every byte of the fake bus fails";
    EXPECT_EQ(0, count);
    // A count whose sum with the offset wraps must not pass for a short one.
    count = INT_MAX;
    EXPECT_EQ(E_INVALIDARG, m_device->ReadEeprom(buffer, 8, &count));
    EXPECT_EQ(E_INVALIDARG, m_device->WriteEeprom(buffer, 8, &count, 0));
}

TEST_F(DeviceOnFakeBus, TunerCallsWithoutATunerAnswerNothing)
{
    EXPECT_EQ(0, m_device->TuneTV(471250.0f));
    EXPECT_EQ(0, m_device->SetTunerStandard(0x10));
    EXPECT_TRUE(m_device->GetTunerStandards().empty());
    EXPECT_EQ(0, m_device->SelectTuner(16)) << "a type without a model keeps the device as it was";
    EXPECT_EQ(nullptr, m_device->m_pTuner);
}

// A window on the test thread that keeps the keys posted to it.
class KeyWindow {
public:
    HWND Handle() const { return m_sink.Handle(); }
    // Every key posted so far.
    std::vector<std::pair<WPARAM, LPARAM>> Drain()
    {
        for (const MSG& key : m_sink.Take(WM_REMOTE_KEY, WM_REMOTE_KEY)) m_keys.emplace_back(key.wParam, key.lParam);
        return m_keys;
    }

private:
    testing_support::MessageSink m_sink;
    std::vector<std::pair<WPARAM, LPARAM>> m_keys;
};

TEST_F(DeviceOnFakeBus, TheKeyThreadPostsEachKeyToTheNotifyWindow)
{
    KeyWindow window;
    EXPECT_EQ(0, m_device->StartRemoteKeyThread()) << "without a window nothing would poll";
    m_device->m_hNotifyWnd = window.Handle();
    m_bus->word = 0x0012;
    ASSERT_EQ(1, m_device->StartRemoteKeyThread());
    EXPECT_TRUE(testing_support::Eventually([&] { return !window.Drain().empty(); }));
    m_device->StopRemoteKeyThread();
    auto keys = window.Drain();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(0xDEu, keys.front().first);
    EXPECT_EQ(0, keys.front().second);
}

TEST_F(DeviceOnFakeBus, NoKeyThreadStartsWithoutABus)
{
    KeyWindow window;
    m_device->m_hNotifyWnd = window.Handle();
    delete m_device->m_pBus;
    m_device->m_pBus = nullptr;
    EXPECT_EQ(0, m_device->StartRemoteKeyThread());
    EXPECT_EQ(nullptr, m_device->m_pRemoteThread);
}

TEST_F(DeviceOnFakeBus, TheKeyThreadPostsNothingWhileAnotherHoldsTheRemoteMutex)
{
    testing_support::ScaledClock fast(100);
    KeyWindow window;
    m_device->m_hNotifyWnd = window.Handle();
    m_bus->word = 0x0012;
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "Mutex_Remote_Control");
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    WaitForSingleObject(taken, INFINITE);
    ASSERT_EQ(1, m_device->StartRemoteKeyThread());
    Sleep(3000);  // three timed-out mutex waits, scaled
    EXPECT_TRUE(window.Drain().empty());
    SetEvent(release);
    holder.join();
    EXPECT_TRUE(testing_support::Eventually([&] { return !window.Drain().empty(); }));
    m_device->StopRemoteKeyThread();
    CloseHandle(taken);
    CloseHandle(release);
}

TEST_F(DeviceOnFakeBus, DeletingTheDeviceStopsItsKeyThreadBeforeTheBusGoes)
{
    testing_support::ScaledClock fast(100);
    KeyWindow window;
    m_device->m_hNotifyWnd = window.Handle();
    m_bus->word = 0x0012;
    // A key thread still polling while its bus is deleted would read the
    // freed bus; the bus watches for reads for several poll periods as it goes.
    int readsWhileDeleted = -1;
    m_bus->onDelete = [&, bus = m_bus] {
        const int before = bus->gpioReads;
        Sleep(5 * 100);
        readsWhileDeleted = bus->gpioReads - before;
    };
    ASSERT_EQ(1, m_device->StartRemoteKeyThread());
    EXPECT_TRUE(testing_support::Eventually([&] { return !window.Drain().empty(); }));
    ASSERT_GT(m_bus->gpioReads, 0);
    m_device.reset();
    EXPECT_EQ(readsWhileDeleted, 0);
}

// The classes the factory makes for every id (from the model list of the
// tuner-model names); ids absent here make none.
const std::map<int, std::type_index>& FactoryClasses()
{
    static const std::map<int, std::type_index> classes = {
        {1, typeid(CTCL2002N_1)},      {2, typeid(CTCL2002N_1F)},       {3, typeid(CTCL2002NJ_5)},
        {4, typeid(CTCL2002MI_3)},     {5, typeid(CTCL2002MB_3)},       {10, typeid(CTCL2002MB_1F)},
        {11, typeid(CTCL2002MI_1F)},   {12, typeid(CMODEL_JS_2PC)},     {13, typeid(CJS_6B2)},
        {14, typeid(CTCL2002MB_33F)},  {15, typeid(CTCL9809N_1F)},      {17, typeid(CTCL9886P_WM)},
        {32, typeid(CXINFA_TDQ_6B_B)}, {33, typeid(CXINFA_TDQ_6B_DI)},  {34, typeid(CXINFA_TDQ_6B_N)},
        {35, typeid(CXINFA_TDQ_6B4_DI)}, {50, typeid(CTNF8357DIF)},     {52, typeid(CTNF8532BF)},
        {53, typeid(CTNF8532DF)},      {54, typeid(CTNF8532MF)},        {55, typeid(CTNF5831MFF)},
        {56, typeid(CTNF5532JF)},      {57, typeid(CTNF5532MF)},        {58, typeid(CTNF9835)},
        {59, typeid(CTNJ3321PF)},      {60, typeid(CTNF9535BDF)},       {61, typeid(CTNF7532PRF)},
        {62, typeid(CTNF9835BDFF)},    {63, typeid(CTNJ3321MF)},        {64, typeid(CTNF5531MF)},
        {65, typeid(CTNF5835MFF)},     {66, typeid(CTNF5535MF)},        {67, typeid(CTNJ3321CF)},
        {68, typeid(CTNJ7752JFF_MK5)}, {69, typeid(CTNF9935BDFF)},      {70, typeid(CTNJ8852CFF)},
        {71, typeid(CTNJ7357MF)},      {72, typeid(CLGM200T)},          {73, typeid(CLGH200T)},
        {74, typeid(CLGH202T)},        {75, typeid(CLGS200T)},          {90, typeid(CXCEIVE3028)},
        {91, typeid(CXCEIVE2028)},     {92, typeid(CPHILIPS1216)},      {93, typeid(CFQ1216ME)},
        {94, typeid(CFQ1236F)},        {95, typeid(CPHILIPSTDA8275A)},  {96, typeid(CPHILIPSFQ1286)},
        {97, typeid(CFQ1216ME_5)},     {98, typeid(CFM1236MK3)},        {100, typeid(CPANOSONIC_ENGE4326D)},
        {110, typeid(CFS5_1A5_BG1)},   {130, typeid(CTNF9533BDF)},      {131, typeid(CTunerType131)},
        {132, typeid(CTNJ8352PF)},     {133, typeid(CTNF9535DIF)},      {134, typeid(CTNF8022)},
        {136, typeid(CXCEIVE3028AF)},  {137, typeid(CXCEIVE3028SIF)},
    };
    return classes;
}

TEST_F(DeviceOnFakeBus, TheFactoryMakesEachModelsOwnClassAndNothingForOtherIds)
{
    m_bus->answering = {0xC1, 0xC3, 0xC7, 0x87};  // every model's address answers: no search
    EXPECT_EQ(59u, FactoryClasses().size());
    for (int type = -2; type <= 260; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        std::unique_ptr<CTuner> tuner(m_device->CreateTuner(type));
        auto expected = FactoryClasses().find(type);
        if (expected == FactoryClasses().end()) {
            EXPECT_EQ(nullptr, tuner);
            continue;
        }
        ASSERT_NE(nullptr, tuner);
        const CTuner& made = *tuner;
        EXPECT_EQ(expected->second, std::type_index(typeid(made)));
        EXPECT_EQ(m_device.get(), tuner->GetDevice()) << "its signal query must reach the device";
    }
}

TEST_F(DeviceOnFakeBus, ATunerThatDoesNotAnswerIsSearchedForAndKept)
{
    m_bus->answering = {0xC6};
    std::unique_ptr<CTuner> tuner(m_device->CreateTuner(72));
    ASSERT_NE(nullptr, tuner);
    EXPECT_EQ(0xC6, tuner->Parameters().bytes.readAddress);
    EXPECT_EQ(0xC4, tuner->Parameters().bytes.writeAddress);
}

TEST_F(DeviceOnFakeBus, AKeyThreadThatCannotStartIsReportedAsNotStarted)
{
    KeyWindow window;
    m_device->m_hNotifyWnd = window.Handle();
    platform::FailThreadStarts(1);
    EXPECT_EQ(0, m_device->StartRemoteKeyThread());
    EXPECT_EQ(nullptr, m_device->m_pRemoteThread);
    platform::FailThreadStarts(0);
}

// A tuner class that notes, as its own destructor starts, whether its scan
// still runs: the scan would then call operations of a class being torn down.
class ScanWatchingTuner final : public CLGM200T {
public:
    ScanWatchingTuner(CBusAccess* bus, bool* scanningAtDelete) : CLGM200T(bus), m_pSeen(scanningAtDelete) {}
    ~ScanWatchingTuner() override { *m_pSeen = IsScanning() != 0; }

private:
    bool* m_pSeen;
};

TEST_F(DeviceOnFakeBus, ATunerIsDeletedOnlyAfterItsScanEnded)
{
    // Each tune is taken, and the scan then waits for time that never passes.
    testing_support::VirtualClock clock;
    testing_support::MessageSink window;
    m_bus->acceptWrites = true;
    for (auto replace : {+[](CCaptureDevice& device) { device.SelectTuner(72); },
                         +[](CCaptureDevice& device) { device.Close(); }}) {
        bool scanningAtDelete = true;
        auto* tuner = new ScanWatchingTuner(m_bus, &scanningAtDelete);
        tuner->SetNotifyWindow(window.Handle());
        ASSERT_EQ(1, m_device->AdoptTuner(tuner));
        ASSERT_EQ(1, tuner->StartScan(1, 1));
        replace(*m_device);
        EXPECT_FALSE(scanningAtDelete) << "the tuner's own parts went while its scan still ran";
    }
    m_bus = nullptr;  // Close deleted it
}

}  // namespace
