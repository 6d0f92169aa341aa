// The stock file writer: a file sink with IFileSinkFilter2 and one input "in".
#include "platform/dshow/filters/FileSinkFilter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

class FileWriter final : public FileSinkFilter {
public:
    FileWriter() : FileSinkFilter(CLSID_FileWriter, "File writer", "in", true) {}
};

com::ClassRegistrar s_fileWriterClass{
    {.clsid = CLSID_FileWriter, .name = "File writer", .create = com::CreateInstance<FileWriter>}};

}  // namespace
}  // namespace platform::dshow
