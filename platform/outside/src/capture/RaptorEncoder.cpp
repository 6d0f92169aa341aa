/*
 * Keeps raw property bytes by id and hands them back, without interpreting them.
 * RaptorEncoderDevice describes the device, and each bind creates a filter of its own, so stored
 * values belong to that filter and are not shared between binds. Set and Get reach the map under
 * one lock.
 */
#include "RaptorEncoder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "ksmedia.h"
#include "platform/dshow.h"
#include "platform/outside/KsCapture.h"

namespace platform::outside {
namespace {

class RaptorEncoderFilter final : public dshow::Implements<dshow::Filter, IKsPropertySet> {
public:
    RaptorEncoderFilter() : Implements(CLSID_KsRaptorEncoder, kRaptorEncoderName) {}

    HRESULT QueryInterface(REFIID iid, void** object) override { return Implements::QueryInterface(iid, object); }
    ULONG AddRef() override { return Implements::AddRef(); }
    ULONG Release() override { return Implements::Release(); }

    HRESULT Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD length) override
    {
        Record("IKsPropertySet::Set " + std::to_string(id));
        if (!IsEqualGUID(set, KSPROPSETID_RaptorEncoder)) return E_PROP_SET_UNSUPPORTED;
        if (!data) return E_POINTER;
        const auto* bytes = static_cast<const BYTE*>(data);
        std::lock_guard lock(m_lock);
        // The old value is replaced along with its length, so a shorter Set leaves no old tail.
        m_values[id].assign(bytes, bytes + length);
        return S_OK;
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD length, DWORD* returned) override
    {
        Record("IKsPropertySet::Get " + std::to_string(id));
        if (!IsEqualGUID(set, KSPROPSETID_RaptorEncoder)) return E_PROP_SET_UNSUPPORTED;
        if (!data) return E_POINTER;
        std::lock_guard lock(m_lock);
        // An id that was never set gets an empty entry here, and Get then succeeds with zero bytes
        // returned.
        const std::vector<BYTE>& value = m_values[id];
        // A short buffer takes the front of the value and still gets S_OK: with 8 bytes stored and
        // room for 4, 4 are copied and reported.
        const DWORD copied = std::min<DWORD>(length, static_cast<DWORD>(value.size()));
        std::memcpy(data, value.data(), copied);
        if (returned) *returned = copied;
        return S_OK;
    }
    HRESULT QuerySupported(REFGUID set, DWORD, DWORD* support) override
    {
        // The id is not looked at: each id in this set counts as readable and writable.
        const bool carried = IsEqualGUID(set, KSPROPSETID_RaptorEncoder);
        if (support) *support = carried ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0;
        return carried ? S_OK : S_FALSE;
    }

private:
    std::mutex m_lock;
    std::map<DWORD, std::vector<BYTE>> m_values;
};

}  // namespace

dshow::Device RaptorEncoderDevice(std::string path)
{
    dshow::Device device;
    device.category = KSCATEGORY_ENCODER;
    device.friendlyName = kRaptorEncoderName;
    device.clsid = CLSID_KsRaptorEncoder;
    device.devicePath = std::move(path);
    device.bind = [](REFIID iid, void** object) {
        auto* filter = new RaptorEncoderFilter;
        HRESULT result = filter->QueryInterface(iid, object);
        // Gives up the creator's reference; if QueryInterface failed, this frees the filter.
        filter->Release();
        return result;
    };
    return device;
}

}  // namespace platform::outside
