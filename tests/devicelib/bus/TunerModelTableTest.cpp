#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "LibraryInfo.h"
#include "TunerModels.h"
#include "platform/hardware/Air.h"
#include "platform/hardware/TunerModules.h"

namespace {

using namespace bus_test;

// The model tables as the hardware documentation gives them: "base" is the
// default of a generic PAL module (TV 48250-863250, splits 170000 / 450000,
// IF 38900, addresses C0 / C0, control CE, band bytes 01 02 08; no FM; AFC
// codes 4 3 2 1 0; FM locked code 4). A split shows the mid- or high-band
// lower limit in parentheses where that differs.
const char* const kBandTable = R"(
| Type | Model name | Maker | TV min | Split 1 (mid lower) | Split 2 (high lower) | TV max | IF | Read / write | Control | Band bytes |
| 1 | "TCL2002N_1" | T | 55250 | 169250 (175250) | 445250 (451250) | 801250 | 45750 | C1 / C0 | base | base |
| 2 | "TCL2002N_1F" | T | 55250 | 169250 (175250) | 445250 (451250) | 801250 | 45750 | C1 / C0 | base | base |
| 3 | "TCL2002NJ_5" | T | 91000 | base | base | 765000 | 58750 | base | base | base |
| 4 | "TCL2002MI_3" | T | base | base | base | base | base | C1 / C0 | base | base |
| 5 | "TCL2002MB_3" | T | base | base | base | base | base | C1 / C0 | base | base |
| 10 | "TCL2002MB_1F" | T | base | base | base | base | base | base | C8 | A0 90 30 |
| 11 | "TCL2002MI_1F" | T | base | base | base | base | base | C1 / C0 | base | A0 90 30 |
| 12 | "MODEL_JS_2PC" | G | 49750 | 160250 (168250) | 464250 (471250) | base | base | 87 / C0 | base | 01 02 04 |
| 13 | "JS_6B2" | G | 45250 | 161250 (168250) | 463250 (471250) | 855250 | base | C1 / C0 | base | 01 02 04 |
| 14 | "TCL2002MB_33F" | T | base | base | base | base | base | C1 / C0 | base | A0 90 30 |
| 15 | "TCL9809N_1F" | T | 55250 | 169250 (175250) | 445250 (451250) | 801250 | 45750 | C6 / C7 | base | A0 90 30 |
| 17 | "TCL9886P_WM" | T | base | 126250 (133250) | 359250 (367250) | 855250 | base | C1 / C0 | base | base |
| 32 | "XINFA_TDQ_6B_B" | X | base | 168250 (175250) | 447250 (455250) | base | base | C3 / C2 | base | A0 90 30 |
| 33 | "XINFA_TDQ_6B_DI" | X | 49750 | 168250 (176250) | 448250 (456250) | base | base | C1 / C0 | base | A0 90 30 |
| 34 | "XINFA_TDQ_6B_N" | X | 55250 | 169250 (175250) | 451250 (457250) | base | 45750 | C1 / C0 | base | A0 90 30 |
| 35 | "XINFA_TDQ_6B4_DI" | X | 49750 | 168250 (176250) | 448250 (456250) | base | base | C1 / C0 | base | base |
| 50 | "TNF8357DIF" | A | 49750 | 160250 (168250) | 464250 (471250) | base | base | C1 / C0 | base | 01 02 04 |
| 52 | "TNF8532BF" | A | base | 161250 (168250) | 463250 (471250) | 855250 | base | C1 / C0 | base | base |
| 53 | "TNF8532DF" | A | 49750 | 160250 (168250) | 464250 (471250) | 855250 | 38000 | C1 / C0 | base | base |
| 54 | "TNF8532MF" | A | 55250 | 139250 (145250) | 391250 (397250) | 801250 | 45750 | C1 / C0 | base | base |
| 55 | "TNF5831MFF" | A | 55250 | 163250 (169250) | 463250 (469250) | 855250 | 45750 | C1 / C0 | base | A0 90 30 |
| 56 | "TNF5532JF" | A | 91250 | 165250 | 463250 | 769250 | 58750 | C1 / C0 | base | base |
| 57 | "TNF5532MF" | A | 55250 | 163250 (169250) | 463250 (469250) | 801250 | 45750 | C1 / C0 | base | base |
| 58 | "TNF9835" | A | 49250 | 160250 (168250) | 464250 (471250) | base | base | C1 / C0 | base | base |
| 59 | "TNJ3321PF" | A | 44250 | 140250 (137250) | 423250 (431250) | base | base | C1 / C0 | base | base |
| 60 | "TNF9535BDF" | A | base | 161250 (168250) | 464250 (471250) | base | base | C1 / C0 | base | base |
| 61 | "TNF7532PRF" | A | 55250 | 163250 (169250) | 463250 (469250) | 801250 | 45750 | C0 / C1 | base | base |
| 62 | "TNF9835BDFF" | A | base | 161250 (168250) | 463250 (471250) | base | base | C1 / C0 | base | base |
| 63 | "TNJ3321MF" | A | 44250 | 140250 (147250) | 423250 (431250) | base | 45750 | C1 / C0 | base | base |
| 64 | "TNF5531MF" | A | 55250 | 163250 (169250) | 463250 (469250) | 801250 | 45750 | C1 / C0 | base | A0 90 30 |
| 65 | "TNF5835MFF" | A | 55250 | 163250 (169250) | 463250 (469250) | 801250 | 45750 | C1 / C0 | base | base |
| 66 | "TNF5535MF" | A | 55250 | 163250 (169250) | 463250 (469250) | 801250 | 45750 | C1 / C0 | base | base |
| 67 | "TNJ3321CF" | A | 44250 | 140250 (147250) | 423250 (431250) | base | base | C1 / C0 | base | base |
| 68 | "TNJ7752JFF_MK5" | A | 91250 | 165250 (171250) | 463250 (471250) | 765250 | 58750 | C1 / C0 | base | 21 22 28 |
| 69 | "TNF9935BDFF" | A | base | 161250 (168250) | 463250 (471250) | base | base | C1 / C0 | base | base |
| 70 | "TNJ8852CFF" | A | 44250 | 161250 (168250) | 463250 (471250) | base | base | C1 / C0 | base | 11 12 18 |
| 71 | "TNJ7357MF" | A | 55250 | 163250 (169250) | 463250 (469250) | 801250 | 45750 | C1 / C0 | base | base |
| 72 | "LGM200T" | L | 49750 | 147250 | 425250 | base | base | C1 / C0 | 8E | base |
| 73 | "LGH200T" | L | 55250 | 127250 (133250) | 361250 (367250) | 801250 | 45750 | C1 / C0 | 8E | base |
| 74 | "LGH202T" | L | 55250 | 127250 (133250) | 361250 (367250) | 801250 | 45750 | C1 / C0 | base | base |
| 75 | "LGS200T" | L | base | 140250 (147250) | 423250 (431250) | 855250 | base | C1 / C0 | base | base |
| 90 | "XCEIVE3028" | E | 42750 | 147250 | 425250 | base | 0 | C3 / C2 | 00 | 00 00 00 |
| 91 | "XCEIVE2028" | E | 42750 | 147250 | 425250 | base | 0 | C3 / C2 | 00 | 00 00 00 |
| 92 | "PHILIPS1216" | P | base | 160000 | 442000 | base | base | C1 / C0 | base | 01 02 04 |
| 93 | "FQ1216ME" | P | base | 160000 | 442000 | base | base | C1 / C0 | base | 01 02 04 |
| 94 | "FQ1236F" | P | 55250 | 160000 | 442000 | 801250 | 45750 | C1 / C0 | base | 01 02 04 |
| 95 | "PHILIPSTDA8275A" | P | base | base | base | base | base | C3 / C2 | base | base |
| 96 | "PHILIPSFQ1286" | P | 91250 | 160000 | 442000 | 765250 | 58750 | C1 / C0 | base | 01 02 04 |
| 97 | "FQ1216ME_5" | P | base | 160000 | 442000 | base | base | C1 / C0 | base | 01 02 04 |
| 98 | "FM1236MK3" | P | 55250 | 160000 | 442000 | 801250 | 45750 | C1 / C0 | base | 01 02 04 |
| 100 | "PANOSONIC_ENGE4326D" | O | 91250 | 165250 (171250) | 463250 (471250) | 765250 | 58750 | C1 / C0 | base | base |
| 110 | "FS5_1A5_BG1" | C | base | 140250 (147250) | 423250 (431250) | base | base | C1 / C0 | base | base |
| 130 | "TNF9533BDF" | A | base | 161250 (168250) | 464250 (471250) | base | base | C1 / C0 | base | 01 02 04 |
| 131 | (no row) | A | 49250 | 160250 (168250) | 464250 (471250) | base | 38000 | C1 / C0 | base | 01 02 04 |
| 132 | "TNJ8352PF" | A | 44250 | 161250 (168250) | 463250 (471250) | base | base | C1 / C0 | base | 01 02 04 |
| 133 | "TNF9535DIF" | A | 49750 | 160250 (168250) | 464250 (471250) | base | base | C1 / C0 | base | base |
| 134 | "TNF8022" | A | 49750 | 160250 (168250) | 464250 (471250) | base | base | C1 / C0 | base | base |
| 136 | "XCEIVE3028AF" | E | 42750 | 147250 | 425250 | base | 0 | C3 / C2 | 00 | 00 00 00 |
| 137 | "XCEIVE3028SIF" | E | 42750 | 147250 | 425250 | base | 0 | C3 / C2 | 00 | 00 00 00 |
)";

