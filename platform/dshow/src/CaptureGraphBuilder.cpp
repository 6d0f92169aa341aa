/*
 * Implements a capture graph builder that finds pins and interfaces around a filter and connects
 * streams inside one shared filter graph. That graph is either handed in or created when first
 * needed, and is then kept for the builder's lifetime. Interface searches recurse along pin
 * connections, and on the upstream side they can also add a companion filter to the graph.
 * Rendering picks a free output pin, passes it through an optional intermediate filter, and ends
 * at the given sink or lets the graph choose the rest.
 */
#include <cstring>

#include "ksproxy.h"
#include "mtype.h"
#include "platform/com.h"
#include "platform/dshow/Filter.h"
#include "strmif.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// Takes a snapshot of the pins with a reference on each, so callers can connect pins while
// looping. A null filter or a failed enumeration gives an empty list, which lets callers skip
// their own check.
std::vector<com::Ref<IPin>> PinsOf(IBaseFilter* filter)
{
    std::vector<com::Ref<IPin>> pins;
    com::Ref<IEnumPins> enumerator;
    if (!filter || FAILED(filter->EnumPins(enumerator.Put())) || !enumerator) return pins;
    // Next hands out a pin that already carries a reference, so Adopt takes that one over; adding
    // another would leak the pin.
    IPin* pin = nullptr;
    while (enumerator->Next(1, &pin, nullptr) == S_OK) pins.push_back(com::Ref<IPin>::Adopt(pin));
    return pins;
}

bool HasDirection(IPin* pin, PIN_DIRECTION wanted)
{
    PIN_DIRECTION direction = PINDIR_INPUT;
    return SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted;
}

com::Ref<IPin> PeerOf(IPin* pin)
{
    com::Ref<IPin> peer;
    // The result is ignored because an unconnected pin leaves peer null, and that null is the
    // answer callers test.
    pin->ConnectedTo(peer.Put());
    return peer;
}

com::Ref<IBaseFilter> OwnerOf(IPin* pin)
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) return {};
    // QueryPinInfo adds a reference to pFilter, which the returned Ref now owns and releases.
    return com::Ref<IBaseFilter>::Adopt(info.pFilter);
}

// A pin's category, read as callers read it: through the pin property set.
bool InCategory(IPin* pin, const GUID* category)
{
    if (!category) return true;
    com::Ref<IKsPropertySet> properties;
    // A pin without the property set has no readable category, so it fails any specific request
    // and matches only a null one.
    if (FAILED(pin->QueryInterface(IID_PPV_ARGS(properties.Put())))) return false;
    GUID pinCategory = GUID_NULL;
    DWORD returned = 0;
    return SUCCEEDED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &pinCategory,
                                     sizeof pinCategory, &returned)) &&
           IsEqualGUID(pinCategory, *category);
}

// Whether the pin carries (or offers) the major type.
bool CarriesType(IPin* pin, const GUID* type)
{
    if (!type) return true;
    AM_MEDIA_TYPE connected{};
    // A connected pin is judged by its agreed type alone. If it is connected with audio but also
    // offers video, a request for video gets false.
    if (SUCCEEDED(pin->ConnectionMediaType(&connected))) {
        bool match = IsEqualGUID(connected.majortype, *type);
        FreeMediaType(connected);
        return match;
    }
    com::Ref<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.Put())) || !types) return false;
    AM_MEDIA_TYPE* offered = nullptr;
    bool match = false;
    // match is tested before Next, so no further type is fetched once one fits. Each fetched type
    // is heap allocated and needs DeleteMediaType, while the local struct above needs just its
    // contents freed.
    while (!match && types->Next(1, &offered, nullptr) == S_OK) {
        match = IsEqualGUID(offered->majortype, *type);
        DeleteMediaType(offered);
    }
    return match;
}

// Accepts a null object, so the searches can pass on the owner of a pin without checking it. On
// true, found holds a reference that the caller must release.
bool Answers(IUnknown* object, REFIID iid, void** found) { return object && object->QueryInterface(iid, found) == S_OK; }

class CaptureGraphBuilder final : public com::Object<ICaptureGraphBuilder2> {
public:
    HRESULT SetFiltergraph(IGraphBuilder* graph) override
    {
        if (!graph) return E_POINTER;
        // A graph that was created on demand also counts, so a caller with its own graph must set
        // it before GetFiltergraph or RenderStream.
        if (m_graph) return E_UNEXPECTED;
        m_graph = com::Ref<IGraphBuilder>::Share(graph);
        return S_OK;
    }

    HRESULT GetFiltergraph(IGraphBuilder** graph) override
    {
        if (!graph) return E_POINTER;
        *graph = nullptr;
        if (HRESULT made = EnsureGraph(); FAILED(made)) return made;
        // The caller receives its own reference, separate from the one m_graph keeps.
        m_graph->AddRef();
        *graph = m_graph.Get();
        return S_OK;
    }

