#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/hardware/Eeprom.h"
#include "platform/hardware/I2cBus.h"
#include "platform/hardware/RegisterChip.h"

namespace {

using platform::hardware::Eeprom;
using platform::hardware::I2cBus;
using platform::hardware::kDeviceGone;
using platform::hardware::kNoAcknowledge;
using platform::hardware::RegisterChip;
using platform::hardware::TransferResult;
using testing::ElementsAre;

class I2cBusTest : public testing::Test {
protected:
    I2cBusTest()
    {
        m_bus.Attach(0x86, m_registers);
        m_bus.Attach(0xA0, std::make_shared<Eeprom>(256, 1));
    }

    TransferResult Write(BYTE address, std::vector<BYTE> bytes) { return m_bus.Write(address, bytes); }

    I2cBus m_bus;
    std::shared_ptr<RegisterChip> m_registers = std::make_shared<RegisterChip>();
};

TEST_F(I2cBusTest, AbsentAddressIsNotAcknowledgedAndEveryTransferIsLogged)
{
    BYTE reply[2] = {0xEE, 0xEE};
    EXPECT_EQ(kNoAcknowledge, Write(0xC0, {0x05, 0x8A, 0x8E, 0x01}).result);
    EXPECT_EQ(kNoAcknowledge, m_bus.Read(0xC1, reply).result);
    EXPECT_EQ(0xEE, reply[0]) << "a refused read delivers nothing";
    EXPECT_EQ(S_OK, Write(0x86, {0x00, 0xD6, 0x70}).result);
    EXPECT_EQ(S_OK, m_bus.WriteRead(0x87, std::vector<BYTE>{0x01}, reply).result);
    EXPECT_THAT(m_bus.DescribeLog(), ElementsAre("C0 w 05 8A 8E 01 !nack", "C1 r : !nack", "86 w 00 D6 70",
                                                 "87 wr 01 : 70 00"));
}

TEST_F(I2cBusTest, InjectedFailuresHitTheNextTransfersWithoutReachingTheChip)
{
    m_bus.FailNext(2);
    EXPECT_EQ(E_FAIL, Write(0x86, {0x00, 0x11}).result);
    EXPECT_EQ(E_FAIL, Write(0x86, {0x00, 0x22}).result);
    EXPECT_EQ(S_OK, Write(0x86, {0x01, 0x33}).result);
    EXPECT_EQ(0x00, m_registers->Register(0));
    EXPECT_EQ(0x33, m_registers->Register(1));

    // A rule for one address leaves the others alone.
    m_bus.FailNext(1, kNoAcknowledge, 0xA0);
    EXPECT_EQ(S_OK, Write(0x86, {0x00, 0x44}).result);
    EXPECT_EQ(kNoAcknowledge, Write(0xA1, {0x00, 0x55}).result) << "bit 0 does not change the chip";
    EXPECT_EQ(S_OK, Write(0xA0, {0x00, 0x55}).result);
}

TEST_F(I2cBusTest, ShortTransfersReportSuccessWithFewerBytesMoved)
{
    m_bus.ShortenNext(2);
    TransferResult written = Write(0x86, {0x00, 0x11, 0x22, 0x33});
    EXPECT_EQ(S_OK, written.result);
    EXPECT_EQ(2u, written.moved);
    EXPECT_EQ(0x11, m_registers->Register(0));
    EXPECT_EQ(0x00, m_registers->Register(1)) << "bytes after the cut never arrived";

    m_registers->SetRegister(0, 0xAB);
    m_registers->SetRegister(1, 0xCD);
    m_bus.ShortenNext(1);
    BYTE reply[2] = {0, 0};
    TransferResult read = m_bus.WriteRead(0x86, std::vector<BYTE>{0x00}, reply);
    EXPECT_EQ(S_OK, read.result);
    EXPECT_EQ(1u, read.moved);
    EXPECT_EQ(0xAB, reply[0]);
    EXPECT_EQ(0x00, reply[1]);
    EXPECT_THAT(m_bus.DescribeLog(), ElementsAre("86 w 00 11 22 33 short", "86 wr 00 : AB short"));
}

TEST_F(I2cBusTest, ClosedTransportAnswersSFalseAndUnpluggedBoardIsGone)
{
    m_bus.SetTransportOpen(false);
    EXPECT_EQ(S_FALSE, Write(0x86, {0x00, 0x11}).result);
    m_bus.SetTransportOpen(true);
    EXPECT_EQ(S_OK, Write(0x86, {0x00, 0x22}).result);
    EXPECT_EQ(0x22, m_registers->Register(0));

    m_bus.Disconnect();
    EXPECT_EQ(kDeviceGone, Write(0x86, {0x00, 0x33}).result);
    EXPECT_EQ(0x22, m_registers->Register(0));
    EXPECT_EQ("86 w 00 33 !gone", m_bus.DescribeLog().back());
}

TEST_F(I2cBusTest, RegisterAccessSendsOneOrTwoAddressBytes)
{
    EXPECT_EQ(S_OK, m_bus.WriteRegister(0x86, 8, 0x02, 0x4A));
    BYTE value = 0;
    EXPECT_EQ(S_OK, m_bus.ReadRegister(0x87, 8, 0x02, &value));
    EXPECT_EQ(0x4A, value);
    EXPECT_EQ(S_OK, m_bus.ReadRegister(0x86, 16, 0x0102, &value));
    EXPECT_EQ(E_INVALIDARG, m_bus.WriteRegister(0x86, 12, 0x02, 0x00));
    EXPECT_EQ(E_POINTER, m_bus.ReadRegister(0x86, 8, 0x02, nullptr));
    EXPECT_THAT(m_bus.DescribeLog(), ElementsAre("86 w 02 4A", "87 wr 02 : 4A", "86 wr 01 02 : 4A"));
}

TEST_F(I2cBusTest, LogStampsEachTransferWithPlatformTime)
{
    platform::UseVirtualClock(0);
    Write(0x86, {0x00, 0x56});
    platform::SleepMs(100);  // the pause a standard selection makes
    Write(0x86, {0x01, 0x70});
    platform::UseRealClock();
    std::vector<platform::hardware::Transfer> log = m_bus.Log();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(100u, log[1].tick - log[0].tick);
}

TEST_F(I2cBusTest, TransfersFromSeveralThreadsStayWhole)
{
    constexpr int kRounds = 500;
    auto worker = [this](BYTE reg) {
        for (int round = 0; round < kRounds; ++round) {
            BYTE value = static_cast<BYTE>(round);
            ASSERT_EQ(S_OK, m_bus.WriteRegister(0x86, 8, reg, value));
            BYTE back = 0;
            ASSERT_EQ(S_OK, m_bus.ReadRegister(0x86, 8, reg, &back));
            ASSERT_EQ(value, back) << "another thread moved the register pointer mid-transfer";
        }
    };
    std::thread scan(worker, BYTE{0x10});
    std::thread ui(worker, BYTE{0x20});
    scan.join();
    ui.join();
    EXPECT_EQ(4u * kRounds, m_bus.Log().size());
}

}  // namespace
