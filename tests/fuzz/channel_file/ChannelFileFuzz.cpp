// A TVChannel.tvc of any content: load it as the TV manager does, save it,
// and load what was saved. The second load must give the channels the first
// gave, each with its id, flags, frequency and name.
#include <afx.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "ChannelList.h"
#include "FuzzMachine.h"

namespace {

constexpr const char* kPath = "C:\\Program Files\\Orvane\\TVChannel.tvc";

using Row = std::tuple<int, DWORD, LONG, std::string>;

std::vector<Row> Load(CChannelList& list)
{
    std::vector<Row> rows;
    if (!list.LoadText(kPath)) std::abort();  // the file is there: it always reads
    for (int i = 0; i < list.GetSize(); i++)
        rows.emplace_back(list[i]->m_nId, list[i]->m_dwFlags, list[i]->m_lFrequency, std::string(list[i]->m_strName));
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);
    CChannelList list;
    const std::vector<Row> first = Load(list);
    if (!list.SaveText(kPath)) std::abort();
    const std::vector<Row> second = Load(list);
    list.RemoveAll();
    if (second != first) std::abort();
    return 0;
}
