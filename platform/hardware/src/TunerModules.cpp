#include "platform/hardware/TunerModules.h"

#include <algorithm>

namespace platform::hardware {

namespace {

constexpr std::optional<FmSection> kNoFm;

// type, maker, synthesiser address, IF, bands {min, low upper, mid lower, mid upper, high lower, max},
// control byte, band bytes {low, mid, high}, radio section {start, end, IF, step, control, band},
// AFC codes {up-far, up-near, centred, down-near, down-far}, radio locked code, IF demodulators [, chip].
const TunerModule kModules[] = {
    {1, 'T', 0xC0, 45750, {55250, 169250, 175250, 445250, 451250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {2, 'T', 0xC0, 45750, {55250, 169250, 175250, 445250, 451250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{87000, 108000, 41250, 31.25, 0x82, 0x05}, {4, 2, 3, 1, 0}, 4, DemodulatorSite::None},
    {3, 'T', 0xC0, 58750, {91000, 170000, 170000, 450000, 450000, 765000}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::None},
    {4, 'T', 0xC0, 38900, {48250, 170000, 170000, 450000, 450000, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {5, 'T', 0xC0, 38900, {48250, 170000, 170000, 450000, 450000, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {10, 'T', 0xC0, 38900, {48250, 170000, 170000, 450000, 450000, 863250}, 0xC8, {0xA0, 0x90, 0x30},
     FmSection{87000, 108000, 10700, 31.25, 0x8A, 0xA5}, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {11, 'T', 0xC0, 38900, {48250, 170000, 170000, 450000, 450000, 863250}, 0xCE, {0xA0, 0x90, 0x30},
     FmSection{87000, 107800, 10700, 31.25, 0x8A, 0xA5}, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {12, 'G', 0xC0, 38900, {49750, 160250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At56},
    {13, 'G', 0xC0, 38900, {45250, 161250, 168250, 463250, 471250, 855250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At86},
    {14, 'T', 0xC0, 38900, {48250, 170000, 170000, 450000, 450000, 863250}, 0xCE, {0xA0, 0x90, 0x30},
     FmSection{87000, 108000, 10700, 31.25, 0x8A, 0xA5}, {2, 4, 3, 1, 0}, 4, DemodulatorSite::None},
    {15, 'T', 0xC6, 45750, {55250, 169250, 175250, 445250, 451250, 801250}, 0xCE, {0xA0, 0x90, 0x30},
     FmSection{87000, 108000, 10700, 31.25, 0x8A, 0xA5}, {4, 3, 2, 1, 0}, 3, DemodulatorSite::None},
    {17, 'T', 0xC0, 38900, {48250, 126250, 133250, 359250, 367250, 855250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At86},
    {32, 'X', 0xC2, 38900, {48250, 168250, 175250, 447250, 455250, 863250}, 0xCE, {0xA0, 0x90, 0x30},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {33, 'X', 0xC0, 38900, {49750, 168250, 176250, 448250, 456250, 863250}, 0xCE, {0xA0, 0x90, 0x30},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {34, 'X', 0xC0, 45750, {55250, 169250, 175250, 451250, 457250, 863250}, 0xCE, {0xA0, 0x90, 0x30},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {35, 'X', 0xC0, 38900, {49750, 168250, 176250, 448250, 456250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {50, 'A', 0xC0, 38900, {49750, 160250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::None},
    {52, 'A', 0xC0, 38900, {48250, 161250, 168250, 463250, 471250, 855250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {53, 'A', 0xC0, 38000, {49750, 160250, 168250, 464250, 471250, 855250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {54, 'A', 0xC0, 45750, {55250, 139250, 145250, 391250, 397250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {55, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 855250}, 0xCE, {0xA0, 0x90, 0x30},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0xA5}, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {56, 'A', 0xC0, 58750, {91250, 165250, 165250, 463250, 463250, 769250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {57, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {58, 'A', 0xC0, 38900, {49250, 160250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0x11}, {4, 3, 2, 1, 0}, 3, DemodulatorSite::None},
    {59, 'A', 0xC0, 38900, {44250, 140250, 137250, 423250, 431250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 1, 0, 2}, 4, DemodulatorSite::At86},
    {60, 'A', 0xC0, 38900, {48250, 161250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0xA5}, {4, 2, 1, 3, 0}, 9, DemodulatorSite::None},
    {61, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0xA5}, {4, 2, 1, 3, 0}, 9, DemodulatorSite::None},
    {62, 'A', 0xC0, 38900, {48250, 161250, 168250, 463250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0x11}, {4, 3, 2, 1, 0}, 3, DemodulatorSite::None},
    {63, 'A', 0xC0, 45750, {44250, 140250, 147250, 423250, 431250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At86},
    {64, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 801250}, 0xCE, {0xA0, 0x90, 0x30},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {65, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{76000, 108000, 10700, 31.25, 0x8A, 0x11}, {4, 3, 2, 1, 0}, 3, DemodulatorSite::None},
    {66, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {67, 'A', 0xC0, 38900, {44250, 140250, 147250, 423250, 431250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {68, 'A', 0xC0, 58750, {91250, 165250, 171250, 463250, 471250, 765250}, 0xCE, {0x21, 0x22, 0x28},
     FmSection{76000, 91000, 10700, 31.25, 0x8A, 0x11}, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {69, 'A', 0xC0, 38900, {48250, 161250, 168250, 463250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0x11}, {4, 3, 2, 1, 0}, 2, DemodulatorSite::None},
    {70, 'A', 0xC0, 38900, {44250, 161250, 168250, 463250, 471250, 863250}, 0xCE, {0x11, 0x12, 0x18},
     FmSection{87500, 108000, 10700, 31.25, 0x8A, 0x21}, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {71, 'A', 0xC0, 45750, {55250, 163250, 169250, 463250, 469250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {72, 'L', 0xC0, 38900, {49750, 147250, 147250, 425250, 425250, 863250}, 0x8E, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {73, 'L', 0xC0, 45750, {55250, 127250, 133250, 361250, 367250, 801250}, 0x8E, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::None},
    {74, 'L', 0xC0, 45750, {55250, 127250, 133250, 361250, 367250, 801250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::None},
    {75, 'L', 0xC0, 38900, {48250, 140250, 147250, 423250, 431250, 855250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {90, 'E', 0xC2, 0, {42750, 147250, 147250, 425250, 425250, 863250}, 0x00, {0x00, 0x00, 0x00},
     kNoFm, {4, 2, 1, 1, 0}, 4, DemodulatorSite::None, TunerChip::FirmwareScript},
    {91, 'E', 0xC2, 0, {42750, 147250, 147250, 425250, 425250, 863250}, 0x00, {0x00, 0x00, 0x00},
     kNoFm, {4, 2, 1, 1, 0}, 4, DemodulatorSite::None, TunerChip::FirmwareScript},
    {92, 'P', 0xC0, 38900, {48250, 160000, 160000, 442000, 442000, 863250}, 0xCE, {0x01, 0x02, 0x04},
     FmSection{87000, 107800, 10700, 50.0, 0x88, 0x19}, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {93, 'P', 0xC0, 38900, {48250, 160000, 160000, 442000, 442000, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {94, 'P', 0xC0, 45750, {55250, 160000, 160000, 442000, 442000, 801250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At86},
    {95, 'P', 0xC2, 0, {48250, 170000, 170000, 450000, 450000, 863250}, 0x00, {0x00, 0x00, 0x00},
     kNoFm, {4, 3, 2, 0, 1}, 4, DemodulatorSite::None, TunerChip::Silicon},
    {96, 'P', 0xC0, 58750, {91250, 160000, 160000, 442000, 442000, 765250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At86},
    {97, 'P', 0xC0, 38900, {48250, 160000, 160000, 442000, 442000, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {98, 'P', 0xC0, 45750, {55250, 160000, 160000, 442000, 442000, 801250}, 0xCE, {0x01, 0x02, 0x04},
     FmSection{87500, 108000, 10700, 31.25, 0xCE, 0x01}, {4, 3, 2, 1, 0}, 4, DemodulatorSite::At86},
    {100, 'O', 0xC0, 58750, {91250, 165250, 171250, 463250, 471250, 765250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86AndB6},
    {110, 'C', 0xC0, 38900, {48250, 140250, 147250, 423250, 431250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {130, 'A', 0xC0, 38900, {48250, 161250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {131, 'A', 0xC0, 38000, {49250, 160250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {132, 'A', 0xC0, 38900, {44250, 161250, 168250, 463250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x04},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::At86},
    {133, 'A', 0xC0, 38900, {49750, 160250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 2, 3, 1, 0}, 4, DemodulatorSite::None},
    {134, 'A', 0xC0, 38900, {49750, 160250, 168250, 464250, 471250, 863250}, 0xCE, {0x01, 0x02, 0x08},
     kNoFm, {4, 3, 2, 1, 0}, 4, DemodulatorSite::None},
    {136, 'E', 0xC2, 0, {42750, 147250, 147250, 425250, 425250, 863250}, 0x00, {0x00, 0x00, 0x00},
     kNoFm, {4, 2, 1, 1, 0}, 4, DemodulatorSite::None, TunerChip::FirmwareScript},
    {137, 'E', 0xC2, 0, {42750, 147250, 147250, 425250, 425250, 863250}, 0x00, {0x00, 0x00, 0x00},
     kNoFm, {4, 2, 1, 1, 0}, 4, DemodulatorSite::None, TunerChip::FirmwareScript},
};

}  // namespace

int AfcCodes::For(AfcOffset offset) const
{
    switch (offset) {
    case AfcOffset::UpFar: return upFar;
    case AfcOffset::UpNear: return upNear;
    case AfcOffset::Centred: return centred;
    case AfcOffset::DownNear: return downNear;
    case AfcOffset::DownFar: return downFar;
    }
    return centred;
}

const TunerModule* FindTunerModule(int type)
{
    auto found = std::find_if(std::begin(kModules), std::end(kModules),
                              [type](const TunerModule& module) { return module.type == type; });
    return found == std::end(kModules) ? nullptr : found;
}

std::span<const TunerModule> TunerModules() { return kModules; }

}  // namespace platform::hardware
