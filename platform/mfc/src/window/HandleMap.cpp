#include "HandleMap.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::mfc_impl {

namespace {

struct PermanentMap {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> objects;
};

PermanentMap& Permanent()
{
    static PermanentMap* map = new PermanentMap();
    return *map;
}

thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> t_temporaries;
thread_local CurrentMessage t_lastMessage;

}  // namespace

CWnd* FindPermanent(HWND window)
{
    std::lock_guard lock(Permanent().mutex);
    auto found = Permanent().objects.find(window);
    return found == Permanent().objects.end() ? nullptr : found->second;
}

bool AddPermanent(HWND window, CWnd* object)
{
    std::lock_guard lock(Permanent().mutex);
    return Permanent().objects.emplace(window, object).second;
}

void RemovePermanent(HWND window)
{
    std::lock_guard lock(Permanent().mutex);
    Permanent().objects.erase(window);
}

CWnd* TemporaryFor(HWND window)
{
    std::unique_ptr<CWnd>& entry = t_temporaries[window];
    if (!entry) {
        entry = std::make_unique<CWnd>();
        entry->m_hWnd = window;
    }
    return entry.get();
}

void DeleteTemporaries()
{
    // The wrappers must not take their windows with them.
    for (auto& [window, object] : t_temporaries) object->m_hWnd = nullptr;
    t_temporaries.clear();
}

CurrentMessage& LastMessage() { return t_lastMessage; }

}  // namespace platform::mfc_impl
