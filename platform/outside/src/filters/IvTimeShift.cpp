// The InterVideo time-shift filter: what arrives passes on unchanged and the
// latest part of it, up to the buffer's size in bytes, is held; at Stop the
// held bytes are written to the buffer's file (its folder and file name).
// The buffer record is read with index 3 (the strings are new, the caller's
// to free) and set with index 4 (the strings are copied). The numbered calls
// of indexes 9 and 13 to 21 are logged and answer S_OK.
#include <cstring>
#include <deque>
#include <mutex>

#include "FilterSupport.h"
#include "evcode.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

constexpr LONG kDefaultKilobytes = 512;

std::u16string TextOf(BSTR text) { return text ? std::u16string(text) : std::u16string(); }
BSTR NewText(const std::u16string& text) { return text.empty() ? nullptr : SysAllocString(text.c_str()); }

class IvTimeShift final : public dshow::TransformFilter {
public:
    IvTimeShift() : TransformFilter(CLSID_IVTimeShift, "InterVideo Time Shift Filter for Orvane")
    {
        UsePins(AddInput("Input"), AddOutput("Output"));
        dshow::ScriptedInterface& face = Script<IIVTimeShift>(IID_IIVTimeShift, "IIVTimeShift");
        face.Script(com::SlotOf(&IIVTimeShift::GetBuffer), [this](const dshow::SlotCall& call) {
            auto* buffer = call.Argument<IVTimeShiftBuffer*>(0);
            if (!buffer) return E_POINTER;
            std::lock_guard lock(m_mutex);
            *buffer = {NewText(m_directory), NewText(m_fileName), m_kilobytes, m_fourth, m_bytes, m_last};
            return S_OK;
        });
        face.Script(com::SlotOf(&IIVTimeShift::SetBuffer), [this](const dshow::SlotCall& call) {
            IVTimeShiftBuffer buffer;
            std::memcpy(&buffer, &call.words[5], sizeof buffer);
            if (buffer.sizeBytes < 0) return E_INVALIDARG;
            std::lock_guard lock(m_mutex);
            m_directory = TextOf(buffer.directory);
            m_fileName = TextOf(buffer.fileName);
            m_kilobytes = buffer.sizeKilobytes;
            m_fourth = buffer.fourth;
            m_bytes = buffer.sizeBytes;
            m_last = buffer.last;
            while (m_held.size() > static_cast<size_t>(m_bytes)) m_held.pop_front();
            return S_OK;
        });
        for (auto slot : {com::SlotOf(&IIVTimeShift::SetValue9), com::SlotOf(&IIVTimeShift::SetValue13),
                          com::SlotOf(&IIVTimeShift::SetValue15), com::SlotOf(&IIVTimeShift::SetValue16),
                          com::SlotOf(&IIVTimeShift::SetValue17)}) {
            face.LogArguments(slot, 1);
        }
        face.LogArguments(com::SlotOf(&IIVTimeShift::SetValue14), 3);
        face.Script(com::SlotOf(&IIVTimeShift::SetText21), [this](const dshow::SlotCall& call) {
            const char* text = call.Argument<const char*>(0);
            if (!text) return E_POINTER;
            Record("IIVTimeShift text \"" + std::string(text, strnlen(text, MAX_PATH)) + "\"");
            return S_OK;
        });
    }

protected:
    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        m_held.clear();
        return S_OK;
    }

    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override
    {
        std::span<const BYTE> bytes = dshow::PayloadOf(sample);
        {
            std::lock_guard lock(m_mutex);
            m_held.insert(m_held.end(), bytes.begin(), bytes.end());
            while (m_held.size() > static_cast<size_t>(m_bytes)) m_held.pop_front();
        }
        return OutputPin().IsConnected() ? OutputPin().Deliver(sample) : S_OK;
    }

    void OnStop() override
    {
        std::lock_guard lock(m_mutex);
        if (m_fileName.empty()) return;
        std::u16string path = m_directory.empty() ? m_fileName : m_directory + u"\\" + m_fileName;
        std::vector<BYTE> held(m_held.begin(), m_held.end());
        if (FAILED(WriteWholeFile(SystemCodePageText(path.c_str()), held))) {
            NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        }
    }

private:
    std::mutex m_mutex;
    std::u16string m_directory;
    std::u16string m_fileName;
    LONG m_kilobytes = kDefaultKilobytes;
    LONG m_fourth = 128;
    LONG m_bytes = kDefaultKilobytes * 1024;
    LONG m_last = 0;
    std::deque<BYTE> m_held;
};

com::ClassRegistrar s_timeShiftClass{{.clsid = CLSID_IVTimeShift,
                                      .name = "InterVideo Time Shift Filter for Orvane",
                                      .origin = com::ClassOrigin::Vendor,
                                      .moduleFile = "IVTimeShift.ax",
                                      .create = com::CreateInstance<IvTimeShift>}};

}  // namespace
}  // namespace platform::outside
