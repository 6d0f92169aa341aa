// Streams over global memory: reading and writing through the block, growing
// it, and the block's life with the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objbase.h"
#include "platform/com.h"
#include "winbase.h"

namespace {

using platform::com::LeakCheck;
using platform::com::Ref;

HGLOBAL BlockHolding(const std::string& text)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size());
    std::memcpy(GlobalLock(memory), text.data(), text.size());
    GlobalUnlock(memory);
    return memory;
}

std::string BlockText(HGLOBAL memory)
{
    const char* bytes = static_cast<const char*>(GlobalLock(memory));
    std::string text(bytes, GlobalSize(memory));
    GlobalUnlock(memory);
    return text;
}

bool IsLiveBlock(HGLOBAL memory)
{
    if (!GlobalLock(memory)) return false;
    GlobalUnlock(memory);
    return true;
}

ULONGLONG SeekTo(IStream* stream, LONGLONG move, DWORD origin)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = move;
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(distance, origin, &position), S_OK);
    return position.QuadPart;
}

TEST(HGlobalStream, ReadsTheBlockAndSaysWhenItRanOut)
{
    LeakCheck leaks;
    HGLOBAL memory = BlockHolding("picture");
    Ref<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, stream.Put()), S_OK);

    char buffer[16] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 3, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "pic");
    EXPECT_EQ(stream->Read(buffer, sizeof(buffer), &read), S_FALSE) << "fewer bytes were left than asked";
    EXPECT_EQ(std::string(buffer, read), "ture");

    EXPECT_EQ(SeekTo(stream.Get(), -4, STREAM_SEEK_END), 3u);
    EXPECT_EQ(SeekTo(stream.Get(), 1, STREAM_SEEK_CUR), 4u);
    LARGE_INTEGER before{};
    before.QuadPart = -1;
    EXPECT_TRUE(FAILED(stream->Seek(before, STREAM_SEEK_SET, nullptr))) << "no position before the start";

    STATSTG status{};
    ASSERT_EQ(stream->Stat(&status, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(status.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(status.cbSize.QuadPart, 7u);
    stream.Reset();
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(HGlobalStream, WritingPastTheEndGrowsTheSameBlock)
{
    HGLOBAL memory = BlockHolding("abc");
    Ref<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(memory, FALSE, stream.Put()), S_OK);
    SeekTo(stream.Get(), 2, STREAM_SEEK_SET);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("XYZ", 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(BlockText(memory), "abXYZ");
    stream.Reset();
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(HGlobalStream, TheBlockGoesWithTheLastStreamOnlyWhenAsked)
{
    HGLOBAL freed = BlockHolding("one");
    Ref<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(freed, TRUE, stream.Put()), S_OK);
    Ref<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.Put()), S_OK);
    stream.Reset();
    EXPECT_TRUE(IsLiveBlock(freed)) << "the clone still reads it";
    char letter = 0;
    EXPECT_EQ(clone->Read(&letter, 1, nullptr), S_OK);
    EXPECT_EQ(letter, 'o');
    clone.Reset();
    EXPECT_FALSE(IsLiveBlock(freed));

    HGLOBAL kept = BlockHolding("two");
    ASSERT_EQ(CreateStreamOnHGlobal(kept, FALSE, stream.Put()), S_OK);
    stream.Reset();
    EXPECT_EQ(BlockText(kept), "two");
    EXPECT_EQ(GlobalFree(kept), nullptr);
}

TEST(HGlobalStream, RefusesAHandleThatIsNoBlock)
{
    HGLOBAL memory = BlockHolding("x");
    GlobalFree(memory);
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
}

}  // namespace
