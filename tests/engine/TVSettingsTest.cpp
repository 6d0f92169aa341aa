#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RegistryKey.h"
#include "TVManager.h"
#include "TestMachine.h"
#include "UserPresets.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/paths.h"

namespace {

using IniText = std::map<std::string, std::map<std::string, std::string>>;

constexpr const char* kSettingsFile = "C:\\Program Files\\Orvane\\Tavrin\\TVParam.ini";

std::filesystem::path HostPath(const char* windowsPath) { return platform::TranslatePath(windowsPath).path; }

void WriteSettingsFile(const std::string& text)
{
    std::ofstream(HostPath(kSettingsFile), std::ios::binary | std::ios::trunc) << text;
}

// The file as another program reads it: "[section]" lines, "key=value"
// lines split at the first '=', CR LF line ends.
IniText ReadSettingsFile()
{
    std::ifstream in(HostPath(kSettingsFile), std::ios::binary);
    IniText sections;
    std::string line, section;
    while (std::getline(in, line)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[') section = line.substr(1, line.size() - 2);
        else if (size_t eq = line.find('='); eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return sections;
}

std::string RunValue()
{
    CRegistryKey key;
    std::string value = "<missing>";
    key.OpenOrCreate(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    key.QueryString("Nimbrel", value);
    return value;
}

struct KeyValue {
    const char* section;
    const char* key;
    const char* value;
};

// Every key with its default as the file shows it after a first save.
const KeyValue kDefaults[] = {
    {"Interface", "SkinName", ""},      {"Channel", "TVInput", "0"},         {"Channel", "CountryCode", "49"},
    {"Channel", "City", ""},            {"Channel", "TVCurFreq", "0"},       {"Channel", "TVLastFreq", "0"},
    {"Channel", "TVCurIndex", "-1"},    {"Channel", "TVFavor", "0"},         {"Channel", "TVReservePrev", "1"},
    {"Device", "TunerStandard", "0"},   {"Device", "VideoSource", "0"},      {"Device", "AudioChannel", "1"},
    {"Record", "SnapBmp", "0"},         {"Record", "JpgQuality", "100"},     {"Record", "RecordScheme", "1"},
    {"Record", "DisplayQuality", "1"},  {"Record", "RecordFormat", "4"},     {"Record", "RecordSize", "720,576"},
    {"Schedule", "EnableShut", "0"},    {"Schedule", "StartTray", "1"},      {"Video", "Brightness", "50"},
    {"Video", "Contrast", "50"},        {"Video", "Hue", "0"},               {"Video", "Saturation", "50"},
    {"Video", "Sharpness", "0"},        {"Video", "OverlayBri", "750"},      {"Video", "OverlayCon", "10000"},
    {"Video", "OverlayHue", "0"},       {"Video", "OverlaySat", "10000"},    {"Video", "OverlaySha", "5"},
    {"Video", "UseOverlay", "1"},       {"Video", "VideoSize", "720,576"},   {"Video", "HightQuality", "1"},
    {"Video", "HalfRate", "0"},         {"Video", "NoiseReduce", "0"},       {"Video", "ReduceValue", "5"},
    {"Video", "OverlayDesktop", "0"},   {"Video", "DisplayQuality", "1"},    {"Video", "TFTime", "600"},
    {"Video", "TFSave", "0"},           {"Audio", "Volume", "100"},          {"Audio", "Mute", "0"},
    {"Storage", "VideoFolder", "Video"}, {"Storage", "MaxLength", "120"},    {"Storage", "NoSpace", "1"},
    {"Storage", "ExcessLength", "1"},   {"Storage", "ValidDisk", ""},        {"Storage", "CurDisk", ""},
    {"Storage", "ReservedSpace", "300"}, {"Window", "VideoWnd", "0,0,0,0"},  {"Window", "ControlLeftTop", "0,0"},
    {"Window", "VideoRatio", "1,1"},    {"Window", "FullScreen", "0"},       {"Window", "TopMost", "0"},
    {"Runonce", "Run", "0"},            {"CustomRecord", "Ind", "0"},        {"CustomRecord", "Sum", "0"},
};

// A value other than the default for every key, in the form the file keeps.
const KeyValue kChanged[] = {
    {"Interface", "SkinName", "Blue Steel"}, {"Channel", "TVInput", "1"},      {"Channel", "CountryCode", "886"},
    {"Channel", "City", "Taipei, North"},    {"Channel", "TVCurFreq", "471250"}, {"Channel", "TVLastFreq", "224250"},
    {"Channel", "TVCurIndex", "3"},          {"Channel", "TVFavor", "1"},      {"Channel", "TVReservePrev", "0"},
    {"Device", "TunerStandard", "16"},       {"Device", "VideoSource", "2"},   {"Device", "AudioChannel", "3"},
    {"Record", "SnapBmp", "1"},              {"Record", "JpgQuality", "75"},   {"Record", "RecordScheme", "2"},
    {"Record", "DisplayQuality", "2"},       {"Record", "RecordFormat", "6"},  {"Record", "RecordSize", "352,288"},
    {"Schedule", "EnableShut", "1"},         {"Schedule", "ShutTime", "2026,12,24,23,30,15"},
    {"Schedule", "StartTray", "0"},          {"Video", "Brightness", "60"},    {"Video", "Contrast", "40"},
    {"Video", "Hue", "-10"},                 {"Video", "Saturation", "70"},    {"Video", "Sharpness", "-3"},
    {"Video", "OverlayBri", "800"},          {"Video", "OverlayCon", "9000"},  {"Video", "OverlayHue", "-20"},
    {"Video", "OverlaySat", "12000"},        {"Video", "OverlaySha", "7"},     {"Video", "UseOverlay", "0"},
    {"Video", "VideoSize", "640,480"},       {"Video", "HightQuality", "0"},   {"Video", "HalfRate", "1"},
    {"Video", "NoiseReduce", "1"},           {"Video", "ReduceValue", "8"},    {"Video", "OverlayDesktop", "1"},
    {"Video", "DisplayQuality", "0"},        {"Video", "TFTime", "3600"},      {"Video", "TFSave", "1"},
    {"Audio", "Volume", "40"},               {"Audio", "Mute", "1"},           {"Storage", "VideoFolder", "Rec"},
    {"Storage", "MaxLength", "300"},         {"Storage", "NoSpace", "0"},      {"Storage", "ExcessLength", "0"},
    {"Storage", "ValidDisk", "C:\\,D:\\"},   {"Storage", "CurDisk", "D:\\"},   {"Storage", "ReservedSpace", "500"},
    {"Window", "VideoWnd", "10,20,650,500"}, {"Window", "ControlLeftTop", "-5,700"},
    {"Window", "VideoRatio", "16,9"},        {"Window", "FullScreen", "1"},    {"Window", "TopMost", "1"},
    {"Runonce", "Run", "0"},                 {"CustomRecord", "Ind", "2"},     {"CustomRecord", "Sum", "0"},
};

std::string FileText(const KeyValue* begin, const KeyValue* end)
{
    std::string text, section;
    for (const KeyValue* kv = begin; kv != end; ++kv) {
        if (section != kv->section) text += "[" + (section = kv->section) + "]\r\n";
        text += std::string(kv->key) + "=" + kv->value + "\r\n";
    }
    return text;
}

class TVSettingsTest : public testing_support::MachineTest {
protected:
    void SetUp() override { platform::SetSystemLanguage(0x0407); }

    // A start as the program makes it: construction, then the file.
    static std::unique_ptr<CTVManager> Start()
    {
        auto settings = std::make_unique<CTVManager>();
        settings->LoadSettings();
        return settings;
    }
};

TEST_F(TVSettingsTest, EveryKeyRoundTrips)
{
    WriteSettingsFile(FileText(std::begin(kChanged), std::end(kChanged)));
    auto settings = Start();
    std::filesystem::remove(HostPath(kSettingsFile));
    ASSERT_TRUE(settings->SaveSettings());
    const IniText saved = ReadSettingsFile();
    for (const KeyValue& kv : kChanged) {
        auto section = saved.find(kv.section);
        ASSERT_NE(section, saved.end()) << kv.section;
        auto key = section->second.find(kv.key);
        ASSERT_NE(key, section->second.end()) << kv.section << "/" << kv.key;
        EXPECT_EQ(kv.value, key->second) << kv.section << "/" << kv.key;
    }
}

TEST_F(TVSettingsTest, AFirstSaveWritesEveryDefault)
{
    auto settings = Start();
    settings->m_bRunOnce = 0;  // the first-run wizard has run
    ASSERT_TRUE(settings->SaveSettings());
    const IniText saved = ReadSettingsFile();
    for (const KeyValue& kv : kDefaults) {
        auto section = saved.find(kv.section);
        ASSERT_NE(section, saved.end()) << kv.section;
        auto key = section->second.find(kv.key);
        ASSERT_NE(key, section->second.end()) << kv.section << "/" << kv.key;
        EXPECT_EQ(kv.value, key->second) << kv.section << "/" << kv.key;
    }
    EXPECT_EQ(static_cast<size_t>(11), saved.size());
}

// Values in the wrong form, and values of the checked keys out of range,
// keep their defaults; an integer key without digits reads as 0.
TEST_F(TVSettingsTest, MalformedAndOutOfRangeValuesKeepTheirDefaults)
{
    WriteSettingsFile("[Record]\r\nRecordSize=720\r\nDisplayQuality=3\r\n"
                      "[Schedule]\r\nShutTime=2026,02,30,10,00,00\r\n"
                      "[Video]\r\nDisplayQuality=-1\r\nTFTime=599\r\nVideoSize=x\r\nBrightness=abc\r\n"
                      "[Storage]\r\nMaxLength=301\r\n"
                      "[Window]\r\nVideoRatio=169\r\nControlLeftTop=5\r\nVideoWnd=1,2,3\r\n");
    const CTime before = CTime::GetCurrentTime();
    auto settings = Start();
    EXPECT_EQ(720, settings->m_tvGraph.m_szRecord.cx);
    EXPECT_EQ(576, settings->m_tvGraph.m_szRecord.cy);
    EXPECT_EQ(1, settings->m_nRecordDisplayQuality);
    EXPECT_GE(settings->m_tmShutTime.GetTime(), before.GetTime() - 1);
    EXPECT_EQ(1, settings->m_tvGraph.m_emDisplayQuality);
    EXPECT_EQ(600, settings->m_tvGraph.TFTime);
    EXPECT_EQ(720, settings->m_tvGraph.m_szVideo.cx);
    EXPECT_EQ(0, settings->m_nProcAmp[0]);
    EXPECT_EQ(120, settings->m_nMaxLength);
    EXPECT_EQ(1, settings->m_szVideoRatio.cx);
    EXPECT_EQ(0, settings->m_ptControl.x);
    EXPECT_EQ(0, settings->m_rcVideoWnd.right);

    WriteSettingsFile("[Video]\r\nTFTime=3601\r\n[Storage]\r\nMaxLength=0\r\n");
    settings = Start();
    EXPECT_EQ(600, settings->m_tvGraph.TFTime);
    EXPECT_EQ(120, settings->m_nMaxLength);
}

// Every key of the file with huge, negative and non-numeric values.
TEST_F(TVSettingsTest, AHostileFileLoadsWithoutHarm)
{
    const std::string hostileValues[] = {"99999999999999999999999", "-2147483649", "-1", "x,y,z",
                                         std::string(100000, '9')};
    for (const std::string& hostile : hostileValues) {
        std::string text;
        for (const KeyValue& kv : kChanged) text += std::string("[") + kv.section + "]\r\n" + kv.key + "=" + hostile + "\r\n";
        text += "[CustomRecord]\r\nSum=2147483647\r\nCustom1=" + hostile + ",,,,,,,,\r\n";
        WriteSettingsFile(text);
        auto settings = Start();
        EXPECT_EQ(1, settings->m_nRecordDisplayQuality) << hostile.substr(0, 30);
        EXPECT_EQ(1, settings->m_tvGraph.m_emDisplayQuality) << hostile.substr(0, 30);
        EXPECT_EQ(600, settings->m_tvGraph.TFTime) << hostile.substr(0, 30);
        EXPECT_EQ(120, settings->m_nMaxLength) << hostile.substr(0, 30);
        EXPECT_LE(settings->m_tvGraph.m_arrPresets.size(), 10u) << hostile.substr(0, 30);
        settings->ValidateSettings();
        EXPECT_TRUE(settings->m_nTVInput >= 0 && settings->m_nTVInput <= 2) << hostile.substr(0, 30);
        EXPECT_LE(settings->m_tvGraph.m_nRecordFormat, 8) << hostile.substr(0, 30);
        EXPECT_TRUE(settings->SaveSettings()) << hostile.substr(0, 30);
    }
}

// Values the disk gates, the input step and the channel lookup compute with:
// outside their range each keeps its default instead of wrapping round.
TEST_F(TVSettingsTest, ValuesOutsideTheirRangeThatFeedArithmeticKeepTheirDefaults)
{
    for (const char* hostile : {"2147483647", "-2147483647", "-1"}) {
        WriteSettingsFile(std::string("[Storage]\r\nReservedSpace=") + hostile + "\r\n[Device]\r\nVideoSource=" + hostile +
                          "\r\n[Channel]\r\nTVCurFreq=" + hostile + "\r\nTVLastFreq=" + hostile + "\r\n");
        auto settings = Start();
        EXPECT_EQ(300, settings->m_nReservedSpace) << hostile;
        EXPECT_EQ(0, settings->m_tvGraph.m_nVideoSource) << hostile;
        EXPECT_GE(settings->m_tvChannels.m_nCurFreq, 0) << hostile;
        EXPECT_GE(settings->m_tvChannels.m_nPrevFreq, 0) << hostile;
    }
    // The reserve the storage page allows, at its ends.
    for (auto [text, kept] : {std::pair{"49", 300}, {"50", 50}, {"50000", 50000}, {"50001", 300}}) {
        WriteSettingsFile(std::string("[Storage]\r\nReservedSpace=") + text + "\r\n[Device]\r\nVideoSource=3\r\n");
        auto settings = Start();
        EXPECT_EQ(kept, settings->m_nReservedSpace) << text;
        EXPECT_EQ(3, settings->m_tvGraph.m_nVideoSource) << text;
    }
}

TEST_F(TVSettingsTest, AnEmptyDiskListIsWrittenAndReadBackEmpty)
{
    WriteSettingsFile("[Storage]\r\nValidDisk=\r\n");
    auto settings = Start();
    EXPECT_EQ(0, settings->m_saValidDisks.GetSize());
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_EQ("", ReadSettingsFile()["Storage"]["ValidDisk"]);
}

TEST_F(TVSettingsTest, TheFirstRunStartsTheCompanionWithWindows)
{
    auto settings = Start();
    EXPECT_EQ(1, settings->m_bRunOnce);
    EXPECT_EQ(1, settings->m_bAutoStartCompanion);
    EXPECT_EQ("C:\\PROGRA~1\\Orvane\\Tavrin\\Nimbrel.exe", RunValue());
    EXPECT_FALSE(std::filesystem::exists(HostPath(kSettingsFile)));
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_TRUE(std::filesystem::exists(HostPath(kSettingsFile)));

    // The next start reads the flag from the registry and writes it again.
    settings->SetAutoStartCompanion(FALSE);
    EXPECT_EQ("", RunValue());  // the value stays, empty
    settings = Start();
    EXPECT_EQ(0, settings->m_bAutoStartCompanion);
    settings->AfterLoadSettings();
    EXPECT_EQ("", RunValue());
    settings->SetAutoStartCompanion(TRUE);
    settings = Start();
    EXPECT_EQ(1, settings->m_bAutoStartCompanion);
}

TEST_F(TVSettingsTest, FoldersComeFromTheRegistryOrTheirDefaultsAndAreCreated)
{
    auto settings = Start();
    EXPECT_EQ("C:\\Video", std::string(settings->m_strRecordPath));
    EXPECT_EQ("C:\\Video", std::string(settings->m_strRecordFolder));
    EXPECT_EQ("C:\\Documents and Settings\\User\\My Documents\\My Pictures", std::string(settings->m_strSnapPath));
    settings->m_strDefaultSkin = "Classic";
    settings->AfterLoadSettings();
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("C:\\Video")));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(settings->m_strSnapPath)));
    EXPECT_EQ("Classic", std::string(settings->m_strSkinName));
    EXPECT_EQ("Classic", std::string(settings->m_lstSkinNames.GetHead()));

    settings->m_strRecordPath = "D:\\Rec";
    settings->SaveRecordPath();
    settings->m_strSnapPath = "C:\\Snaps";
    settings->SaveSnapPath();
    settings = Start();
    EXPECT_EQ("D:\\Rec", std::string(settings->m_strRecordPath));
    EXPECT_EQ("C:\\Snaps", std::string(settings->m_strSnapPath));
}

TEST_F(TVSettingsTest, ValidationCorrectsTheInputAndTheRecordFormat)
{
    WriteSettingsFile("[Channel]\r\nTVInput=3\r\n[Record]\r\nRecordFormat=9\r\n");
    auto settings = Start();
    EXPECT_TRUE(settings->ValidateSettings());
    EXPECT_EQ(0, settings->m_nTVInput);
    EXPECT_EQ(4, settings->m_tvGraph.m_nRecordFormat);

    WriteSettingsFile("[Channel]\r\nTVInput=2\r\n[Record]\r\nRecordFormat=-1\r\n");
    settings = Start();
    settings->ValidateSettings();
    EXPECT_EQ(2, settings->m_nTVInput);
    EXPECT_EQ(-1, settings->m_tvGraph.m_nRecordFormat);  // negative formats are stored
}

TEST(UserPresetTest, OnlyTheFirstEightCommasSeparateFields)
{
    CRecordPreset preset(0, 0, 0, 0, "", TRUE, 0, 0, 0, 0);
    ASSERT_TRUE(ParseUserPreset("3,0,2,5,7,6000000,300,0,Sport, late, HD", preset));
    EXPECT_EQ(3, preset.m_nFormatInd);
    EXPECT_EQ(2, preset.m_nSizeInd);
    EXPECT_EQ(5, preset.m_nBitrateInd);
    EXPECT_EQ(1, preset.m_bMpeg4VBR);
    EXPECT_EQ(6000000, preset.m_nMpeg4PeakBitrate);
    EXPECT_EQ(44, preset.m_byMpeg4Q);  // kept as one byte
    EXPECT_EQ(0, preset.m_bAdpcm);
    EXPECT_EQ(0, preset.m_bBuiltIn);
    EXPECT_EQ("Sport, late, HD", std::string(preset.m_strName));
    EXPECT_EQ("3,0,2,5,1,6000000,44,0,Sport, late, HD", std::string(FormatUserPreset(preset)));
    EXPECT_FALSE(ParseUserPreset("3,0,2,5,7,6000000,4,0", preset));
}

std::vector<std::string> PresetNames(const CTVManager& manager)
{
    std::vector<CRecordPreset> presets;
    manager.m_tvGraph.GetPresets(presets);
    std::vector<std::string> names;
    for (const CRecordPreset& preset : presets)
        if (!preset.m_bBuiltIn) names.emplace_back(preset.m_strName);
    return names;
}

class UserPresetSectionTest : public testing_support::MachineTest {};

TEST_F(UserPresetSectionTest, UserPresetsKeepTheirOrderAndBuiltInsAreNeverWritten)
{
    WriteSettingsFile("[CustomRecord]\r\nInd=5\r\nSum=4\r\nCustom1=1,0,0,0,0,4000000,4,1,First\r\n"
                      "Custom2=broken\r\nCustom3=3,0,1,1,1,5000000,6,0,Third, with comma\r\n"
                      "Custom5=1,0,0,0,0,1,1,1,Past Sum\r\n");
    auto manager = std::make_unique<CTVManager>();
    manager->LoadSettings();
    EXPECT_EQ(5, manager->m_tvGraph.m_nPresetInd);
    ASSERT_EQ(6u, manager->m_tvGraph.m_arrPresets.size());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(manager->m_tvGraph.m_arrPresets[i]->m_bBuiltIn);
    EXPECT_THAT(PresetNames(*manager), testing::ElementsAre("First", "Third, with comma"));

    ASSERT_TRUE(manager->SaveSettings());
    IniText saved = ReadSettingsFile();
    EXPECT_EQ("2", saved["CustomRecord"]["Sum"]);
    EXPECT_EQ("1,0,0,0,0,4000000,4,1,First", saved["CustomRecord"]["Custom1"]);
    EXPECT_EQ("3,0,1,1,1,5000000,6,0,Third, with comma", saved["CustomRecord"]["Custom2"]);

    manager = std::make_unique<CTVManager>();
    manager->LoadSettings();
    ASSERT_EQ(6u, manager->m_tvGraph.m_arrPresets.size());
    EXPECT_THAT(PresetNames(*manager), testing::ElementsAre("First", "Third, with comma"));
}

// Ten presets at most, four of them built in, however large Sum is.
TEST_F(UserPresetSectionTest, AtMostSixUserPresetsAreRead)
{
    std::string text = "[CustomRecord]\r\nSum=1000000000\r\n";
    for (int i = 1; i <= 9; ++i) text += "Custom" + std::to_string(i) + "=1,0,0,0,0,1,1,1,P" + std::to_string(i) + "\r\n";
    WriteSettingsFile(text);
    CTVManager manager;
    manager.LoadSettings();
    EXPECT_THAT(PresetNames(manager), testing::ElementsAre("P1", "P2", "P3", "P4", "P5", "P6"));
}

}  // namespace
