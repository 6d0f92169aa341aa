// The InterVideo down-scale filter: its two switches (1792 halves the
// width, 1793 the height) are kept and read back; pictures pass through at
// their own size, as the filter does while it is connected.
#include "FilterSupport.h"
#include "McParameters.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

class IvDownScale final : public dshow::TransformFilter {
public:
    IvDownScale() : TransformFilter(CLSID_IVDownScale, "InterVideo Down Scale Filter for Orvane")
    {
        UsePins(AddInput("Input"), AddOutput("Output"));
        m_properties.Serve<IIVDownScale>(*this, IID_IIVDownScale, "IIVDownScale");
    }

private:
    McParameters m_properties;
};

com::ClassRegistrar s_downScaleClass{{.clsid = CLSID_IVDownScale,
                                      .name = "InterVideo Down Scale Filter for Orvane",
                                      .origin = com::ClassOrigin::Vendor,
                                      .moduleFile = "IVOrvane.ax",
                                      .create = com::CreateInstance<IvDownScale>}};

}  // namespace
}  // namespace platform::outside