const char* const kCodeTable = R"(
| Type | FM section | AFC codes (up-far, up-near, centred, down-near, down-far) | FM locked | After tune | Standards |
| 1 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 2 | yes, 87000–108000, IF 41250, 82 / 05 | 4 2 3 1 0 | base | no | NTSC-M, PAL-M, PAL-N |
| 3 | none | 4 2 3 1 0 | base | no | NTSC-J |
| 4 | none | base | base | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 5 | none | base | base | no | PAL-B, PAL-D, SECAM-D, SECAM-K, SECAM-B, SECAM-G |
| 10 | yes, 87000–108000, IF 10700, 8A / A5 | base | base | no | PAL-B, PAL-D, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 11 | yes, 87000–107800, IF 10700, 8A / A5 | base | base | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 12 | none | base | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L, SECAM-L1, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 13 | none | base | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L, SECAM-L1, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 14 | yes, 87000–108000, IF 10700, 8A / A5 | 2 4 3 1 0 | base | no | PAL-B, PAL-D, SECAM-B, SECAM-D, SECAM-G, SECAM-K |
| 15 | yes, 87000–108000, IF 10700, 8A / A5 | base | 3 | no | NTSC-M, PAL-M, PAL-N |
| 17 | none | base | base | yes | PAL-D, PAL-I, PAL-B, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 32 | none | base | base | no | PAL-B, SECAM-B, SECAM-G |
| 33 | none | base | base | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 34 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 35 | none | base | base | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 50 | none | 4 2 3 1 0 | base | no | PAL-D, PAL-I |
| 52 | none | base | base | no | PAL-D, PAL-B, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 53 | none | base | base | no | PAL-D, SECAM-D, SECAM-K |
| 54 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 55 | yes, 87500–108000, IF 10700, 8A / A5 | base | base | no | NTSC-M, PAL-M, PAL-N |
| 56 | none | base | base | no | NTSC-J |
| 57 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 58 | yes, 87500–108000, IF 10700, 8A / 11 | base | 3 | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 59 | none | 4 3 1 0 2 | base | yes | PAL-D, PAL-I, PAL-B, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 60 | flag 0, 87500–108000, IF 10700, 8A / A5 | 4 2 1 3 0 | 9 | no | PAL-B, PAL-D, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 61 | flag 0, 87500–108000, IF 10700, 8A / A5 | 4 2 1 3 0 | 9 | yes | PAL-N, PAL-M |
| 62 | yes, 87500–108000, IF 10700, 8A / 11 | base | 3 | no | PAL-B, PAL-D, SECAM-B, SECAM-D, SECAM-K, SECAM-G |
| 63 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 64 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 65 | yes, 76000–108000, IF 10700, 8A / 11 | base | 3 | no | NTSC-M, PAL-M, PAL-N |
| 66 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 67 | none | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L |
| 68 | yes, 76000–91000, IF 10700, 8A / 11 | 4 2 3 1 0 | base | yes | NTSC-M, NTSC-J, PAL-M, PAL-N |
| 69 | yes, 87500–108000, IF 10700, 8A / 11 | base | 2 | no | PAL-B, PAL-D, SECAM-B, SECAM-D, SECAM-K, SECAM-G |
| 70 | yes, 87500–108000, IF 10700, 8A / 21 | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 71 | none | base | base | yes | NTSC-M |
| 72 | none | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 73 | none | 4 2 3 1 0 | base | no | NTSC-M, NTSC-J, PAL-M, PAL-N |
| 74 | none | 4 2 3 1 0 | base | no | NTSC-M, NTSC-J, PAL-M, PAL-N |
| 75 | none | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L |
| 90 | none | 4 2 1 1 0 | base | no | PAL-B, PAL-D, PAL-H, PAL-I, PAL-M, PAL-N, PAL-60, SECAM-B, SECAM-D, SECAM-G, SECAM-H, SECAM-K, SECAM-K1, SECAM-L, SECAM-L1, NTSC-M, NTSC-J, NTSC-4.43 |
| 91 | none | 4 2 1 1 0 | base | no | PAL-B, PAL-D, PAL-H, PAL-I, PAL-M, PAL-N, PAL-60, SECAM-B, SECAM-D, SECAM-G, SECAM-H, SECAM-K, SECAM-K1, SECAM-L, SECAM-L1, NTSC-M, NTSC-J, NTSC-4.43 |
| 92 | yes, 87000–107800, IF 10700, 88 / 19 | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L, SECAM-L1, SECAM-D, SECAM-K, SECAM-B, SECAM-G |
| 93 | none | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L, SECAM-L1, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 94 | none | base | base | no | NTSC-M, PAL-M, PAL-N |
| 95 | none | 4 3 2 0 1 | base | no | NTSC-M, NTSC-J, PAL-B, PAL-D, PAL-H, PAL-I, PAL-M, PAL-N, SECAM-B, SECAM-D, SECAM-G, SECAM-H, SECAM-L, SECAM-L1 |
| 96 | none | base | base | yes | NTSC-J |
| 97 | none | 4 2 3 1 0 | base | yes | PAL-B, PAL-D, PAL-I, SECAM-L, SECAM-L1, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 98 | yes, 87500–108000, IF 10700, CE / 01 | base | base | no | NTSC-M, PAL-M, PAL-N |
| 100 | none | 4 2 3 1 0 | base | yes | NTSC-J |
| 110 | none | base | base | no | PAL-B, SECAM-B, SECAM-G |
| 130 | none | base | base | no | PAL-B, PAL-D, SECAM-B, SECAM-D, SECAM-K |
| 131 | none | base | base | no | PAL-I, PAL-D, SECAM-D, SECAM-K |
| 132 | none | 4 2 3 1 0 | base | yes | PAL-D, PAL-I, PAL-B, SECAM-B, SECAM-G, SECAM-D, SECAM-K |
| 133 | none | 4 2 3 1 0 | base | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 134 | none | base | base | no | PAL-D, PAL-I, SECAM-D, SECAM-K |
| 136 | none | 4 2 1 1 0 | base | no | PAL-B, PAL-D, PAL-H, PAL-I, PAL-M, PAL-N, PAL-60, SECAM-B, SECAM-D, SECAM-G, SECAM-H, SECAM-K, SECAM-K1, SECAM-L, SECAM-L1, NTSC-M, NTSC-J, NTSC-4.43 |
| 137 | none | 4 2 1 1 0 | base | no | PAL-B, PAL-D, PAL-H, PAL-I, PAL-M, PAL-N, PAL-60, SECAM-B, SECAM-D, SECAM-G, SECAM-H, SECAM-K, SECAM-K1, SECAM-L, SECAM-L1, NTSC-M, NTSC-J, NTSC-4.43 |
)";

