// The USB 28xx boxes' tuner on a bus that records what reaches it: the PLL
// bytes of each model code, the IF demodulator set-up by standard, the status
// readings judged by the video decoder first, and what it takes over from
// the model the factory made.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BusAccess.h"
#include "CaseNames.h"
#include "MultiModelTuner.h"
#include "TestClock.h"
#include "TunerModels.h"

namespace multi_model_tuner_test {

using namespace video_standard;

std::string Hex(const BYTE* bytes, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

// Block writes as "C0 1F E2 8E 08", byte writes as "86 0=56"; reads answer
// from `decoder` (register reads) and `status` (one byte by address).
class RecordingBus final : public CBusAccess {
public:
    HRESULT Attach(IUnknown*, ULONG_PTR) override { return S_OK; }
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override
    {
        reads.push_back(Hex(&device, 1) + "/" + std::to_string(subAddress));
        if (!decoder) return E_FAIL;
        *value = *decoder;
        return S_OK;
    }
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override
    {
        writes.push_back(Hex(&device, 1) + " " + std::to_string(subAddress) + "=" + Hex(&value, 1));
        return S_OK;
    }
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override
    {
        reads.push_back(Hex(buffer, 1));
        auto found = status.find(buffer[0]);
        if (found == status.end()) return E_FAIL;
        buffer[0] = found->second;
        return S_OK;
    }
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override
    {
        writes.push_back(Hex(buffer, length));
        if (writeAnswers.empty()) return S_OK;
        const HRESULT answer = writeAnswers.front();
        writeAnswers.pop_front();
        return answer;
    }
    HRESULT GPIO_Read(DWORD*) override { return S_OK; }
    HRESULT GPIO_Write(DWORD, DWORD) override { return S_OK; }

    std::vector<std::string> writes;
    std::vector<std::string> reads;
    std::optional<BYTE> decoder = BYTE{0x00};
    std::map<BYTE, BYTE> status;
    // What the next block writes answer, in turn; S_OK after them.
    std::deque<HRESULT> writeAnswers;
};

// A multi-model tuner that took over the model of `type`.
std::unique_ptr<CMultiModelTuner> TunerFor(int type, RecordingBus& bus)
{
    auto tuner = std::make_unique<CMultiModelTuner>(&bus);
    std::unique_ptr<CTuner> model(CreateTunerModel(type, &bus));
    EXPECT_TRUE(model) << type;
    if (model) tuner->CopyFrom(*model);
    return tuner;
}

struct TuneCase {
    int model;
    int standard;
    float kHz;
    const char* bytes;  // null: refused, nothing sent
};

class MultiModelTuning : public testing::TestWithParam<TuneCase> {};

TEST_P(MultiModelTuning, SendsTheModelsPllBytes)
{
    const TuneCase& c = GetParam();
    RecordingBus bus;
    auto tuner = TunerFor(c.model, bus);
    tuner->SetCurrentStandard(c.standard);
    EXPECT_EQ(c.bytes ? 1 : 0, tuner->SetTVFrequency(c.kHz));
    EXPECT_EQ(c.bytes ? std::vector<std::string>{c.bytes} : std::vector<std::string>{}, bus.writes);
}

const TuneCase kTuneCases[] = {
    {69, kPalB, 224250, "C6 10 72 CE 02"},
    {69, kPalB, 168249, "C6 0C F2 CE 01"},
    {69, kPalB, 471250, "C6 1F E2 CE 08"},
    {72, kPalB, 147250, "C0 0B A2 8E 02"},
    {72, kPalB, 147249, "C0 0B A2 8E 01"},
    {72, kPalB, 471250, "C0 1F E2 8E 08"},
    {72, kPalB, 900000, "C0 3A AE 8E 08"},  // no band check
    {75, kPalB, 425250, "C0 1D 02 8E 08"},
    {73, kNtscM, 224250, "C0 10 E0 8E 02"},  // its own 45.75 MHz IF and splits
    {92, kPalB, 224250, "C6 10 72 CE 02 A0"},
    {92, kSecamL1, 224250, "C6 10 22 CE 02 20"},
    {93, kSecamL, 471250, "C6 1F E2 CE 04 20"},
    {93, kSecamL1, 224250, "C6 10 72 CE 02 20"},  // only model 92 moves its IF
    {5, kPalB, 224250, "C6 10 72 CE 02"},  // the generic module at the default address
    {5, kPalB, 900000, nullptr},           // with its band check
};

INSTANTIATE_TEST_SUITE_P(Models, MultiModelTuning, testing::ValuesIn(kTuneCases),
                         [](const testing::TestParamInfo<TuneCase>& info) {
                             return "Model" + std::to_string(info.param.model) + "At" +
                                    testing_support::CaseNumber(static_cast<long long>(info.param.kHz)) + "Standard" +
                                    testing_support::CaseNumber(info.param.standard);
                         });

struct StandardCase {
    int model;
    int standard;
    std::vector<std::string> writes;
};

class MultiModelDemodulator : public testing::TestWithParam<StandardCase> {};

TEST_P(MultiModelDemodulator, SetsUpTheIfDemodulatorForTheStandard)
{
    testing_support::VirtualClock clock;
    const StandardCase& c = GetParam();
    RecordingBus bus;
    auto tuner = TunerFor(c.model, bus);
    const DWORD started = GetTickCount();
    EXPECT_EQ(1, tuner->SetVideoStandard(c.standard));
    EXPECT_EQ(c.writes, bus.writes);
    EXPECT_EQ(c.model == 13 ? 100u : 0u, GetTickCount() - started);
}

const StandardCase kStandardCases[] = {
    {13, kPalI, {"86 0=56", "86 1=70", "86 2=0A"}},
    {13, kSecamL1, {"86 0=C6", "86 1=50", "86 2=13"}},
    {75, kPalD, {"86 0=D6", "86 1=70", "86 2=4A"}},
    {75, kSecamK, {"86 0=16", "86 1=70", "86 2=49"}},
    {92, kSecamK, {"86 0=16", "86 1=70", "86 2=4B"}},
    {92, kPalB, {"86 0=16", "86 1=70", "86 2=49"}},
    {93, kSecamL1, {"86 0=86", "86 1=50", "86 2=53"}},
    {93, kPalI, {"86 0=16", "86 1=70", "86 2=4A"}},
    {72, kPalD, {"86 00 D6", "86 01 70", "86 02 4B"}},
    {72, kSecamL, {"86 00 D6", "86 01 70", "86 02 4A"}},
    {69, kPalB, {}},
};

INSTANTIATE_TEST_SUITE_P(Models, MultiModelDemodulator, testing::ValuesIn(kStandardCases),
                         [](const testing::TestParamInfo<StandardCase>& info) {
                             return "Model" + std::to_string(info.param.model) + "Standard" +
                                    testing_support::CaseNumber(info.param.standard);
                         });

struct StatusCase {
    const char* name;
    int model;
    BYTE decoder;
    BYTE address;  // where the status byte is read
    BYTE status;
    int result;
    int code;  // -1: left alone
};

class MultiModelStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(MultiModelStatus, JudgesTheDecoderFirstThenTheModelsReading)
{
    const StatusCase& c = GetParam();
    RecordingBus bus;
    auto tuner = TunerFor(c.model, bus);
    bus.decoder = c.decoder;
    bus.status[c.address] = c.status;
    int code = -1;
    EXPECT_EQ(c.result, tuner->ReadTVStatus(&code));
    EXPECT_EQ(c.code, code);
    EXPECT_EQ("42/31", bus.reads.front()) << "the decoder's status register 1F";
}

const StatusCase kStatusCases[] = {
    {"DecoderWithoutSignal", 69, 0x40, 0xC6, 0x42, 0, -1},
    {"Model69Locked", 69, 0x00, 0xC6, 0x42, 1, 2},
    {"Model69Unlocked", 69, 0x00, 0xC6, 0x02, 0, 9},
    {"Model72Locked", 72, 0x00, 0xC0, 0x44, 1, 4},
    {"Model73UnlockedLeavesTheCode", 73, 0x00, 0xC0, 0x02, 0, -1},
    {"Model93Middle", 93, 0x00, 0x87, 5 << 1, 1, 2},
    {"Model92Middle", 92, 0x00, 0x87, 5 << 1, 1, 4},
    {"Model92High", 92, 0x00, 0x87, 13 << 1, 1, 1},
    {"Model75Edge", 75, 0x00, 0x87, 15 << 1, 1, 3},
    {"Model13AtTheDemodulator", 13, 0x00, 0x86, 0x43, 1, 3},
};

INSTANTIATE_TEST_SUITE_P(Models, MultiModelStatus, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(MultiModelTuner, AFailedDecoderReadIsNoLock)
{
    RecordingBus bus;
    auto tuner = TunerFor(69, bus);
    bus.decoder.reset();
    bus.status[0xC6] = 0x42;
    EXPECT_EQ(0, tuner->IsTVLocked());
    int code = -1;
    EXPECT_EQ(0, tuner->ReadTVStatus(&code));
    tuner->SetDecoderAddress(0x4A);
    bus.decoder = 0x00;
    bus.reads.clear();
    EXPECT_EQ(1, tuner->IsTVLocked());
    EXPECT_EQ("4A/31", bus.reads.front());
}

TEST(MultiModelTuner, TakesOverTheModelButKeepsItsOwnWriteAddress)
{
    RecordingBus bus;
    CMultiModelTuner fresh(&bus);
    EXPECT_EQ('T', fresh.Parameters().maker);
    EXPECT_EQ(4, fresh.Parameters().modelCode);
    EXPECT_EQ(0xC7, fresh.Parameters().bytes.readAddress);
    EXPECT_EQ(0xC6, fresh.Parameters().bytes.writeAddress);

    auto model13 = TunerFor(13, bus);
    EXPECT_EQ(0x86, model13->Parameters().bytes.readAddress);
    EXPECT_EQ(0xC6, model13->Parameters().bytes.writeAddress);
    EXPECT_EQ('G', model13->Parameters().maker);

    auto model72 = TunerFor(72, bus);
    EXPECT_EQ(2, model72->Parameters().afc.upNear) << "models 72 and 73 bring their AFC codes";
    EXPECT_EQ(0xC7, model72->Parameters().bytes.readAddress);
    auto model92 = TunerFor(92, bus);
    EXPECT_EQ(3, model92->Parameters().afc.upNear) << "others keep the default codes";
    EXPECT_EQ(87000, model92->Parameters().radio.start);
    std::unique_ptr<CTuner> original(CreateTunerModel(92, &bus));
    EXPECT_EQ(original->GetSupportedStandards(), model92->GetSupportedStandards());
}

TEST(MultiModelTuner, Model92TunesFmThroughItsDemodulator)
{
    testing_support::VirtualClock clock;
    RecordingBus bus;
    auto tuner = TunerFor(92, bus);
    EXPECT_EQ(1, tuner->SetRadioFrequency(98000.0f));
    EXPECT_EQ((std::vector<std::string>{"C6 08 FF 8E 01", "C6 08 FF 8E 19", "86 00 5A 90 20", "C6 08 7E 88 19"}),
              bus.writes);

    // The USB 28xx bridge back-end answers a failed transfer with 1.
    bus.writeAnswers = {S_OK, S_OK, S_OK, 1};
    EXPECT_EQ(0, tuner->SetRadioFrequency(98000.0f)) << "the frequency write failed";
}

TEST(MultiModelTuner, TheDirectTvWriteAndTheReadingsNothingElseUses)
{
    testing_support::VirtualClock clock;
    RecordingBus bus;
    auto tuner = TunerFor(13, bus);
    BYTE registers[3] = {};
    bus.decoder = 0x5A;
    EXPECT_EQ(1, tuner->ReadDemodulatorRegisters(registers));
    EXPECT_EQ((std::vector<std::string>{"86/0", "86/1", "86/2"}), bus.reads);
    EXPECT_EQ(0x5A, registers[2]);

    auto model92 = TunerFor(92, bus);
    bus.reads.clear();
    EXPECT_EQ(1, model92->ReadDemodulatorRegisters(registers));
    EXPECT_TRUE(bus.reads.empty()) << "only model 13 reads them";
    model92->SetCurrentStandard(kSecamL1);
    EXPECT_EQ(1, model92->SetTVFrequencyDirect(224250));
    EXPECT_EQ("C6 10 23 CE 02", bus.writes.back()) << "(224250 + 33950) x 0.016 = 4131";

    bus.status[0xC7] = 0x40;
    bus.status[0x87] = 15 << 1;
    int code = -1;
    const DWORD started = GetTickCount();
    EXPECT_EQ(1, model92->ReadFmStatus(&code));
    EXPECT_EQ(50u, GetTickCount() - started);
    EXPECT_EQ(4, code);
    bus.status[0x87] = 7 << 1;
    EXPECT_EQ(1, model92->ReadFmStatus(&code));
    EXPECT_EQ(0, code);
    bus.status[0xC7] = 0x00;
    EXPECT_EQ(0, model92->ReadFmStatus(&code)) << "no lock bit at the PLL";
}

}  // namespace multi_model_tuner_test
