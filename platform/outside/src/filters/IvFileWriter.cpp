// The InterVideo file writer: what reaches its input goes into the file
// named through IFileSinkFilter (see FileSinkFilter). Its one property, 1280,
// is a 64-bit value passed by address, kept and read back.
#include <atomic>

#include "FilterSupport.h"
#include "platform/dshow/filters/FileSinkFilter.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

class IvFileWriter final : public dshow::FileSinkFilter {
public:
    IvFileWriter() : FileSinkFilter(CLSID_IVFileWriter, "InterVideo File Writer for Orvane", "Input", false)
    {
        dshow::ScriptedInterface& face = Script<IIVFileWriter>(IID_IIVFileWriter, "IIVFileWriter");
        face.LogArguments(com::SlotOf(&IIVFileWriter::GetProperty), 1);
        face.LogArguments(com::SlotOf(&IIVFileWriter::SetProperty), 1);
        face.Script(com::SlotOf(&IIVFileWriter::GetProperty), [this](const dshow::SlotCall& call) {
            auto* value = call.Argument<LONGLONG*>(1);
            if (call.Argument<LONG>(0) != IV_FILE_WRITER_LIMIT) return E_INVALIDARG;
            if (!value) return E_POINTER;
            *value = m_limit;
            return S_OK;
        });
        face.Script(com::SlotOf(&IIVFileWriter::SetProperty), [this](const dshow::SlotCall& call) {
            const auto* value = call.Argument<const LONGLONG*>(1);
            if (call.Argument<LONG>(0) != IV_FILE_WRITER_LIMIT) return E_INVALIDARG;
            if (!value) return E_POINTER;
            m_limit = *value;
            return S_OK;
        });
    }

private:
    std::atomic<LONGLONG> m_limit{0};
};

com::ClassRegistrar s_fileWriterClass{{.clsid = CLSID_IVFileWriter,
                                       .name = "InterVideo File Writer for Orvane",
                                       .origin = com::ClassOrigin::Vendor,
                                       .moduleFile = "IVOrvane.ax",
                                       .create = com::CreateInstance<IvFileWriter>}};

}  // namespace
}  // namespace platform::outside
