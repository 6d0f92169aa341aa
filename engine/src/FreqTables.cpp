#include "FreqTables.h"

#include <array>
#include <iterator>
#include <initializer_list>
#include <vector>

#include "FreqPointTable.h"

namespace {

constexpr UINT kIfNtsc = 45750000;
constexpr UINT kIfPal = 38900000;

// A run of channels on a raster: `count` carriers from `startHz` apart by
// `stepHz`. A run with start 0 is `count` channel numbers without a carrier.
struct Run {
    UINT startHz;
    UINT stepHz;
    UINT count;
};

constexpr UINT MHz(double value) { return static_cast<UINT>(value * 1000000.0 + 0.5); }
constexpr Run Gap(UINT count) { return {0, 0, count}; }
constexpr Run One(double mhz) { return {MHz(mhz), 0, 1}; }
constexpr Run Raster(double firstMhz, double stepMhz, UINT count) { return {MHz(firstMhz), MHz(stepMhz), count}; }

// The rasters of the plans, named as the regions name their channels.
// North America (EIA broadcast and cable; IRC and HRC cable offsets).
constexpr Run kUsLowVhf = Raster(55.25, 6, 3);           // 2-4
constexpr Run kUsHighVhf = Raster(175.25, 6, 7);         // 7-13
constexpr Run kUsUhf = Raster(471.25, 6, 56);            // 14-69
constexpr Run kUsCableMid = Raster(121.25, 6, 9);        // 14-22 (A-I)
constexpr Run kUsCableSuper = Raster(217.25, 6, 72);     // 23-94
constexpr Run kUsCableLowMid = Raster(91.25, 6, 5);      // 95-99 (A-5..A-1)
constexpr Run kUsCableHyper = Raster(649.25, 6, 26);     // 100-125
constexpr Run kHrcHyper = Raster(648.0, 6, 59);          // 100-158
// Japan.
constexpr Run kJapanLowVhf = Raster(91.25, 6, 3);        // 1-3
constexpr Run kJapanHighVhfA = Raster(171.25, 6, 4);     // 4-7
constexpr Run kJapanHighVhfB = Raster(193.25, 6, 5);     // 8-12
constexpr Run kJapanUhf = Raster(471.25, 6, 50);         // 13-62
constexpr Run kJapanCableMid = Raster(109.25, 6, 9);     // C13-C21
constexpr Run kJapanCableSuperA = Raster(231.25, 6, 4);  // C24-C27
constexpr Run kJapanCableSuperB = Raster(253.25, 6, 36); // C28-C63
// Western Europe (CCIR channels E, cable specials S).
constexpr Run kEuBand1 = Raster(48.25, 7, 3);            // E2-E4
constexpr Run kEuBand3 = Raster(175.25, 7, 8);           // E5-E12
constexpr Run kEuCableLow = Raster(69.25, 7, 3);         // S01-S03
constexpr Run kEuCableMidband = Raster(105.25, 7, 10);   // S1-S10
constexpr Run kEuCableSuper = Raster(231.25, 7, 10);     // S11-S20
constexpr Run kEuCableHyper = Raster(303.25, 8, 21);     // S21-S41
constexpr Run kEuUhf = Raster(471.25, 8, 49);            // E21-E69
// Ireland (VHF A-J), Italy (A-H2), France (L 1-10), OIRT (R1-R12) and the
// OIRT cable channels (SK).
constexpr std::array<double, 9> kIrishVhf = {45.75, 53.75, 61.75, 175.25, 183.25, 191.25, 199.25, 207.25, 215.25};
constexpr std::array<double, 10> kItalianVhf = {53.75, 62.25, 82.25, 175.25, 183.75,
                                                192.25, 201.25, 210.25, 217.25, 224.25};
constexpr std::array<double, 10> kFrenchVhf = {47.75, 55.75, 60.50, 63.75, 176.0, 184.0, 192.0, 200.0, 208.0, 216.0};
constexpr std::array<double, 5> kOirtBand1 = {49.75, 59.25, 77.25, 85.25, 93.25};
constexpr Run kOirtBand3 = Raster(175.25, 8, 7);         // R6-R12
constexpr Run kOirtCableLow = Raster(111.25, 8, 8);      // SK1-SK8
constexpr Run kOirtCableHigh = Raster(231.25, 8, 30);    // SK11-SK40
// China (D/K): 1-5, 6-12, 13-24 and 25-57.
constexpr Run kChinaBand3 = Raster(168.25, 8, 7);
constexpr Run kChinaUhfLow = Raster(471.25, 8, 12);
constexpr Run kChinaUhfHigh = Raster(607.25, 8, 33);
// Australia: 1-5, 5A, 6-12 and UHF 28-62 on the 7 MHz raster.
constexpr std::array<double, 13> kAustralianVhf = {57.25,  64.25,  86.25,  95.25,  102.25, 138.25, 175.25,
                                                   182.25, 189.25, 196.25, 209.25, 216.25, 223.25};
constexpr Run kAustralianUhf = Raster(527.25, 7, 35);

template <size_t N>
void AppendEach(std::vector<UINT>& values, const std::array<double, N>& carriers)
{
    for (double mhz : carriers) values.push_back(MHz(mhz));
}

void Append(std::vector<UINT>& values, const Run& run)
{
    for (UINT i = 0; i < run.count; ++i) values.push_back(run.startHz == 0 ? 0 : run.startHz + i * run.stepHz);
}

struct Plan {
    UINT firstChannel;
    UINT intermediateHz;
    std::vector<UINT> carriers;