// Models that keep a second code other than their type id.
const std::map<int, int> kSecondModelCodes = {{1, 17}, {53, 52}, {54, 56}, {55, 57}, {56, 54}, {57, 55}, {72, 16}};

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        parts.push_back(part);
        if (end == std::string::npos) return parts;
        start = end + separator.size();
    }
}

// The cells of each "| ... |" line, by type id.
std::map<int, std::vector<std::string>> Rows(const char* table)
{
    std::map<int, std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 2 || line.front() != '|') continue;
        std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), "|");
        if (cells[0].find_first_not_of("0123456789") != std::string::npos) continue;  // the heading
        rows[std::stoi(cells[0])] = cells;
    }
    return rows;
}

int Number(const std::string& cell, int base) { return cell == "base" ? base : std::stoi(cell); }
BYTE Hex(const std::string& cell) { return static_cast<BYTE>(std::stoul(cell, nullptr, 16)); }

// "169250 (175250)": the split and the lower limit of the band above it.
std::pair<int, int> SplitCell(const std::string& cell, int base)
{
    if (cell == "base") return {base, base};
    int split = std::stoi(cell);
    size_t open = cell.find('(');
    return {split, open == std::string::npos ? split : std::stoi(cell.substr(open + 1))};
}

struct ExpectedModel {
    std::string name;
    char maker;
    TunerParameters parameters;
    std::vector<int> standards;
};

