#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "RegistryKey.h"
#include "TVManager.h"
#include "Tuner.h"
#include "CaptureDevice.h"
#include "TestMachine.h"
#include "platform/machine.h"
#include "platform/paths.h"

namespace {

std::filesystem::path ProgramFile(const char* name)
{
    return platform::TranslatePath((std::string(platform::kProgramFolder) + "\\" + name).c_str()).path;
}

// A machine as the machine maker leaves it: drive C: with the program
// folder, the registry with the regional settings, the default hardware
// with its "Tavrin A/V Capture" box. No data files in the program folder.
class StartUpTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, std::system(ORVANE_MAKE_MACHINE " > /dev/null"));
    }

    // The application's start-up order; the device result of InitTVManager.
    static BOOL Start(CTVManager& manager)
    {
        manager.BuildNameTables();
        manager.BuildStringIdMaps();
        manager.LoadSchedule();
        manager.LoadSettings();
        manager.AfterLoadSettings();
        if (!manager.InitTVManager()) return FALSE;
        return manager.ValidateSettings();
    }

    // The save at exit.
    static void Stop(CTVManager& manager)
    {
        manager.CloseDevice();
        EXPECT_TRUE(manager.SaveSettings());
        manager.SaveChannels();
        EXPECT_TRUE(manager.SaveSchedule());
    }
};

TEST_F(StartUpTest, AFreshMachineStartsWithDefaultsAndKeepsItsSettingsAcrossRuns)
{
    auto first = std::make_unique<CTVManager>();
    ASSERT_TRUE(Start(*first));
    EXPECT_EQ(49, first->m_nCountryCode);  // the machine's German locale
    EXPECT_EQ("Germany", std::string(first->m_countryNames.GetText(49)));
    EXPECT_EQ(1, first->m_bRunOnce);
    EXPECT_EQ(0, first->m_tvChannels.GetSize());
    EXPECT_EQ(50, first->m_tvGraph.m_nProcAmp[0]);
    // With the device open a scan list reaches the tuner: the shipped
    // ChannelPoint.ini names Germany; the United Kingdom takes its PAL I
    // cable plan, and the old list goes only once the tuner holds the new.
    EXPECT_TRUE(first->ApplyFrequencyTable());
    EXPECT_EQ(60, first->m_nFreqCount);
    first->m_nCountryCode = 44;
    EXPECT_TRUE(first->ApplyFrequencyTable());
    EXPECT_EQ(56, first->m_nFreqCount);
    const CTuner* tuner = first->m_tvGraph.m_pCaptureDevice->m_pTuner;
    EXPECT_EQ(first->m_pFreqTable, tuner->GetChannelTable());
    EXPECT_FLOAT_EQ(463.25f, tuner->GetChannelTable()[55]);
    first->m_nCountryCode = 49;
    EXPECT_NE(0, first->RunPreview(FALSE));

    first->m_bRunOnce = 0;
    first->SetHue(-20);
    first->m_nTVInput = 1;
    first->SetMaxLength(45);
    first->m_strCity = "Bonn";
    Stop(*first);
    first.reset();
    ASSERT_TRUE(std::filesystem::exists(ProgramFile("TVParam.ini")));
    ASSERT_TRUE(std::filesystem::exists(ProgramFile("Rec")));

    CTVManager second;
    ASSERT_TRUE(Start(second));
    EXPECT_EQ(0, second.m_bRunOnce);
    EXPECT_EQ(-20, second.m_nProcAmp[2]);
    EXPECT_EQ(-20, second.m_tvGraph.m_nProcAmp[2]);  // applied at start
    EXPECT_EQ(1, second.m_nTVInput);
    EXPECT_EQ(45, second.m_nMaxLength);
    EXPECT_EQ("Bonn", std::string(second.m_strCity));
    EXPECT_TRUE(second.ApplyFrequencyTable());
    EXPECT_EQ(101, second.m_nFreqCount);  // the broadcast section now
    second.CloseDevice();
}

TEST_F(StartUpTest, ASectionOfChannelPointIniWinsAndIsSorted)
{
    std::ofstream(ProgramFile("ChannelPoint.ini"), std::ios::binary) << "[49,0,3,Germany]\r\n623.25\r\n471.25\r\n224.25\r\n";
    CTVManager manager;
    ASSERT_TRUE(Start(manager));
    EXPECT_TRUE(manager.ApplyFrequencyTable());
    EXPECT_EQ(3, manager.m_nFreqCount);
    float* values = nullptr;
    int count = 0;
    ASSERT_TRUE(manager.m_freqPoints.Find(49, "Germany", 0, values, count));
    EXPECT_FLOAT_EQ(224.25f, values[0]);
    EXPECT_FLOAT_EQ(623.25f, values[2]);

    // A band sweep hands nothing over; the device keeps its list.
    manager.m_nTVInput = 2;
    EXPECT_FALSE(manager.ApplyFrequencyTable());
    EXPECT_EQ(3, manager.m_nFreqCount);
    manager.CloseDevice();
}

TEST_F(StartUpTest, WithoutTheBoxTheStartFailsAfterTheDataIsLoaded)
{
    std::ofstream(platform::HardwareFile(), std::ios::trunc) << "\n";
    CTVManager manager;
    EXPECT_FALSE(Start(manager));
    EXPECT_FALSE(manager.m_countryNames.IsEmpty());
    manager.CloseDevice();
}

}  // namespace