    HRESULT SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter** multiplexer, IFileSinkFilter** sink) override
    {
        if (multiplexer) *multiplexer = nullptr;
        if (sink) *sink = nullptr;
        return E_NOTIMPL;
    }

    // The filter itself, then its output pins of the category and type and
    // what lies downstream of them, then its input pins and what lies upstream
    // (bringing in the companions of capture drivers). LOOK_UPSTREAM_ONLY and
    // LOOK_DOWNSTREAM_ONLY search only that side, pins included, and not the
    // filter itself.
    HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                          void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!filter) return E_POINTER;
        // The two direction GUIDs arrive in the category parameter but are no pin categories, so
        // pinCategory becomes null for them; otherwise no pin would match.
        bool upstreamOnly = category && IsEqualGUID(*category, LOOK_UPSTREAM_ONLY);
        bool downstreamOnly = category && IsEqualGUID(*category, LOOK_DOWNSTREAM_ONLY);
        const GUID* pinCategory = upstreamOnly || downstreamOnly ? nullptr : category;

        if (!upstreamOnly && !downstreamOnly && Answers(filter, iid, object)) return S_OK;
        if (!upstreamOnly) {
            // Matching outputs are gathered first so that all of them are asked before any
            // downstream walk. An interface on the second output therefore wins over one on a
            // filter behind the first.
            std::vector<com::Ref<IPin>> outputs;
            for (const com::Ref<IPin>& pin : PinsOf(filter)) {
                if (HasDirection(pin.Get(), PINDIR_OUTPUT) && InCategory(pin.Get(), pinCategory) &&
                    CarriesType(pin.Get(), type)) {
                    outputs.push_back(pin);
                }
            }
            for (const com::Ref<IPin>& pin : outputs) {
                if (Answers(pin.Get(), iid, object)) return S_OK;
            }
            for (const com::Ref<IPin>& pin : outputs) {
                if (SearchDownstream(pin.Get(), iid, object)) return S_OK;
            }
        }
        if (!downstreamOnly) {
            // Category and type are not applied to the input side; each input pin is followed.
            for (const com::Ref<IPin>& pin : PinsOf(filter)) {
                if (HasDirection(pin.Get(), PINDIR_INPUT) && SearchUpstream(pin.Get(), iid, object)) return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                         IBaseFilter* sink) override
    {
        if (!source) return E_POINTER;
        if (HRESULT made = EnsureGraph(); FAILED(made)) return made;
        com::Ref<IPin> output;
        // A source that is itself a pin is used as it stands, without checking category, type or
        // connection. Otherwise the first free matching output is taken.
        if (FAILED(source->QueryInterface(IID_PPV_ARGS(output.Put())))) {
            HRESULT found = FindPin(source, PINDIR_OUTPUT, category, type, TRUE, 0, output.Put());
            if (FAILED(found)) return found;
        }
        if (intermediate) {
            if (HRESULT linked = ConnectToFreeInput(output.Get(), intermediate); FAILED(linked)) return linked;
            // The output is looked up after the input is connected, because some filters expose or
            // type their outputs only then.
            output.Reset();
            if (FAILED(FindPin(intermediate, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, output.Put()))) {
                // Without a sink, an intermediate filter with no free output is simply the end of
                // the chain, so the stream counts as rendered.
                return sink ? VFW_E_CANNOT_CONNECT : S_OK;
            }
        }
        return sink ? ConnectToFreeInput(output.Get(), sink) : m_graph->Render(output.Get());
    }

    HRESULT ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD,
                          WORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
    HRESULT CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) override { return E_NOTIMPL; }

    HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                    BOOL unconnected, int index, IPin** pin) override
    {
        if (!source || !pin) return E_POINTER;
        *pin = nullptr;
        auto fits = [&](IPin* candidate) {
            return HasDirection(candidate, direction) && InCategory(candidate, category) &&
                   CarriesType(candidate, type) && (!unconnected || !PeerOf(candidate));
        };
        com::Ref<IPin> single;
        // A pin as source is its own sole candidate, so any index but 0 fails.
        if (SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(single.Put())))) {
            if (index != 0 || !fits(single.Get())) return E_FAIL;
            *pin = single.Detach();
            return S_OK;
        }
        com::Ref<IBaseFilter> filter;
        if (FAILED(source->QueryInterface(IID_PPV_ARGS(filter.Put())))) return E_NOINTERFACE;
        int seen = 0;
        for (const com::Ref<IPin>& candidate : PinsOf(filter.Get())) {
            // seen advances only for pins that fit, because the || stops early for the others.
            // With index 1, the first fitting pin compares 0 and is skipped, and the second
            // compares 1 and is returned.
            if (!fits(candidate.Get()) || seen++ != index) continue;
            candidate->AddRef();
            *pin = candidate.Get();
            return S_OK;
        }
        return E_FAIL;
    }

