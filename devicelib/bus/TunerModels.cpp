#include "TunerModels.h"

#include "FirmwareScriptTuners.h"
#include "SiliconTuner.h"

#include <algorithm>
#include <new>

namespace {

using namespace video_standard;

template <class Model>
CTuner* New(CBusAccess* bus)
{
    return new (std::nothrow) Model(bus);
}

constexpr TunerRadio kNoRadio = {0, 0, 0, 0, 0xCE, 0x01, 4};

// The standards a model offers, in its order; shared where models agree.
constexpr int kNtscMPalMPalN[] = {kNtscM, kPalM, kPalN};
constexpr int kNtscJOnly[] = {kNtscMJ};
constexpr int kPalDPalISecamDSecamK[] = {kPalD, kPalI, kSecamD, kSecamK};
constexpr int kStandardsOfType5[] = {kPalB, kPalD, kSecamD, kSecamK, kSecamB, kSecamG};
constexpr int kStandardsOfType10[] = {kPalB, kPalD, kSecamB, kSecamG, kSecamD, kSecamK};
constexpr int kStandardsOfType12[] = {kPalB, kPalD, kPalI, kSecamL, kSecamL1, kSecamB, kSecamG, kSecamD, kSecamK};
constexpr int kStandardsOfType14[] = {kPalB, kPalD, kSecamB, kSecamD, kSecamG, kSecamK};
constexpr int kStandardsOfType17[] = {kPalD, kPalI, kPalB, kSecamB, kSecamG, kSecamD, kSecamK};
constexpr int kPalBSecamBSecamG[] = {kPalB, kSecamB, kSecamG};
constexpr int kPalDPalI[] = {kPalD, kPalI};
constexpr int kStandardsOfType52[] = {kPalD, kPalB, kSecamB, kSecamG, kSecamD, kSecamK};
constexpr int kPalDSecamDSecamK[] = {kPalD, kSecamD, kSecamK};
constexpr int kPalNPalM[] = {kPalN, kPalM};
constexpr int kStandardsOfType62[] = {kPalB, kPalD, kSecamB, kSecamD, kSecamK, kSecamG};
constexpr int kPalBPalDPalISecamL[] = {kPalB, kPalD, kPalI, kSecamL};
constexpr int kNtscMNtscMJPalMPalN[] = {kNtscM, kNtscMJ, kPalM, kPalN};
constexpr int kStandardsOfType70[] = {kPalB, kPalD, kPalI, kSecamL, kSecamB, kSecamG, kSecamD, kSecamK};
constexpr int kNtscMOnly[] = {kNtscM};
constexpr int kStandardsOfType72[] = {kPalB, kPalD, kPalI, kSecamB, kSecamG, kSecamD, kSecamK};
constexpr int kStandardsOfType90[] = {kPalB,   kPalD,   kPalH,   kPalI,    kPalM,   kPalN,    kPal60,
                                      kSecamB, kSecamD, kSecamG, kSecamH,  kSecamK, kSecamK1, kSecamL,
                                      kSecamL1, kNtscM, kNtscMJ, kNtsc433};
constexpr int kStandardsOfType92[] = {kPalB, kPalD, kPalI, kSecamL, kSecamL1, kSecamD, kSecamK, kSecamB, kSecamG};
constexpr int kStandardsOfType95[] = {kNtscM,  kNtscMJ, kPalB,   kPalD,   kPalH,   kPalI,  kPalM,
                                      kPalN,   kSecamB, kSecamD, kSecamG, kSecamH, kSecamL, kSecamL1};
constexpr int kStandardsOfType130[] = {kPalB, kPalD, kSecamB, kSecamD, kSecamK};
constexpr int kPalIPalDSecamDSecamK[] = {kPalI, kPalD, kSecamD, kSecamK};

// type, class, maker letter, bands {TV min, split 1, mid-band lower limit, split 2, high-band lower limit, TV max}, IF,
// bytes {read address, write address, control, low, mid and high band}, FM section {supported, start, end, IF,
// control, band, locked code}, AFC codes {up-far, up-near, centred, down-near, down-far}, second model code,
// standard after tune, standards [, lock mask, current standard].
// The values are the modules' own, odd ones included: type 12 reads its status at the demodulator's address,
// types 15 and 61 write with bit 0 of the address set, type 59's mid band starts below its split, and the
// firmware-loaded types 90, 91, 136 and 137 share one AFC code for centred and down-near.
const TunerModelData kRows[] = {
    {1, New<CTCL2002N_1>, 'T', {55250, 169250, 175250, 445250, 451250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 17, 0,
     kNtscMPalMPalN},
    {2, New<CTCL2002N_1F>, 'T', {55250, 169250, 175250, 445250, 451250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, {1, 87000, 108000, 41250, 0x82, 0x05, 4}, {4, 2, 3, 1, 0}, 2, 0,
     kNtscMPalMPalN},
    {3, New<CTCL2002NJ_5>, 'T', {91000, 170000, 170000, 450000, 450000, 765000}, 58750,
     {0xC0, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 3, 0,
     kNtscJOnly},
    {4, New<CTCL2002MI_3>, 'T', {48250, 170000, 170000, 450000, 450000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 4, 0,
     kPalDPalISecamDSecamK},
    {5, New<CTCL2002MB_3>, 'T', {48250, 170000, 170000, 450000, 450000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 5, 0,
     kStandardsOfType5},
    {10, New<CTCL2002MB_1F>, 'T', {48250, 170000, 170000, 450000, 450000, 863250}, 38900,
     {0xC0, 0xC0, 0xC8, 0xA0, 0x90, 0x30}, {1, 87000, 108000, 10700, 0x8A, 0xA5, 4}, {4, 3, 2, 1, 0}, 10, 0,
     kStandardsOfType10},
    {11, New<CTCL2002MI_1F>, 'T', {48250, 170000, 170000, 450000, 450000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0xA0, 0x90, 0x30}, {1, 87000, 107800, 10700, 0x8A, 0xA5, 4}, {4, 3, 2, 1, 0}, 11, 0,
     kPalDPalISecamDSecamK},
    {12, New<CMODEL_JS_2PC>, 'G', {49750, 160250, 168250, 464250, 471250, 863250}, 38900,
     {0x87, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 3, 2, 1, 0}, 12, 1,
     kStandardsOfType12},
    {13, New<CJS_6B2>, 'G', {45250, 161250, 168250, 463250, 471250, 855250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 3, 2, 1, 0}, 13, 1,
     kStandardsOfType12},
    {14, New<CTCL2002MB_33F>, 'T', {48250, 170000, 170000, 450000, 450000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0xA0, 0x90, 0x30}, {1, 87000, 108000, 10700, 0x8A, 0xA5, 4}, {2, 4, 3, 1, 0}, 14, 0,
     kStandardsOfType14},
    {15, New<CTCL9809N_1F>, 'T', {55250, 169250, 175250, 445250, 451250, 801250}, 45750,
     {0xC6, 0xC7, 0xCE, 0xA0, 0x90, 0x30}, {1, 87000, 108000, 10700, 0x8A, 0xA5, 3}, {4, 3, 2, 1, 0}, 15, 0,
     kNtscMPalMPalN},
    {17, New<CTCL9886P_WM>, 'T', {48250, 126250, 133250, 359250, 367250, 855250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 17, 1,
     kStandardsOfType17},
    {32, New<CXINFA_TDQ_6B_B>, 'X', {48250, 168250, 175250, 447250, 455250, 863250}, 38900,
     {0xC3, 0xC2, 0xCE, 0xA0, 0x90, 0x30}, kNoRadio, {4, 3, 2, 1, 0}, 32, 0,
     kPalBSecamBSecamG},
    {33, New<CXINFA_TDQ_6B_DI>, 'X', {49750, 168250, 176250, 448250, 456250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0xA0, 0x90, 0x30}, kNoRadio, {4, 3, 2, 1, 0}, 33, 0,
     kPalDPalISecamDSecamK},
    {34, New<CXINFA_TDQ_6B_N>, 'X', {55250, 169250, 175250, 451250, 457250, 863250}, 45750,
     {0xC1, 0xC0, 0xCE, 0xA0, 0x90, 0x30}, kNoRadio, {4, 3, 2, 1, 0}, 34, 0,
     kNtscMPalMPalN},
    {35, New<CXINFA_TDQ_6B4_DI>, 'X', {49750, 168250, 176250, 448250, 456250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 35, 0,
     kPalDPalISecamDSecamK},
    {50, New<CTNF8357DIF>, 'A', {49750, 160250, 168250, 464250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 2, 3, 1, 0}, 50, 0,
     kPalDPalI},
    {52, New<CTNF8532BF>, 'A', {48250, 161250, 168250, 463250, 471250, 855250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 52, 0,
     kStandardsOfType52},
    {53, New<CTNF8532DF>, 'A', {49750, 160250, 168250, 464250, 471250, 855250}, 38000,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 52, 0,
     kPalDSecamDSecamK},
    {54, New<CTNF8532MF>, 'A', {55250, 139250, 145250, 391250, 397250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 56, 0,
     kNtscMPalMPalN},
    {55, New<CTNF5831MFF>, 'A', {55250, 163250, 169250, 463250, 469250, 855250}, 45750,
     {0xC1, 0xC0, 0xCE, 0xA0, 0x90, 0x30}, {1, 87500, 108000, 10700, 0x8A, 0xA5, 4}, {4, 3, 2, 1, 0}, 57, 0,
     kNtscMPalMPalN},
    {56, New<CTNF5532JF>, 'A', {91250, 165250, 165250, 463250, 463250, 769250}, 58750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 54, 0,
     kNtscJOnly},
    {57, New<CTNF5532MF>, 'A', {55250, 163250, 169250, 463250, 469250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 55, 0,
     kNtscMPalMPalN},
    {58, New<CTNF9835>, 'A', {49250, 160250, 168250, 464250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, {1, 87500, 108000, 10700, 0x8A, 0x11, 3}, {4, 3, 2, 1, 0}, 58, 0,
     kPalDPalISecamDSecamK},
    {59, New<CTNJ3321PF>, 'A', {44250, 140250, 137250, 423250, 431250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 1, 0, 2}, 59, 1,
     kStandardsOfType17},
    {60, New<CTNF9535BDF>, 'A', {48250, 161250, 168250, 464250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, {0, 87500, 108000, 10700, 0x8A, 0xA5, 9}, {4, 2, 1, 3, 0}, 60, 0,
     kStandardsOfType10},
    {61, New<CTNF7532PRF>, 'A', {55250, 163250, 169250, 463250, 469250, 801250}, 45750,
     {0xC0, 0xC1, 0xCE, 0x01, 0x02, 0x08}, {0, 87500, 108000, 10700, 0x8A, 0xA5, 9}, {4, 2, 1, 3, 0}, 61, 1,
     kPalNPalM},
    {62, New<CTNF9835BDFF>, 'A', {48250, 161250, 168250, 463250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, {1, 87500, 108000, 10700, 0x8A, 0x11, 3}, {4, 3, 2, 1, 0}, 62, 0,
     kStandardsOfType62},
    {63, New<CTNJ3321MF>, 'A', {44250, 140250, 147250, 423250, 431250, 863250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 63, 0,
     kNtscMPalMPalN},
    {64, New<CTNF5531MF>, 'A', {55250, 163250, 169250, 463250, 469250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0xA0, 0x90, 0x30}, kNoRadio, {4, 3, 2, 1, 0}, 64, 0,
     kNtscMPalMPalN},
    {65, New<CTNF5835MFF>, 'A', {55250, 163250, 169250, 463250, 469250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, {1, 76000, 108000, 10700, 0x8A, 0x11, 3}, {4, 3, 2, 1, 0}, 65, 0,
     kNtscMPalMPalN},
    {66, New<CTNF5535MF>, 'A', {55250, 163250, 169250, 463250, 469250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 66, 0,
     kNtscMPalMPalN},
    {67, New<CTNJ3321CF>, 'A', {44250, 140250, 147250, 423250, 431250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 67, 1,
     kPalBPalDPalISecamL},
    {68, New<CTNJ7752JFF_MK5>, 'A', {91250, 165250, 171250, 463250, 471250, 765250}, 58750,
     {0xC1, 0xC0, 0xCE, 0x21, 0x22, 0x28}, {1, 76000, 91000, 10700, 0x8A, 0x11, 4}, {4, 2, 3, 1, 0}, 68, 1,
     kNtscMNtscMJPalMPalN},
    {69, New<CTNF9935BDFF>, 'A', {48250, 161250, 168250, 463250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, {1, 87500, 108000, 10700, 0x8A, 0x11, 2}, {4, 3, 2, 1, 0}, 69, 0,
     kStandardsOfType62},
    {70, New<CTNJ8852CFF>, 'A', {44250, 161250, 168250, 463250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x11, 0x12, 0x18}, {1, 87500, 108000, 10700, 0x8A, 0x21, 4}, {4, 2, 3, 1, 0}, 70, 1,
     kStandardsOfType70},
    {71, New<CTNJ7357MF>, 'A', {55250, 163250, 169250, 463250, 469250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 71, 1,
     kNtscMOnly},
    {72, New<CLGM200T>, 'L', {49750, 147250, 147250, 425250, 425250, 863250}, 38900,
     {0xC1, 0xC0, 0x8E, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 16, 1,
     kStandardsOfType72},
    {73, New<CLGH200T>, 'L', {55250, 127250, 133250, 361250, 367250, 801250}, 45750,
     {0xC1, 0xC0, 0x8E, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 73, 0,
     kNtscMNtscMJPalMPalN},
    {74, New<CLGH202T>, 'L', {55250, 127250, 133250, 361250, 367250, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 74, 0,
     kNtscMNtscMJPalMPalN},
    {75, New<CLGS200T>, 'L', {48250, 140250, 147250, 423250, 431250, 855250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 75, 1,
     kPalBPalDPalISecamL},
    {90, New<CXCEIVE3028>, 'E', {42750, 147250, 147250, 425250, 425250, 863250}, 0,
     {0xC3, 0xC2, 0x00, 0x00, 0x00, 0x00}, kNoRadio, {4, 2, 1, 1, 0}, 90, 0,
     kStandardsOfType90, 0x00},
    {91, New<CXCEIVE2028>, 'E', {42750, 147250, 147250, 425250, 425250, 863250}, 0,
     {0xC3, 0xC2, 0x00, 0x00, 0x00, 0x00}, kNoRadio, {4, 2, 1, 1, 0}, 91, 0,
     kStandardsOfType90, 0x00},
    {92, New<CPHILIPS1216>, 'P', {48250, 160000, 160000, 442000, 442000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, {1, 87000, 107800, 10700, 0x88, 0x19, 4}, {4, 2, 3, 1, 0}, 92, 1,
     kStandardsOfType92},
    {93, New<CFQ1216ME>, 'P', {48250, 160000, 160000, 442000, 442000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 2, 3, 1, 0}, 93, 1,
     kStandardsOfType12},
    {94, New<CFQ1236F>, 'P', {55250, 160000, 160000, 442000, 442000, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 3, 2, 1, 0}, 94, 0,
     kNtscMPalMPalN},
    {95, New<CPHILIPSTDA8275A>, 'P', {48250, 170000, 170000, 450000, 450000, 863250}, 38900,
     {0xC3, 0xC2, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 0, 1}, 95, 0,
     kStandardsOfType95},
    {96, New<CPHILIPSFQ1286>, 'P', {91250, 160000, 160000, 442000, 442000, 765250}, 58750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 3, 2, 1, 0}, 96, 1,
     kNtscJOnly, 0x40, video_standard::kNtscMJ},
    {97, New<CFQ1216ME_5>, 'P', {48250, 160000, 160000, 442000, 442000, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 2, 3, 1, 0}, 97, 1,
     kStandardsOfType12},
    {98, New<CFM1236MK3>, 'P', {55250, 160000, 160000, 442000, 442000, 801250}, 45750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, {1, 87500, 108000, 10700, 0xCE, 0x01, 4}, {4, 3, 2, 1, 0}, 98, 0,
     kNtscMPalMPalN},
    {100, New<CPANOSONIC_ENGE4326D>, 'O', {91250, 165250, 171250, 463250, 471250, 765250}, 58750,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 100, 1,
     kNtscJOnly},
    {110, New<CFS5_1A5_BG1>, 'C', {48250, 140250, 147250, 423250, 431250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 110, 0,
     kPalBSecamBSecamG},
    {130, New<CTNF9533BDF>, 'A', {48250, 161250, 168250, 464250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 3, 2, 1, 0}, 130, 0,
     kStandardsOfType130},
    {131, New<CTunerType131>, 'A', {49250, 160250, 168250, 464250, 471250, 863250}, 38000,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 3, 2, 1, 0}, 131, 0,
     kPalIPalDSecamDSecamK},
    {132, New<CTNJ8352PF>, 'A', {44250, 161250, 168250, 463250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x04}, kNoRadio, {4, 2, 3, 1, 0}, 132, 1,
     kStandardsOfType17},
    {133, New<CTNF9535DIF>, 'A', {49750, 160250, 168250, 464250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 2, 3, 1, 0}, 133, 0,
     kPalDPalISecamDSecamK},
    {134, New<CTNF8022>, 'A', {49750, 160250, 168250, 464250, 471250, 863250}, 38900,
     {0xC1, 0xC0, 0xCE, 0x01, 0x02, 0x08}, kNoRadio, {4, 3, 2, 1, 0}, 134, 0,
     kPalDPalISecamDSecamK},
    {136, New<CXCEIVE3028AF>, 'E', {42750, 147250, 147250, 425250, 425250, 863250}, 0,
     {0xC3, 0xC2, 0x00, 0x00, 0x00, 0x00}, kNoRadio, {4, 2, 1, 1, 0}, 136, 0,
     kStandardsOfType90, 0x00},
    {137, New<CXCEIVE3028SIF>, 'E', {42750, 147250, 147250, 425250, 425250, 863250}, 0,
     {0xC3, 0xC2, 0x00, 0x00, 0x00, 0x00}, kNoRadio, {4, 2, 1, 1, 0}, 137, 0,
     kStandardsOfType90, 0x00},
};

}  // namespace

std::span<const TunerModelData> AllTunerModels() { return kRows; }

const TunerModelData* FindTunerModelData(int type)
{
    auto found = std::find_if(std::begin(kRows), std::end(kRows),
                              [type](const TunerModelData& row) { return row.type == type; });
    return found == std::end(kRows) ? nullptr : found;
}

CTuner* CreateTunerModel(int type, CBusAccess* bus)
{
    const TunerModelData* row = FindTunerModelData(type);
    return row ? row->create(bus) : nullptr;
}

CModelTuner::CModelTuner(CBusAccess* bus, int type) : CTuner(bus), m_pDemod(FindIfDemodForm(type))
{
    m_params.modelCode = type;
    m_params.secondModelCode = type;
    const TunerModelData* row = FindTunerModelData(type);
    if (!row) return;
    m_params.bands = row->bands;
    m_params.ifKHz = row->ifKHz;
    m_params.bytes = row->bytes;
    m_params.lockMask = row->lockMask;
    m_params.radio = row->radio;
    m_params.afc = row->afc;
    m_params.maker = row->maker;
    m_params.secondModelCode = row->secondModelCode;
    m_params.standardAfterTune = row->standardAfterTune;
    m_params.currentStandard = row->currentStandard;
    for (int standard : row->standards) AddStandard(standard);
}
