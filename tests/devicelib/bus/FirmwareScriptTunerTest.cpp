// The firmware-loaded tuners on a bus that records what reaches it: how a
// script's records become transfers, the frequency command pair, which
// images each loader picks, and what the device's bus kind changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "BusAccess.h"
#include "FirmwareScriptTuners.h"
#include "FirmwareScripts.h"
#include "TestClock.h"
#include "TunerHost.h"

namespace {

// Block writes as "C2 00 00 75 D0", GPIO writes as "gpio 1", reset and aux
// lines as "reset 0", register reads as "reg 58".
class RecordingBus final : public CBusAccess {
public:
    // Single-byte transfers fail and leave no log entry, so a success in these tests has to come
    // from the other bus calls.
    HRESULT Attach(IUnknown*, ULONG_PTR) override { return S_OK; }
    HRESULT I2C_ReadByte(BYTE, int, BYTE*) override { return E_FAIL; }
    HRESULT I2C_WriteByte(BYTE, int, BYTE) override { return E_FAIL; }
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override
    {
        log.push_back("read " + std::to_string(length));
        // Stores the status behind the address, which stays in buffer[0]. The caller's buffer must
        // hold at least two bytes.
        buffer[1] = statusByte;
        return S_OK;
    }
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override
    {
        std::string entry;
        for (int index = 0; index < length; ++index) {
            char text[4];
            // The first byte has no space before it, so n bytes give 3n - 1 characters. The array
            // fits a space, two digits and the terminator.
            std::snprintf(text, sizeof text, index ? " %02X" : "%02X", buffer[index]);
            entry += text;
        }
        // Logged before the answer is picked, so a write that is made to fail still appears.
        log.push_back(entry);
        return NextAnswer();
    }
    HRESULT GPIO_Read(DWORD*) override { return S_OK; }
    HRESULT GPIO_Write(DWORD value, DWORD) override
    {
        log.push_back("gpio " + std::to_string(value));
        // GPIO writes draw from the same queue as block writes, so a test must list its answers in
        // the combined order. Reset and aux lines take none.
        return NextAnswer();
    }
    HRESULT SetResetLine(int level) override
    {
        log.push_back("reset " + std::to_string(level));
        return S_OK;
    }
    HRESULT SetAuxLine(int level) override
    {
        log.push_back("aux " + std::to_string(level));
        return S_OK;
    }
    HRESULT ReadRegister(DWORD reg, BYTE* value) override
    {
        log.push_back("reg " + std::to_string(reg));
        *value = registerByte;
        return S_OK;
    }

    // Keeps the block writes to the tuner's address and drops resets, GPIO, reads and register
    // accesses, so that firmware traffic can be compared by itself.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const std::string& entry : log)
            if (entry.rfind("C2", 0) == 0) writes.push_back(entry);
        return writes;
    }

