// The DivX decoder's two options, written to its registry key without an
// object; the key is made when missing.
#include <gmock/gmock.h>

#include "DivXDecoderWrapper.h"
#include "RecordingWrapperTestSupport.h"
#include "winreg.h"

namespace graph_test {
namespace {

std::optional<DWORD> ReadOption(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\DivXNetworks\\DivX4Windows", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD value = 0, type = 0, size = sizeof value;
    LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
    return value;
}

class DivXDecoderWrapperTest : public RecordingWrapperTest {};

TEST_F(DivXDecoderWrapperTest, EachOptionIsADwordOfOneOrZero)
{
    ASSERT_FALSE(ReadOption("Auto PP"));
    EXPECT_TRUE(CDivXDecoderWrapper::SetAutoPostProcessing(TRUE));
    EXPECT_TRUE(CDivXDecoderWrapper::SetWarmthFilter(FALSE));
    EXPECT_EQ(ReadOption("Auto PP"), 1u);
    EXPECT_EQ(ReadOption("Warmth Filter"), 0u);
    EXPECT_TRUE(CDivXDecoderWrapper::SetWarmthFilter(7));
    EXPECT_EQ(ReadOption("Warmth Filter"), 1u);
}

}  // namespace
}  // namespace graph_test
