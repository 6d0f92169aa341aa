#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/machine.h"

namespace {

using namespace std::string_literals;

constexpr const char* kCommon = "Software\\Orvane\\Common";

class RegistryTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCommon, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_ALL_ACCESS, nullptr, &m_key, nullptr));
    }
    void TearDown() override { RegCloseKey(m_key); }

    LSTATUS SetBytes(HKEY key, const char* name, DWORD type, const std::string& bytes)
    {
        return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size()));
    }

    // The value's bytes, or the error as text so a mismatch shows it.
    static std::string Query(HKEY key, const char* name, DWORD* type = nullptr)
    {
        DWORD size = 0;
        LSTATUS status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (status != ERROR_SUCCESS) return "error " + std::to_string(status);
        std::string bytes(size, '\0');
        status = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(bytes.data()), &size);
        if (status != ERROR_SUCCESS) return "error " + std::to_string(status);
        return bytes.substr(0, size);
    }

    static std::string Missing() { return "error " + std::to_string(ERROR_FILE_NOT_FOUND); }

    HKEY m_key = nullptr;
};

TEST_F(RegistryTest, SizesAndErrorsFollowWindows)
{
    ASSERT_EQ(ERROR_SUCCESS, SetBytes(m_key, "RecordPath", REG_SZ, "D:\\Video\0"s));

    DWORD type = 0, size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(m_key, "RecordPath", nullptr, &type, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(9u, size);  // the terminator counts

    char small[4] = {'x', 'x', 'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueExA(m_key, "RecordPath", nullptr, &type, reinterpret_cast<BYTE*>(small), &size));
    EXPECT_EQ(9u, size);
    EXPECT_EQ(std::string("xxxx"), std::string(small, 4));

    char text[200];
    size = sizeof text;
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryValueExA(m_key, "recordpath", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size));
    EXPECT_EQ(9u, size);
    EXPECT_STREQ("D:\\Video", text);

    // A string set without its terminator comes back as it was set.
    ASSERT_EQ(ERROR_SUCCESS, SetBytes(m_key, "Bare", REG_SZ, "abc"));
    EXPECT_EQ("abc", Query(m_key, "Bare"));

    DWORD dword = 0x2A;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(m_key, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dword), 4));
    DWORD back = 0;
    size = sizeof back;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(m_key, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&back), &size));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    EXPECT_EQ(0x2Au, back);

    EXPECT_EQ(Missing(), Query(m_key, "NoSuchValue"));
    EXPECT_EQ(Missing(), Query(m_key, nullptr));  // no default value yet
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegQueryValueExA(m_key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), nullptr));
    EXPECT_EQ(ERROR_NOACCESS, RegSetValueExA(m_key, "Count", 0, REG_DWORD, nullptr, 4));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(m_key, "NoSuchValue"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(m_key, "count"));
    EXPECT_EQ(Missing(), Query(m_key, "Count"));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueExA(reinterpret_cast<HKEY>(0x4444), "x", 0, REG_DWORD, nullptr, 0));
}

TEST_F(RegistryTest, KeysAreMadeOpenedAndDeletedAsOnWindows)
{
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Nothing", 0, KEY_READ, &opened));
    EXPECT_EQ(nullptr, opened);

    DWORD disposition = 0;
    HKEY created = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVANE\\common\\Sub\\Leaf", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &created, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    RegCloseKey(created);
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(m_key, "sub\\LEAF", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);

    // A handle opened for reading cannot write.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\orvane\\COMMON", 0, KEY_READ, &opened));
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetBytes(opened, "x", REG_SZ, "y\0"s));
    RegCloseKey(opened);

    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(m_key, "Sub"));  // it still has a subkey
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(m_key, "Sub\\Other"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(m_key, "SUB\\leaf"));
    // The handle of a deleted key fails as Windows fails it.
    EXPECT_EQ(ERROR_KEY_DELETED, SetBytes(created, "x", REG_SZ, "y\0"s));
    RegCloseKey(created);
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(m_key, "Sub"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(m_key, "Sub", 0, KEY_READ, &opened));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(reinterpret_cast<HKEY>(0x4444)));

    // The old calls hand back the same handle for an empty subkey.
    HKEY same = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(m_key, "", &same));
    EXPECT_EQ(m_key, same);
}