    Plan(UINT first, UINT ifHz) : firstChannel(first), intermediateHz(ifHz) {}
    Plan& operator<<(const Run& run)
    {
        Append(carriers, run);
        return *this;
    }
    template <size_t N>
    Plan& operator<<(const std::array<double, N>& each)
    {
        AppendEach(carriers, each);
        return *this;
    }
    std::vector<UINT> Table() const
    {
        std::vector<UINT> table = {firstChannel, static_cast<UINT>(carriers.size()), intermediateHz};
        table.insert(table.end(), carriers.begin(), carriers.end());
        return table;
    }
};

std::vector<Plan> BuildPlans()
{
    std::vector<Plan> plans;
    auto plan = [&plans](UINT first, UINT ifHz) -> Plan& { return plans.emplace_back(first, ifHz); };
    // The European cable band below the UHF band, as the tables of cable
    // networks with the full mid and hyper band list it.
    auto euCableToHyper = [](Plan& p) -> Plan& {
        return p << kEuBand1 << kEuCableLow << kEuCableMidband << kEuBand3 << kEuCableSuper << kEuCableHyper;
    };

    // 1-4: North America: broadcast with channel 1 empty, IRC cable 1-125,
    // broadcast 2-69, HRC cable 1-158.
    plan(2, kIfNtsc) << Gap(1) << kUsLowVhf << One(77.25) << One(83.25) << kUsHighVhf << kUsUhf;
    plan(1, kIfNtsc) << One(73.25) << kUsLowVhf << One(79.25) << One(85.25) << kUsHighVhf << kUsCableMid
                     << kUsCableSuper << kUsCableLowMid << kUsCableHyper;
    plan(2, kIfNtsc) << kUsLowVhf << One(77.25) << One(83.25) << kUsHighVhf << kUsUhf;
    plan(1, kIfNtsc) << One(72.0) << Raster(54.0, 6, 3) << Raster(78.0, 6, 2) << Raster(174.0, 6, 7)
                     << Raster(120.0, 6, 9) << Raster(216.0, 6, 72) << Raster(90.0, 6, 5) << kHrcHyper;
    // 5-6: Japan broadcast 1-62 and cable 1-12, C13-C63.
    plan(1, kIfNtsc) << kJapanLowVhf << kJapanHighVhfA << kJapanHighVhfB << kJapanUhf;
    plan(1, kIfNtsc) << kJapanLowVhf << kJapanHighVhfA << kJapanHighVhfB << kJapanCableMid << One(165.25)
                     << One(223.25) << kJapanCableSuperA << kJapanCableSuperB;
    // 7-8: PAL/SECAM B/G: broadcast by channel number (E2-E12, E21-E62) and
    // cable (E2-E12, S11-S38, E21-E40).
    plan(2, kIfPal) << Gap(1) << kEuBand1 << kEuBand3 << Gap(8) << Raster(471.25, 8, 42);
    plan(2, kIfPal) << Gap(1) << kEuBand1 << kEuBand3 << kEuCableSuper << Raster(303.25, 8, 18)
                    << Raster(471.25, 8, 20);
    // 9-10: D/K (China and the OIRT band I channel R5).
    for (int i = 0; i < 2; ++i)
        plan(1, kIfPal) << One(49.75) << One(57.25) << One(65.25) << One(77.25) << One(85.25) << One(93.25)
                        << kChinaBand3 << kChinaUhfLow << kChinaUhfHigh;
    // 11-12: PAL I: Irish VHF A-J and UHF by channel number; cable.
    plan(2, kIfPal) << Gap(1) << kIrishVhf << Gap(10) << kEuUhf;
    euCableToHyper(plan(2, kIfPal) << Gap(1));
    // 13-14: Australian VHF with the European cable and UHF rasters.
    plan(1, kIfPal) << kAustralianVhf << Gap(5) << Raster(119.25, 7, 8) << kEuCableSuper << kEuCableHyper
                    << Raster(471.25, 8, 16);
    plan(1, kIfPal) << kAustralianVhf << kAustralianUhf << kEuCableMidband;
    // 15-16
    plan(1, kIfPal) << One(44.25) << kEuBand1 << kEuBand3 << Gap(8) << kEuUhf;
    plan(1, kIfPal) << One(41.25) << kEuBand1 << kEuBand3 << kEuCableSuper << kEuCableHyper
                    << Raster(471.25, 8, 12) << kEuCableMidband;
    // 17-18: PAL I as 11-12.
    plan(2, kIfPal) << Gap(1) << kIrishVhf << Gap(10) << kEuUhf;
    euCableToHyper(plan(2, kIfPal) << Gap(1));
    // 19-20: B/G by channel number to E69; cable.
    plan(2, kIfPal) << Gap(1) << kEuBand1 << kEuBand3 << Gap(8) << kEuUhf;
    plan(1, kIfPal) << One(41.25) << kEuBand1 << Raster(105.25, 7, 3) << kEuBand3 << kEuCableSuper << kEuCableHyper
                    << Raster(471.25, 8, 29);
    // 21-22: Italy (A-H2).
    plan(1, kIfPal) << kItalianVhf << Raster(105.25, 7, 2) << Gap(8) << kEuUhf;
    plan(1, kIfPal) << kItalianVhf << kEuCableSuper << kEuCableHyper << Raster(471.25, 8, 7) << kEuCableMidband;
    // 23-24
    plan(1, kIfPal) << One(45.25) << One(55.25) << One(62.25) << One(69.25) << kEuBand3 << Gap(8) << kEuUhf;
    plan(1, kIfPal) << One(45.25) << One(55.25) << One(62.25) << kEuBand3 << kEuCableSuper << kEuCableHyper
                    << Raster(471.25, 8, 6) << kEuCableMidband;
    // 25-26: Irish VHF from channel 3; OIRT cable SK1-SK8, SK11-SK40.
    plan(3, kIfPal) << Gap(2) << kIrishVhf << One(224.25) << Gap(8) << kEuUhf;
    plan(1, kIfPal) << kOirtCableLow << kOirtCableHigh;
    // 27-28: Irish VHF with midband; European cable S01-S41.
    plan(1, kIfPal) << kIrishVhf << Raster(105.25, 7, 4) << Gap(7) << kEuUhf;
    plan(1, kIfPal) << kEuCableLow << kEuCableMidband << kEuCableSuper << kEuCableHyper;
    // 29-30
    plan(1, kIfPal) << One(44.25) << One(48.25) << One(56.25) << One(62.25) << kEuBand3 << Gap(8) << kEuUhf;
    plan(1, kIfPal) << One(41.25) << kEuBand1 << kEuBand3 << kEuCableSuper << kEuCableHyper << Raster(471.25, 8, 5)
                    << kEuCableMidband;
    // 31-32
    plan(2, kIfPal) << Gap(1) << kEuBand1 << kEuBand3 << kEuCableLow << Gap(5) << kEuCableSuper << kEuCableHyper
                    << Raster(471.25, 8, 29) << One(851.0);
    euCableToHyper(plan(2, kIfPal) << Gap(1));
    // 33-34: France (SECAM L).
    plan(1, kIfPal) << kFrenchVhf << Raster(105.25, 7, 2) << Gap(8) << kEuUhf << Gap(2) << One(82.25);
    plan(1, kIfPal) << kFrenchVhf << Gap(10) << kEuUhf;
    // 35-36
    plan(1, kIfPal) << Gap(1) << kEuBand1 << kEuBand3 << Raster(231.25, 7, 8) << kEuUhf;
    plan(1, kIfPal) << One(41.25) << kEuBand1 << kEuCableLow << kEuCableMidband << kEuCableSuper << kEuCableHyper
                    << Raster(471.25, 8, 11) << Raster(175.25, 7, 5) << One(211.25);
    // 37-38: OIRT (R1-R12) and its cable with the extended UHF raster.
    plan(1, kIfPal) << kOirtBand1 << kOirtBand3 << Gap(8) << kEuUhf;
    plan(1, kIfPal) << kOirtCableLow << kOirtCableHigh << Raster(863.25, 8, 11);
    return plans;
}

const std::vector<std::vector<UINT>>& BuiltInTables()
{
    static const std::vector<std::vector<UINT>> tables = [] {
        std::vector<std::vector<UINT>> built;
        for (const Plan& plan : BuildPlans()) built.push_back(plan.Table());
        return built;
    }();
    return tables;
}

}  // namespace

