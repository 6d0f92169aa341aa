/*
 * Keeps the ownership rules for AM_MEDIA_TYPE structs and wraps them in a value class. The free
 * functions deep-copy and release the format block and the pUnk reference. MediaType keeps the
 * format bytes in its own vector and lends them out through View(), which the copying methods pass
 * to those free functions. GUID_NULL in a MediaType stands for "not specified", and matching
 * treats it as a wildcard.
 */
#include <cstring>

#include "mtype.h"
#include "objbase.h"
#include "platform/dshow/MediaType.h"

// Releases what the struct points to but not the struct itself, so it also suits one on the stack.
// Clearing the fields makes a second call harmless.
void FreeMediaType(AM_MEDIA_TYPE& type)
{
    if (type.pbFormat) CoTaskMemFree(type.pbFormat);
    type.pbFormat = nullptr;
    type.cbFormat = 0;
    if (type.pUnk) type.pUnk->Release();
    type.pUnk = nullptr;
}

void DeleteMediaType(AM_MEDIA_TYPE* type)
{
    if (!type) return;
    FreeMediaType(*type);
    CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source)
{
    if (!target || !source) return E_POINTER;
    *target = *source;
    // The struct assignment also copied the source's pointer. It is cleared so that the two
    // structs never share one block, which would later be freed twice.
    target->pbFormat = nullptr;
    if (source->cbFormat && source->pbFormat) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (!target->pbFormat) {
            target->cbFormat = 0;
            // No reference has been taken yet, so the copied pointer is dropped without Release.
            // After this failure the target owns nothing.
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
        target->cbFormat = 0;
    }
    // Pairs with the Release in FreeMediaType.
    if (target->pUnk) target->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source)
{
    if (!source) return nullptr;
    auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!type) return nullptr;
    if (FAILED(CopyMediaType(type, source))) {
        // Freeing the bare struct is enough, since a failed copy leaves nothing owned inside it.
        CoTaskMemFree(type);
        return nullptr;
    }
    return type;
}

namespace platform::dshow {

MediaType::MediaType(const GUID& major, const GUID& sub, const GUID& formatType, std::span<const BYTE> format)
    : m_major(major), m_sub(sub), m_formatType(formatType), m_format(format.begin(), format.end())
{
}

MediaType::MediaType(const AM_MEDIA_TYPE& type)
    : fixedSizeSamples(type.bFixedSizeSamples != 0),
      temporalCompression(type.bTemporalCompression != 0),
      sampleSize(type.lSampleSize),
      m_major(type.majortype),
      m_sub(type.subtype),
      m_formatType(type.formattype)
{
    if (type.pbFormat && type.cbFormat) m_format.assign(type.pbFormat, type.pbFormat + type.cbFormat);
}

// The result borrows m_format's storage. It must not go to FreeMediaType, and it is valid only
// while this object lives and its format stays unchanged.
AM_MEDIA_TYPE MediaType::View() const
{
    AM_MEDIA_TYPE view{};
    view.majortype = m_major;
    view.subtype = m_sub;
    view.bFixedSizeSamples = fixedSizeSamples;
    view.bTemporalCompression = temporalCompression;
    view.lSampleSize = sampleSize;
    view.formattype = m_formatType;
    view.cbFormat = static_cast<ULONG>(m_format.size());
    view.pbFormat = m_format.empty() ? nullptr : const_cast<BYTE*>(m_format.data());
    return view;
}

AM_MEDIA_TYPE* MediaType::CreateCopy() const
{
    AM_MEDIA_TYPE view = View();
    return CreateMediaType(&view);
}

HRESULT MediaType::CopyTo(AM_MEDIA_TYPE* target) const
{
    AM_MEDIA_TYPE view = View();
    return CopyMediaType(target, &view);
}

bool MediaType::IsPartial() const
{
    return IsEqualGUID(m_major, GUID_NULL) || IsEqualGUID(m_sub, GUID_NULL) || IsEqualGUID(m_formatType, GUID_NULL);
}

// This object is the wish and the argument the offer: a wish with a major type but a GUID_NULL
// subtype takes every subtype of that major type. Sample size and the two flags are not compared.
bool MediaType::Accepts(const AM_MEDIA_TYPE& type) const
{
    auto fits = [](const GUID& wanted, const GUID& offered) {
        return IsEqualGUID(wanted, GUID_NULL) || IsEqualGUID(wanted, offered);
    };
    if (!fits(m_major, type.majortype) || !fits(m_sub, type.subtype) || !fits(m_formatType, type.formattype)) {
        return false;
    }
    if (m_format.empty()) return true;
    // The lengths are compared first so that memcmp cannot read past the offered block.
    return type.cbFormat == m_format.size() && type.pbFormat &&
           std::memcmp(type.pbFormat, m_format.data(), m_format.size()) == 0;
}

bool MediaType::operator==(const MediaType& other) const
{
    return IsEqualGUID(m_major, other.m_major) && IsEqualGUID(m_sub, other.m_sub) &&
           IsEqualGUID(m_formatType, other.m_formatType) && m_format == other.m_format &&
           fixedSizeSamples == other.fixedSizeSamples && temporalCompression == other.temporalCompression &&
           sampleSize == other.sampleSize;
}

}  // namespace platform::dshow