TEST_F(RegistryTest, EnumerationKeepsSpellingAndAStableOrder)
{
    for (const char* name : {"zeta", "Alpha", "mid"}) {
        HKEY sub = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(m_key, name, &sub));
        RegCloseKey(sub);
    }
    for (const char* name : {"Tessaly", "Ombrate", "SnapPath"})
        ASSERT_EQ(ERROR_SUCCESS, SetBytes(m_key, name, REG_SZ, "v\0"s));
    ASSERT_EQ(ERROR_SUCCESS, SetBytes(m_key, "OMBRATE", REG_SZ, "longer\0"s));  // keeps its place and spelling

    std::vector<std::string> keys;
    char name[64];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        LSTATUS status = RegEnumKeyExA(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(ERROR_SUCCESS, status);
        EXPECT_EQ(strlen(name), length);
        keys.push_back(name);
    }
    EXPECT_EQ((std::vector<std::string>{"Alpha", "mid", "zeta"}), keys);

    std::vector<std::string> values;
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name, type = 0, size = 0;
        LSTATUS status = RegEnumValueA(m_key, index, name, &length, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(ERROR_SUCCESS, status);
        values.push_back(name + std::string("/") + std::to_string(size));
    }
    EXPECT_EQ((std::vector<std::string>{"Tessaly/2", "Ombrate/7", "SnapPath/2"}), values);

    DWORD length = 3, size = 1;
    BYTE data[1];
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(m_key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    length = sizeof name;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(m_key, 1, name, &length, nullptr, nullptr, data, &size));
    EXPECT_EQ(7u, size);
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyA(m_key, 0, name, 5));

    DWORD subKeys = 0, longestKey = 0, valueCount = 0, longestName = 0, largest = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(m_key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr,
                                              &valueCount, &longestName, &largest, nullptr, nullptr));
    EXPECT_EQ(3u, subKeys);
    EXPECT_EQ(5u, longestKey);
    EXPECT_EQ(3u, valueCount);
    EXPECT_EQ(8u, longestName);
    EXPECT_EQ(7u, largest);
}

TEST_F(RegistryTest, ClassesRootIsTheMachinesClassesKey)
{
    HKEY clsid = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CLASSES_ROOT, "CLSID\\{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}", &clsid));
    ASSERT_EQ(ERROR_SUCCESS, SetBytes(clsid, nullptr, REG_SZ, "Dump\0"s));
    RegCloseKey(clsid);
    HKEY viaMachine = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}", 0,
                            KEY_READ, &viaMachine));
    EXPECT_EQ("Dump\0"s, Query(viaMachine, ""));
    RegCloseKey(viaMachine);
}

// Values whose bytes a careless text format would lose.
const std::vector<std::pair<std::string, std::string>>& AwkwardValues()
{
    static const std::vector<std::pair<std::string, std::string>> values = [] {
        std::string everyByte;
        for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
        return std::vector<std::pair<std::string, std::string>>{
            {"every byte", everyByte},
            {"quote\"percent%\nnewline", "a \"quoted\" 100% \r\n line\0"s},
            {"频道", "频道 Kanal\0"s},
            {"", "default\0"s},
        };
    }();
    return values;
}

TEST_F(RegistryTest, ValuesPersistByteForByteAcrossProcesses)
{
    EXPECT_EQ(Missing(), Query(m_key, "every byte"));  // this process has read the hive

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY key = nullptr;
        bool ok = RegCreateKeyA(HKEY_LOCAL_MACHINE, kCommon, &key) == ERROR_SUCCESS;
        for (const auto& [name, bytes] : AwkwardValues())
            ok = ok && SetBytes(key, name.c_str(), REG_BINARY, bytes) == ERROR_SUCCESS;
        DWORD dword = 0xDEADBEEF;
        ok = ok && RegSetValueExA(key, "Odd dword", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dword), 3) == ERROR_SUCCESS;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    for (const auto& [name, bytes] : AwkwardValues()) EXPECT_EQ(bytes, Query(m_key, name.c_str())) << name;
    DWORD type = 0;
    EXPECT_EQ("\xEF\xBE\xAD"s, Query(m_key, "Odd dword", &type));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);

    // The hive is a text file a person can read.
    std::ifstream hive(platform::RegistryFolder() / "HKLM.reg");
    std::string text(std::istreambuf_iterator<char>(hive), {});
    EXPECT_NE(std::string::npos, text.find("[Software\\Orvane\\Common]\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\"频道\" binary hex:E9 A2 91")) << text;
}

