/*
 * Builds media samples that own their buffers, reads payloads back out of them and works out which
 * ticks of a periodic source are due. A new sample has zero actual length and no times, so its
 * maker takes the pointer, copies the bytes in and then sets the length, as the payload overload
 * of NewSample does. PayloadOf is the way back; it uses the interface alone, so the sample may
 * come from another implementation.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "mtype.h"
#include "platform/dshow/Filter.h"

namespace platform::dshow {
namespace {

class MediaSample final : public com::Object<IMediaSample> {
public:
    // Left uninitialised, as an allocator's buffers are: every sample is
    // filled by its maker, and clearing a video frame first doubles its cost.
    explicit MediaSample(size_t capacity) : m_buffer(std::make_unique_for_overwrite<BYTE[]>(capacity)), m_capacity(capacity)
    {
    }
    ~MediaSample() override { DeleteMediaType(m_type); }

    HRESULT GetPointer(BYTE** buffer) override
    {
        if (!buffer) return E_POINTER;
        *buffer = m_buffer.get();
        return S_OK;
    }
    LONG GetSize() override { return static_cast<LONG>(m_capacity); }

    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override
    {
        if (!start || !end) return E_POINTER;
        if (!m_hasTime) return VFW_E_SAMPLE_TIME_NOT_SET;
        *start = m_start;
        *end = m_end;
        return S_OK;
    }
    HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override
    {
        // Takes both pointers or neither: a null in either place clears the time, and GetTime then
        // answers VFW_E_SAMPLE_TIME_NOT_SET.
        m_hasTime = start && end;
        if (m_hasTime) {
            m_start = *start;
            m_end = *end;
        }
        return S_OK;
    }

    HRESULT IsSyncPoint() override { return m_syncPoint ? S_OK : S_FALSE; }
    HRESULT SetSyncPoint(BOOL syncPoint) override
    {
        m_syncPoint = syncPoint != 0;
        return S_OK;
    }
    HRESULT IsPreroll() override { return m_preroll ? S_OK : S_FALSE; }
    HRESULT SetPreroll(BOOL preroll) override
    {
        m_preroll = preroll != 0;
        return S_OK;
    }

    LONG GetActualDataLength() override { return m_length; }
    HRESULT SetActualDataLength(LONG length) override
    {
        // Keeps the length between 0 and the capacity, since PayloadOf uses it as the size of its
        // span. A refused length leaves the earlier one in place.
        if (length < 0 || static_cast<size_t>(length) > m_capacity) return VFW_E_BUFFER_OVERFLOW;
        m_length = length;
        return S_OK;
    }

    // The type travels only with the sample where it changed; S_FALSE otherwise.
    HRESULT GetMediaType(AM_MEDIA_TYPE** type) override
    {
        if (!type) return E_POINTER;
        *type = m_type ? CreateMediaType(m_type) : nullptr;
        return m_type ? S_OK : S_FALSE;
    }
    HRESULT SetMediaType(AM_MEDIA_TYPE* type) override
    {
        // The old copy goes first, so after a failed allocation the sample carries no type; a null
        // argument clears it.
        DeleteMediaType(m_type);
        m_type = type ? CreateMediaType(type) : nullptr;
        return type && !m_type ? E_OUTOFMEMORY : S_OK;
    }

    HRESULT IsDiscontinuity() override { return m_discontinuity ? S_OK : S_FALSE; }
    HRESULT SetDiscontinuity(BOOL discontinuity) override
    {
        m_discontinuity = discontinuity != 0;
        return S_OK;
    }

    HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override
    {
        if (!start || !end) return E_POINTER;
        if (!m_hasMediaTime) return VFW_E_MEDIA_TIME_NOT_SET;
        *start = m_mediaStart;
        *end = m_mediaEnd;
        return S_OK;
    }
    HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override
    {
        m_hasMediaTime = start && end;
        if (m_hasMediaTime) {
            m_mediaStart = *start;
            m_mediaEnd = *end;
        }
        return S_OK;
    }

private:
    std::unique_ptr<BYTE[]> m_buffer;
    size_t m_capacity;
    LONG m_length = 0;
    bool m_hasTime = false;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_end = 0;
    bool m_hasMediaTime = false;
    LONGLONG m_mediaStart = 0;
    LONGLONG m_mediaEnd = 0;
    bool m_syncPoint = true;
    bool m_preroll = false;
    bool m_discontinuity = false;
    AM_MEDIA_TYPE* m_type = nullptr;
};

}  // namespace

com::Ref<IMediaSample> NewSample(size_t capacity) { return com::Ref<IMediaSample>::Adopt(new MediaSample(capacity)); }

com::Ref<IMediaSample> NewSample(std::span<const BYTE> payload, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    com::Ref<IMediaSample> sample = NewSample(payload.size());
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    std::copy(payload.begin(), payload.end(), buffer);
    // Without this the length would stay 0 and PayloadOf would return an empty span.
    sample->SetActualDataLength(static_cast<LONG>(payload.size()));
    sample->SetTime(&start, &stop);
    return sample;
}

std::span<const BYTE> PayloadOf(IMediaSample* sample)
{
    BYTE* buffer = nullptr;
    if (!sample || FAILED(sample->GetPointer(&buffer)) || !buffer) return {};
    // The span borrows the sample's buffer, so the caller must keep the sample alive while using
    // it. A negative length counts as zero.
    return {buffer, static_cast<size_t>(std::max<LONG>(0, sample->GetActualDataLength()))};
}

std::vector<REFERENCE_TIME> Ticker::Due(REFERENCE_TIME now)
{
    std::vector<REFERENCE_TIME> due;
    // A period of zero or less would never carry m_next past now, and the loop below would not
    // end.
    if (m_period <= 0) return due;
    // A tick is due once its whole period has passed, not when it begins. With m_next 0, a period
    // of 10 and now 25, this returns 0 and 10 and leaves m_next at 20, which waits until now
    // reaches 30. A late call returns the missed ticks together.
    for (; m_next + m_period <= now; m_next += m_period) due.push_back(m_next);
    return due;
}

}  // namespace platform::dshow
