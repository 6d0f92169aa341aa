/*
 * Registers a filter of one input and one output that leaves the handling of samples wholly to
 * TransformFilter.
 */
#include "platform/outside/TimeDelay.h"

#include "platform/dshow/filters/TransformFilter.h"

namespace platform::outside {
namespace {

class TimeDelay final : public dshow::TransformFilter {
public:
    TimeDelay() : TransformFilter(CLSID_TimeDelay, "Time Delay")
    {
        // A statement of its own makes the input before the output; as two call arguments their
        // order would be unspecified.
        dshow::Pin& input = AddInput("Input");
        UsePins(input, AddOutput("Output"));
    }
};

const com::ClassRegistrar s_timeDelay{{.clsid = CLSID_TimeDelay,
                                       .name = "Time Delay",
                                       .origin = com::ClassOrigin::Vendor,
                                       .moduleFile = kTimeDelayModule,
                                       .create = com::CreateInstance<TimeDelay>}};

}  // namespace
}  // namespace platform::outside
