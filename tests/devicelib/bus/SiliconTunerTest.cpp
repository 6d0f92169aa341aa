// The silicon tuner of type 95 on a bus that records register transfers: the
// register port's retries, the image bytes a frequency becomes, the gate
// around every tuner write, the demodulator's standards, the recovery after a
// weak tune, and the model's status from the device's picture lock.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BusAccess.h"
#include "SiliconTuner.h"
#include "TestClock.h"
#include "TunerHost.h"
#include "VideoStandards.h"

namespace {

using namespace video_standard;

// Register writes as "C2 10=F0", reads as "97 1B?"; the demodulator's
// registers answer from `demod`. The next `failures` calls fail.
class RegisterBus final : public CBusAccess {
public:
    HRESULT Attach(IUnknown*, ULONG_PTR) override { return S_OK; }
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override
    {
        log.push_back(Entry("%02X %02X?", device, subAddress));
        if (Failing()) return E_FAIL;
        *value = demod[static_cast<BYTE>(subAddress)];
        return S_OK;
    }
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override
    {
        log.push_back(Entry("%02X %02X=%02X", device, subAddress, value));
        return Failing() ? E_FAIL : S_OK;
    }
    HRESULT I2C_ReadSeq(BYTE*, int) override { return E_FAIL; }
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override
    {
        std::string entry = "block";
        for (int index = 0; index < length; ++index) entry += Entry(" %02X", buffer[index]);
        log.push_back(entry);
        return Failing() ? E_FAIL : S_OK;
    }
    HRESULT GPIO_Read(DWORD*) override { return E_FAIL; }
    HRESULT GPIO_Write(DWORD, DWORD) override { return E_FAIL; }

    // The last value written to a tuner sub-address.
    std::string LastTunerWrite(BYTE subAddress) const
    {
        const std::string prefix = Entry("C2 %02X=", subAddress);
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry)
            if (entry->rfind(prefix, 0) == 0) return entry->substr(prefix.size());
        return "none";
    }
    bool Wrote(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

    std::vector<std::string> log;
    std::map<BYTE, BYTE> demod;
    int failures = 0;
    bool alwaysFail = false;

private:
    template <typename... Values>
    static std::string Entry(const char* format, Values... values)
    {
        char text[32];
        std::snprintf(text, sizeof text, format, values...);
        return text;
    }
    bool Failing()
    {
        if (alwaysFail) return true;
        if (failures == 0) return false;
        --failures;
        return true;
    }
};

class LockHost final : public ITunerHost {
public:
    explicit LockHost(LONG locked) : m_locked(locked) {}
    int GetBusKind() override { return 2; }
    HRESULT IsSignalLocked(LONG* locked) override
    {
        *locked = m_locked;
        return S_OK;
    }

private:
    LONG m_locked;
};

// A strong station: level 40, not busy, AFC in its window.
void HearStation(RegisterBus& bus)
{
    bus.demod[26] = 40;
    bus.demod[27] = 0x00;
    bus.demod[29] = 100;
}

struct RetryCase {
    const char* name;
    int failures;
    int calls;
    int result;
};
void PrintTo(const RetryCase& value, std::ostream* out) { *out << value.name; }

class RegisterPortRetries : public testing::TestWithParam<RetryCase> {};

TEST_P(RegisterPortRetries, ARegisterAccessIsTriedUpToThreeTimes)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    bus.failures = GetParam().failures;
    EXPECT_EQ(GetParam().result, port.WriteRegister(0x96, 0x21, 0xC0));
    EXPECT_EQ(GetParam().calls, static_cast<int>(bus.log.size()));

    bus.log.clear();
    bus.failures = GetParam().failures;
    bus.demod[0x1B] = 0x42;
    BYTE value = 0;
    EXPECT_EQ(GetParam().result, port.ReadRegister(0x97, 0x1B, &value));
    EXPECT_EQ(GetParam().calls, static_cast<int>(bus.log.size()));
    if (GetParam().result) {
        EXPECT_EQ(0x42, value);
    }
}

