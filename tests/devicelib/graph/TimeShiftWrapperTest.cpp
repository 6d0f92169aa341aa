// The time-shift filter's wrapper: the index file's name beside the data
// file, and each operation as its method number with its arguments, only
// S_OK counting.
#include <gmock/gmock.h>

#include <memory>

#include "RecordingWrapperTestSupport.h"
#include "TimeShiftWrapper.h"

namespace graph_test {
namespace {

using platform::dshow::SlotCall;

class TimeShiftWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        m_timeShift = Add<CTimeShiftWrapper>(CLSID_OrvaneTimeShift, "Orvane Time Shift");
        ASSERT_NE(m_timeShift, nullptr);
    }

    platform::dshow::ScriptedInterface& Control()
    {
        return *Filter::From(m_timeShift->m_pFilter)->Scripted(IID_ITimeShiftControl);
    }

    // The two names method 8 received.
    std::pair<std::string, std::string> FilesSent(const char* dataFile)
    {
        auto sent = std::make_shared<std::pair<std::string, std::string>>();
        Control().Script(8, [sent](const SlotCall& call) {
            *sent = {call.Argument<const char*>(0), call.Argument<const char*>(1)};
            return S_OK;
        });
        EXPECT_TRUE(m_timeShift->SetFiles(dataFile));
        return *sent;
    }

    CTimeShiftWrapper* m_timeShift = nullptr;
};

TEST_F(TimeShiftWrapperTest, TheIndexFileTakesTheDataFilesNameWithItsOwnExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\rec\\ts.dat", "D:\\rec\\ts.idx"},
        {"D:\\Video\\20070101-120000.mpg", "D:\\Video\\20070101-120000.idx"},
        {"D:\\rec\\a.b.mpg", "D:\\rec\\a.b.idx"},
        // A dot in a folder name is no extension; a name without one gets ".idx" added.
        {"D:\\rec.old\\ts", "D:\\rec.old\\ts.idx"},
        {"D:/rec.old/ts", "D:/rec.old/ts.idx"},
        {"ts", "ts.idx"},
    };
    for (const auto& [data, index] : cases) {
        EXPECT_EQ(FilesSent(data), std::pair(std::string(data), std::string(index))) << data;
    }
    std::string longName = "D:\\" + std::string(300, 'x');
    EXPECT_EQ(FilesSent(longName.c_str()).second, longName.substr(0, MAX_PATH - 1));
    EXPECT_FALSE(m_timeShift->SetFiles(nullptr));
}

TEST_F(TimeShiftWrapperTest, EachOperationIsItsMethodWithItsArguments)
{
    LONGLONG size = 478'003'200, first = 0, second = 0, third = 0, position = 1234;
    ASSERT_TRUE(m_timeShift->SetBufferSize(&size, 1));
    ASSERT_TRUE(m_timeShift->GetPositions(&first, &second, &third));
    ASSERT_TRUE(m_timeShift->Seek(&position));
    ASSERT_TRUE(m_timeShift->TogglePause());

    std::vector<SlotCall> calls = Control().Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].slot, 5u);
    EXPECT_EQ(calls[0].Argument<const LONGLONG*>(0), &size);
    EXPECT_EQ(calls[0].Argument<LONG>(1), 1);
    EXPECT_EQ(calls[1].slot, 4u);
    EXPECT_EQ(calls[1].Argument<LONGLONG*>(0), &first);
    EXPECT_EQ(calls[1].Argument<LONGLONG*>(1), &second);
    EXPECT_EQ(calls[1].Argument<LONGLONG*>(2), &third);
    EXPECT_EQ(third, size) << "the filter's third position is its buffer size";
    EXPECT_EQ(calls[2].slot, 3u);
    EXPECT_EQ(calls[2].Argument<const LONGLONG*>(0), &position);
    EXPECT_EQ(calls[3].slot, 7u);

    Control().Return(7, S_FALSE);
    EXPECT_FALSE(m_timeShift->TogglePause());
}

}  // namespace
}  // namespace graph_test