ExpectedModel Expect(const std::vector<std::string>& bands, const std::vector<std::string>& codes)
{
    ExpectedModel model;
    const int type = std::stoi(bands[0]);
    model.name = bands[1] == "(no row)" ? "" : bands[1].substr(1, bands[1].size() - 2);
    model.maker = bands[2][0];
    TunerParameters& p = model.parameters;
    p.bands.tvMinimum = Number(bands[3], 48250);
    std::tie(p.bands.split1, p.bands.midLower) = SplitCell(bands[4], 170000);
    std::tie(p.bands.split2, p.bands.highLower) = SplitCell(bands[5], 450000);
    p.bands.tvMaximum = Number(bands[6], 863250);
    p.ifKHz = Number(bands[7], 38900);
    if (bands[8] != "base") {
        std::vector<std::string> addresses = Split(bands[8], "/");
        p.bytes.readAddress = Hex(addresses[0]);
        p.bytes.writeAddress = Hex(addresses[1]);
    }
    if (bands[9] != "base") p.bytes.control = Hex(bands[9]);
    if (bands[10] != "base") {
        std::vector<std::string> bytes = Split(bands[10], " ");
        p.bytes.lowBand = Hex(bytes[0]);
        p.bytes.midBand = Hex(bytes[1]);
        p.bytes.highBand = Hex(bytes[2]);
    }

    if (codes[1] != "none") {
        // "yes, 87000–108000, IF 41250, 82 / 05", or "flag 0, ..." for a range a scan may not use.
        std::vector<std::string> fm = Split(codes[1], ", ");
        p.radio.supported = fm[0] == "yes" ? 1 : 0;
        std::vector<std::string> range = Split(fm[1], "–");
        p.radio.start = std::stoi(range[0]);
        p.radio.end = std::stoi(range[1]);
        p.radio.ifKHz = std::stoi(fm[2].substr(3));
        std::vector<std::string> bytes = Split(fm[3], "/");
        p.radio.control = Hex(bytes[0]);
        p.radio.band = Hex(bytes[1]);
    }
    if (codes[2] != "base") {
        std::vector<std::string> afc = Split(codes[2], " ");
        p.afc = {std::stoi(afc[0]), std::stoi(afc[1]), std::stoi(afc[2]), std::stoi(afc[3]), std::stoi(afc[4])};
    }
    p.radio.lockedCode = Number(codes[3], 4);
    p.standardAfterTune = codes[4] == "yes" ? 1 : 0;
    for (const std::string& name : Split(codes[5], ", "))
        model.standards.push_back(static_cast<int>(platform::hardware::StandardFromName(name).value_or(0)));

    p.maker = model.maker;
    p.modelCode = type;
    p.secondModelCode = kSecondModelCodes.count(type) ? kSecondModelCodes.at(type) : type;
    // The firmware-loaded modules report lock their own way.
    p.lockMask = type == 90 || type == 91 || type == 136 || type == 137 ? 0x00 : 0x40;
    p.currentStandard = type == 96 ? video_standard::kNtscMJ : video_standard::kPalB;
    return model;
}

