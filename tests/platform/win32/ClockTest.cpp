/*
 * Checks the Windows time calls against a clock that can run in three ways: moved only by the
 * test, sped up by a factor, or real. With the virtual clock a worker thread blocks in a timed
 * wait while the test thread advances time and watches when the wait ends. The rest covers clock
 * subscriptions, local time under different zones, and conversion between calendar fields and file
 * times. A virtual or scaled clock applies while its object is in scope, so it is created before
 * the times or waits under test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "KernelTestSupport.h"
#include "TestMachine.h"
#include "platform/clock.h"

namespace {

using kernel_test::kMarchFirstNoonMs;
using kernel_test::VirtualClock;
using kernel_test::WaitUntilBlocked;
using kernel_test::Worker;
using namespace std::chrono_literals;


// The weekday comes last and counts from Sunday as 0, so 5 is a Friday.
SYSTEMTIME Fields(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms, WORD dayOfWeek)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDayOfWeek = dayOfWeek;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = ms;
    return time;
}

void ExpectSameFields(const SYSTEMTIME& expected, const SYSTEMTIME& actual)
{
    // SYSTEMTIME is eight 16-bit fields without padding, so comparing bytes compares the fields,
    // weekday included.
    EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof expected))
        << actual.wYear << "-" << actual.wMonth << "-" << actual.wDay << " (" << actual.wDayOfWeek << ") "
        << actual.wHour << ":" << actual.wMinute << ":" << actual.wSecond << "." << actual.wMilliseconds;
}

// The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
// undefined.
uint64_t Ticks(const FILETIME& time) { return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

TEST(VirtualClock, SleepAdvancesAtOnceAndEveryReadingFollows)
{
    VirtualClock clock;
    ULONGLONG tick = GetTickCount64();
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);

    Sleep(5250);

    // Exact equality is possible because virtual time moves by just the amount asked for, however
    // long the test really takes.
    EXPECT_EQ(tick + 5250, GetTickCount64());
    LARGE_INTEGER later;
    QueryPerformanceCounter(&later);
    // The counter runs in its own unit, so the 5250 ms are converted through its frequency.
    EXPECT_EQ(5250 * frequency.QuadPart / 1000, later.QuadPart - counter.QuadPart);
    SYSTEMTIME now;
    GetSystemTime(&now);
    ExpectSameFields(Fields(2024, 3, 1, 12, 0, 5, 250, 5), now);
    FILETIME fileNow;
    GetSystemTimeAsFileTime(&fileNow);
    // File times count 100 ns steps from 1601. The 11'644'473'600'000 ms are the span from 1601 to
    // 1970, and each millisecond is 10'000 steps.
    EXPECT_EQ((static_cast<uint64_t>(kMarchFirstNoonMs) + 5250 + 11'644'473'600'000) * 10'000, Ticks(fileNow));
}

// One kind of 500 ms wait, to run on a worker; returns what the wait returned.
struct TimedWait {
    const char* name;
    // Runs on the test thread to build the objects, and returns the wait itself, which the worker
    // then runs.
    std::function<std::function<DWORD()>()> prepare;
};

// A mutex owned by a thread that holds it until this object goes.
struct HeldMutex {
    HANDLE mutex;
    // A manual-reset event that starts unsignalled; setting it tells the owner to let go.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::unique_ptr<Worker> owner;

    explicit HeldMutex(const char* name) : mutex(CreateMutexA(nullptr, FALSE, name))
    {
        owner = std::make_unique<Worker>([this] {
            WaitForSingleObject(mutex, INFINITE);
            WaitForSingleObject(done, INFINITE);
            ReleaseMutex(mutex);
            return 0u;
        });
        // The mutex is free at first, so the worker passes its first wait and blocks on the
        // second. Once it is blocked it owns the mutex, and the constructor may return.
        EXPECT_TRUE(WaitUntilBlocked(owner->Id()));
    }
    ~HeldMutex()
    {
        // The worker uses both handles until it finishes, so it is released and dropped before
        // they are closed.
        SetEvent(done);
        owner.reset();
        CloseHandle(mutex);
        CloseHandle(done);
    }
};

// The returned function holds a share of whatever owns the handle, so the handle stays open as
// long as the wait may still run.
std::function<DWORD()> WaitOn(std::shared_ptr<void> keep, HANDLE handle)
{
    return [keep, handle] { return WaitForSingleObject(handle, 500); };
}

const TimedWait kTimedWaits[] = {
    {"Event",
     [] {
         HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
         return WaitOn(std::shared_ptr<void>(event, CloseHandle), event);
     }},
    {"MutexOwnedElsewhere",
     [] {
         auto held = std::make_shared<HeldMutex>(nullptr);
         return WaitOn(held, held->mutex);
     }},
    {"NamedMutexOwnedElsewhere",
     [] {
         auto held = std::make_shared<HeldMutex>("GPIO_LOCK");
         return WaitOn(held, held->mutex);
     }},
    {"RunningThread",
     [] {
         auto held = std::make_shared<HeldMutex>(nullptr);
         // A thread handle is signalled when its thread ends. This one is parked until the
         // HeldMutex goes, so the wait can only time out.
         return WaitOn(held, held->owner->Handle());
     }},
    {"PlatformWaitUntilTick",
     [] {
         return std::function<DWORD()>([] {
             std::mutex mutex;
             std::condition_variable cv;
             std::unique_lock lock(mutex);
             // The deadline is an absolute tick, read on the worker when the wait starts. The
             // condition is never true, so only time can end the wait.
             bool ready = platform::WaitUntilTick(lock, cv, platform::TickMs() + 500, [] { return false; });
             return ready ? DWORD{WAIT_OBJECT_0} : WAIT_TIMEOUT;
         });
     }},
};

class VirtualTimedWait : public ::testing::TestWithParam<TimedWait> {
protected:
    testing_support::TestMachine m_machine;
};

TEST_P(VirtualTimedWait, TimesOutOnlyWhenTheTestAdvancesPastItsDeadline)
{
    VirtualClock clock;
    std::function<DWORD()> wait = GetParam().prepare();
    // Written by the worker and read by the test thread, hence atomic.
    std::atomic<bool> done{false};
    Worker worker([&] {
        DWORD result = wait();
        done = true;
        return result;
    });
    // Time must not move before the wait has begun. A wait starting after the first advance would
    // count its 500 ms from there and miss the deadline expected below.
    ASSERT_TRUE(WaitUntilBlocked(worker.Id()));

    platform::AdvanceClock(499);
    // A real pause, giving a worker that was woken a millisecond early the chance to show it.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(done);

    // One advance reaching the deadline must wake the wait.
    platform::AdvanceClock(1);
    EXPECT_TRUE(kernel_test::Eventually([&] { return done.load(); }));
    // If the wait did not end, the failure is already recorded; the large advance is there to
    // release the worker so that Join does not hang.
    if (!done) platform::AdvanceClock(1'000'000);
    worker.Join();
    DWORD result = 0;
    // The worker's exit code is the value its function returned, that is, the result of the wait.
    GetExitCodeThread(worker.Handle(), &result);
    EXPECT_EQ(WAIT_TIMEOUT, result);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VirtualTimedWait, ::testing::ValuesIn(kTimedWaits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaledClock, TimedWaitsAndSleepTakeAHundredthOfTheirTime)
{
    // At factor 100 the 500 ms wait takes about 5 ms of host time and the 1000 ms sleep about 10
    // ms.
    kernel_test::ScaledClock clock(100);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    auto hostStart = std::chrono::steady_clock::now();
    ULONGLONG tickStart = GetTickCount64();

    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 500));
    EXPECT_GE(GetTickCount64() - tickStart, 500u);
    Sleep(1000);
    EXPECT_GE(GetTickCount64() - tickStart, 1500u);
    // 15 ms of host time at this speed; far below the 1.5 s real time would take.
    EXPECT_LT(std::chrono::steady_clock::now() - hostStart, 750ms);
    CloseHandle(event);
}

TEST(RealClock, SleepAndTimedWaitsLastAtLeastTheirTime)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    auto hostStart = std::chrono::steady_clock::now();
    ULONGLONG tickStart = GetTickCount64();
    Sleep(20);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 20));
    // Only lower bounds are checked, 20 + 20 ms, because a busy host may make either call last
    // longer.
    EXPECT_GE(GetTickCount64() - tickStart, 40u);
    EXPECT_GE(std::chrono::steady_clock::now() - hostStart, 40ms);
    CloseHandle(event);
}

TEST(ClockSubscription, HearsEveryChangeUntilUnsubscribed)
{
    std::vector<uint64_t> heard;
    // The callback reads the clock itself, so the values heard show that it runs after the change
    // has taken effect.
    int id = platform::SubscribeClock([&] { heard.push_back(platform::TickMs()); });
    {
        VirtualClock clock;
        uint64_t start = platform::TickMs();
        platform::AdvanceClock(40);
        Sleep(2);
        // Three changes: the virtual clock taking over, the advance by 40, and the Sleep, which on
        // a virtual clock is an advance as well.
        ASSERT_EQ(3u, heard.size());
        EXPECT_EQ(start, heard[0]);
        EXPECT_EQ(start + 40, heard[1]);
        EXPECT_EQ(start + 42, heard[2]);
        platform::UnsubscribeClock(id);
        platform::AdvanceClock(1);
    }
    // Checked after the scope has closed, so neither the last advance nor the end of the virtual
    // clock may reach the removed subscriber.
    EXPECT_EQ(3u, heard.size());
}

// Sets TZ for one test and restores it after.
class ZoneTest : public ::testing::Test {
protected:
    void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has parsed, so it must be told to read TZ again after a
        // change.
        tzset();
    }
    void TearDown() override
    {
        if (m_saved) {
            setenv("TZ", m_saved->c_str(), 1);
        } else {
            // A variable that was not set before is removed, not left as an empty one.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    static std::optional<std::string> Saved()
    {
        const char* zone = std::getenv("TZ");
        // Copied into a string, because a later setenv may invalidate the pointer from getenv.
        return zone ? std::optional<std::string>(zone) : std::nullopt;
    }

    // Initialised when the fixture is constructed, before a test body can change TZ.
    std::optional<std::string> m_saved = Saved();
};

struct ZoneCase {
    const char* zone;
    int64_t utcMs;
    SYSTEMTIME local;
};

// These zone strings count offsets westward, so "CST-8" lies eight hours east. Its instant is
// 20:30:00.250 UTC on 15 January, which reads 04:30 on the 16th there.
const ZoneCase kZoneCases[] = {
    // UTC+8, no daylight saving; crosses midnight into Tuesday.
    {"CST-8", 1'705'350'600'250, Fields(2024, 1, 16, 4, 30, 0, 250, 2)},
    // Central Europe in winter and in summer.
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1'704'103'200'000, Fields(2024, 1, 1, 11, 0, 0, 0, 1)},
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1'719'828'000'000, Fields(2024, 7, 1, 12, 0, 0, 0, 1)},
    // West of Greenwich, back into the previous day.
    {"EST5EDT,M3.2.0,M11.1.0", 1'709'258'400'000, Fields(2024, 2, 29, 21, 0, 0, 0, 4)},
};

class LocalTime : public ZoneTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(LocalTime, FollowsTheZoneOfTheEnvironment)
{
    const ZoneCase& c = GetParam();
    UseZone(c.zone);
    VirtualClock clock(c.utcMs);
    SYSTEMTIME local;
    GetLocalTime(&local);
    ExpectSameFields(c.local, local);

    FILETIME utc, localFile, back;
    // The same instant goes through the file time calls, which must agree with GetLocalTime and
    // convert back to the identical UTC value.
    GetSystemTimeAsFileTime(&utc);
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &localFile));
    SYSTEMTIME fromFile;
    ASSERT_TRUE(FileTimeToSystemTime(&localFile, &fromFile));
    ExpectSameFields(c.local, fromFile);
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &back));
    EXPECT_EQ(Ticks(utc), Ticks(back));
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTime, ::testing::ValuesIn(kZoneCases), [](const auto& info) {
    const SYSTEMTIME& local = info.param.local;
    // The zone by the name of its standard time, the part before its offset.
    const std::string zone(info.param.zone, std::strcspn(info.param.zone, "+-0123456789"));
    // The two CET cases would share a name without the date: they become CETOn2024_1_1 and
    // CETOn2024_7_1.
    return zone + "On" + std::to_string(local.wYear) + "_" +
           std::to_string(local.wMonth) + "_" + std::to_string(local.wDay);
});

TEST(FileTime, ConvertsBothWaysOnTheWindowsCalendar)
{
    struct Case {
        SYSTEMTIME fields;
        uint64_t ticks;
    };
    const Case cases[] = {
        {Fields(1601, 1, 1, 0, 0, 0, 0, 1), 0},
        {Fields(1970, 1, 1, 0, 0, 0, 0, 4), 116'444'736'000'000'000},
        {Fields(2000, 2, 29, 12, 34, 56, 789, 2), 125'963'012'967'890'000},
        {Fields(30827, 12, 31, 23, 59, 59, 999, 5), 0x7FFF'35F4'F06C'58F0},
    };
    for (const Case& c : cases) {
        FILETIME file{};
        SYSTEMTIME withoutWeekday = c.fields;
        // A Saturday, wrong for each case, shows that the weekday is ignored on the way in and
        // worked out afresh on the way back.
        withoutWeekday.wDayOfWeek = 6;
        ASSERT_TRUE(SystemTimeToFileTime(&withoutWeekday, &file));
        EXPECT_EQ(c.ticks, Ticks(file));
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        ExpectSameFields(c.fields, back);
    }
}

TEST(FileTime, RejectsImpossibleValues)
{
    // Each entry breaks one rule: 1900 was no leap year, there is no month 13, 1600 lies before
    // the first file time, April has 30 days, hours end at 23 and milliseconds at 999.
    const SYSTEMTIME impossible[] = {
        Fields(1900, 2, 29, 0, 0, 0, 0, 0), Fields(2023, 13, 1, 0, 0, 0, 0, 0), Fields(1600, 12, 31, 0, 0, 0, 0, 0),
        Fields(2024, 4, 31, 0, 0, 0, 0, 0), Fields(2024, 1, 1, 24, 0, 0, 0, 0), Fields(2024, 1, 1, 0, 0, 0, 1000, 0),
    };
    for (const SYSTEMTIME& fields : impossible) {
        FILETIME file;
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&fields, &file)) << fields.wYear << "-" << fields.wMonth;
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
    // The low half comes first, so this sets the top bit of the 64-bit value, which makes it
    // negative when read as signed.
    FILETIME negative{0, 0x80000000};
    SYSTEMTIME fields;
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &fields));
}

}  // namespace
