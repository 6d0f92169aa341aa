// The two InterVideo multiplexers ("InteVideo Mux" and the one "for
// Orvane"): a program stream of what reaches their inputs (see
// ProgramStreamMultiplexer). Property 515 chooses the type: MPEG-1 packs for
// MPEG-1 and VCD, MPEG-2 packs for MPEG-2 (the type until set), SVCD and DVD.
// The other properties are kept and read back.
#include "FilterSupport.h"
#include "McParameters.h"
#include "ProgramStreamMultiplexer.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

dshow::PackSyntax SyntaxOf(LONG type)
{
    return type == IV_MUX_TYPE_MPEG1 || type == IV_MUX_TYPE_VCD ? dshow::PackSyntax::Mpeg1 : dshow::PackSyntax::Mpeg2;
}

class IvMultiplexer final : public ProgramStreamMultiplexer {
public:
    IvMultiplexer(CLSID clsid, std::string name)
        : ProgramStreamMultiplexer(clsid, std::move(name), SyntaxOf(IV_MUX_TYPE_MPEG2))
    {
        m_properties.SetDefault(IV_MUX_PACK_SIZE, 2048);
        m_properties.Serve<IIVMuxParams>(*this, IID_IIVMuxParams, "IIVMuxParams");
        m_properties.OnChange([this](LONG id) {
            if (id == IV_MUX_TYPE) SetSyntax(SyntaxOf(m_properties.Value(IV_MUX_TYPE)));
        });
    }

private:
    McParameters m_properties;
};

com::ClassRegistrar s_videoMuxClass{
    {.clsid = CLSID_IVVideoMux,
     .name = "InteVideo Mux",
     .origin = com::ClassOrigin::Vendor,
     .moduleFile = "IVVideoMux.ax",
     .create = FilterFactory<IvMultiplexer>(CLSID_IVVideoMux, std::string("InteVideo Mux"))}};
com::ClassRegistrar s_multiplexerClass{
    {.clsid = CLSID_IVMultiplexer,
     .name = "InterVideo Multiplexer for Orvane",
     .origin = com::ClassOrigin::Vendor,
     .moduleFile = "IVOrvane.ax",
     .create = FilterFactory<IvMultiplexer>(CLSID_IVMultiplexer, std::string("InterVideo Multiplexer for Orvane"))}};

}  // namespace
}  // namespace platform::outside
