// The infinite pin tee (CLSID_InfTee, "Infinite Pin Tee Filter"): every
// sample that reaches "Input" goes to each connected output. Outputs carry
// the input's type and connect only once the input is connected; one free
// output ("Output1", "Output2" ...) is always there, a new one appearing as
// the last free one gets connected, and a free one more than that going away
// when an output is disconnected.
#include <algorithm>
#include <string>

#include "platform/dshow/Filter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

class InfTee final : public Filter {
public:
    InfTee() : Filter(CLSID_InfTee, "Infinite Pin Tee Filter")
    {
        m_input = &AddInput("Input");
        AddNextOutput();
    }

protected:
    HRESULT CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (&pin == m_input) return Filter::CheckMediaType(pin, type);
        if (!m_input->IsConnected()) return VFW_E_TYPE_NOT_ACCEPTED;
        return m_input->ConnectionType() == MediaType(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    void OnConnected(Pin& pin) override
    {
        if (&pin == m_input) {
            for (Pin* output : Outputs()) output->SetTypes({pin.ConnectionType()});
        } else if (FreeOutputs().empty()) {
            AddNextOutput();
        }
    }

    void OnDisconnected(Pin& pin) override
    {
        if (&pin == m_input) {
            for (Pin* output : Outputs()) output->SetTypes({});
        } else if (FreeOutputs().size() > 1) {
            RemovePin(pin);
        }
    }

private:
    std::vector<Pin*> Outputs() const
    {
        std::vector<Pin*> outputs = Pins();
        std::erase_if(outputs, [](Pin* pin) { return pin->Direction() != PINDIR_OUTPUT; });
        return outputs;
    }

    std::vector<Pin*> FreeOutputs() const
    {
        std::vector<Pin*> outputs = Outputs();
        std::erase_if(outputs, [](Pin* pin) { return pin->IsConnected(); });
        return outputs;
    }

    void AddNextOutput()
    {
        std::vector<MediaType> types;
        if (m_input->IsConnected()) types.push_back(m_input->ConnectionType());
        AddOutput("Output" + std::to_string(++m_outputsMade), std::move(types));
    }

    Pin* m_input = nullptr;
    int m_outputsMade = 0;
};

const com::ClassRegistrar s_infTee{
    {.clsid = CLSID_InfTee, .name = "Infinite Pin Tee Filter", .create = com::CreateInstance<InfTee>}};

}  // namespace
}  // namespace platform::dshow
