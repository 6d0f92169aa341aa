// Private interfaces reached by method number: what the stub records of each
// call, what it answers, and how it joins its filter.
#include <gmock/gmock.h>

#include "DShowTestSupport.h"

namespace dshow_test {

// {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4E30}
DEFINE_GUID(IID_ITestTimeShift, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x30);

// Twenty-four bytes passed by value, as some vendors' records are.
struct Record {
    void* first;
    void* second;
    // The two 32-bit fields share one eight-byte word, with size in the low half on a
    // little-endian machine. The check of argument word 7 below depends on this.
    int32_t size;
    int32_t last;
};
// Two pointers of 8 bytes and two integers of 4 make 24, which holds only in a 64-bit build.
static_assert(sizeof(Record) == 24);

// As a caller declares a vendor's interface: methods in slot order. (Not in
// an anonymous namespace: the compiler would know that no class implements it.)
struct ITestTimeShift : IUnknown {
    // Slots 0 to 2 belong to IUnknown, so the first method declared here is slot 3. Calls are
    // matched by position alone: moving or inserting a method would shift the numbers used in the
    // tests.
    virtual HRESULT Seek(const LONGLONG* position) = 0;                                 // 3
    virtual HRESULT Positions(LONGLONG* a, LONGLONG* b, LONGLONG* c) = 0;               // 4
    virtual HRESULT Buffer(const LONGLONG* size, int value) = 0;                        // 5
    virtual HRESULT Spare() = 0;                                                        // 6
    virtual HRESULT TogglePause() = 0;                                                  // 7
    virtual HRESULT Files(const char* data, const char* index) = 0;                     // 8
    virtual HRESULT Setup(Record record) = 0;                                           // 9
    // Seven arguments are more than the registers hold: words 0 to 4 travel in registers beside
    // the object pointer, and f and g go on the stack.
    virtual HRESULT Many(int a, int b, int c, int d, int e, int f, int g) = 0;          // 10
};

namespace {

using platform::dshow::SlotCall;

// Shows how a filter gains a private interface: no class implements ITestTimeShift, and the script
// registered under its IID answers for it.
class TimeShift final : public Filter {
public:
    TimeShift() : Filter(CLSID_TestPlain, "Time Shift")
    {
        AddInput("In");
        // Logs two argument words for slot 5. The text given here is the name that appears in the
        // log, as in "ITimeShift[5](..., -7)".
        Script<ITestTimeShift>(IID_ITestTimeShift, "ITimeShift").LogArguments(5, 2);
    }
};

class ScriptedInterfaceTest : public DShowTest {
protected:
    Ref<TimeShift> m_filter = Make<TimeShift>();
    // Must stay below m_filter, because members are initialised in the order of declaration and
    // this one is reached through the filter.
    platform::dshow::ScriptedInterface& m_stub = *m_filter->Scripted(IID_ITestTimeShift);

    Ref<ITestTimeShift> Query()
    {
        Ref<ITestTimeShift> shift;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. After a failure the caller gets an empty Ref.
        EXPECT_EQ(m_filter->QueryInterface(IID_ITestTimeShift, reinterpret_cast<void**>(shift.Put())), S_OK);
        return shift;
    }

    void TearDown() override
    {
        m_filter.Reset();
        DShowTest::TearDown();
    }
};

TEST_F(ScriptedInterfaceTest, CallsAreRecordedBySlotWithTheirArguments)
{
    Ref<ITestTimeShift> shift = Query();
    LONGLONG size = 512 * 1024;
    // A slot with no script answers S_OK, and the call is recorded all the same.
    EXPECT_EQ(shift->Buffer(&size, -7), S_OK);
    EXPECT_EQ(shift->Files("D:\\rec\\ts.dat", "D:\\rec\\ts.idx"), S_OK);
    EXPECT_EQ(shift->Many(1, 2, 3, 4, 5, 6, 7), S_OK);
    Record record{reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20), 1024, 9};
    EXPECT_EQ(shift->Setup(record), S_OK);

