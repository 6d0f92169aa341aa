#include "FilterSetupApp.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CaseNames.h"
#include "RegistryKey.h"
#include "TestMachine.h"
#include "platform/com.h"
#include "platform/outside/MainConceptFilters.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/shell.h"

namespace {

using testing_support::CaseName;

constexpr const char* kProgramFile = "C:\\Program Files\\Orvane\\Tavrin\\Fendrix.exe";

const std::vector<std::string> kTable = {
    "mcmpgvout.001", "mcmpgvout.002", "mcmpgvout.003", "mcmpgvout.004", "mcpcmaout.dll",
    "mcac3dec.dll",  "mcmpegin.dll",  "mcmpg_dlg.dll", "mcmpgaout.dll", "mcmpgcap32.dll",
    "mcmpgcheck.dll", "mcmpgdec.dll", "mcmpgmux.dll",  "mcmpgvout.dll", "mcspmpeg.ax",
    "mcdsmpeg.ax",   "mceampeg.ax",   "mcesmpeg.ax",   "mcevmpeg.ax",   "mcmuxmpeg.ax"};

bool Exists(const std::string& windowsPath) { return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Contents(const std::string& windowsPath)
{
    std::ifstream file(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string ShortPathOf(const std::string& path)
{
    char shortPath[MAX_PATH] = "";
    GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return shortPath;
}

std::string Registration(const std::string& parameters)
{
    return "ShellExecute verb=\"open\" file=\"regsvr32.exe\" parameters=\"" + parameters + "\" folder=\"\" show=0";
}

std::vector<std::string> Starts()
{
    std::vector<std::string> starts;
    for (const std::string& line : platform::shell::SystemCalls())
        if (line.starts_with("ShellExecute")) starts.push_back(line);
    return starts;
}

// "FilterPath" as stored, or nothing when it is missing.
std::optional<std::string> StoredFilterPath()
{
    CRegistryKey key;
    key.OpenOrCreate(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendrix");
    std::string folder;
    if (key.QueryString("FilterPath", folder) != ERROR_SUCCESS) return std::nullopt;
    return folder;
}

// The installer's program file and its resources on a fresh machine.
class FilterSetupTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "Fendrix.exe"));
        platform::SetModuleFile(nullptr, kProgramFile);
        platform::shell::ClearSystemCalls();
    }
    void TearDown() override
    {
        platform::shell::ResetShell();
        platform::SetModuleFile(nullptr, "");
    }

    // Runs the application object on the argument; registrations are only recorded.
    void Run(const std::string& argument)
    {
        platform::shell::SetStartResponder([](const platform::shell::Start&) { return 42; });
        CFilterSetupApp app;
        app.InstallOrUninstall(argument.c_str());
    }

    static void ExpectInstalledIn(const std::string& installFolder)
    {
        for (const std::string& name : kTable)
            EXPECT_EQ(Contents(installFolder + "Fendrix\\" + name), "Orvane stand-in for the vendor module " + name + "\n")
                << name;
        EXPECT_EQ(StoredFilterPath(), installFolder);
    }
};

TEST_F(FilterSetupTest, InstallWritesTheFilesRegistersTheFiltersAndRemembersTheFolder)
{
    Run("C:\\Apps\\TV\\setup.exe");
    ExpectInstalledIn("C:\\Apps\\TV\\");
    std::vector<std::string> expected;
    for (const char* filter : {"mcspmpeg.ax", "mcdsmpeg.ax", "mceampeg.ax", "mcesmpeg.ax", "mcevmpeg.ax", "mcmuxmpeg.ax"})
        expected.push_back(Registration(ShortPathOf(std::string("C:\\Apps\\TV\\Fendrix\\") + filter) + " /s"));
    EXPECT_EQ(Starts(), expected);
    // The short forms carry no blank that would split the parameters.
    EXPECT_EQ(expected.back(), Registration("C:\\Apps\\TV\\Fendrix\\MCMUXM~1.AX /s"));
}

TEST_F(FilterSetupTest, InstallCreatesTheMissingFoldersOfTheChain)
{
    ASSERT_FALSE(Exists("C:\\New"));
    Run("C:\\New\\Deep\\x");
    EXPECT_TRUE(Exists("C:\\New\\Deep\\Fendrix"));
    ExpectInstalledIn("C:\\New\\Deep\\");
}

class NoFolderTest : public FilterSetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoFolderTest, TheInstallerInstallsBesideItself)
{
    Run(GetParam());
    ExpectInstalledIn("C:\\Program Files\\Orvane\\Tavrin\\");
}

INSTANTIATE_TEST_SUITE_P(Arguments, NoFolderTest, ::testing::Values("", "setup.exe"),
                         [](const auto& info) { return CaseName(*info.param ? info.param : "none"); });

