/*
 * Keeps the addresses of the LiveObject instances in a mutex-guarded set, entered by the
 * constructor and left by the destructor, so that their number and types can be reported at run
 * time. LeakCheck notes the counts of objects, task-memory blocks and strings when it is
 * constructed, and Leaks describes how they differ now.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "platform/com.h"
#include "platform/liveCounts.h"

namespace platform::com {
namespace {

struct LiveSet {
    std::mutex mutex;
    std::unordered_set<const LiveObject*> objects;
};

// Never destroyed: objects may outlive static destruction at exit.
LiveSet& Live()
{
    static LiveSet* live = new LiveSet;
    return *live;
}

// Counted for a long run to watch; the set outlives the reporting thread.
[[maybe_unused]] const bool s_counted = (AddLiveCounter("com_objects", LiveObjectCount), true);

std::string Demangle(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    // The demangled name is allocated with malloc and belongs to the caller. When demangling
    // failed, this frees null, which does nothing.
    std::free(readable);
    return result;
}

}  // namespace

LiveObject::LiveObject()
{
    std::lock_guard lock(Live().mutex);
    Live().objects.insert(this);
}

LiveObject::~LiveObject()
{
    std::lock_guard lock(Live().mutex);
    Live().objects.erase(this);
}

size_t LiveObjectCount()
{
    std::lock_guard lock(Live().mutex);
    return Live().objects.size();
}

std::vector<std::string> LiveObjectTypes()
{
    // Held over the whole walk: a destructor on another thread waits here before its object goes,
    // so the pointers stay valid.
    std::lock_guard lock(Live().mutex);
    std::vector<std::string> types;
    for (const LiveObject* object : Live().objects) types.push_back(Demangle(typeid(*object).name()));
    return types;
}

LeakCheck::LeakCheck()
    : m_objects(LiveObjectCount()), m_taskMemoryBlocks(LiveTaskMemoryBlocks()), m_strings(LiveStrings())
{
}

std::string LeakCheck::Leaks() const
{
    std::string report;
    auto add = [&report](size_t now, size_t before, const char* one, const char* many) {
        // Equal counts add nothing, so an empty report means no change. Going from 3 to 5 objects
        // gives "2 objects", from 5 to 4 gives "-1 object".
        if (now == before) return;
        size_t change = now > before ? now - before : before - now;
        if (!report.empty()) report += ", ";
        report += (now > before ? "" : "-") + std::to_string(change) + (change == 1 ? one : many);
    };
    size_t objects = LiveObjectCount();
    add(objects, m_objects, " object", " objects");
    if (objects > m_objects) {
        std::string types;
        for (const std::string& type : LiveObjectTypes()) types += (types.empty() ? "" : ", ") + type;
        // Names all the live objects, not just the additional ones, since the snapshot holds
        // counts and cannot tell them apart.
        report += " (live: " + types + ")";
    }
    add(LiveTaskMemoryBlocks(), m_taskMemoryBlocks, " task-memory block", " task-memory blocks");
    add(LiveStrings(), m_strings, " BSTR", " BSTRs");
    return report;
}

}  // namespace platform::com
