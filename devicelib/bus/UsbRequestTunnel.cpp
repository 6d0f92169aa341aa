/*
 * Carries a USB setup packet, with any data behind it, through a kernel-streaming property set.
 * Request::Setup and Append build the bytes, Transfer moves them through a fixed structure with a
 * Set followed by a Get, and TransferForByte reduces the answer to its first byte. No state is
 * kept between calls, so callers sharing a property set must keep other requests from coming
 * between that Set and Get.
 */
#include "UsbRequestTunnel.h"

#include <algorithm>
#include <cstring>

namespace usb_tunnel {

namespace {

constexpr DWORD kTunnelProperty = 0;

struct Structure {
    std::array<BYTE, kStructureLength> bytes{};

    Structure()
    {
        std::memcpy(bytes.data(), &PROPSETID_UsbRequestTunnel, sizeof(GUID));
        const DWORD id = kTunnelProperty;
        std::memcpy(bytes.data() + sizeof(GUID), &id, sizeof id);
    }
    DWORD Count() const
    {
        DWORD count;
        std::memcpy(&count, bytes.data() + kCountOffset, sizeof count);
        return count;
    }
    // Checks no length itself: Transfer admits at most 18 bytes, which end at offset 42, short of
    // the count at 44.
    void SetRequest(const BYTE* request, DWORD length)
    {
        std::memcpy(bytes.data() + kRequestOffset, request, length);
        std::memcpy(bytes.data() + kCountOffset, &length, sizeof length);
    }
};

}  // namespace

Request Request::Setup(BYTE type, BYTE request, WORD value, WORD index, WORD length)
{
    Request setup;
    setup.bytes = {type,
                   request,
                   static_cast<BYTE>(value),
                   static_cast<BYTE>(value >> 8),
                   static_cast<BYTE>(index),
                   static_cast<BYTE>(index >> 8),
                   static_cast<BYTE>(length),
                   static_cast<BYTE>(length >> 8)};
    return setup;
}

void Request::Append(const BYTE* data, DWORD count)
{
    // Data beyond the free room is dropped silently: after an 8-byte setup packet, 12 of the 20
    // bytes are left.
    count = std::min(count, static_cast<DWORD>(bytes.size()) - length);
    std::memcpy(bytes.data() + length, data, count);
    length += count;
}

HRESULT Transfer(IKsPropertySet* properties, BYTE* buffer, DWORD* length, DWORD capacity)
{
    // S_FALSE passes SUCCEEDED, so callers compare with S_OK.
    if (!properties || !buffer || !length || *length > kLongestRequest) return S_FALSE;
    Structure request;
    request.SetRequest(buffer, *length);
    HRESULT result = properties->Set(PROPSETID_UsbRequestTunnel, kTunnelProperty, request.bytes.data(),
                                     kStructureLength, request.bytes.data(), kStructureLength);
    if (FAILED(result)) return result;
    Structure query;
    Structure reply;
    DWORD returned = 0;
    result = properties->Get(PROPSETID_UsbRequestTunnel, kTunnelProperty, query.bytes.data(), kStructureLength,
                             reply.bytes.data(), kStructureLength, &returned);
    if (FAILED(result)) return result;
    // A claimed count of 64 with a capacity of 20 copies 20 bytes.
    const DWORD count = std::min({reply.Count(), kLongestReply, capacity});
    std::memcpy(buffer, reply.bytes.data() + kRequestOffset, count);
    *length = count;
    return result;
}

HRESULT TransferForByte(IKsPropertySet* properties, Request& request, BYTE* value)
{
    HRESULT result = Transfer(properties, request.bytes.data(), &request.length, request.bytes.size());
    if (result == S_OK && request.length == 0) return E_FAIL;
    if (result == S_OK && value) *value = request.bytes[0];
    return result;
}

}  // namespace usb_tunnel
