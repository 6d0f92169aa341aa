// The time-shift filter. What reaches "Input" (the multiplexed program
// stream) goes into the data file, and a record per sample into the index
// file beside it (two little-endian 64-bit values: the sample's byte offset
// in the stream and its stream time). "Output" plays the stream back from the
// data file, each sample at its own time plus the delay that pauses and
// seeks have built up, so that playback follows the live stream until paused.
//
// The buffer size bounds the bytes held. Without `keep` the data file is a
// ring: the oldest bytes make room for new ones, and both files go when the
// filter stops. With `keep` the buffer fills once, later samples are
// dropped, and the files stay. Positions (GetPositions) are byte counts from
// the oldest byte held: the playback position, the bytes held and the
// buffer size. Files are opened when the filter runs from stopped and closed
// when it stops, through the Win32 file calls.
#include <algorithm>
#include <deque>
#include <mutex>

#include "FilterSupport.h"
#include "errhandlingapi.h"
#include "evcode.h"
#include "fileapi.h"
#include "handleapi.h"
#include "platform/outside/OrvaneFilters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

struct Chunk {
    int64_t offset;  // in the stream, from its first byte
    int64_t length;
    REFERENCE_TIME time;
};

class TimeShiftFilter final : public dshow::Filter {
public:
    TimeShiftFilter() : Filter(CLSID_OrvaneTimeShift, "TimeShift")
    {
        AddInput("Input");
        m_output = &AddOutput("Output", {dshow::MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None)});
        ServeControl();
    }
    ~TimeShiftFilter() override { CloseFiles(); }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) {
            return IsEqualGUID(type.majortype, MEDIATYPE_Stream) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        return Filter::CheckMediaType(pin, type);
    }

    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() == PINDIR_INPUT) m_output->SetTypes({pin.ConnectionType()});
    }

    HRESULT OnRun(REFERENCE_TIME) override
    {
        std::lock_guard lock(m_mutex);
        if (m_data) return S_OK;  // running again after a pause
        if (m_dataName.empty() || m_indexName.empty()) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        m_data = CreateFileA(m_dataName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_data == INVALID_HANDLE_VALUE) {
            m_data = nullptr;
            return HRESULT_FROM_WIN32(GetLastError());
        }
        m_index = CreateFileA(m_indexName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_index == INVALID_HANDLE_VALUE) {
            m_index = nullptr;
            HRESULT failure = HRESULT_FROM_WIN32(GetLastError());
            CloseFiles();
            return failure;
        }
        m_chunks.clear();
        m_written = 0;
        m_playback = 0;
        m_delay = 0;
        m_now = 0;
        m_paused = false;
        m_writeFailed = false;
        return S_OK;
    }

    void OnStop() override
    {
        std::lock_guard lock(m_mutex);
        CloseFiles();
        m_chunks.clear();
        m_written = m_playback = 0;
    }

    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override
    {
        std::span<const BYTE> payload = dshow::PayloadOf(sample);
        REFERENCE_TIME start = 0, stop = 0;
        HRESULT failure = S_OK;
        {
            std::lock_guard lock(m_mutex);
            if (!m_data || m_writeFailed || payload.empty()) return S_FALSE;
            if (m_keep && m_capacity > 0) {
                int64_t room = m_capacity - m_written;
                if (room <= 0) return S_FALSE;  // the kept buffer is full
                payload = payload.first(static_cast<size_t>(std::min<int64_t>(room, static_cast<int64_t>(payload.size()))));
            }
            REFERENCE_TIME time = sample->GetTime(&start, &stop) == S_OK ? start : m_now;
            failure = Store(payload, time);
            if (SUCCEEDED(failure)) return S_OK;
            m_writeFailed = true;
        }
        NotifyEvent(EC_ERRORABORT, failure, 0);
        return failure;
    }

    void Advance(REFERENCE_TIME now) override
    {
        std::vector<std::pair<std::vector<BYTE>, REFERENCE_TIME>> due;
        {
            std::lock_guard lock(m_mutex);
            m_now = now;
            if (m_paused || !m_data) return;
            for (const Chunk& chunk : m_chunks) {
                if (chunk.offset + chunk.length <= m_playback) continue;
                if (chunk.time + m_delay > now) break;
                int64_t from = std::max(chunk.offset, m_playback);
                std::vector<BYTE> bytes(static_cast<size_t>(chunk.offset + chunk.length - from));
                if (!ReadStream(from, bytes)) break;
                due.emplace_back(std::move(bytes), chunk.time + m_delay);
                m_playback = chunk.offset + chunk.length;
            }
        }
        for (auto& [bytes, time] : due) {
            com::Ref<IMediaSample> sample = dshow::NewSample(bytes, time, time);
            m_output->Deliver(sample.Get());
        }
    }