INSTANTIATE_TEST_SUITE_P(Port, RegisterPortRetries,
                         testing::Values(RetryCase{"AtOnce", 0, 1, 1}, RetryCase{"ThirdTime", 2, 3, 1},
                                         RetryCase{"Never", 3, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterPort, ABlockGoesOutOnceHeadedByItsAddressAndNothingWorksWithoutABus)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    const BYTE data[] = {0x10, 0x20};
    bus.failures = 1;
    EXPECT_EQ(0, port.WriteBlock(0xC2, data, 2));
    EXPECT_EQ(std::vector<std::string>{"block C2 10 20"}, bus.log);
    EXPECT_EQ(1, port.WriteBlock(0xC2, data, 2));

    CBusRegisterPort none(nullptr);
    BYTE value = 0;
    EXPECT_EQ(0, none.WriteRegister(0x96, 0, 0));
    EXPECT_EQ(0, none.ReadRegister(0x97, 0, &value));
    EXPECT_EQ(0, none.WriteBlock(0xC2, data, 2));
}

TEST(SiliconTuner, InitWritesThePowerOnImageThroughTheOpenGateAndSkipsByteNine)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    tuner.Init();
    // 00 00 00 1C 04 AB 38 0A 28 - FF 40 00 39: byte 9 has no register, so
    // bytes 10 to 13 go to 90, A0, B0 and C0.
    EXPECT_EQ((std::vector<std::string>{"96 21=C0", "C2 00=00", "C2 10=00", "C2 20=00", "C2 30=1C", "C2 40=04",
                                        "C2 50=AB", "C2 60=38", "C2 70=0A", "C2 80=28", "C2 90=FF", "C2 A0=40",
                                        "C2 B0=00", "C2 C0=39", "96 21=80"}),
              bus.log);
}

TEST(IfDemodulator, TheSmallOperationsReadAndWriteTheirBits)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CIfDemodulator demodulator(&port);
    bus.demod[22] = 0x04;
    bus.demod[0x21] = 0x40;
    EXPECT_TRUE(demodulator.IsControlBit2Set());
    EXPECT_FALSE(demodulator.IsControlBit1Set());
    EXPECT_TRUE(demodulator.IsI2CGateOpen());
    bus.demod[22] = 0x02;
    bus.demod[0x21] = 0x80;
    EXPECT_FALSE(demodulator.IsControlBit2Set());
    EXPECT_TRUE(demodulator.IsControlBit1Set());
    EXPECT_FALSE(demodulator.IsI2CGateOpen());

    bus.log.clear();
    EXPECT_EQ(1, demodulator.WriteRegisterZero(false));
    EXPECT_EQ(1, demodulator.WriteRegisterZero(true));
    EXPECT_EQ((std::vector<std::string>{"96 00=01", "96 00=03"}), bus.log);
}

// Frequency and IF offset in Hz, and the image bytes 0, 1, 3 and 4 they give.
struct ImageCase {
    const char* name;
    DWORD hz;
    int offset;
    const char* image0;
    const char* image1;
    const char* image3;
    const char* image4;
};
void PrintTo(const ImageCase& value, std::ostream* out) { *out << value.name; }

class SiliconTunerImage : public testing::TestWithParam<ImageCase> {};

