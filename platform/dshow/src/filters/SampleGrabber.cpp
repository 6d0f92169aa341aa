// The sample grabber (CLSID_SampleGrabber, "SampleGrabber"): samples pass
// from "Input" to "Output" unchanged, and the grabber's owner sees each of
// them through its callback, keeps a copy of the last one, or both.
//
// A callback is held (with a reference) until another replaces it; once
// SetCallback returns, the one it replaced is no longer running and is
// never called again, so that its owner may let it go.
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dshow/filters/TransformFilter.h"
#include "qedit.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

enum CallbackMethod : LONG { kSampleCallback = 0, kBufferCallback = 1 };

class SampleGrabber final : public Implements<TransformFilter, ISampleGrabber> {
public:
    SampleGrabber() : Implements(CLSID_SampleGrabber, "SampleGrabber")
    {
        Pin& input = AddInput("Input");
        UsePins(input, AddOutput("Output"));
    }

    HRESULT SetOneShot(BOOL oneShot) override
    {
        std::lock_guard lock(m_mutex);
        m_oneShot = oneShot != FALSE;
        return S_OK;
    }

    // Only connections made afterwards are held to the type.
    HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override
    {
        std::lock_guard lock(m_mutex);
        m_wanted.reset();
        if (type) m_wanted.emplace(*type);
        return S_OK;
    }

    HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) override
    {
        if (!type) return E_POINTER;
        if (!InputPin().IsConnected()) return VFW_E_NOT_CONNECTED;
        return InputPin().ConnectionType().CopyTo(type);
    }

    HRESULT SetBufferSamples(BOOL bufferThem) override
    {
        std::lock_guard lock(m_mutex);
        m_buffering = bufferThem != FALSE;
        if (!m_buffering) m_buffer.reset();
        return S_OK;
    }

    // With a null buffer: the size needed.
    HRESULT GetCurrentBuffer(LONG* size, LONG* buffer) override
    {
        if (!size) return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (!m_buffering) return E_INVALIDARG;
        if (!m_buffer) return VFW_E_WRONG_STATE;
        LONG needed = static_cast<LONG>(m_buffer->size());
        if (buffer) {
            if (*size < needed) return E_OUTOFMEMORY;
            std::copy(m_buffer->begin(), m_buffer->end(), reinterpret_cast<BYTE*>(buffer));
        }
        *size = needed;
        return S_OK;
    }

    HRESULT GetCurrentSample(IMediaSample** sample) override
    {
        if (sample) *sample = nullptr;
        return E_NOTIMPL;
    }

    HRESULT SetCallback(ISampleGrabberCB* callback, LONG which) override
    {
        if (callback && which != kSampleCallback && which != kBufferCallback) return E_INVALIDARG;
        // Waits for a callback that is running to return.
        std::lock_guard calling(m_callbackLock);
        m_callback = com::Ref<ISampleGrabberCB>::Share(callback);
        m_callbackMethod = which;
        Record(std::string("SetCallback(") + (callback ? std::to_string(which) : "none") + ")");
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (&pin == &InputPin()) {
            std::lock_guard lock(m_mutex);
            if (m_wanted && !m_wanted->Accepts(type)) return VFW_E_TYPE_NOT_ACCEPTED;
        }
        return TransformFilter::CheckMediaType(pin, type);
    }

    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        auto payload = PayloadOf(sample);
        {
            std::lock_guard lock(m_mutex);
            if (m_oneShot && m_shotTaken) return S_FALSE;
            m_shotTaken = true;
            if (m_buffering) m_buffer.emplace(payload.begin(), payload.end());
        }
        CallBack(sample, payload);
        return OutputPin().IsConnected() ? OutputPin().Deliver(sample) : S_OK;
    }

    void OnStop() override
    {
        std::lock_guard lock(m_mutex);
        m_shotTaken = false;
    }

private:
    void CallBack(IMediaSample* sample, std::span<const BYTE> payload)
    {
        std::lock_guard calling(m_callbackLock);
        // Kept for the call: the callback may replace itself while it runs.
        com::Ref<ISampleGrabberCB> callback = m_callback;
        if (!callback) return;
        REFERENCE_TIME start = 0, stop = 0;
        double seconds = SUCCEEDED(sample->GetTime(&start, &stop)) ? start / 1e7 : 0.0;
        if (m_callbackMethod == kSampleCallback) {
            callback->SampleCB(seconds, sample);
        } else {
            callback->BufferCB(seconds, const_cast<BYTE*>(payload.data()), static_cast<LONG>(payload.size()));
        }
    }

    std::mutex m_mutex;
    std::optional<MediaType> m_wanted;
    bool m_oneShot = false;
    bool m_shotTaken = false;
    bool m_buffering = false;
    std::optional<std::vector<BYTE>> m_buffer;
    // Held while a callback runs; recursive, so that the callback may replace itself.
    std::recursive_mutex m_callbackLock;
    com::Ref<ISampleGrabberCB> m_callback;
    LONG m_callbackMethod = kSampleCallback;
};

const com::ClassRegistrar s_sampleGrabber{
    {.clsid = CLSID_SampleGrabber, .name = "SampleGrabber", .create = com::CreateInstance<SampleGrabber>}};

}  // namespace
}  // namespace platform::dshow
