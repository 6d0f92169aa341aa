/*
 * Keeps a list of call entries and a table of injected failures and hidden interface ids, each
 * object behind its own mutex. Fail arms a result for a named call, and Check hands it out and
 * counts it down until it is used up.
 */
#include "platform/dshow/CallLog.h"

#include <algorithm>

namespace platform::dshow {

void CallLog::Add(std::string entry)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
}

std::vector<std::string> CallLog::Entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

size_t CallLog::Count(std::string_view entry) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(std::count(m_entries.begin(), m_entries.end(), entry));
}

void CallLog::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void FaultSwitches::Fail(std::string call, HRESULT result, int times)
{
    std::lock_guard lock(m_mutex);
    // Check returns a stored result before it looks at the count, so zero has to remove the entry.
    if (times == 0) {
        m_failures.erase(call);
        return;
    }
    m_failures[std::move(call)] = {result, times};
}

void FaultSwitches::Heal(std::string_view call)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_failures.find(call); found != m_failures.end()) m_failures.erase(found);
}

std::optional<HRESULT> FaultSwitches::Check(std::string_view call)
{
    std::lock_guard lock(m_mutex);
    auto found = m_failures.find(call);
    if (found == m_failures.end()) return std::nullopt;
    HRESULT result = found->second.result;
    // With times 2, the first Check leaves 1, the second reaches 0 and erases, and the third gets
    // nullopt.
    if (found->second.timesLeft != kAlways && --found->second.timesLeft <= 0) m_failures.erase(found);
    return result;
}

void FaultSwitches::Hide(REFIID iid)
{
    std::lock_guard lock(m_mutex);
    m_hidden.insert(iid);
}

void FaultSwitches::Unhide(REFIID iid)
{
    std::lock_guard lock(m_mutex);
    m_hidden.erase(iid);
}

bool FaultSwitches::Hidden(REFIID iid) const
{
    std::lock_guard lock(m_mutex);
    return m_hidden.count(iid) != 0;
}

}  // namespace platform::dshow