TEST_F(RegistryTest, TwoWritersAtOnceLoseNothing)
{
    constexpr int kValuesEach = 100;
    std::vector<pid_t> children;
    for (char writer : {'a', 'b'}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HKEY key = nullptr;
            bool ok = RegCreateKeyA(HKEY_LOCAL_MACHINE, kCommon, &key) == ERROR_SUCCESS;
            for (DWORD i = 0; ok && i < kValuesEach; ++i) {
                std::string name = writer + std::to_string(i);
                ok = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4) == ERROR_SUCCESS;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    DWORD values = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                              nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(2u * kValuesEach, values);
    for (char writer : {'a', 'b'}) {
        for (DWORD i = 0; i < kValuesEach; ++i) {
            std::string name = writer + std::to_string(i);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&i), 4), Query(m_key, name.c_str())) << name;
        }
    }
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestIsKept)
{
    std::ofstream(platform::RegistryFolder() / "HKCU.reg")
        << "ORVANE-REGISTRY 1\n[Software\\Good]\n\"kept\" dword 0x00000007\n"
        << "\"broken\" dword 0xZZ\nnonsense line\n\"bad%escape\" sz \"%G0\"\n\"unterminated\n"
        << "[Software\\Bad%]\n\"lost\" dword 0x00000001\n[Software\\Good]\n\"also\" sz \"yes%00\"\n";
    HKEY good = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Good", 0, KEY_READ, &good));
    EXPECT_EQ("\x07\0\0\0"s, Query(good, "kept"));
    EXPECT_EQ("yes\0"s, Query(good, "also"));
    EXPECT_EQ(Missing(), Query(good, "broken"));
    DWORD values = 0;
    RegQueryInfoKeyA(good, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    EXPECT_EQ(2u, values);
    RegCloseKey(good);
}

TEST_F(RegistryTest, AnEscapedBackslashInAKeyNameSurvivesTheNextWrite)
{
    std::ofstream(platform::RegistryFolder() / "HKCU.reg")
        << "ORVANE-REGISTRY 1\n[Software\\A%5CB]\n\"kept\" dword 0x00000007\n";
    HKEY software = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &software));
    ASSERT_EQ(ERROR_SUCCESS, SetBytes(software, "changed", REG_DWORD, "\x01\0\0\0"s));
    RegCloseKey(software);

    std::ifstream hive(platform::RegistryFolder() / "HKCU.reg");
    std::string text((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("[Software\\A%5CB]\n\"kept\" dword 0x00000007\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("[Software\\A\\B]")) << text;
    HKEY nested = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &nested));
}

TEST_F(RegistryTest, RemovingAValueKeepsTheOthersFoundAndInOrder)
{
    for (const char* name : {"first", "second", "third", "fourth"})
        ASSERT_EQ(ERROR_SUCCESS, SetBytes(m_key, name, REG_SZ, std::string(name) + '\0'));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(m_key, "SECOND"));
    ASSERT_EQ(ERROR_SUCCESS, SetBytes(m_key, "Third", REG_SZ, "3\0"s));
    EXPECT_EQ(Missing(), Query(m_key, "second"));
    EXPECT_EQ("3\0"s, Query(m_key, "third"));
    EXPECT_EQ("fourth\0"s, Query(m_key, "fourth"));
    std::vector<std::string> names;
    char name[64];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumValueA(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    EXPECT_EQ((std::vector<std::string>{"first", "third", "fourth"}), names);
}

}  // namespace
