// The stock MPEG-2 demultiplexer for program streams: one input "MPEG-2
// Stream", output pins made and removed through IMpeg2Demultiplexer, and on
// each output pin IMPEG2StreamIdMap, which routes the PES packets of mapped
// stream ids to it (their payload for elementary-stream content, the whole
// packet for PES content), stamped with their presentation time.
#include <algorithm>
#include <mutex>

#include "../Text.h"
#include "bdaiface.h"
#include "platform/dshow/Filter.h"
#include "platform/dshow/ProgramStream.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// Walks its own copy of a pin's map list, so mapping or unmapping ids later does not disturb an
// enumeration in progress.
class StreamIdMapEnumerator final : public com::Object<IEnumStreamIdMap> {
public:
    explicit StreamIdMapEnumerator(std::vector<STREAM_ID_MAP> maps, size_t position = 0)
        : m_maps(std::move(maps)), m_position(position)
    {
    }

    // Copies up to count entries and advances past them. With three maps and the position at 2, a
    // request for two copies one, sets fetched to 1 and returns S_FALSE. The fetched pointer may
    // be null, and then the result alone tells whether the request was filled.
    HRESULT Next(ULONG count, STREAM_ID_MAP* maps, ULONG* fetched) override
    {
        if (!maps) return E_POINTER;
        ULONG taken = 0;
        for (; taken < count && m_position < m_maps.size(); ++taken) maps[taken] = m_maps[m_position++];
        if (fetched) *fetched = taken;
        return taken == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        m_position = std::min(m_maps.size(), m_position + count);
        return m_position < m_maps.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    // The copy starts at the current position, not at the beginning, and moves independently from
    // there.
    HRESULT Clone(IEnumStreamIdMap** copy) override
    {
        if (!copy) return E_POINTER;
        *copy = new StreamIdMapEnumerator(m_maps, m_position);
        return S_OK;
    }

private:
    std::vector<STREAM_ID_MAP> m_maps;
    size_t m_position;
};

// Holds the stream ids routed to one output. The list has its own mutex because Share reads it
// while samples flow and the mapping methods may change it at the same time.
class DemuxOutputPin final : public Implements<Pin, IMPEG2StreamIdMap> {
public:
    DemuxOutputPin(Filter& owner, std::string name, MediaType type)
        : Implements(owner, PINDIR_OUTPUT, std::move(name), {std::move(type)})
    {
    }

    // Keeps at most one entry for each id on this pin: mapping an id again replaces its content
    // kind, filter value and offset. Other pins are not consulted, so one id can feed several
    // outputs.
    HRESULT MapStreamId(ULONG streamId, DWORD content, ULONG substreamFilterValue, int dataOffset) override
    {
        if (std::optional<HRESULT> refused = Faults().Check("MapStreamId")) return *refused;
        // A stream id is a single byte in the packet's start code, so a larger value could not
        // match a packet.
        if (streamId > 0xFF) return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        std::erase_if(m_maps, [&](const STREAM_ID_MAP& map) { return map.stream_id == streamId; });
        m_maps.push_back({streamId, content, substreamFilterValue, dataOffset});
        Owner().Record(Name() + ".MapStreamId(" + std::to_string(streamId) + ", " + std::to_string(content) + ")");
        return S_OK;
    }
    // Ids that are not mapped are passed over, and the call still succeeds.
    HRESULT UnmapStreamId(ULONG count, ULONG* streamIds) override
    {
        if (!streamIds) return E_POINTER;
        std::lock_guard lock(m_mutex);
        for (ULONG i = 0; i < count; ++i) {
            std::erase_if(m_maps, [&](const STREAM_ID_MAP& map) { return map.stream_id == streamIds[i]; });
        }
        return S_OK;
    }
    HRESULT EnumStreamIdMap(IEnumStreamIdMap** maps) override
    {
        if (!maps) return E_POINTER;
        std::lock_guard lock(m_mutex);
        *maps = new StreamIdMapEnumerator(m_maps);
        return S_OK;
    }

    // What this pin takes of a packet: nothing, its payload or all of it.
    std::optional<std::span<const BYTE>> Share(const PesPacket& packet) const
    {
        // The returned span points into the packet and copies nothing, so it is good only as long
        // as the packet's bytes are. An id mapped with a content kind other than these two yields
        // nullopt, just like an unmapped one.
        std::lock_guard lock(m_mutex);
        for (const STREAM_ID_MAP& map : m_maps) {
            if (map.stream_id != packet.streamId) continue;
            if (map.dwMediaSampleContent == MPEG2_PROGRAM_ELEMENTARY_STREAM) return packet.payload;
            if (map.dwMediaSampleContent == MPEG2_PROGRAM_PES_STREAM) return packet.packet;
        }
        return std::nullopt;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<STREAM_ID_MAP> m_maps;
};

class Mpeg2Demultiplexer final : public Implements<Filter, IMpeg2Demultiplexer> {
public:
    Mpeg2Demultiplexer() : Implements(CLSID_MPEG2Demultiplexer, "MPEG-2 Demultiplexer") { AddInput("MPEG-2 Stream"); }