    std::vector<SlotCall> calls = m_stub.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].slot, 5u);
    // The record keeps the pointer word and not the value behind it, so this reads the local
    // variable, which must still be alive.
    EXPECT_EQ(*calls[0].Argument<const LONGLONG*>(0), 512 * 1024);
    EXPECT_EQ(calls[0].Argument<int>(1), -7);
    EXPECT_EQ(calls[1].slot, 8u);
    EXPECT_STREQ(calls[1].Argument<const char*>(1), "D:\\rec\\ts.idx");
    EXPECT_EQ(calls[2].slot, 10u);
    // Reads across the border between registers and stack: indexes 0 to 4 come from registers, 5
    // and 6 from the stack.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(calls[2].Argument<int>(i), i + 1);
    // A record too large for registers arrives in the stack words.
    EXPECT_EQ(calls[3].slot, 9u);
    // The record skips the register words 0 to 4 although they are free, and fills words 5, 6 and
    // 7 with its 24 bytes.
    EXPECT_EQ(calls[3].Argument<uintptr_t>(5), 0x10u);
    EXPECT_EQ(calls[3].Argument<uintptr_t>(6), 0x20u);
    // Word 7 holds both integers: last, 9, in the upper 32 bits and size, 1024, in the lower.
    EXPECT_EQ(calls[3].Argument<uint64_t>(7), (uint64_t{9} << 32) | 1024);
    // The filter's log shows the declared argument words.
    EXPECT_EQ(m_filter->Log().Count("ITimeShift[5](" + std::to_string(static_cast<int32_t>(
                                        reinterpret_cast<uintptr_t>(&size))) + ", -7)"),
              1u);
}

TEST_F(ScriptedInterfaceTest, ScriptedSlotsAnswerAndFillOutArguments)
{
    // Return gives a slot a fixed answer, while Script below runs a function that can also write
    // through the caller's pointers.
    m_stub.Return(7, E_FAIL);
    m_stub.Script(4, [](const SlotCall& call) {
        *call.Argument<LONGLONG*>(0) = 1;
        *call.Argument<LONGLONG*>(1) = 2;
        *call.Argument<LONGLONG*>(2) = 3;
        return S_OK;
    });
    Ref<ITestTimeShift> shift = Query();
    EXPECT_EQ(shift->TogglePause(), E_FAIL);
    LONGLONG a = 0, b = 0, c = 0;
    EXPECT_EQ(shift->Positions(&a, &b, &c), S_OK);
    EXPECT_EQ(std::vector<LONGLONG>({a, b, c}), std::vector<LONGLONG>({1, 2, 3}));
    // Slot 3 was given no script, so it falls back to S_OK beside the scripted ones.
    EXPECT_EQ(shift->Seek(&a), S_OK);
    // Three calls were made in all; filtering by slot leaves the single TogglePause.
    EXPECT_EQ(m_stub.CallsOf(7).size(), 1u);
}

TEST_F(ScriptedInterfaceTest, TheStubSharesItsFiltersIdentityAndReferences)
{
    Ref<ITestTimeShift> shift = Query();
    Ref<IBaseFilter> filter;
    // The way back works too: the stub answers for the filter's public interfaces, as COM's rule
    // of one identity per object demands.
    ASSERT_EQ(shift->QueryInterface(IID_PPV_ARGS(filter.Put())), S_OK);
    EXPECT_EQ(filter.Get(), static_cast<IBaseFilter*>(m_filter.Get()));
    Ref<ITestTimeShift> again;
    ASSERT_EQ(filter->QueryInterface(IID_ITestTimeShift, reinterpret_cast<void**>(again.Put())), S_OK);
    EXPECT_EQ(again.Get(), shift.Get());
    // Holding only the private interface keeps the filter alive.
    filter.Reset();
    again.Reset();
    // From here shift holds the last of the test's references, so the call below would reach a
    // destroyed object if the stub counted its references apart from the filter.
    m_filter.Reset();
    EXPECT_EQ(shift->TogglePause(), S_OK);
    EXPECT_EQ(platform::com::LiveObjectCount() > 0, true);
}

TEST_F(ScriptedInterfaceTest, AHiddenInterfaceIsMissing)
{
    // The script stays registered; hiding affects what QueryInterface finds, and the out pointer
    // must be left null.
    m_filter->Faults().Hide(IID_ITestTimeShift);
    Ref<ITestTimeShift> shift;
    EXPECT_EQ(m_filter->QueryInterface(IID_ITestTimeShift, reinterpret_cast<void**>(shift.Put())), E_NOINTERFACE);
    EXPECT_EQ(shift.Get(), nullptr);
}

}  // namespace
}  // namespace dshow_test
