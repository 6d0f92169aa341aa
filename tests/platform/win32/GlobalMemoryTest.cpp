#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

TEST(GlobalMemory, ABlockStartsZeroedAndKeepsItsBytesAndAddressAcrossLocks)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 64u);
    auto* first = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(first, std::string(64, '\0').data(), 64), 0);
    std::memcpy(first, "picture", 7);

    auto* second = static_cast<BYTE*>(GlobalLock(memory));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(GlobalUnlock(memory));  // one lock left
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

    EXPECT_EQ(std::memcmp(GlobalLock(memory), "picture", 7), 0);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemory, AFreedHandleReachesNothing)
{
    HGLOBAL memory = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(memory), nullptr);
    HGLOBAL newer = GlobalAlloc(GHND, 16);
    EXPECT_NE(newer, memory);

    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(memory), 0u);
    EXPECT_EQ(GlobalFree(memory), memory);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(newer), 16u);
    GlobalFree(newer);
}

}  // namespace
