// What the system's own files cost to save and read at sizes far beyond
// what it writes itself: a settings save that runs on every change, and the
// readers that must stay linear in a file a user or a damaged disk made
// large. Each case runs on a machine of its own.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "ChannelTableDb.h"
#include "IniFile.h"
#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "winreg.h"

namespace {

namespace fs = std::filesystem;

void WriteHostFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

fs::path DriveFile(char letter, const std::string& relative)
{
    return platform::DrivesFolder() / std::string(1, letter) / relative;
}

// The 500-key settings save, on a drive with or without a quota, holding
// nothing else or 500 other files.
void IniSave500Keys(benchmark::State& state)
{
    bool quota = state.range(0) != 0;
    int otherFiles = static_cast<int>(state.range(1));
    testing_support::TestMachine machine;
    platform::DriveSettings settings;
    if (quota) settings.quotaBytes = uint64_t{1} << 30;
    platform::AddDrive('D', settings);
    for (int i = 0; i < otherFiles; i++)
        WriteHostFile(DriveFile('D', "Other/file" + std::to_string(i) + ".dat"), std::string(1000, 'x'));

    CIniFile ini("D:\\Settings.ini");
    for (int i = 0; i < 500; i++) {
        CString key, value;
        key.Format("Key%03d", i);
        value.Format("value of setting %d", i * 7);
        ini.SetString("Settings", key, value);
    }
    for (auto _ : state) {
        if (!ini.Write()) state.SkipWithError("the save failed");
    }
}
BENCHMARK(IniSave500Keys)
    ->ArgNames({"quota", "otherFiles"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 500})
    ->Unit(benchmark::kMicrosecond);

// One section of 100,000 keys.
void IniRead100000Keys(benchmark::State& state)
{
    testing_support::TestMachine machine;
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 100000; i++) text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    WriteHostFile(DriveFile('C', "big.ini"), text);
    for (auto _ : state) {
        CIniFile ini("C:\\big.ini");
        if (!ini.Read() || ini.GetKeyCount("Big") != 100000) state.SkipWithError("the file was not read whole");
    }
}
BENCHMARK(IniRead100000Keys)->Iterations(3)->Unit(benchmark::kMillisecond);

// A key of 50,000 values, read again as another process would after a
// change: the hive file is replaced before every round.
void RegistryKeyOf50000Values(benchmark::State& state)
{
    testing_support::TestMachine machine;
    std::string text = "ORVANE-REGISTRY 1\n[Software]\n[Software\\Bench]\n";
    for (int i = 0; i < 50000; i++) text += "\"Value" + std::to_string(i) + "\" dword 0x00000001\n";
    fs::path hive = platform::RegistryFolder() / "HKCU.reg";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(hive);
        WriteHostFile(hive, text);
        state.ResumeTiming();
        HKEY key = nullptr;
        DWORD value = 0, size = sizeof value;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Bench", 0, KEY_READ, &key) != ERROR_SUCCESS ||
            RegQueryValueExA(key, "Value49999", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS)
            state.SkipWithError("the value was not found");
        RegCloseKey(key);
    }
}
BENCHMARK(RegistryKeyOf50000Values)->Iterations(3)->Unit(benchmark::kMillisecond);

// ChannelAddress.ini with 20,000 sections, the ones looked up last:
// loading it and the three lookups of a channel scan.
void ChannelTablesOf20000Sections(benchmark::State& state)
{
    testing_support::TestMachine machine;
    std::string text;
    for (int i = 0; i < 19997; i++) text += "[Filler " + std::to_string(i) + "]\r\nTotal=1\r\nChannel-0=X,1000\r\n";
    text += "[General]\r\nTotal=2000\r\n";
    for (int i = 0; i < 2000; i++) text += "CountryCode-" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "[86]\r\nTotal=2000\r\n";
    for (int i = 0; i < 2000; i++) text += "Table-" + std::to_string(i) + "=City " + std::to_string(i) + "\r\n";
    text += "[86-Default]\r\nTotal=10000\r\n";
    for (int i = 0; i < 10000; i++)
        text += "Channel-" + std::to_string(i) + "=CH" + std::to_string(i) + "," + std::to_string(48250 + i) + "\r\n";
    WriteHostFile(DriveFile('C', "ChannelAddress.ini"), text);
    for (auto _ : state) {
        CChannelTableDb tables;
        CUIntArray codes;
        CStringArray names;
        CFreqNameMap channels;
        if (!tables.Load("C:\\ChannelAddress.ini") || !tables.GetCountryCodes(codes) || !tables.GetTables(86, names) ||
            !tables.GetChannelMap(86, "", channels) || channels.GetCount() != 10000)
            state.SkipWithError("the tables were not read whole");
    }
}
BENCHMARK(ChannelTablesOf20000Sections)->Iterations(3)->Unit(benchmark::kMillisecond);

// hardware.ini describing 40,000 boards.
void HardwareIniOf40000Boards(benchmark::State& state)
{
    std::string text = "[air]\nstation = 471250, PAL-G, Vale Two\n";
    for (int i = 0; i < 40000; i++)
        text += "[board b" + std::to_string(i) + "]\nkind = go7007\nname = Box " + std::to_string(i) + "\ntuner = 72\n";
    for (auto _ : state) {
        platform::hardware::HardwareDescription hardware = platform::hardware::ParseHardwareIni(text);
        if (hardware.boards.size() != 40000) state.SkipWithError("boards were lost");
    }
}
BENCHMARK(HardwareIniOf40000Boards)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