    std::vector<std::string> log;
    BYTE statusByte = 1;
    BYTE registerByte = 0;
    // What the next block and GPIO writes answer, in turn; S_OK after them.
    std::deque<HRESULT> answers;

private:
    HRESULT NextAnswer()
    {
        if (answers.empty()) return S_OK;
        const HRESULT answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Counts how often the device is asked for its lock. The answer is 1 each time, so the count shows
// which way the tuner took.
class Host final : public ITunerHost {
public:
    explicit Host(int kind) : m_kind(kind) {}
    int GetBusKind() override { return m_kind; }
    HRESULT IsSignalLocked(LONG* locked) override
    {
        ++asked;
        *locked = 1;
        return S_OK;
    }
    int asked = 0;

private:
    int m_kind;
};

// A record is a big-endian 16-bit length followed by that many bytes counting up from 0: length
// 100 gives 00 64 00 01 and so on to 63. Lengths must stay below 0x8000, because a set top bit
// marks a pause or the end.
std::vector<BYTE> WriteRecord(int length)
{
    std::vector<BYTE> script = {static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)};
    for (int index = 0; index < length; ++index) script.push_back(static_cast<BYTE>(index));
    return script;
}

std::vector<BYTE> Ended(std::vector<BYTE> script)
{
    script.insert(script.end(), {0xFF, 0xFF});
    return script;
}

TEST(FirmwareScriptTuner, AHundredByteRecordGoesOutInChunksHeadedByItsFirstByte)
{
    testing_support::VirtualClock clock;
    const std::vector<BYTE> script = Ended(WriteRecord(100));
    RecordingBus bus;
    CXCEIVE2028 tuner(&bus);
    EXPECT_EQ(1, tuner.RunScript(script.data()));
    auto writes = bus.Writes();
    ASSERT_EQ(2u, writes.size());
    // The first chunk is the address and d[0] to d[63], 65 bytes. The second is the address, d[0]
    // again and the 36 bytes from d[64] to d[99], 38 in all.
    EXPECT_EQ(65u * 3 - 1, writes[0].size());
    EXPECT_EQ("C2 00 01 02", writes[0].substr(0, 11));
    EXPECT_EQ("C2 00 40 41", writes[1].substr(0, 11)) << "d[64] follows the prefix d[0]";
    EXPECT_EQ(38u * 3 - 1, writes[1].size());

    RecordingBus narrow;
    CXCEIVE3028SIF sif(&narrow);
    EXPECT_EQ(1, sif.RunScript(script.data()));
    writes = narrow.Writes();
    // Seven bytes fit behind the prefix here. The 99 bytes after d[0] take 14 full chunks and one
    // with the last byte, 0x63.
    ASSERT_EQ(15u, writes.size());
    EXPECT_EQ("C2 00 01 02 03 04 05 06 07", writes.front());
    EXPECT_EQ("C2 00 63", writes.back());
}

TEST(FirmwareScriptTuner, PausesSendNothingAndOneByteRecordsAreSkipped)
{
    testing_support::VirtualClock clock;
    RecordingBus bus;
    CXCEIVE2028 tuner(&bus);
    // Two pauses and the end mark. With no transfer made the run returns 0, so 1 means that
    // something was sent.
    const std::vector<BYTE> pauses = {0x80, 0x0A, 0x80, 0x05, 0xFF, 0xFF};
    EXPECT_EQ(0, tuner.RunScript(pauses.data()));
    // A record's first byte is the prefix of its chunks, so a record of one byte has nothing to
    // put behind it.
    std::vector<BYTE> script = WriteRecord(1);
    const std::vector<BYTE> pair = WriteRecord(2);
    script.insert(script.end(), pair.begin(), pair.end());
    EXPECT_EQ(1, tuner.RunScript(Ended(script).data()));
    EXPECT_EQ((std::vector<std::string>{"C2 00 01"}), bus.Writes());
}

struct TuningCase {
    float kHz;
    const char* steps;
};

TEST(FirmwareScriptTuner, TuningIsPrepareThenTheStepCountIn15625HzSteps)
{
    testing_support::VirtualClock clock;
    // 471250 / 15.625 = 30160, which is 0x75D0, sent high byte first after two zero bytes.
    const TuningCase cases[] = {
        {471250.0f, "C2 00 00 75 D0"}, {48250.0f, "C2 00 00 0C 10"},
        {863250.0f, "C2 00 00 D7 D0"}, {42000.0f, "C2 00 00 0A 80"}};
    for (const TuningCase& row : cases) {
        SCOPED_TRACE(row.kHz);
        RecordingBus bus;
        CXCEIVE2028 tuner(&bus);
        EXPECT_EQ(1, tuner.SetTVFrequency(row.kHz));
        EXPECT_EQ((std::vector<std::string>{"C2 00 02 00 00", row.steps}), bus.Writes());
    }
}

// A back-end that reports a failure as a positive Win32 code (the device-I/O
// controls answer ERROR_GEN_FAILURE) must not have it taken for success.
TEST(FirmwareScriptTuner, APositiveFailureCodeOfTheLastWriteFailsTheTuningAndTheGpioPulse)
{
    testing_support::VirtualClock clock;
    constexpr HRESULT kGenFailure = 31;
    RecordingBus bus;
    CXCEIVE2028 tuner(&bus);
    // The answers belong to the prepare command, gpio 1, gpio 0 and the frequency command, in that
    // order. FAILED() is false for 31, so success has to be tested as equality with S_OK.
    bus.answers = {S_OK, S_OK, S_OK, kGenFailure};
    EXPECT_EQ(0, tuner.SetTVFrequency(471250.0f));
    EXPECT_EQ((std::vector<std::string>{"C2 00 02 00 00", "gpio 1", "gpio 0", "C2 00 00 75 D0"}), bus.log);

    bus.answers = {S_OK, kGenFailure};
    EXPECT_EQ(0, tuner.PulseGpio());
    // The queue is empty by now, so both pulse writes answer S_OK.
    EXPECT_EQ(1, tuner.PulseGpio());
}

// The transfers a script sends on its own, to find it inside a loader's run.
std::vector<std::string> TransfersOf(FirmwareScript script)
{
    RecordingBus bus;
    CXCEIVE2028 tuner(&bus);
    // The chunking is that of CXCEIVE2028, so the result can be compared only with loads by a
    // tuner that splits records the same way.
    tuner.RunScript(ScriptBytes(script).data());
    return bus.Writes();
}

bool EndsWith(const std::vector<std::string>& all, const std::vector<std::string>& tail)
{
    // The size is checked first because std::equal reads as many entries of `all` as `tail` has.
    // An empty tail matches everything.
    return all.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), all.rbegin());
}

