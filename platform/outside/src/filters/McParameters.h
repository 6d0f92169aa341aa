// The numbered parameters behind the vendor's parameter interfaces (index 3
// reads one, index 4 writes one): every value written is kept and read back;
// one never written reads as 0.
#pragma once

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

private:
    void Attach(dshow::ScriptedInterface& face);

    mutable std::mutex m_mutex;
    std::map<LONG, LONG> m_values;
};

}  // namespace platform::outside