TEST_F(FilterSetupTest, WithoutAStoredFolderUninstallWorksInTheCurrentFolder)
{
    Run("");
    CRegistryKey key;
    key.OpenOrCreate(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendrix");
    ASSERT_EQ(key.DeleteValue("FilterPath"), ERROR_SUCCESS);
    ASSERT_EQ(platform::CurrentDirectory(), "C:\\Program Files\\Orvane\\Tavrin");
    Run("/u");
    EXPECT_FALSE(Exists("C:\\Program Files\\Orvane\\Tavrin\\Fendrix"));
}

TEST_F(FilterSetupTest, UninstallAfterAManualDeletionRemovesTheRestAndForgetsTheFolder)
{
    Run("C:\\Apps\\TV\\setup.exe");
    ASSERT_TRUE(DeleteFileA("C:\\Apps\\TV\\Fendrix\\mcmuxmpeg.ax"));
    ASSERT_TRUE(DeleteFileA("C:\\Apps\\TV\\Fendrix\\mcmpgvout.001"));
    std::vector<std::string> expected;
    for (const char* filter : {"mcdsmpeg.ax", "mceampeg.ax", "mcesmpeg.ax", "mcevmpeg.ax", "mcmuxmpeg.ax", "mcspmpeg.ax"})
        expected.push_back(Registration(ShortPathOf(std::string("C:\\Apps\\TV\\Fendrix\\") + filter) + " /u /s"));
    ASSERT_EQ(expected[4], Registration(" /u /s"));
    platform::shell::ClearSystemCalls();

    Run("-u");

    EXPECT_EQ(Starts(), expected);
    EXPECT_FALSE(Exists("C:\\Apps\\TV\\Fendrix"));
    EXPECT_TRUE(Exists("C:\\Apps\\TV"));
    EXPECT_EQ(StoredFilterPath(), std::nullopt);
}

TEST_F(FilterSetupTest, AFileThatCannotBeWrittenIsSkippedAndNotRegistered)
{
    ASSERT_TRUE(CreateDirectoryA("C:\\Apps", nullptr));
    ASSERT_TRUE(CreateDirectoryA("C:\\Apps\\Fendrix", nullptr));
    ASSERT_TRUE(CreateDirectoryA("C:\\Apps\\Fendrix\\mcspmpeg.ax", nullptr));
    Run("C:\\Apps\\");
    EXPECT_EQ(Starts().size(), 5u);
    EXPECT_EQ(Contents("C:\\Apps\\Fendrix\\mcdsmpeg.ax"), "Orvane stand-in for the vendor module mcdsmpeg.ax\n");
}

// The module table keeps the program's resources per program path, so the
// stripped copy runs under a path of its own.
TEST_F(FilterSetupTest, AFilterMissingFromTheProgramIsNeitherWrittenNorRegistered)
{
    std::ifstream in(std::filesystem::path(ORVANE_BUNDLE_DIR) / "Fendrix.exe", std::ios::binary);
    std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    std::optional<platform::resources::Bundle> bundle = platform::resources::DecodeBundle(bytes);
    ASSERT_TRUE(bundle.has_value());
    ASSERT_EQ(bundle->resources.erase({platform::resources::ResourceId::From("FILTER"),
                                       platform::resources::ResourceId::From(MAKEINTRESOURCE(215))}),
              1u);
    const std::vector<BYTE> stripped = platform::resources::EncodeBundle(*bundle);
    ASSERT_TRUE(CreateDirectoryA("C:\\Stripped", nullptr));
    const std::filesystem::path strippedFile = platform::TranslatePath("C:\\Stripped\\Fendrix.exe").path;
    std::ofstream(strippedFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(stripped.data()), static_cast<std::streamsize>(stripped.size()));
    platform::SetModuleFile(nullptr, "C:\\Stripped\\Fendrix.exe");

    Run("C:\\Apps\\");
    EXPECT_FALSE(Exists("C:\\Apps\\Fendrix\\mcdsmpeg.ax")) << "no empty file in place of the filter";
    std::vector<std::string> expected;
    for (const char* filter : {"mcspmpeg.ax", "mceampeg.ax", "mcesmpeg.ax", "mcevmpeg.ax", "mcmuxmpeg.ax"})
        expected.push_back(Registration(ShortPathOf(std::string("C:\\Apps\\Fendrix\\") + filter) + " /s"));
    EXPECT_EQ(Starts(), expected);
    EXPECT_EQ(Contents("C:\\Apps\\Fendrix\\mceampeg.ax"), "Orvane stand-in for the vendor module mceampeg.ax\n");
}

class UninstallArgumentTest : public FilterSetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UninstallArgumentTest, AnArgumentWithSlashUUninstalls)
{
    Run("C:\\Apps\\TV\\setup.exe");
    Run(GetParam());
    EXPECT_FALSE(Exists("C:\\Apps\\TV\\Fendrix"));
    EXPECT_EQ(StoredFilterPath(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Arguments, UninstallArgumentTest, ::testing::Values("-u", "C:\\x /U", "C:\\x /uninstall"),
                         [](const auto& info) { return CaseName(info.param); });

struct TextCase {
    const char* text;
    BOOL expected;
};

std::string TextCaseName(const ::testing::TestParamInfo<TextCase>& info)
{
    return CaseName(*info.param.text ? info.param.text : "empty") + (info.param.expected ? "_Yes" : "_No");
}

class IsUninstallTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(IsUninstallTest, LooksForSlashUAnywhere) { EXPECT_EQ(CFilterSetupApp::IsUninstall(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Arguments, IsUninstallTest,
                         ::testing::Values(TextCase{"-u", TRUE}, TextCase{"C:\\y -U", TRUE},
                                           TextCase{"C:\\my-utils\\setup.exe", FALSE}, TextCase{"C:\\x /U", TRUE},
                                           TextCase{"C:\\x /uninstall", TRUE}, TextCase{"C:\\Apps\\TV\\setup.exe", FALSE},
                                           TextCase{"C:\\users\\x", FALSE}, TextCase{"", FALSE}),
                         TextCaseName);

class IsFilterFileTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(IsFilterFileTest, TakesOnlyTheExactExtensions) { EXPECT_EQ(CFilterSetupApp::IsFilterFile(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Paths, IsFilterFileTest,
                         ::testing::Values(TextCase{"C:\\F\\mcspmpeg.ax", TRUE}, TextCase{"C:\\F\\MCSPMP~1.AX", TRUE},
                                           TextCase{"x.Ax", FALSE}, TextCase{"x.aX", FALSE}, TextCase{"x.axe", FALSE},
                                           TextCase{"x.dll", FALSE}, TextCase{"C:\\a.ax\\ax", FALSE},
                                           TextCase{"ax", FALSE}, TextCase{"", FALSE}),
                         TextCaseName);

TEST_F(FilterSetupTest, FolderHasFilesFindsAnyExistingFolder)
{
    ASSERT_TRUE(CreateDirectoryA("C:\\Apps", nullptr));
    ASSERT_TRUE(CreateDirectoryA("C:\\Apps\\TV", nullptr));
    EXPECT_TRUE(CFilterSetupApp::FolderHasFiles("C:\\Apps"));
    EXPECT_TRUE(CFilterSetupApp::FolderHasFiles("  C:/Apps/  "));
    EXPECT_FALSE(CFilterSetupApp::FolderHasFiles("C:\\Missing\\"));
    EXPECT_FALSE(CFilterSetupApp::FolderHasFiles(" \t "));
}

TEST_F(FilterSetupTest, CreateFolderChainStopsAtAFolderThatCannotBeMade)
{
    EXPECT_TRUE(CFilterSetupApp::CreateFolderChain("C:\\A\\B\\C"));
    EXPECT_TRUE(Exists("C:\\A\\B\\C"));
    HANDLE file = CreateFileA("C:\\A\\F", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_FALSE(CFilterSetupApp::CreateFolderChain("C:\\A\\F\\G\\"));
    EXPECT_FALSE(Exists("C:\\A\\F\\G"));
}

TEST_F(FilterSetupTest, ShortPathIsEmptyForAMissingFile)
{
    EXPECT_EQ(CFilterSetupApp::ShortPath("C:\\Missing\\mcmuxmpeg.ax"), "");
    EXPECT_EQ(CFilterSetupApp::ShortPath("C:\\Program Files"), "C:\\PROGRA~1");
}

// The installer program itself, its registrations by the registration tool,
// and the vendor's multiplexer created by its class.
bool MultiplexerCreatable()
{
    IUnknown* filter = nullptr;
    HRESULT result = CoCreateInstance(CLSID_MCMultiplexer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter));
    if (filter) filter->Release();
    return result == S_OK;
}

bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST_F(FilterSetupTest, TheInstalledMultiplexerIsCreatableUntilUninstalled)
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_FALSE(MultiplexerCreatable());

    ASSERT_EQ(ShellExecuteA(nullptr, "open", "Fendrix.exe", "C:\\Apps\\TV\\setup.exe", nullptr, SW_SHOWNORMAL),
              reinterpret_cast<HINSTANCE>(42));
    EXPECT_TRUE(WaitFor(MultiplexerCreatable));
    EXPECT_TRUE(WaitFor([] { return StoredFilterPath() == "C:\\Apps\\TV\\"; }));

    ASSERT_EQ(ShellExecuteA(nullptr, "open", "Fendrix.exe", "/u", nullptr, SW_SHOWNORMAL),
              reinterpret_cast<HINSTANCE>(42));
    EXPECT_TRUE(WaitFor([] { return !MultiplexerCreatable(); }));
    EXPECT_TRUE(WaitFor([] { return !Exists("C:\\Apps\\TV\\Fendrix"); }));
    CoUninitialize();
}

}  // namespace