std::string Describe(const TunerParameters& p)
{
    std::ostringstream text;
    text << std::hex << "bands " << std::dec << p.bands.tvMinimum << " " << p.bands.split1 << " (" << p.bands.midLower
         << ") " << p.bands.split2 << " (" << p.bands.highLower << ") " << p.bands.tvMaximum << ", IF " << p.ifKHz
         << std::hex << ", bytes " << int(p.bytes.readAddress) << "/" << int(p.bytes.writeAddress) << " "
         << int(p.bytes.control) << " " << int(p.bytes.lowBand) << " " << int(p.bytes.midBand) << " "
         << int(p.bytes.highBand) << " mask " << int(p.lockMask) << std::dec << ", FM " << p.radio.supported << " "
         << p.radio.start << "-" << p.radio.end << " IF " << p.radio.ifKHz << std::hex << " " << int(p.radio.control)
         << "/" << int(p.radio.band) << std::dec << " locked " << p.radio.lockedCode << ", AFC " << p.afc.upFar
         << p.afc.upNear << p.afc.centred << p.afc.downNear << p.afc.downFar << ", maker " << char(p.maker)
         << ", codes " << p.modelCode << "/" << p.secondModelCode << ", after tune " << p.standardAfterTune
         << ", standard " << p.currentStandard;
    return text.str();
}

