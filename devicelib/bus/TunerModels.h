// The tuner models, one per tuner type id a card can report. A model is data:
// one row of the table in TunerModels.cpp gives its band plan, addresses,
// bytes, FM section, status codes and standards, and a model whose module
// carries an IF demodulator also has a form in IfDemodTuners.cpp saying which
// operations it replaces. Each model is its own class, named C followed by
// its model name, so that a device can tell which model it holds.
//
// Adding a model: a row in TunerModels.cpp, a class name below, and for a
// module with an IF demodulator a form in IfDemodTuners.cpp. A model that
// needs an operation no form describes gets a small class of its own, as
// CPANOSONIC_ENGE4326D does; models whose chips are not a PLL have their own
// headers (FirmwareScriptTuners.h, SiliconTuner.h).
#pragma once

#include <windows.h>

#include <span>

#include "IfDemodTuners.h"
#include "Tuner.h"

struct TunerModelData {
    int type;
    CTuner* (*create)(CBusAccess* bus);
    char maker;
    TunerBands bands;
    int ifKHz;
    TunerBytes bytes;
    TunerRadio radio;
    TunerAfcCodes afc;
    int secondModelCode;
    int standardAfterTune;
    std::span<const int> standards;  // in the order the model offers them
    BYTE lockMask = 0x40;
    int currentStandard = video_standard::kPalB;
};

std::span<const TunerModelData> AllTunerModels();
// Null for a type id without a model.
const TunerModelData* FindTunerModelData(int type);
// A new tuner of the model for `type` on `bus`, owned by the caller; null for
// a type id without a model (0 among them) or when memory ran out.
CTuner* CreateTunerModel(int type, CBusAccess* bus);

// A tuner configured from its row, with the operations of its demodulator
// form where it has one.
class CModelTuner : public CTuner {
public:
    CModelTuner(CBusAccess* bus, int type);
    // A running scan calls this model's own operations: it must end before
    // they go.
    ~CModelTuner() override { StopScan(); }

    int SetRadioFrequency(float kHz) override;
    int ReadRadioStatus(int* code) override;
    int SetTVFrequency(float kHz) override;
    int ReadTVStatus(int* code) override;
    int SetVideoStandard(int standard) override;

protected:
    // Writes registers 0, 1 and 2 at `address`; 1 when every write made
    // answered S_OK.
    int WriteDemodRegisters(BYTE address, const std::array<BYTE, 3>& values, StandardWrites writes);
    int SetPreparedRadioFrequency(float kHz);
    int SetClampedTVFrequency(float kHz);

    const IfDemodForm* const m_pDemod;
};

template <int Type>
class CTunerModel : public CModelTuner {
public:
    explicit CTunerModel(CBusAccess* bus) : CModelTuner(bus, Type) {}
};

// Ignores the standard: it always sets the demodulator up the same way, then
// writes the second chip's mode, which a card may change.
class CPANOSONIC_ENGE4326D : public CModelTuner {
public:
    explicit CPANOSONIC_ENGE4326D(CBusAccess* bus) : CModelTuner(bus, 100) {}

    int SetVideoStandard(int standard) override;
    // Stores the mode and writes it at once; 1 when both writes answered S_OK.
    int SetDemodMode(int mode);

private:
    int WriteDemodMode();

    int m_nDemodMode = 2;
};

using CTCL2002N_1 = CTunerModel<1>;
using CTCL2002N_1F = CTunerModel<2>;
using CTCL2002NJ_5 = CTunerModel<3>;
using CTCL2002MI_3 = CTunerModel<4>;
using CTCL2002MB_3 = CTunerModel<5>;
using CTCL2002MB_1F = CTunerModel<10>;
using CTCL2002MI_1F = CTunerModel<11>;
using CMODEL_JS_2PC = CTunerModel<12>;
using CJS_6B2 = CTunerModel<13>;
using CTCL2002MB_33F = CTunerModel<14>;
using CTCL9809N_1F = CTunerModel<15>;
using CTCL9886P_WM = CTunerModel<17>;
using CXINFA_TDQ_6B_B = CTunerModel<32>;
using CXINFA_TDQ_6B_DI = CTunerModel<33>;
using CXINFA_TDQ_6B_N = CTunerModel<34>;
using CXINFA_TDQ_6B4_DI = CTunerModel<35>;
using CTNF8357DIF = CTunerModel<50>;
using CTNF8532BF = CTunerModel<52>;
using CTNF8532DF = CTunerModel<53>;
using CTNF8532MF = CTunerModel<54>;
using CTNF5831MFF = CTunerModel<55>;
using CTNF5532JF = CTunerModel<56>;
using CTNF5532MF = CTunerModel<57>;
using CTNF9835 = CTunerModel<58>;
using CTNJ3321PF = CTunerModel<59>;
using CTNF9535BDF = CTunerModel<60>;
using CTNF7532PRF = CTunerModel<61>;
using CTNF9835BDFF = CTunerModel<62>;
using CTNJ3321MF = CTunerModel<63>;
using CTNF5531MF = CTunerModel<64>;
using CTNF5835MFF = CTunerModel<65>;
using CTNF5535MF = CTunerModel<66>;
using CTNJ3321CF = CTunerModel<67>;
using CTNJ7752JFF_MK5 = CTunerModel<68>;
using CTNF9935BDFF = CTunerModel<69>;
using CTNJ8852CFF = CTunerModel<70>;
using CTNJ7357MF = CTunerModel<71>;
using CLGM200T = CTunerModel<72>;
using CLGH200T = CTunerModel<73>;
using CLGH202T = CTunerModel<74>;
using CLGS200T = CTunerModel<75>;
using CPHILIPS1216 = CTunerModel<92>;
using CFQ1216ME = CTunerModel<93>;
using CFQ1236F = CTunerModel<94>;
using CPHILIPSFQ1286 = CTunerModel<96>;
using CFQ1216ME_5 = CTunerModel<97>;
using CFM1236MK3 = CTunerModel<98>;
using CFS5_1A5_BG1 = CTunerModel<110>;
using CTNF9533BDF = CTunerModel<130>;
using CTunerType131 = CTunerModel<131>;
using CTNJ8352PF = CTunerModel<132>;
using CTNF9535DIF = CTunerModel<133>;
using CTNF8022 = CTunerModel<134>;

