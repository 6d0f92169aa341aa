// The numbered parameters behind the vendors' parameter interfaces (index 3
// reads one, index 4 writes one): every value written is kept and read back;
// one never written reads its default, else 0.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "platform/dshow.h"
#include "platform/outside/MainConceptFilters.h"

namespace platform::outside {

class McParameters {
public:
    // Serves `iid` on `filter` as an interface of the parameter shape.
    template <typename Interface>
    void Serve(dshow::Filter& filter, REFIID iid, const char* name)
    {
        Attach(filter.Script<Interface>(iid, name));
    }

    LONG Value(LONG id) const;
    void SetDefault(LONG id, LONG value);
    // Called after each write, outside the lock, with the parameter's id.
    void OnChange(std::function<void(LONG id)> handler) { m_onChange = std::move(handler); }

private:
    void Attach(dshow::ScriptedInterface& face);

    mutable std::mutex m_mutex;
    std::map<LONG, LONG> m_values;
    std::function<void(LONG)> m_onChange;
};

}  // namespace platform::outside