TEST(TunerModels, EveryTypeIdMakesItsModelWithTheValuesOfTheTables)
{
    BuildTunerModelTable();
    const auto bandRows = Rows(kBandTable);
    const auto codeRows = Rows(kCodeTable);
    ASSERT_EQ(59u, bandRows.size());
    ASSERT_EQ(59u, codeRows.size());
    for (const auto& [type, bands] : bandRows) {
        ASSERT_EQ(1u, codeRows.count(type)) << type;
        const ExpectedModel expected = Expect(bands, codeRows.at(type));
        std::unique_ptr<CTuner> tuner(CreateTunerModel(type, nullptr));
        ASSERT_NE(nullptr, tuner) << type;
        EXPECT_EQ(Describe(expected.parameters), Describe(tuner->Parameters())) << type;
        EXPECT_EQ(expected.standards, tuner->GetSupportedStandards()) << type;
        EXPECT_EQ(nullptr, tuner->GetDevice());

        auto named = std::find_if(g_tunerModels.begin(), g_tunerModels.end(),
                                  [id = type](const TunerModelRow& row) { return row.id == id; });
        EXPECT_EQ(expected.name, named == g_tunerModels.end() ? "" : named->name) << type;
    }
    for (int type : {0, 6, 16, 18, 51, 76, 99, 135, 138, 255, -1})
        EXPECT_EQ(nullptr, std::unique_ptr<CTuner>(CreateTunerModel(type, nullptr))) << type;
}

TEST(TunerModels, EachModelIsItsOwnClass)
{
    std::unique_ptr<CTuner> model4(CreateTunerModel(4, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CTCL2002MI_3*>(model4.get()));
    EXPECT_EQ(nullptr, dynamic_cast<CTCL2002N_1*>(model4.get()));
    std::unique_ptr<CTuner> model131(CreateTunerModel(131, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CTunerType131*>(model131.get()));
    std::unique_ptr<CTuner> model100(CreateTunerModel(100, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CPANOSONIC_ENGE4326D*>(model100.get()));
}

// Each module's synthesiser decodes what its model sends, in every band and at
// the band's ends, as the frequency asked for (to within one 62.5 kHz step
// below it), with a band byte that covers it.
TEST(TunerModels, TheChipOfEachModuleDecodesWhatItsModelSends)
{
    for (const platform::hardware::TunerModule& module : platform::hardware::TunerModules()) {
        if (module.chip != platform::hardware::TunerChip::Pll) continue;
        const int type = module.type;
        TestBox box(type);
        std::unique_ptr<CTuner> tuner(CreateTunerModel(type, &box.Access()));
        ASSERT_NE(nullptr, tuner) << type;
        const TunerBands& bands = tuner->Parameters().bands;
        // These models program 250 kHz above the frequency asked for.
        const int shift = type == 59 || type == 63 || type == 67 ? 250 : 0;
        const int low = (bands.tvMinimum + bands.split1) / 2;
        const int mid = (bands.split1 + bands.split2) / 2;
        const int high = (bands.split2 + bands.tvMaximum) / 2;
        for (int kHz : {bands.tvMinimum, low, mid, high, bands.tvMaximum - 250}) {
            box.ClearLog();
            ASSERT_EQ(1, tuner->SetTVFrequency(static_cast<float>(kHz))) << type << " at " << kHz;
            const double tuned = box.TunedKHz();
            EXPECT_LE(tuned, kHz + shift) << type << " at " << kHz;
            EXPECT_GT(tuned, kHz + shift - 62.5) << type << " at " << kHz;
            EXPECT_TRUE(box.Hardware().Tuned()->receivable) << type << " at " << kHz << ": band byte";
            const auto log = box.Bus().Log();
            ASSERT_EQ(1u, log.size()) << type;
            EXPECT_EQ(tuner->Parameters().bytes.writeAddress, log[0].address) << type;
            EXPECT_EQ(tuner->Parameters().bytes.control, log[0].written.at(2)) << type;
        }
    }
}

}  // namespace
