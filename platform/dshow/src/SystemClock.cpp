#include "SystemClock.h"

#include "platform/clock.h"
#include "platform/com.h"
#include "strmif.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// The reference clock on the platform clock, in 100-ns units. Nothing in the
// stand-in waits on a clock, so advice is not offered.
class SystemClock final : public com::Object<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* time) override
    {
        if (!time) return E_POINTER;
        *time = static_cast<REFERENCE_TIME>(TickMs()) * 10000;
        return S_OK;
    }
    HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
    HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD_PTR) override { return E_NOTIMPL; }
};

com::ClassRegistrar s_systemClock{{.clsid = CLSID_SystemClock,
                                   .name = "System Reference Clock",
                                   .origin = com::ClassOrigin::Stock,
                                   .create = com::CreateInstance<SystemClock>}};

}  // namespace

com::Ref<IReferenceClock> NewSystemClock() { return com::Ref<IReferenceClock>::Adopt(new SystemClock); }

}  // namespace platform::dshow
