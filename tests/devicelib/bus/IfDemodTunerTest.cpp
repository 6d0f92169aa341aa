/*
 * Runs tuner models against a simulated box and compares their return values with what reached the
 * bus: register contents, the driver's call list or the textual log. Status tests go the other
 * way, presetting the demodulator's status byte and checking the code the model derives from it.
 * The box keeps registers, log and call list between calls, so a test either builds a fresh model
 * for a case or clears the log before the step it measures. Failure tests also count transfers,
 * because models differ in whether they go on after a refused write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "TunerModels.h"
#include "platform/hardware/IfDemodulator.h"
#include "platform/hardware/RegisterChip.h"

namespace {

using namespace bus_test;
using namespace video_standard;
using platform::hardware::DemodulatorMode;
using platform::hardware::DriverBusCall;
using platform::hardware::RegisterChip;
using testing::ElementsAre;

// Compared with DriverBusCall::method to tell which kind of driver call a model used. The register
// contents alone cannot show this, since both kinds can leave the same values.
constexpr int kByteWrite = 7;
constexpr int kBlockWrite = 9;

// A model on a box of its own type.
class ModelOnBox {
public:
    explicit ModelOnBox(int type, std::vector<Station> stations = {})
        : box(type, std::move(stations)), tuner(CreateTunerModel(type, &box.Access()))
    {
    }

    std::array<BYTE, 3> DemodRegisters(BYTE address = 0x86)
    {
        // With no chip at the address, or one of another kind, the result is three zeros, so a
        // comparison fails normally instead of dereferencing null.
        auto chip = std::dynamic_pointer_cast<RegisterChip>(box.Bus().ChipAt(address));
        if (!chip) return {};
        return {chip->Register(0), chip->Register(1), chip->Register(2)};
    }
    // Puts a plain register chip where the demodulator answers, its status byte preset.
    std::shared_ptr<RegisterChip> ScriptDemodulatorStatus(BYTE status)
    {
        auto chip = std::make_shared<RegisterChip>();
        chip->SetRegister(0, status);
        box.Bus().Attach(0x86, chip);
        // The bus and the caller share the chip, so a test can change the status between reads
        // without attaching a new one.
        return chip;
    }
    std::vector<int> Methods()
    {
        std::vector<int> methods;
        for (const DriverBusCall& call : box.Driver().Calls()) methods.push_back(call.method);
        return methods;
    }

    // Must stay declared before tuner: the model is built from the address of this box's access
    // object, and reverse destruction order ends the model first.
    TestBox box;
    std::unique_ptr<CTuner> tuner;
};

struct StandardCase {
    int type;
    int standard;
    // Expected contents of registers 0, 1 and 2 after the selection.
    std::array<BYTE, 3> registers;
    BYTE address;
    int method;
};

TEST(IfDemodTuners, StandardSelectionWritesTheModelsRegistersToTheDemodulator)
{
    // For type 72 only the third byte varies. SECAM-K, 0 and the combined mask PAL-B | PAL-D all
    // end with the 0x4A of PAL-I, so a mask holding two standards gets neither the 0x49 of PAL-B
    // nor the 0x4B of PAL-D.
    const StandardCase cases[] = {
        // Block writes ending at the first failure.
        {72, kPalB, {0xD6, 0x70, 0x49}, 0x86, kBlockWrite},
        {72, kPalD, {0xD6, 0x70, 0x4B}, 0x86, kBlockWrite},
        {72, kPalI, {0xD6, 0x70, 0x4A}, 0x86, kBlockWrite},
        {72, kSecamK, {0xD6, 0x70, 0x4A}, 0x86, kBlockWrite},
        {72, 0, {0xD6, 0x70, 0x4A}, 0x86, kBlockWrite},
        {72, kPalB | kPalD, {0xD6, 0x70, 0x4A}, 0x86, kBlockWrite},
        {96, kNtscMJ, {0x56, 0x30, 0x40}, 0x86, kBlockWrite},
        // Block writes, all made.
        {17, kPalI, {0x52, 0x70, 0x0A}, 0x86, kBlockWrite},
        {132, kPalD, {0xD6, 0x30, 0x4A}, 0x86, kBlockWrite},
        // Register writes.
        {93, kSecamK, {0x16, 0x70, 0x49}, 0x86, kByteWrite},
        {92, kSecamK, {0x16, 0x70, 0x4B}, 0x86, kByteWrite},
        {92, kSecamL1, {0x86, 0x50, 0x53}, 0x86, kByteWrite},
        {70, kSecamL1, {0x16, 0x70, 0x49}, 0x86, kByteWrite},
        {70, kSecamL, {0x06, 0x50, 0x4B}, 0x86, kByteWrite},
        {70, kSecamG, {0x06, 0x50, 0x4B}, 0x86, kByteWrite},
        {75, kPalD, {0xD6, 0x70, 0x4A}, 0x86, kByteWrite},
        {68, kPalM, {0x16, 0x70, 0x00}, 0x86, kByteWrite},
        {12, kPalD, {0x56, 0x70, 0x0B}, 0x56, kByteWrite},
        {13, kSecamL, {0x46, 0x50, 0x4B}, 0x86, kByteWrite},
    };
    for (const StandardCase& test : cases) {
        // A new model per case keeps the driver's call list down to the three writes of this one
        // selection.
        ModelOnBox model(test.type);
        EXPECT_EQ(1, model.tuner->SetVideoStandard(test.standard)) << test.type << " " << test.standard;
        EXPECT_EQ(test.registers, model.DemodRegisters(test.address)) << test.type << " " << test.standard;
        EXPECT_THAT(model.Methods(), ElementsAre(test.method, test.method, test.method)) << test.type;
        // The address is checked on the calls as well, so a stray write to another device cannot
        // hide behind correct registers.
        for (const DriverBusCall& call : model.box.Driver().Calls()) EXPECT_EQ(test.address, call.device);
    }
}

TEST(IfDemodTuners, TheDemodulatorHearsTheSoundSystemOfTheStandard)
{
    // Follows the register values of the table above to the receiving end: for type 72 the third
    // byte 0x49 is heard as BG, 0x4B as DK and 0x4A as I.
    ModelOnBox model(72);
    const auto& demodulator = model.box.Hardware().Demodulator();
    ASSERT_NE(nullptr, demodulator);
    EXPECT_EQ(1, model.tuner->SetVideoStandard(kPalG));
    EXPECT_EQ(DemodulatorMode::I, demodulator->Mode()) << "PAL-G is not one of the model's own choices";
    EXPECT_EQ(1, model.tuner->SetVideoStandard(kPalB));
    EXPECT_EQ(DemodulatorMode::BG, demodulator->Mode());
    EXPECT_EQ(1, model.tuner->SetVideoStandard(kPalD));
    EXPECT_EQ(DemodulatorMode::DK, demodulator->Mode());
}

TEST(IfDemodTuners, SomeModelsPauseAfterTheirStandardWrites)
{
    // Under the virtual clock the elapsed time can be compared exactly, without tolerance for a
    // slow machine.
    VirtualClock clock;
    for (int type : {12, 13}) {
        ModelOnBox model(type);
        const uint64_t before = platform::TickMs();
        EXPECT_EQ(1, model.tuner->SetVideoStandard(kPalB));
        EXPECT_EQ(100u, platform::TickMs() - before) << type;
    }
    // The counter-check: type 93 also makes its register writes but takes 0 ms, so the 100 ms
    // above are a pause and not the cost of the transfers.
    ModelOnBox unpaused(93);
    const uint64_t before = platform::TickMs();
    EXPECT_EQ(1, unpaused.tuner->SetVideoStandard(kPalB));
    EXPECT_EQ(0u, platform::TickMs() - before);
}

// A demodulator that refuses its register 1.
class RefusingDemodulator : public RegisterChip {
public:
    bool Write(std::span<const BYTE> bytes, bool stopped) override
    {
        // The first byte of a write is the register it starts at. Register 0 is still accepted, so
        // a model meets the refusal at its second write, and the number of attempts shows whether
        // it goes on to register 2.
        if (!bytes.empty() && bytes[0] == 1) return false;
        return RegisterChip::Write(bytes, stopped);
    }
};

TEST(IfDemodTuners, AStandardSelectionWithAFailedWriteFails)
{
    struct Case {
        int type;
        size_t attempts;
    } cases[] = {
        {72, 2},  // ends at the failure
        {17, 3},  // makes all three
        {93, 3},
    };
    for (const Case& test : cases) {
        ModelOnBox model(test.type);
        auto chip = std::make_shared<RefusingDemodulator>();
        model.box.Bus().Attach(0x86, chip);
        EXPECT_EQ(0, model.tuner->SetVideoStandard(kPalB)) << test.type;
        // The log counts refused transfers too: type 72 has register 0 accepted and register 1
        // refused, which makes 2.
        EXPECT_EQ(test.attempts, model.box.Log().size()) << test.type;
    }
    ModelOnBox first(72);
    // Here the very first transfer fails, so a model that ends at the failure leaves one log
    // entry.
    first.box.Bus().FailNext(1);
    EXPECT_EQ(0, first.tuner->SetVideoStandard(kPalB));
    EXPECT_EQ(1u, first.box.Log().size());
}

TEST(IfDemodTuners, TheSecondChipModelSetsUpAlikeForEveryStandardAndKeepsItsMode)
{
    ModelOnBox model(100);
    // SetDemodMode is called through the concrete class, so the cast also proves that type 100
    // creates this model.
    auto* panosonicEnge4326d = dynamic_cast<CPANOSONIC_ENGE4326D*>(model.tuner.get());
    ASSERT_NE(nullptr, panosonicEnge4326d);
    EXPECT_EQ(1, panosonicEnge4326d->SetVideoStandard(kNtscM));
    EXPECT_EQ((std::array<BYTE, 3>{0xD0, 0x0D, 0x80}), model.DemodRegisters());
    // Before any SetDemodMode call the second chip's register 0 gets 0x80; modes 4, 5 and 3 below
    // replace it with 0x02, 0x01 and 0x00.
    EXPECT_EQ(0x80, model.DemodRegisters(0xB6)[0]);
    EXPECT_EQ(0x04, model.DemodRegisters(0xB6)[1]);

    EXPECT_EQ(1, panosonicEnge4326d->SetDemodMode(4));
    EXPECT_EQ(0x02, model.DemodRegisters(0xB6)[0]);
    EXPECT_EQ(1, panosonicEnge4326d->SetDemodMode(5));
    EXPECT_EQ(0x01, model.DemodRegisters(0xB6)[0]);
    EXPECT_EQ(1, panosonicEnge4326d->SetDemodMode(3));
    EXPECT_EQ(0x00, model.DemodRegisters(0xB6)[0]);
    // Returns to mode 4 before the log is cleared. The next selection must then write 02 to
    // register 0 of B6, which differs from both the initial 80 and the 00 of mode 3.
    EXPECT_EQ(1, panosonicEnge4326d->SetDemodMode(4));
    model.box.ClearLog();
    EXPECT_EQ(1, panosonicEnge4326d->SetVideoStandard(kPalB));
    EXPECT_THAT(model.box.Log(), ElementsAre("86 w 00 D0", "86 w 01 0D", "86 w 02 80", "B6 w 00 02", "B6 w 01 04"));

    // The failure is tied to address 0xB6, so the demodulator's writes succeed and the second chip
    // alone makes the selection fail.
    model.box.Bus().FailNext(1, E_FAIL, 0xB6);
    EXPECT_EQ(0, panosonicEnge4326d->SetVideoStandard(kPalB));
    EXPECT_EQ(0, CPANOSONIC_ENGE4326D(nullptr).SetVideoStandard(kPalB));
}

TEST(IfDemodTuners, TvStatusComesFromTheDemodulatorsAfcField)
{
    // The code each decoding gives for the four-bit field n = 0 ... 15.
    struct Case {
        int type;
        // Indexed by n. The decodings part at the edges and in the middle: n 2 gives 2 under A and
        // B but 3 under C and D, and n 5 gives 4 under B alone.
        std::array<int, 16> codes;
    } cases[] = {
        {67, {3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 3}},  // A
        {94, {3, 2, 2, 2, 4, 4, 4, 4, 0, 0, 0, 0, 1, 1, 1, 3}},  // B
        {75, {3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 3}},  // C
        {70, {3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3}},  // D
    };
    for (const Case& test : cases) {
        ModelOnBox model(test.type);
        auto status = model.ScriptDemodulatorStatus(0);
        // The field occupies bits 1 to 4. Odd values also get bits 0, 5 and 7: n 5 becomes 0x0A,
        // then 0xAB, and must still decode as 5.
        for (int n = 0; n < 16; ++n) {
            // Neither the carrier nor the window bit changes the code.
            status->SetRegister(0, static_cast<BYTE>(n << 1 | (n & 1 ? 0xA1 : 0)));
            int code = -1;
            EXPECT_EQ(1, model.tuner->ReadTVStatus(&code)) << test.type << " n " << n;
            EXPECT_EQ(test.codes[n], code) << test.type << " n " << n;
        }
        model.box.Bus().FailNext(1);
        // No decoding yields -1, so finding it afterwards proves that a failed read leaves the
        // caller's variable alone.
        int code = -1;
        EXPECT_EQ(0, model.tuner->ReadTVStatus(&code));
        EXPECT_EQ(-1, code);
    }
    // Decoding A's centred code is 3 for its model.
    ModelOnBox model(67);
    // Status 0 holds field 0, for which row A gives 3.
    model.ScriptDemodulatorStatus(0);
    EXPECT_EQ(1, model.tuner->IsTVLocked());
}

struct TvCase {
    int type;
    int standard;
    float kHz;
    int accepted;
    std::string wire;  // empty: nothing on the bus
};

TEST(IfDemodTuners, TvProgrammingShiftsClampsOrAddsAnAuxiliaryByte)
{
    // The two bytes after C0 are the divider, in steps of 62.5 kHz. For type 12 at 100000 kHz,
    // 0x08AE is 2222 steps, or 138875 kHz: the frequency plus 38875. Type 59 sends 0x08B2, four
    // steps or 250 kHz more. Under SECAM-L1 type 12 sends 0x085E, 80 steps or 5000 kHz less.
    const TvCase cases[] = {
        // 250 kHz higher; the band test applies after the shift.
        {59, kPalB, 100000, 1, "C0 w 08 B2 CE 01"},
        {59, kPalB, 863250, 0, ""},
        {59, kPalB, 44000, 1, "C0 w 05 32 CE 01"},
        // Clamped, with an IF of its own under SECAM-L1.
        {12, kPalB, 100000, 1, "C0 w 08 AE CE 01"},
        {12, kSecamL1, 100000, 1, "C0 w 08 5E CE 01"},
        {12, kPalB, 900000, 1, "C0 w 38 62 CE 04"},
        {12, kPalB, 10000, 1, "C0 w 05 8A CE 01"},
        {12, kPalB, NAN, 0, ""},
        // A sixth byte by standard, or always 50.
        {92, kPalB, 471250, 1, "C0 w 1F E2 CE 04 A0"},
        {92, kSecamL1, 471250, 1, "C0 w 1F 92 CE 04 20"},
        {92, kSecamL, 471250, 1, "C0 w 1F E2 CE 04 20"},
        {93, kSecamL1, 471250, 1, "C0 w 1F E2 CE 04 20"},
        {96, kNtscMJ, 471250, 1, "C0 w 21 20 CE 04 50"},
    };
    // NaN compares false with every limit, so comparisons alone would not clamp it; its row
    // expects a refusal and an empty log even from a model that clamps.
    for (const TvCase& test : cases) {
        ModelOnBox model(test.type);
        // Sets the standard without bus traffic, leaving the frequency write as the only log
        // entry.
        model.tuner->SetCurrentStandard(test.standard);
        EXPECT_EQ(test.accepted, model.tuner->SetTVFrequency(test.kHz)) << test.type << " at " << test.kHz;
        if (test.wire.empty())
            EXPECT_TRUE(model.box.Log().empty()) << test.type << " at " << test.kHz;
        else
            EXPECT_THAT(model.box.Log(), ElementsAre(test.wire)) << test.type << " at " << test.kHz;
    }
}

TEST(IfDemodTuners, PreparedFmWritesThePllTwiceAndTheDemodulatorBeforeTheFrequency)
{
    VirtualClock clock;
    ModelOnBox model(92);
    EXPECT_EQ(1, model.tuner->SetRadioFrequency(98000));
    // The last entry carries the frequency: 98000 plus 10700 is 108700 kHz, which in 50 kHz steps
    // is 2174, or 0x087E.
    EXPECT_THAT(model.box.Log(),
                ElementsAre("C0 w 08 FF 8E 01", "C0 w 08 FF 8E 19", "86 w 00 5A 90 20", "C0 w 08 7E 88 19"));
    const auto log = model.box.Bus().Log();
    // Measures the wait between the second PLL write and the demodulator write.
    EXPECT_EQ(10u, log[2].tick - log[1].tick);

    model.box.ClearLog();
    EXPECT_EQ(1, model.tuner->SetRadioFrequency(120000));  // clamped to 107800
    // 107800 plus 10700 is 118500 kHz, or 2370 steps of 50 kHz: 0x0942.
    EXPECT_EQ("C0 w 09 42 88 19", model.box.Log().back());

    model.box.ClearLog();
    model.box.Bus().FailNext(1, E_FAIL, 0x86);
    EXPECT_EQ(0, model.tuner->SetRadioFrequency(98000));
    // Two PLL writes and the refused demodulator write make three.
    EXPECT_EQ(3u, model.box.Log().size()) << "the frequency went out after a failed preparation";
}

TEST(IfDemodTuners, FmModelsSwitchTheDemodulatorToRadioAfterThePll)
{
    ModelOnBox bytes(68);
    EXPECT_EQ(1, bytes.tuner->SetRadioFrequency(80000));
    EXPECT_EQ((std::array<BYTE, 3>{0x5D, 0x10, 0x00}), bytes.DemodRegisters());
    // One block write for the PLL comes first, then one byte write for each demodulator register.
    EXPECT_THAT(bytes.Methods(), ElementsAre(kBlockWrite, kByteWrite, kByteWrite, kByteWrite));
    EXPECT_EQ(DemodulatorMode::Radio, bytes.box.Hardware().Demodulator()->Mode());

    ModelOnBox blocks(98);
    EXPECT_EQ(1, blocks.tuner->SetRadioFrequency(98000));
    EXPECT_THAT(blocks.box.Log(), ElementsAre("C0 w 0D 96 CE 01", "86 w 00 0A", "86 w 01 90", "86 w 02 20"));

    // Without the PLL there is nothing to switch; without the switch no radio.
    ModelOnBox failing(70);
    // The first transfer is the PLL write, so its failure must leave the demodulator untouched.
    failing.box.Bus().FailNext(1);
    EXPECT_EQ(0, failing.tuner->SetRadioFrequency(98000));
    EXPECT_EQ(1u, failing.box.Log().size());
    // Now the PLL write passes and the switch to radio fails at register 1, which must fail the
    // whole call.
    failing.box.Bus().Attach(0x86, std::make_shared<RefusingDemodulator>());
    EXPECT_EQ(0, failing.tuner->SetRadioFrequency(98000));
}

TEST(IfDemodTuners, FmStatusComesFromTheDemodulatorWhenItHasACarrier)
{
    // Type 98 needs both 0x80 and 0x20, while type 70 is content with one. The shift binds before
    // the OR: 0xA0 | 13 << 1 is 0xBA, field 13 with both bits set.
    struct Case {
        int type;
        BYTE status;
        int code;  // -1: left as the caller set it
    } cases[] = {
        // Inside the AFC window: 4 near the centre, else 0.
        {98, 0xA0 | 0 << 1, 4},
        {98, 0xA0 | 2 << 1, 4},
        {98, 0xA0 | 5 << 1, 0},
        {98, 0xA0 | 13 << 1, 4},
        {98, 0x20, -1},
        {98, 0x80, -1},
        // Either bit will do; n 14 and 15 count as centred, 13 does not.
        {70, 0x20 | 14 << 1, 4},
        {70, 0x80 | 13 << 1, 0},
        {70, 0x80 | 3 << 1, 0},
        {68, 0x20 | 1 << 1, 4},
        {68, 0x00, -1},  // the untuned PLL is out of lock and leaves the code alone
    };
    for (const Case& test : cases) {
        ModelOnBox model(test.type);
        model.ScriptDemodulatorStatus(test.status);
        int code = -1;
        // The call returns 1 even when it leaves the code alone, so a caller has to preset the
        // code to notice that case.
        EXPECT_EQ(1, model.tuner->ReadRadioStatus(&code)) << test.type << " " << int(test.status);
        EXPECT_EQ(test.code, code) << test.type << " " << int(test.status);
        // Only code 4 counts as locked; 0 and an untouched code do not.
        EXPECT_EQ(test.code == 4 ? 1 : 0, model.tuner->IsRadioLocked()) << test.type << " " << int(test.status);
    }
}

TEST(IfDemodTuners, AnFmModelHearsAStationOnTheAir)
{
    ModelOnBox model(70, {Radio(98000)});
    ASSERT_EQ(1, model.tuner->SetRadioFrequency(98000));
    EXPECT_EQ(1, model.tuner->IsRadioLocked());
    // Tuning succeeds with or without a station; 100 kHz beside it only the lock is lost.
    ASSERT_EQ(1, model.tuner->SetRadioFrequency(98100));
    EXPECT_EQ(0, model.tuner->IsRadioLocked());
}

}  // namespace
