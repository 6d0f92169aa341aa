// The tuner factory: the tuner type id a card reports becomes a tuner of the
// matching model class. Every model of the tuner-model table has its creator;
// id 0 and every id without a model make none.
#include <map>

#include "CaptureDevice.h"
#include "TunerModels.h"

namespace {

using TunerCreator = CTuner* (*)(CBusAccess* bus);

// Built on the first call, from the model table; an id asked for without a
// creator gains a null entry.
std::map<int, TunerCreator>& TunerCreators()
{
    static std::map<int, TunerCreator> g_tunerCreators;
    if (g_tunerCreators.empty()) {
        g_tunerCreators[0] = nullptr;
        for (const TunerModelData& row : AllTunerModels()) g_tunerCreators[row.type] = row.create;
    }
    return g_tunerCreators;
}

}  // namespace

CTuner* CCaptureDevice::CreateTuner(int type)
{
    TunerCreator creator = TunerCreators()[type];
    CTuner* tuner = creator ? creator(m_pBus) : nullptr;
    if (tuner) tuner->SetDevice(this);
    // A module that does not answer where its model says may sit elsewhere.
    if (!ProbeTunerAddress(tuner)) DetectTunerAddress(tuner);
    return tuner;
}
