// What stand-in objects record of the calls they receive, and the switches
// that make a named call fail.
//
// Entries are short texts ("Run", "Capture.Connect(Input)", "put_Volume(-2250)")
// in the order the calls arrived, for tests to compare with the tables of
// calls they expect. A filter logs into its own log and, while it belongs to
// a graph, into the graph's log as well, prefixed with its name in the graph.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "guiddef.h"
#include "winerror.h"

namespace platform::dshow {

class CallLog {
public:
    void Add(std::string entry);
    std::vector<std::string> Entries() const;
    // How many entries are exactly `entry`.
    size_t Count(std::string_view entry) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// Per object: calls made to fail, by the name the object checks them under
// (a method name such as "Run", "ReceiveConnection", "SetFileName"), and
// interfaces made to be missing.
class FaultSwitches {
public:
    static constexpr int kAlways = -1;

    // The next `times` checks of `call` give `result` (kAlways: every check).
    void Fail(std::string call, HRESULT result, int times = kAlways);
    void Heal(std::string_view call);
    // The failure to report for `call` now, if one is switched on; counts it.
    std::optional<HRESULT> Check(std::string_view call);

    // QueryInterface answers E_NOINTERFACE for a hidden interface.
    void Hide(REFIID iid);
    void Unhide(REFIID iid);
    bool Hidden(REFIID iid) const;

private:
    struct Failure {
        HRESULT result;
        int timesLeft;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Failure, std::less<>> m_failures;
    std::set<GUID> m_hidden;
};

}  // namespace platform::dshow