TEST_P(SiliconTunerImage, AFrequencyBecomesTheDividerAndBandBytesOfItsRow)
{
    testing_support::VirtualClock clock;
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    tuner.Init();
    bus.log.clear();
    EXPECT_EQ(1, tuner.SetFrequency(GetParam().hz, GetParam().offset, 0, true));
    EXPECT_EQ(GetParam().image0, bus.LastTunerWrite(0x00));
    EXPECT_EQ(GetParam().image1, bus.LastTunerWrite(0x10));
    EXPECT_EQ(GetParam().image3, bus.LastTunerWrite(0x30));
    EXPECT_EQ(GetParam().image4, bus.LastTunerWrite(0x40));
    // The tuner hears the bus only through the open gate.
    EXPECT_EQ("96 21=C0", bus.log.front());
    EXPECT_EQ("96 21=80", bus.log.back());
    EXPECT_EQ("C2 80=2C", bus.log[bus.log.size() - 2]) << "the first pass ends by starting the tuner";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SiliconTunerImage,
    testing::Values(ImageCase{"Uhf471MHz", 471250000, 7750000, "1D", "F0", "10", "03"},
                    ImageCase{"Vhf49MHz", 49750000, 7750000, "1C", "C0", "10", "60"},
                    // Above every limit the last row still serves.
                    ImageCase{"Above911MHz", 911000000, 7750000, "39", "6C", "12", "1C"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SiliconStandardCase {
    const char* name;
    int standard;
    const char* mode;
    int ifOffset;
    int current;
    BYTE ntscM;
};
void PrintTo(const SiliconStandardCase& value, std::ostream* out) { *out << value.name; }

class DemodulatorStandards : public testing::TestWithParam<SiliconStandardCase> {};

TEST_P(DemodulatorStandards, AStandardChoosesTheModeAndIfOffset)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CIfDemodulator demodulator(&port);
    demodulator.Init();
    bus.log.clear();
    EXPECT_EQ(1, demodulator.SetStandard(GetParam().standard));
    EXPECT_EQ((std::vector<std::string>{"96 07=00", std::string("96 01=") + GetParam().mode}), bus.log);
    EXPECT_EQ(GetParam().ifOffset, demodulator.GetIfOffset());
    EXPECT_EQ(GetParam().current, demodulator.GetCurrentStandard());
    EXPECT_EQ(GetParam().ntscM, demodulator.GetNtscMFlag());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DemodulatorStandards,
    testing::Values(SiliconStandardCase{"NtscM", kNtscM, "01", 5750000, kNtscM, 1},
                    SiliconStandardCase{"PalM", kPalM, "01", 5750000, kPalM, 0},
                    SiliconStandardCase{"SecamB", kSecamB, "02", 6750000, kSecamB, 0},
                    SiliconStandardCase{"PalG", kPalG, "04", 7750000, kPalG, 0},
                    SiliconStandardCase{"PalI", kPalI, "08", 7750000, kPalI, 0},
                    SiliconStandardCase{"SecamK", kSecamK, "10", 7750000, kSecamK, 0},
                    SiliconStandardCase{"SecamL", kSecamL, "20", 7750000, kSecamL, 0},
                    SiliconStandardCase{"SecamL1", kSecamL1, "40", 1750000, kSecamL1, 0},
                    SiliconStandardCase{"Pal60FallsBackToPalB", kPal60, "02", 6750000, kPalB, 0},
                    SiliconStandardCase{"TwoFlagsFallBackToPalB", kPalB | kPalG, "02", 6750000, kPalB, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IfDemodulator, SetupWritesTheGroupOfItsStandard)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CIfDemodulator demodulator(&port);
    bus.demod[22] = 0xFF;
    demodulator.Setup(kSecamL1);
    EXPECT_TRUE(bus.Wrote("96 16=FD")) << "bit 1 of register 22 cleared first";
    EXPECT_EQ("96 16=7F", bus.log[bus.log.size() - 2]);
    EXPECT_TRUE(bus.Wrote("96 13=44"));
    EXPECT_EQ("96 28=54", bus.log.back());

    bus.log.clear();
    demodulator.Setup(kNtscMJ);
    EXPECT_TRUE(bus.Wrote("96 03=11"));
    EXPECT_TRUE(bus.Wrote("96 07=85"));
}

TEST(SiliconTuner, AStrongSignalEndsTheRecoveryAtOnceAndAWeakOneTakesAllThreeSteps)
{
    testing_support::VirtualClock clock;
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    HearStation(bus);
    EXPECT_EQ(1, tuner.Tune(471250000, kPalB));
    auto afterSecondPass = std::find(bus.log.begin(), bus.log.end(), "96 16=03");
    ASSERT_NE(bus.log.end(), afterSecondPass);
    EXPECT_EQ((std::vector<std::string>{"96 16=03", "97 1A?", "97 1D?", "97 1B?", "96 0F=82"}),
              std::vector<std::string>(afterSecondPass, bus.log.end()));

    bus.log.clear();
    bus.demod = {{26, 5}, {27, 0x80}, {29, 200}};
    EXPECT_EQ(1, tuner.Tune(471250000, kPalB));
    auto step = std::find(bus.log.begin(), bus.log.end(), "96 16=03");
    for (const char* action : {"96 28=54", "C2 80=0C", "96 05=01", "96 0D=27", "96 0F=82"}) {
        step = std::find(step, bus.log.end(), action);
        EXPECT_NE(bus.log.end(), step) << action << " in its turn";
    }
    EXPECT_EQ(3, std::count(bus.log.begin(), bus.log.end(), "97 1D?")) << "three recovery steps";
}

TEST(SiliconTuner, ADemodulatorThatNeverAnswersEndsTheTuningAllTheSame)
{
    testing_support::VirtualClock clock;
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    bus.alwaysFail = true;
    EXPECT_EQ(0, tuner.Tune(471250000, kPalB));
    bus.alwaysFail = false;
    EXPECT_EQ(1, tuner.Tune(471250000, kPalB)) << "the result is the second pass's last write";
}

TEST(PhilipsTda8275a, TunesTheExactFrequencyInHzAndSetsTheDemodulatorUpForTheSameStandard)
{
    testing_support::VirtualClock clock;
    RegisterBus bus;
    HearStation(bus);
    CPHILIPSTDA8275A model(&bus);
    EXPECT_EQ(kPalB, model.Chips().Demodulator().GetCurrentStandard());
    EXPECT_EQ(1, model.SetVideoStandard(kPalG));
    bus.log.clear();
    const DWORD start = GetTickCount();
    EXPECT_EQ(1, model.SetTVFrequency(471250.0f));
    // 471250000 Hz with PAL-G's 7.75 MHz offset gives divider 1916 exactly.
    EXPECT_EQ("1D", bus.LastTunerWrite(0x00));
    EXPECT_EQ("F0", bus.LastTunerWrite(0x10));
    // Then the demodulator's setup for PAL-G.
    auto lastTunerWrite = std::find_if(bus.log.rbegin(), bus.log.rend(),
                                       [](const std::string& entry) { return entry.rfind("C2", 0) == 0; });
    EXPECT_NE(std::find(bus.log.rbegin(), lastTunerWrite, "96 01=84"), lastTunerWrite);
    EXPECT_TRUE(bus.Wrote("96 07=7B"));
    EXPECT_EQ("96 28=54", bus.log.back());
    EXPECT_GE(GetTickCount() - start, 100u + 550u + 50u);
}

struct StatusCase {
    const char* name;
    bool device;
    LONG locked;
    int result;
    int code;
};
void PrintTo(const StatusCase& value, std::ostream* out) { *out << value.name; }

class PhilipsTda8275aStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(PhilipsTda8275aStatus, TheCodeIsCentredExactlyWhenTheDeviceHoldsAPicture)
{
    testing_support::VirtualClock clock;
    RegisterBus bus;
    CPHILIPSTDA8275A model(&bus);
    LockHost host(GetParam().locked);
    if (GetParam().device) model.SetDevice(&host);
    int code = -1;
    EXPECT_EQ(GetParam().result, model.ReadTVStatus(&code));
    EXPECT_EQ(GetParam().code, code);
}

INSTANTIATE_TEST_SUITE_P(Status, PhilipsTda8275aStatus,
                         testing::Values(StatusCase{"Locked", true, 1, 1, 2}, StatusCase{"Unlocked", true, 0, 1, 4},
                                         StatusCase{"NoDevice", false, 0, 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SiliconTuner, TheImageIsReadBackAndABlockWrittenThroughTheOpenGate)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    for (int slot = 0; slot < 13; ++slot) bus.demod[static_cast<BYTE>(slot * 0x10)] = static_cast<BYTE>(0xA0 + slot);
    EXPECT_EQ(1, tuner.ReadImage());
    const std::array<BYTE, 14> image = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
                                        0xA7, 0xA8, 0x00, 0xA9, 0xAA, 0xAB, 0xAC};
    EXPECT_EQ(image, tuner.Image()) << "byte 9 has no register";
    EXPECT_EQ("96 21=C0", bus.log.front());
    EXPECT_EQ("C3 C0?", bus.log[13]);
    EXPECT_EQ("96 21=80", bus.log.back());

    bus.log.clear();
    const BYTE block[] = {0x30, 0x1C, 0x04};
    EXPECT_EQ(1, tuner.WriteBlock(block, 3));
    EXPECT_EQ((std::vector<std::string>{"96 21=C0", "block C2 30 1C 04", "96 21=80"}), bus.log);

    bus.log.clear();
    bus.alwaysFail = true;
    EXPECT_EQ(0, tuner.ReadImage());
    EXPECT_EQ(image, tuner.Image()) << "registers that did not answer keep their bytes";
}

}  // namespace

namespace {

struct StatusByteCase {
    const char* name;
    BYTE value;
    bool locked;
    TuneStep step;
};
void PrintTo(const StatusByteCase& value, std::ostream* out) { *out << value.name; }

class SiliconTunerStatusByte : public testing::TestWithParam<StatusByteCase> {};

TEST_P(SiliconTunerStatusByte, BitSevenIsTheBusyFlagAndTheLowSevenBitsASignedDeviation)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    bus.demod[27] = GetParam().value;
    std::optional<SiliconTunerStatus> status = tuner.ReadStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(GetParam().locked, status->locked);
    EXPECT_EQ(GetParam().step, status->step);
    EXPECT_EQ(std::vector<std::string>{"97 1B?"}, bus.log);
}

INSTANTIATE_TEST_SUITE_P(Demodulator, SiliconTunerStatusByte,
                         testing::Values(StatusByteCase{"Centred", 0x00, true, TuneStep::Hold},
                                         StatusByteCase{"SmallestAbove", 0x01, true, TuneStep::Up},
                                         StatusByteCase{"FarthestAbove", 0x3F, true, TuneStep::Up},
                                         StatusByteCase{"FarthestBelow", 0x40, true, TuneStep::Down},
                                         StatusByteCase{"SmallestBelow", 0x7F, true, TuneStep::Down},
                                         StatusByteCase{"BusyCentred", 0x80, false, TuneStep::Hold},
                                         StatusByteCase{"BusyAbove", 0x85, false, TuneStep::Up},
                                         StatusByteCase{"BusyBelow", 0xFE, false, TuneStep::Down}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SiliconTuner, AStatusTheDemodulatorNeverGaveIsNoStatus)
{
    RegisterBus bus;
    CBusRegisterPort port(&bus);
    CSiliconTuner tuner(&port);
    bus.alwaysFail = true;
    EXPECT_FALSE(tuner.ReadStatus().has_value());
}

}  // namespace