const UINT* GetBuiltInFreqTable(int nTable)
{
    const auto& tables = BuiltInTables();
    if (nTable < 1 || nTable > static_cast<int>(tables.size())) return nullptr;
    return tables[static_cast<size_t>(nTable - 1)].data();
}

namespace {

constexpr DWORD kNtscM = 0x1;
constexpr DWORD kNtscMJ = 0x2;
constexpr DWORD kPalB = 0x10;
constexpr DWORD kPalD = 0x20;
constexpr DWORD kPalI = 0x100;
constexpr DWORD kPalM = 0x200;
constexpr DWORD kPalN = 0x400;
constexpr DWORD kSecamB = 0x1000;
constexpr DWORD kSecamD = 0x2000;
constexpr DWORD kSecamG = 0x4000;
constexpr DWORD kSecamK = 0x10000;
constexpr DWORD kSecamL = 0x40000;

// {country code, plan for TVInput 1, plan for TVInput 0}; searched from the
// last row.
struct CountryPlans {
    long nCode;
    int nBroadcast;
    int nCable;
};

constexpr CountryPlans kCountryPlans[] = {
    {12, 13, 14},  {48, 25, 26},  {22, 15, 16},  {96, 17, 18},  {108, 19, 20}, {109, 21, 22}, {156, 23, 24},
    {172, 25, 26}, {194, 27, 28}, {206, 29, 30}, {146, 35, 36}, {152, 31, 32}, {179, 37, 38}, {114, 37, 38},
    {118, 37, 38}, {209, 37, 38}, {219, 37, 38}, {229, 37, 38}, {1, 3, 2},     {1200, 3, 4},  {0, 0, 0},
};

// {standard, plan for TVInput 1, plan for TVInput 0}; searched from the last
// row.
struct StandardPlans {
    DWORD dwStandard;
    int nBroadcast;
    int nCable;
};

constexpr StandardPlans kStandardPlans[] = {
    {kNtscM, 1, 2},   {kPalB, 7, 8},    {kSecamB, 7, 8}, {kSecamK, 9, 10}, {kSecamD, 9, 10}, {kPalI, 11, 12},
    {kSecamL, 33, 34}, {kSecamG, 7, 8}, {kPalD, 9, 10},  {kPalN, 1, 2},    {kPalM, 1, 2},    {kNtscMJ, 5, 6},
};

struct CountryStandards {
    DWORD dwStandard;
    std::initializer_list<long> codes;
};

// The country codes of each analog video standard; a code listed under no
// standard is NTSC_M.
const CountryStandards kCountryStandards[] = {
    {kPalB, {31,  32,  34,  39,  41,  42,  43,  45,  46,  47,  49,  60,  62,  64,  65,  66,  90,  91,  92,  93,
             94,  213, 231, 232, 233, 234, 235, 236, 237, 239, 248, 249, 250, 251, 252, 254, 255, 256, 258, 260,
             263, 268, 298, 350, 351, 352, 354, 355, 356, 357, 358, 370, 372, 378, 381, 385, 386, 387, 389, 672,
             673, 675, 682, 685, 686, 855, 856, 880, 960, 962, 965, 967, 968, 971, 972, 973, 974, 977}},
    {kSecamB, {20, 30, 98, 212, 216, 218, 222, 230, 240, 961, 963, 964, 966}},
    {kSecamD, {7, 36, 48, 242, 359, 371, 373, 374, 375, 380, 850, 976, 994, 995}},
    {kSecamK, {220, 221, 223, 224, 225, 226, 227, 228, 229, 241, 243, 253,
               257, 261, 262, 267, 508, 592, 594, 596, 681, 687, 689}},
    {kPalI, {27, 44, 244, 264, 266, 353, 500, 852, 853}},
    {kPalD, {40, 86}},
    {kPalN, {54, 591, 595, 598}},
    {kPalM, {55}},
    {kNtscMJ, {81}},
    {kSecamG, {377}},
    {kSecamL, {33}},
};

template <typename Row>
int PlanOfInput(const Row& row, int nTVInput)
{
    return nTVInput == 0 ? row.nCable : row.nBroadcast;
}

int CountryPlan(long nCountryCode, int nTVInput)
{
    for (size_t i = std::size(kCountryPlans); i-- > 0;)
        if (kCountryPlans[i].nCode == nCountryCode) return PlanOfInput(kCountryPlans[i], nTVInput);
    return 0;
}

int StandardPlan(DWORD dwStandard, int nTVInput)
{
    for (size_t i = std::size(kStandardPlans); i-- > 0;)
        if (kStandardPlans[i].dwStandard == dwStandard) return PlanOfInput(kStandardPlans[i], nTVInput);
    return 0;
}

}  // namespace

DWORD GetCountryVideoStandard(long nCountryCode)
{
    for (const CountryStandards& row : kCountryStandards)
        for (long code : row.codes)
            if (code == nCountryCode) return row.dwStandard;
    return kNtscM;
}

FreqTableChoice ChooseFreqTable(long nCountryCode, LPCTSTR lpszCountryName, int nTVInput,
                                const CFreqPointTable* pFreqPoints)
{
    if (nTVInput == 2) return {};
    float* pValues = nullptr;
    int nCount = 0;
    if (pFreqPoints &&
        pFreqPoints->Find(static_cast<int>(nCountryCode), lpszCountryName, nTVInput, pValues, nCount))
        return {FreqSource::PointSection, 0};
    if (int nTable = CountryPlan(nCountryCode, nTVInput); nTable != 0) return {FreqSource::CountryTable, nTable};
    if (int nTable = StandardPlan(GetCountryVideoStandard(nCountryCode), nTVInput); nTable != 0)
        return {FreqSource::StandardTable, nTable};
    return {};
}