private:
    HRESULT EnsureGraph()
    {
        if (m_graph) return S_OK;
        // On failure m_graph stays null, so a later call tries again.
        return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_graph.Put()));
    }

    // Needs m_graph to be set, which RenderStream ensures first. Free inputs are tried in pin
    // order until one connects; if none does, the last error is returned, or VFW_E_CANNOT_CONNECT
    // when there was no free input.
    HRESULT ConnectToFreeInput(IPin* output, IBaseFilter* filter)
    {
        HRESULT result = VFW_E_CANNOT_CONNECT;
        for (const com::Ref<IPin>& input : PinsOf(filter)) {
            if (!HasDirection(input.Get(), PINDIR_INPUT) || PeerOf(input.Get())) continue;
            result = m_graph->Connect(output, input.Get());
            if (SUCCEEDED(result)) return result;
        }
        return result;
    }

    // Walks depth first: the connected input, its filter, then each output of that filter and what
    // follows it. Unconnected pins end a branch. No visited list is kept, so it relies on the
    // graph having no loops.
    bool SearchDownstream(IPin* output, REFIID iid, void** object)
    {
        com::Ref<IPin> input = PeerOf(output);
        if (!input) return false;
        if (Answers(input.Get(), iid, object)) return true;
        com::Ref<IBaseFilter> next = OwnerOf(input.Get());
        if (Answers(next.Get(), iid, object)) return true;
        for (const com::Ref<IPin>& pin : PinsOf(next.Get())) {
            if (!HasDirection(pin.Get(), PINDIR_OUTPUT)) continue;
            if (Answers(pin.Get(), iid, object) || SearchDownstream(pin.Get(), iid, object)) return true;
        }
        return false;
    }

    bool SearchUpstream(IPin* input, REFIID iid, void** object)
    {
        // The input is asked here because FindInterface doesn't ask it, unlike the outputs, which
        // are asked before SearchDownstream is called.
        if (Answers(input, iid, object)) return true;
        com::Ref<IPin> output = PeerOf(input);
        // A companion stays connected even if the search then fails, so the next search finds it
        // as the peer and creates no second one.
        if (!output) output = BringCompanion(input);
        if (!output) return false;
        if (Answers(output.Get(), iid, object)) return true;
        com::Ref<IBaseFilter> previous = OwnerOf(output.Get());
        if (Answers(previous.Get(), iid, object)) return true;
        for (const com::Ref<IPin>& pin : PinsOf(previous.Get())) {
            if (HasDirection(pin.Get(), PINDIR_INPUT) && SearchUpstream(pin.Get(), iid, object)) return true;
        }
        return false;
    }

    // The companion filter that a stand-in capture pin names, added to the
    // graph and connected to the pin; null when there is none or it fails.
    com::Ref<IPin> BringCompanion(IPin* input)
    {
        com::Ref<IBaseFilter> owner = OwnerOf(input);
        Filter* standIn = Filter::From(owner.Get());
        Pin* pin = nullptr;
        if (standIn) {
            // Finds the Pin object behind the interface pointer by identity, since the companion
            // is read from Pin.
            for (Pin* candidate : standIn->Pins()) {
                if (static_cast<IPin*>(candidate) == input) pin = candidate;
            }
        }
        const Companion* companion = pin ? pin->GetCompanion() : nullptr;
        // No graph is created here; without one, a search follows existing connections only.
        if (!companion || !m_graph) return {};
        com::Ref<IBaseFilter> made;
        if (FAILED(companion->create(IID_IBaseFilter, reinterpret_cast<void**>(made.Put()))) || !made) return {};
        // The filter must join the graph before its pins can be connected there.
        if (FAILED(m_graph->AddFilter(made.Get(), companion->name.c_str()))) return {};
        for (const com::Ref<IPin>& output : PinsOf(made.Get())) {
            if (!HasDirection(output.Get(), PINDIR_OUTPUT) || PeerOf(output.Get())) continue;
            // ConnectDirect inserts no filters in between, and the null type leaves the format to
            // the two pins.
            if (m_graph->ConnectDirect(output.Get(), input, nullptr) == S_OK) return output;
        }
        // Reached when no output connected, so the unused filter doesn't linger in the graph.
        m_graph->RemoveFilter(made.Get());
        return {};
    }

    com::Ref<IGraphBuilder> m_graph;
};

// Being a namespace-scope object, it registers the class during static initialisation, and nothing
// else here needs to name it.
com::ClassRegistrar s_captureGraphBuilder{{.clsid = CLSID_CaptureGraphBuilder2,
                                           .name = "Capture Graph Builder 2",
                                           .origin = com::ClassOrigin::Stock,
                                           .create = com::CreateInstance<CaptureGraphBuilder>}};

}  // namespace
}  // namespace platform::dshow
