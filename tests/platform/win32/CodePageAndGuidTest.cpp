/*
 * Checks text conversion between the CP_ACP code page, which behaves as UTF-8 here, and UTF-16,
 * then the text form of GUIDs and the folders of a fresh test machine. The conversion tests cover
 * a full round trip, a buffer that is too small and malformed input.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TestMachine.h"
#include "platform/machine.h"

namespace {

TEST(CodePage, RoundTripsNonAsciiTextThroughUtf16)
{
    const char* text = "频道 Kanal ü 𝄞";
    // Without a buffer the call only measures. A length of -1 means up to and including the
    // terminator, so the result counts that too.
    int wideLength = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    ASSERT_GT(wideLength, 0);
    std::u16string wide(static_cast<size_t>(wideLength), u'\0');
    ASSERT_EQ(wideLength, MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), wideLength));
    // The string's own size includes the converted terminator; going through c_str() drops it
    // before the comparison.
    EXPECT_EQ(u"频道 Kanal ü 𝄞", std::u16string(wide.c_str()));

    char back[64];
    int backLength = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, back, sizeof back, nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(std::string(text).size()) + 1, backLength);
    EXPECT_STREQ(text, back);
}

TEST(CodePage, TooSmallBufferFailsWithInsufficientBuffer)
{
    WCHAR wide[3];
    SetLastError(0);
    // "abcd" with its terminator needs five units and the buffer has three.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abcd", -1, wide, 3));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // An explicit length without the terminator converts just those characters.
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "abcd", 3, wide, 3));
    EXPECT_EQ(u'c', wide[2]);
}

TEST(CodePage, MalformedUtf8BecomesReplacementOrFailsWhenAsked)
{
    // 0xC3 opens a two-byte character, but 'b' cannot continue one.
    const char bad[] = {'a', static_cast<char>(0xC3), 'b', 0};
    WCHAR wide[8];
    // Four units: 'a', the replacement character, 'b' and the terminator. The bad byte is replaced
    // alone, and the 'b' after it survives.
    ASSERT_EQ(4, MultiByteToWideChar(CP_ACP, 0, bad, -1, wide, 8));
    EXPECT_EQ(u'\xFFFD', wide[1]);
    EXPECT_EQ(u'b', wide[2]);
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bad, -1, wide, 8));
}

DEFINE_GUID(kSample, 0x6420803D, 0xD8BA, 0x43D2, 0xBD, 0x4A, 0x10, 0x9B, 0xA1, 0x6C, 0x2E, 0x32);

TEST(Guid, TextFormRoundTripsAndRejectsMalformedText)
{
    EXPECT_EQ("{6420803D-D8BA-43D2-BD4A-109BA16C2E32}", platform::GuidToString(kSample));
    GUID parsed = GUID_NULL;
    // Lower-case digits are accepted here, and the missing braces below, though the text produced
    // is upper case with braces.
    ASSERT_TRUE(platform::GuidFromString("{6420803d-d8ba-43d2-bd4a-109ba16c2e32}", parsed));
    EXPECT_EQ(kSample, parsed);
    ASSERT_TRUE(platform::GuidFromString("6420803D-D8BA-43D2-BD4A-109BA16C2E32", parsed));
    EXPECT_EQ(kSample, parsed);
    for (const char* bad : {"", "{6420803D-D8BA-43D2-BD4A-109BA16C2E3}", "{6420803D_D8BA-43D2-BD4A-109BA16C2E32}",
                            "{6420803D-D8BA-43D2-BD4A-109BA16C2E3G}"}) {
        // Starts from a known value to show that a failed parse leaves its output as it was.
        GUID untouched = kSample;
        EXPECT_FALSE(platform::GuidFromString(bad, untouched)) << bad;
        EXPECT_EQ(kSample, untouched);
    }
    EXPECT_TRUE(GUID_NULL < kSample);
}

TEST(Machine, FreshMachineHasDriveCWindowsAndProgramFolders)
{
    testing_support::TestMachine machine;
    // Each drive is a plain folder under "drives", named by its letter.
    auto drive = machine.Root() / "drives" / "C";
    EXPECT_TRUE(std::filesystem::is_directory(drive / "Windows"));
    EXPECT_TRUE(std::filesystem::is_directory(drive / "Program Files" / "Orvane" / "Tavrin"));
    EXPECT_TRUE(std::filesystem::is_directory(drive / "Program Files" / "Orvane" / "Update"));
    EXPECT_TRUE(std::filesystem::is_directory(machine.Root() / "registry"));
    // While the test machine exists, the platform resolves its paths against this root.
    EXPECT_EQ(machine.Root(), platform::MachineRoot());
}

}  // namespace
