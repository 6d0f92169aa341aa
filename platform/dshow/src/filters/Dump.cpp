// "Dump": a file sink with IFileSinkFilter only and one input "Input". It
// ships with the suite rather than in a vendor's package, so it is always
// creatable.
#include "platform/dshow/filters/FileSinkFilter.h"

namespace platform::dshow {
namespace {

// {36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}
DEFINE_GUID(kDumpClsid, 0x36A5F770, 0xFE4C, 0x11CE, 0xA8, 0xED, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5);

class Dump final : public FileSinkFilter {
public:
    Dump() : FileSinkFilter(kDumpClsid, "Dump", "Input", false) {}
};

com::ClassRegistrar s_dumpClass{{.clsid = kDumpClsid, .name = "Dump", .create = com::CreateInstance<Dump>}};

}  // namespace
}  // namespace platform::dshow
