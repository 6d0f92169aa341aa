#include <gtest/gtest.h>

#include <string>

#include "RegistryKey.h"
#include "TestMachine.h"

namespace {

using RegistryKeyTest = testing_support::MachineTest;

constexpr const char* kCommon = "Software\\Orvane\\Common";

TEST_F(RegistryKeyTest, StringValuesUpToTheLimitReadBackAndLongerOnesLeaveTheTextAlone)
{
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, kCommon));
    struct Case {
        size_t length;
        LONG expected;
    };
    for (Case c : {Case{0, ERROR_SUCCESS}, Case{199, ERROR_SUCCESS}, Case{200, ERROR_MORE_DATA}}) {
        std::string stored(c.length, 'r');
        ASSERT_EQ(ERROR_SUCCESS, key.SetString("RecordPath", stored.c_str()));
        std::string read = "unchanged";
        EXPECT_EQ(c.expected, key.QueryString("RecordPath", read)) << c.length;
        EXPECT_EQ(c.expected == ERROR_SUCCESS ? stored : "unchanged", read) << c.length;
    }
}

TEST_F(RegistryKeyTest, AValueOfExactlyTheLimitWithoutTerminatorReadsAsTerminatedText)
{
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, kCommon));
    std::string bytes(CRegistryKey::kStringLimit, 'b');
    ASSERT_EQ(ERROR_SUCCESS, key.SetBinary("Raw", reinterpret_cast<const BYTE*>(bytes.data()),
                                           static_cast<DWORD>(bytes.size())));
    std::string read;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryString("Raw", read));
    EXPECT_EQ(bytes, read);
}

TEST_F(RegistryKeyTest, CreatingToReadMakesTheKeyThenMissesTheValue)
{
    {
        CRegistryKey reader;
        ASSERT_EQ(ERROR_SUCCESS, reader.Create(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Fresh"));
        DWORD value = 42;
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, reader.QueryDWORD("Missing", &value));
        EXPECT_EQ(42u, value);
    }
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\orvane\\fresh", 0, KEY_READ, &opened));
    RegCloseKey(opened);
}

TEST_F(RegistryKeyTest, TypedValuesRoundTripAndDelete)
{
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.OpenOrCreate(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendrix"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetDWORD("Count", 0xA1B2C3D4));
    const BYTE blob[5] = {0, 1, 2, 0, 255};
    ASSERT_EQ(ERROR_SUCCESS, key.SetBinary("Blob", blob, sizeof blob));

    DWORD number = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORD("Count", &number));
    EXPECT_EQ(0xA1B2C3D4u, number);
    BYTE read[8] = {};
    DWORD size = sizeof read;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryBinary("Blob", read, &size));
    EXPECT_EQ(sizeof blob, size);
    EXPECT_EQ(0, memcmp(blob, read, sizeof blob));
    size = 2;
    EXPECT_EQ(ERROR_MORE_DATA, key.QueryBinary("Blob", read, &size));
    EXPECT_EQ(sizeof blob, size);

    EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue("Count"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.QueryDWORD("Count", &number));
}

TEST_F(RegistryKeyTest, OpenOrCreateReopensAKeyThatAnotherObjectMade)
{
    {
        CRegistryKey writer;
        ASSERT_EQ(ERROR_SUCCESS, writer.OpenOrCreate(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendrix"));
        ASSERT_EQ(ERROR_SUCCESS, writer.SetString("FilterPath", "C:\\Filters"));
    }
    CRegistryKey reader;
    ASSERT_EQ(ERROR_SUCCESS, reader.OpenOrCreate(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fendrix"));
    std::string path;
    EXPECT_EQ(ERROR_SUCCESS, reader.QueryString("FilterPath", path));
    EXPECT_EQ("C:\\Filters", path);
}

TEST(RegistryKeyClosed, OperationsOnAClosedKeyReturnTheRegistryError)
{
    CRegistryKey key;
    DWORD value = 0;
    EXPECT_NE(ERROR_SUCCESS, key.QueryDWORD("Anything", &value));
    EXPECT_NE(ERROR_SUCCESS, key.SetDWORD("Anything", 1));
    key.Close();  // closing what is not open is harmless
}

}  // namespace
