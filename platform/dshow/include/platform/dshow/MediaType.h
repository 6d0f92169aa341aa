// A media type as a value: copies are deep, the format block lives in the
// object. Pins list their types as these and hand out AM_MEDIA_TYPE copies
// in task memory where the interfaces ask for them.
#pragma once

#include <cstring>
#include <span>
#include <vector>

#include "strmif.h"

namespace platform::dshow {

class MediaType {
public:
    MediaType() = default;
    MediaType(const GUID& major, const GUID& sub, const GUID& formatType = GUID_NULL,
              std::span<const BYTE> format = {});
    // Copies the fields and the format block; pUnk is not kept.
    explicit MediaType(const AM_MEDIA_TYPE& type);

    template <typename Format>
    static MediaType WithFormat(const GUID& major, const GUID& sub, const GUID& formatType, const Format& format)
    {
        return MediaType(major, sub, formatType,
                         std::span<const BYTE>(reinterpret_cast<const BYTE*>(&format), sizeof format));
    }

    const GUID& Major() const { return m_major; }
    const GUID& Sub() const { return m_sub; }
    const GUID& FormatType() const { return m_formatType; }
    const std::vector<BYTE>& Format() const { return m_format; }
    // The format block as a T when it holds at least sizeof(T) bytes; else null.
    template <typename T>
    const T* FormatAs() const
    {
        return m_format.size() >= sizeof(T) ? reinterpret_cast<const T*>(m_format.data()) : nullptr;
    }

    bool fixedSizeSamples = true;
    bool temporalCompression = false;
    ULONG sampleSize = 0;

    // A view for the interfaces; valid while this object lives unchanged.
    AM_MEDIA_TYPE View() const;
    // A deep copy in task memory, as IEnumMediaTypes::Next hands out.
    AM_MEDIA_TYPE* CreateCopy() const;
    // Fills a caller's structure with a deep copy (ConnectionMediaType).
    HRESULT CopyTo(AM_MEDIA_TYPE* target) const;

    // A type with GUID_NULL in its major type, subtype or format type stands
    // for every value there: it can be offered as a wish, never connected with.
    bool IsPartial() const;
    // Whether `type` fits this one: every GUID this one names is equal, and
    // when this one carries a format block, the block is equal too.
    bool Accepts(const AM_MEDIA_TYPE& type) const;

    bool operator==(const MediaType& other) const;

private:
    GUID m_major = GUID_NULL;
    GUID m_sub = GUID_NULL;
    GUID m_formatType = GUID_NULL;
    std::vector<BYTE> m_format;
};

}  // namespace platform::dshow
