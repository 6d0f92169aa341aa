// A ChannelAddress.ini of any content: load it and walk it as the channel
// scan does, every country, every table, every channel.
#include <afx.h>

#include "ChannelTableDb.h"
#include "FuzzMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr const char* kPath = "C:\\ChannelAddress.ini";
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);
    CChannelTableDb db;
    db.Load(kPath);
    CUIntArray codes;
    db.GetCountryCodes(codes);
    for (int i = 0; i < codes.GetSize(); i++) {
        CStringArray tables;
        db.GetTables(codes[i], tables);
        tables.Add("");  // the country's table without a name
        for (int t = 0; t < tables.GetSize(); t++) {
            CFreqNameMap channels;
            db.GetChannelMap(codes[i], tables[t], channels);
        }
    }
    return 0;
}