TEST(FirmwareScriptTuner, EachLoaderPicksItsImagesForTheStandard)
{
    testing_support::VirtualClock clock;
    RecordingBus bus;
    CXCEIVE2028 tuner(&bus);
    EXPECT_EQ(1, tuner.LoadStandardFirmware(0x20));  // PAL-D
    // 40 x 63 = 2520 covers 2513 bytes and 62 x 63 = 3906 covers 3857. Changing an image or the
    // chunk size changes this sum.
    EXPECT_EQ(40u + 4 + 62 + 16 + 23, bus.Writes().size()) << "2513 and 3857 bytes in 63-byte chunks";
    EXPECT_TRUE(EndsWith(bus.Writes(), TransfersOf(FirmwareScript::ADk)));
    bus.log.clear();
    EXPECT_EQ(1, tuner.LoadStandardFirmwareAlt(0x20));
    EXPECT_TRUE(EndsWith(bus.Writes(), TransfersOf(FirmwareScript::BBgi)));
    bus.log.clear();
    EXPECT_EQ(1, tuner.LoadStandardFirmwareAlt(0)) << "nothing to load is no failure for the second loader";
    EXPECT_TRUE(bus.log.empty());
    // The first loader pulses the reset line before it finds no image, so the log holds the pulse
    // although the load fails. The second returns without touching the bus.
    EXPECT_EQ(0, tuner.LoadStandardFirmware(0));
    EXPECT_EQ((std::vector<std::string>{"reset 0", "reset 1"}), bus.log);
}

struct GroupCase {
    int busKind;
    bool gpioPulse;
    const char* statusRead;  // the first entry of the status read
    bool secondLoader;
    bool asksTheDevice;
};

TEST(FirmwareScriptTuner, TheDevicesBusKindChoosesPulseStatusLoaderAndSignal)
{
    testing_support::VirtualClock clock;
    const GroupCase cases[] = {{13, false, "C2 00 02", true, true},
                               {12, true, "reg 58", false, false},
                               {2, true, "C2 00 02", false, false}};
    for (const GroupCase& row : cases) {
        SCOPED_TRACE("bus kind " + std::to_string(row.busKind));
        RecordingBus bus;
        Host host(row.busKind);
        CXCEIVE2028 tuner(&bus);
        tuner.SetDevice(&host);
        tuner.SetTVFrequency(471250.0f);
        // The log is cleared between the steps so that front() and the tail comparison see one
        // operation at a time.
        EXPECT_EQ(row.gpioPulse, std::count(bus.log.begin(), bus.log.end(), "gpio 1") == 1);
        bus.log.clear();
        int code = -1;
        EXPECT_EQ(1, tuner.ReadTVStatus(&code));
        EXPECT_EQ(1, code);
        // Just the first entry is compared; transfers that may follow it are not checked. For kind
        // 12 the register answers 0, and the code is still 1.
        EXPECT_EQ(row.statusRead, bus.log.front());
        bus.log.clear();
        tuner.SetVideoStandard(0x20);
        EXPECT_EQ(row.secondLoader, EndsWith(bus.Writes(), TransfersOf(FirmwareScript::BBgi)));
        bus.log.clear();
        int locked = 0;
        EXPECT_EQ(1, tuner.IsSignalPresent(&locked));
        EXPECT_EQ(1, locked);
        EXPECT_EQ(row.asksTheDevice, host.asked > 0);
    }
}

TEST(FirmwareScriptTuner, TheBaseLoadResetsThenSendsTheNtscBaseAndTheBgiImage)
{
    testing_support::VirtualClock clock;
    RecordingBus bus;
    CXCEIVE2028 tuner(&bus);
    tuner.LoadBaseFirmware();
    // The expectation comes from the scripts themselves, so it checks choice and order of the
    // images and not their contents.
    std::vector<std::string> expected = TransfersOf(FirmwareScript::Base2);
    const std::vector<std::string> image = TransfersOf(FirmwareScript::BBgi);
    expected.insert(expected.end(), image.begin(), image.end());
    EXPECT_EQ(expected, bus.Writes());
    EXPECT_EQ((std::vector<std::string>{"reset 0", "reset 1"}),
              std::vector<std::string>(bus.log.begin(), bus.log.begin() + 2));

    bus.log.clear();
    tuner.SetResetLine();
    EXPECT_EQ((std::vector<std::string>{"reset 0"}), bus.log) << "driven low and left there";
    bus.log.clear();
    EXPECT_EQ(1, tuner.ReadStatusBytes());
    EXPECT_EQ((std::vector<std::string>{"read 3"}), bus.log);

    // Without a bus the reset does nothing and the status read returns 0 instead of using the null
    // pointer.
    CXCEIVE2028 unattached(nullptr);
    unattached.SetResetLine();
    EXPECT_EQ(0, unattached.ReadStatusBytes());
}

}  // namespace