    HRESULT CreateOutputPin(AM_MEDIA_TYPE* type, LPWSTR name, IPin** pin) override
    {
        if (!type || !name) return E_POINTER;
        // Cleared before the checks that follow, so a caller that gets an error from them does not
        // hold a stale pointer.
        if (pin) *pin = nullptr;
        if (std::optional<HRESULT> refused = Faults().Check("CreateOutputPin")) return *refused;
        std::string pinName = Narrow(name);
        if (pinName.empty()) return E_INVALIDARG;
        // Held across the name check and the insertion, so two callers cannot both find a name
        // free and add it.
        std::lock_guard lock(m_lock);
        if (PinNamed(pinName)) return VFW_E_DUPLICATE_NAME;
        DemuxOutputPin& created = AddPin<DemuxOutputPin>(pinName, MediaType(*type));
        Record("CreateOutputPin(" + pinName + ")");
        if (pin) {
            // The returned pointer carries its own reference, which the caller has to release.
            created.AddRef();
            *pin = &created;
        }
        return S_OK;
    }

    // Replaces the list of types the pin offers with this one. A connected pin is refused because
    // its connection already rests on an agreed type.
    HRESULT SetOutputPinMediaType(LPWSTR name, AM_MEDIA_TYPE* type) override
    {
        if (!type || !name) return E_POINTER;
        Pin* pin = OutputNamed(name);
        if (!pin) return VFW_E_NOT_FOUND;
        if (pin->IsConnected()) return VFW_E_ALREADY_CONNECTED;
        pin->SetTypes({MediaType(*type)});
        return S_OK;
    }

    // An unknown name is reported before the filter's state is looked at. Removal waits for the
    // stopped state because Route walks plain pin pointers while it delivers.
    HRESULT DeleteOutputPin(LPWSTR name) override
    {
        if (!name) return E_POINTER;
        Pin* pin = OutputNamed(name);
        if (!pin) return VFW_E_NOT_FOUND;
        if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
        RemovePin(*pin);
        return S_OK;
    }

protected:
    // The input accepts any stream subtype, since only the major type is compared; outputs are
    // left to the base class.
    HRESULT CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) {
            return IsEqualGUID(type.majortype, MEDIATYPE_Stream) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        return Filter::CheckMediaType(pin, type);
    }

    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        // Stays locked through Route and the deliveries it makes, so OnStop cannot reset the
        // reader in the middle of a buffer.
        std::lock_guard lock(m_readerMutex);
        m_reader.Feed(PayloadOf(sample), [this](const PesPacket& packet) { Route(packet); });
        return S_OK;
    }

    // The reader keeps an unfinished unit between buffers. Resetting it here stops the tail of one
    // run from being joined to the first bytes of the next.
    void OnStop() override
    {
        std::lock_guard lock(m_readerMutex);
        m_reader.Reset();
    }

private:
    // Gives null for the input's name too, which keeps the input from being retyped or deleted
    // through the interface.
    Pin* OutputNamed(LPCWSTR name) const
    {
        Pin* pin = PinNamed(Narrow(name));
        return pin && pin->Direction() == PINDIR_OUTPUT ? pin : nullptr;
    }

    // Offers the packet to every connected output. Each one that maps the id gets a sample of its
    // own, so an elementary-stream pin and a PES pin can share a stream.
    void Route(const PesPacket& packet)
    {
        for (Pin* pin : Pins()) {
            auto* output = dynamic_cast<DemuxOutputPin*>(pin);
            if (!output || !output->IsConnected()) continue;
            std::optional<std::span<const BYTE>> share = output->Share(packet);
            if (!share) continue;
            com::Ref<IMediaSample> sample = NewSample(*share, packet.pts.value_or(0), packet.pts.value_or(0));
            // The zero passed above is only a filler. Clearing the times keeps a packet without a
            // time stamp from appearing to belong at time 0.
            if (!packet.pts) sample->SetTime(nullptr, nullptr);
            output->Deliver(sample.Get());
        }
    }

    std::mutex m_readerMutex;
    ProgramStreamReader m_reader;
};

com::ClassRegistrar s_demultiplexerClass{{.clsid = CLSID_MPEG2Demultiplexer,
                                          .name = "MPEG-2 Demultiplexer",
                                          .create = com::CreateInstance<Mpeg2Demultiplexer>}};

}  // namespace
}  // namespace platform::dshow
