// A ChannelPoint.ini of any content: load it and look up the countries its
// seeds name, touching every value found as the channel walk does.
#include <afx.h>

#include <utility>

#include "FreqPointTable.h"
#include "FuzzMachine.h"

namespace {

struct Lookup {
    int code;
    const char* name;
};

// Codes and names of the seeds, and lookups that match nothing.
constexpr Lookup kLookups[] = {{86, ""}, {44, "Other"}, {0, "China"}, {7, ""}, {0, "Two"}, {9, "Hostile"},
                               {1, "united states"}, {0, ""}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr const char* kPath = "C:\\ChannelPoint.ini";
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);
    CFreqPointTable table;
    table.Load(kPath);
    for (const Lookup& lookup : kLookups) {
        for (int inputKind : {0, 1}) {
            float* values = nullptr;
            int count = 0;
            if (!table.Find(lookup.code, lookup.name, inputKind, values, count)) continue;
            // Callers sort the values in place.
            for (int i = 0; i + 1 < count; i++) {
                if (values[i] > values[i + 1]) std::swap(values[i], values[i + 1]);
            }
        }
    }
    return 0;
}