private:
    void ServeControl()
    {
        dshow::ScriptedInterface& control = Script<ITimeShiftControl>(IID_ITimeShiftControl, "ITimeShiftControl");
        control.LogArguments(com::SlotOf(&ITimeShiftControl::SetBuffer), 2);
        control.Script(com::SlotOf(&ITimeShiftControl::Seek), [this](const dshow::SlotCall& call) {
            const auto* position = call.Argument<const LONGLONG*>(0);
            return position ? Seek(*position) : E_POINTER;
        });
        control.Script(com::SlotOf(&ITimeShiftControl::GetPositions), [this](const dshow::SlotCall& call) {
            auto* playback = call.Argument<LONGLONG*>(0);
            auto* held = call.Argument<LONGLONG*>(1);
            auto* capacity = call.Argument<LONGLONG*>(2);
            if (!playback || !held || !capacity) return E_POINTER;
            std::lock_guard lock(m_mutex);
            *playback = m_playback - Oldest();
            *held = m_written - Oldest();
            *capacity = m_capacity;
            return S_OK;
        });
        control.Script(com::SlotOf(&ITimeShiftControl::SetBuffer), [this](const dshow::SlotCall& call) {
            const auto* bytes = call.Argument<const LONGLONG*>(0);
            if (!bytes) return E_POINTER;
            if (*bytes < 0) return E_INVALIDARG;
            std::lock_guard lock(m_mutex);
            if (m_data) return VFW_E_WRONG_STATE;
            m_capacity = *bytes;
            m_keep = call.Argument<LONG>(1) != 0;
            return S_OK;
        });
        control.Return(com::SlotOf(&ITimeShiftControl::Reserved6), E_NOTIMPL);
        control.Script(com::SlotOf(&ITimeShiftControl::TogglePause), [this](const dshow::SlotCall&) {
            std::lock_guard lock(m_mutex);
            if (m_paused) m_delay += m_now - m_pausedAt;
            m_pausedAt = m_now;
            m_paused = !m_paused;
            return S_OK;
        });
        control.Script(com::SlotOf(&ITimeShiftControl::SetFiles), [this](const dshow::SlotCall& call) {
            const auto* data = call.Argument<const char*>(0);
            const auto* index = call.Argument<const char*>(1);
            if (!data || !index) return E_POINTER;
            std::lock_guard lock(m_mutex);
            if (m_data) return VFW_E_WRONG_STATE;
            m_dataName = data;
            m_indexName = index;
            return S_OK;
        });
    }

    int64_t Oldest() const { return IsRing() ? std::max<int64_t>(m_written - m_capacity, 0) : 0; }

    // Playback goes on from `position` (from the oldest byte held) as if
    // the bytes there had been written just now.
    HRESULT Seek(LONGLONG position)
    {
        std::lock_guard lock(m_mutex);
        if (position < 0) return E_INVALIDARG;
        m_playback = Oldest() + std::min<int64_t>(position, m_written - Oldest());
        auto chunk = std::find_if(m_chunks.begin(), m_chunks.end(),
                                  [&](const Chunk& candidate) { return candidate.offset + candidate.length > m_playback; });
        if (chunk != m_chunks.end()) {
            m_delay = (m_paused ? m_pausedAt : m_now) - chunk->time;
        } else if (!m_paused) {
            m_delay = 0;  // at the live end: what comes next plays at once
        }
        return S_OK;
    }

    HRESULT Store(std::span<const BYTE> payload, REFERENCE_TIME time)
    {
        int64_t offset = m_written;
        for (std::span<const BYTE> rest = payload; !rest.empty();) {
            size_t take = PieceLength(m_written, rest.size());
            LARGE_INTEGER place{};
            place.QuadPart = Place(m_written);
            DWORD done = 0;
            if (!SetFilePointerEx(m_data, place, nullptr, FILE_BEGIN) ||
                !WriteFile(m_data, rest.data(), static_cast<DWORD>(take), &done, nullptr)) {
                return HRESULT_FROM_WIN32(GetLastError());
            }
            m_written += static_cast<int64_t>(take);
            rest = rest.subspan(take);
        }
        BYTE record[16];
        for (int i = 0; i < 8; ++i) {
            record[i] = static_cast<BYTE>(static_cast<uint64_t>(offset) >> (8 * i));
            record[8 + i] = static_cast<BYTE>(static_cast<uint64_t>(time) >> (8 * i));
        }
        DWORD done = 0;
        if (!WriteFile(m_index, record, sizeof record, &done, nullptr)) return HRESULT_FROM_WIN32(GetLastError());
        m_chunks.push_back({offset, static_cast<int64_t>(payload.size()), time});
        // What the ring wrote over is gone, and playback cannot stay on it.
        while (!m_chunks.empty() && m_chunks.front().offset < Oldest()) m_chunks.pop_front();
        m_playback = std::max(m_playback, m_chunks.empty() ? m_written : m_chunks.front().offset);
        return S_OK;
    }

    bool ReadStream(int64_t from, std::vector<BYTE>& bytes) const
    {
        for (size_t done = 0; done < bytes.size();) {
            int64_t offset = from + static_cast<int64_t>(done);
            size_t take = PieceLength(offset, bytes.size() - done);
            LARGE_INTEGER place{};
            place.QuadPart = Place(offset);
            DWORD read = 0;
            if (!SetFilePointerEx(m_data, place, nullptr, FILE_BEGIN) ||
                !ReadFile(m_data, bytes.data() + done, static_cast<DWORD>(take), &read, nullptr) || read != take) {
                return false;
            }
            done += take;
        }
        return true;
    }

    bool IsRing() const { return m_capacity > 0 && !m_keep; }
    // Where a byte of the stream lies in the data file.
    int64_t Place(int64_t offset) const { return IsRing() ? offset % m_capacity : offset; }
    // How much of `length` bytes from `offset` lie before the ring's end.
    size_t PieceLength(int64_t offset, size_t length) const
    {
        if (!IsRing()) return length;
        return static_cast<size_t>(std::min<int64_t>(m_capacity - Place(offset), static_cast<int64_t>(length)));
    }

    void CloseFiles()
    {
        bool opened = m_data != nullptr;
        for (HANDLE* file : {&m_data, &m_index}) {
            if (*file) CloseHandle(*file);
            *file = nullptr;
        }
        if (opened && !m_keep) {
            DeleteFileA(m_dataName.c_str());
            DeleteFileA(m_indexName.c_str());
        }
    }

    dshow::Pin* m_output = nullptr;
    std::mutex m_mutex;
    std::string m_dataName;
    std::string m_indexName;
    int64_t m_capacity = 0;
    bool m_keep = false;
    HANDLE m_data = nullptr;
    HANDLE m_index = nullptr;
    std::deque<Chunk> m_chunks;
    int64_t m_written = 0;
    int64_t m_playback = 0;
    REFERENCE_TIME m_delay = 0;
    REFERENCE_TIME m_now = 0;
    REFERENCE_TIME m_pausedAt = 0;
    bool m_paused = false;
    bool m_writeFailed = false;
};

com::ClassRegistrar s_timeShiftClass{
    {.clsid = CLSID_OrvaneTimeShift, .name = "TimeShift", .create = com::CreateInstance<TimeShiftFilter>}};

}  // namespace
}  // namespace platform::outside
