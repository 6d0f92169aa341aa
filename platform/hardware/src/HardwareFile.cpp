/*
 * Translates between the ini text of the hardware file and a HardwareDescription. Reading goes
 * from ReadHardwareFile through ParseHardwareIni to Parser, which collects the lines of each board
 * section and resolves them after the last line. Faulty lines do not stop the parse; they add an
 * entry to the problems list, and what they would have set keeps its default or is left out.
 * Writing formats the whole description and puts it in place by renaming a temporary file.
 */
#include "platform/hardware/HardwareFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <strings.h>
#include <system_error>
#include <unordered_set>
#include <unistd.h>

#include "platform/machine.h"

namespace fs = std::filesystem;

namespace platform::hardware {

namespace {

// Returns a view into the caller's text, not a copy. The casts matter because std::isspace is
// undefined for negative char values.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The returned views point into the given text, so that text must outlive them. Blank input gives
// an empty list.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    while (true) {
        text = Trim(text);
        if (text.empty()) return words;
        size_t end = 0;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

// Accepts the text only if the number fills it completely and lies within both limits. In base 16,
// "0x1F" loses its prefix and gives 31. A bare "0x" keeps it, so parsing stops at the x and the
// text is refused.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base, Number lowest, Number highest)
{
    text = Trim(text);
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// Parses as unsigned rather than BYTE, because from_chars would take an unsigned char as the
// number's type only by overload and the range check here needs the wider value.
std::optional<BYTE> ParseAddress(std::string_view text)
{
    std::optional<unsigned> value = ParseNumber<unsigned>(text, 16, 0, 0xFF);
    if (!value) return std::nullopt;
    return static_cast<BYTE>(*value);
}

// Broadcast frequencies stay far below this; anything above is a typing error.
constexpr int kHighestFrequencyKHz = 3000000;

// Only the first two commas separate fields, so a name may contain commas: "100500, FM, News,
// Talk" gives the name "News, Talk". A frequency out of range, an empty name or an unknown
// standard refuses the whole station.
std::optional<Station> ParseStation(std::string_view text)
{
    size_t first = text.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    Station station;
    std::optional<int> frequency = ParseNumber<int>(text.substr(0, first), 10, 1, kHighestFrequencyKHz);
    std::string_view standard = Trim(text.substr(first + 1, second - first - 1));
    std::string_view name = Trim(text.substr(second + 1));
    if (!frequency || name.empty()) return std::nullopt;
    station.frequencyKHz = *frequency;
    station.name = name;
    if (SameText(standard, kRadioStandardName)) {
        station.radio = true;
    } else if (std::optional<DWORD> flag = StandardFromName(standard)) {
        station.standard = *flag;
    } else {
        return std::nullopt;
    }
    return station;
}

// The value is a view into the text given to Parser::Run, so it is valid only as long as that text
// is.
struct Line {
    int number;
    std::string_view value;
};

// The lines of one [board] section, by key, in file order.
struct BoardSection {
    int line = 0;
    std::string id;
    std::map<std::string, std::vector<Line>> keys;

    // When a key is repeated, its last line wins. Calling back() is valid because TakeLine creates
    // a key's list and appends to it in one step, so no stored list is empty.
    const Line* Last(const std::string& key) const
    {
        auto found = keys.find(key);
        return found == keys.end() ? nullptr : &found->second.back();
    }
    const std::vector<Line>& All(const std::string& key) const
    {
        // Gives the function something to return by reference when the key is absent.
        static const std::vector<Line> none;
        auto found = keys.find(key);
        return found == keys.end() ? none : found->second;
    }
};

// Serves both directions: WiringName looks up the text for writing, WiringNamed the value for
// reading. A new wiring needs an entry here, or it would be written as "none".
constexpr std::pair<GpioKeyWiring, const char*> kWirings[] = {{GpioKeyWiring::None, "none"},
                                                               {GpioKeyWiring::LowByte, "low-byte"},
                                                               {GpioKeyWiring::HighByte, "high-byte"},
                                                               {GpioKeyWiring::Lanes, "lanes"}};

const char* WiringName(GpioKeyWiring wiring)
{
    for (const auto& [known, name] : kWirings)
        if (known == wiring) return name;
    return "none";
}

std::optional<GpioKeyWiring> WiringNamed(std::string_view text)
{
    for (const auto& [known, name] : kWirings)
        if (SameText(text, name)) return known;
    return std::nullopt;
}

// Works in two passes: Run hands each line to TakeLine, which stores stations at once but only
// collects board lines, then Resolve turns each collected section into a board.
class Parser {
public:
    Parser(HardwareDescription& hardware, std::string_view source) : m_hardware(hardware), m_source(source) {}

    void Run(std::string_view text)
    {
        int number = 0;
        while (!text.empty()) {
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // The last line may lack a newline; then the rest of the text is consumed, which ends
            // the loop. Trim also removes the carriage return of a CRLF line end.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            TakeLine(++number, Trim(line));
        }
        for (const BoardSection& section : m_boards) Resolve(section);
    }

private:
    // None holds until the first header and reports stray values. Unknown skips values silently,
    // because the header has already been reported.
    enum class Section { None, Air, Board, Unknown };

    // "<file>:<line>: what" as compilers write it, so that editors find the
    // line; "line <line>: what" for a text without a file.
    void Problem(int line, const std::string& what)
    {
        std::string where = m_source.empty() ? "line " + std::to_string(line) : m_source + ":" + std::to_string(line);
        m_hardware.problems.push_back(where + ": " + what);
    }

    // Comment marks count only at the start of a line; a ';' or '#' further on belongs to the
    // value. The first '=' splits key from value, so a value may contain more of them.
    void TakeLine(int number, std::string_view line)
    {
        if (line.empty() || line[0] == ';' || line[0] == '#') return;
        if (line[0] == '[') {
            OpenSection(number, line);
            return;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            Problem(number, "not a \"key = value\" line; ignored");
            return;
        }
        std::string key(Trim(line.substr(0, equals)));
        // Makes keys case-insensitive, since Resolve looks them up in lower case.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string_view value = Trim(line.substr(equals + 1));
        switch (m_section) {
        case Section::Air:
            if (key != "station") {
                Problem(number, "unknown key \"" + key + "\" in [air]; ignored");
            } else if (std::optional<Station> station = ParseStation(value)) {
                m_hardware.stations.push_back(std::move(*station));
            } else {
                Problem(number, "a station is \"kHz, standard, name\"; ignored");
            }
            break;
        // There is a last board here because OpenSection enters this state only together with
        // adding one.
        case Section::Board: m_boards.back().keys[key].push_back({number, value}); break;
        case Section::None: Problem(number, "a value outside any section; ignored"); break;
        case Section::Unknown: break;
        }
    }

    void OpenSection(int number, std::string_view line)
    {
        // Set before the checks, so that after each early return the lines that follow are skipped
        // and not added to the previous section.
        m_section = Section::Unknown;
        if (line.back() != ']') {
            Problem(number, "a section header ends with ']'; the section is ignored");
            return;
        }
        // Removing two characters is valid: the line starts with '[' and ends with ']', so it has
        // at least two.
        std::vector<std::string_view> words = Words(line.substr(1, line.size() - 2));
        if (words.size() == 1 && SameText(words[0], "air")) {
            m_section = Section::Air;
        } else if (words.size() == 2 && SameText(words[0], "board")) {
            std::string id(words[1]);
            // Ids are compared with case, unlike the section words. An id stays taken even if its
            // board is later left out by Resolve.
            if (!m_boardIds.insert(id).second) {
                Problem(number, "a second board \"" + id + "\"; ignored");
                return;
            }
            m_section = Section::Board;
            m_boards.push_back({number, id, {}});
        } else {
            Problem(number, "unknown section; ignored");
        }
    }

    // Starts from the standard board of the kind and lets the section's lines override it, so the
    // order of the steps below decides the result, not the order of lines in the file.
    void Resolve(const BoardSection& section)
    {
        static const char* const kKnownKeys[] = {"kind", "name",      "tuner",    "eeprom",
                                                 "eeprom-data", "keys", "chip", "gpio", "gpio-keys",
                                                 "crossbar", "tuner-filter", "tv-audio"};
        for (const auto& [key, lines] : section.keys) {
            if (std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) == std::end(kKnownKeys))
                for (const Line& line : lines) Problem(line.number, "unknown key \"" + key + "\"; ignored");
        }
        const Line* kindLine = section.Last("kind");
        const Line* nameLine = section.Last("name");
        const BoardKindInfo* kind = kindLine ? FindBoardKind(kindLine->value) : nullptr;
        // Without a kind there are no defaults to start from, so the whole board is dropped, not
        // just a line.
        if (!kind || !nameLine || nameLine->value.empty()) {
            Problem(section.line, "board \"" + section.id + "\" needs a known kind and a name; left out");
            return;
        }
        int tunerType = 0;
        if (const Line* tuner = section.Last("tuner")) {
            if (std::optional<int> type = ParseNumber<int>(tuner->value, 10, 0, 255)) {
                tunerType = *type;
                // An unsimulated type is reported but kept in the description; only a value that
                // does not parse falls back to 0.
                if (tunerType != 0 && !FindTunerModule(tunerType))
                    Problem(tuner->number,
                            "tuner type " + std::to_string(tunerType) + " is not simulated; no tuner chips");
            } else {
                Problem(tuner->number, "a tuner type is a number from 0 to 255; no tuner");
            }
        }
        BoardDescription board = StandardBoard(kind->kind, section.id, std::string(nameLine->value), tunerType);
        // Must come before eeprom-data: it replaces the whole contents, and would wipe bytes
        // already placed. The data lines are then applied in file order, so a later one overwrites
        // an earlier one where they overlap.
        if (const Line* eeprom = section.Last("eeprom")) TakeEeprom(*eeprom, *kind, board);
        for (const Line& data : section.All("eeprom-data")) TakeEepromData(data, board);
        if (const Line* keys = section.Last("keys")) {
            if (SameText(keys->value, "none")) {
                board.keys.reset();
            } else if (std::optional<BYTE> address = ParseAddress(keys->value)) {
                board.keys = *address;
            } else {
                Problem(keys->number, "keys = <address> or none; ignored");
            }
        }
        // The first chip line discards the kind's own chips, so a section that names one must list
        // all it wants. With "chip = none" nothing is added afterwards and the list stays empty.
        if (!section.All("chip").empty()) board.chips.clear();
        for (const Line& chip : section.All("chip")) TakeChip(chip, board);
        if (const Line* gpio = section.Last("gpio")) {
            if (std::optional<DWORD> word = ParseNumber<DWORD>(gpio->value, 16, 0, 0xFFFFFFFF))
                board.gpio = *word;
            else
                Problem(gpio->number, "gpio = <hexadecimal word>; ignored");
        }
        if (const Line* wiring = section.Last("gpio-keys")) {
            if (std::optional<GpioKeyWiring> found = WiringNamed(wiring->value))
                board.gpioKeys = *found;
            else
                Problem(wiring->number, "gpio-keys = none, low-byte, high-byte or lanes; ignored");
        }
        TakeName(section, "crossbar", board.crossbarName);
        TakeName(section, "tuner-filter", board.tunerName);
        TakeName(section, "tv-audio", board.tvAudioName);
        m_hardware.boards.push_back(std::move(board));
    }

    // An absent key keeps the standard name, while "none" in any case becomes the empty name.
    static void TakeName(const BoardSection& section, const char* key, std::string& name)
    {
        if (const Line* line = section.Last(key)) name = SameText(line->value, "none") ? "" : std::string(line->value);
    }

    void TakeEeprom(const Line& line, const BoardKindInfo& kind, BoardDescription& board)
    {
        if (SameText(line.value, "none")) {
            board.eeprom.reset();
            return;
        }
        std::vector<std::string_view> words = Words(line.value);
        std::optional<BYTE> address = words.size() == 3 ? ParseAddress(words[0]) : std::nullopt;
        std::optional<int> addressBytes = words.size() == 3 ? ParseNumber<int>(words[2], 10, 1, 2) : std::nullopt;
        std::optional<size_t> size;
        // The size is limited by what the address bytes can reach: one byte covers 256 bytes, two
        // cover 65536. So "A0 512 1" is refused, while "A0 512 2" is accepted. The size itself is
        // decimal, the device address hexadecimal.
        if (addressBytes) size = ParseNumber<size_t>(words[1], 10, 1, *addressBytes == 1 ? 256 : 65536);
        if (!address || !size) {
            Problem(line.number, "eeprom = <address> <size> <address bytes 1 or 2>, or none; ignored");
            return;
        }
        // The tuner bytes the kind records stay where the kind keeps them.
        std::vector<BYTE> contents(*size, Eeprom::kErased);
        const std::vector<BYTE>& standard = board.eeprom->contents;
        // An offset beyond either contents is skipped, so a small EEPROM simply lacks that byte.
        for (size_t offset : {kind.tunerTypeOffset, kind.tunerMakerOffset})
            if (offset < contents.size() && offset < standard.size()) contents[offset] = standard[offset];
        board.eeprom = EepromLayout{*address, *size, *addressBytes, std::move(contents)};
    }

    // A line applies whole or not at all: one unreadable byte or one byte past the end leaves the
    // contents untouched. For example, "10: 48 01" stores 0x48 at offset 16 and 0x01 at offset 17.
    void TakeEepromData(const Line& line, BoardDescription& board)
    {
        size_t colon = line.value.find(':');
        std::optional<size_t> offset;
        if (colon != std::string_view::npos) offset = ParseNumber<size_t>(line.value.substr(0, colon), 16, 0, 0xFFFF);
        std::vector<BYTE> bytes;
        bool readable = offset.has_value();
        if (readable) {
            for (std::string_view word : Words(line.value.substr(colon + 1))) {
                std::optional<unsigned> byte = ParseNumber<unsigned>(word, 16, 0, 0xFF);
                if (!byte) readable = false;
                else bytes.push_back(static_cast<BYTE>(*byte));
            }
        }
        if (!readable || bytes.empty()) {
            Problem(line.number, "eeprom-data = <offset>: <bytes>; ignored");
            return;
        }
        // The offset is at most 0xFFFF, so the sum cannot wrap around. Data that ends exactly at
        // the last byte still fits.
        if (!board.eeprom || *offset + bytes.size() > board.eeprom->contents.size()) {
            Problem(line.number, "eeprom-data beyond the EEPROM; ignored");
            return;
        }
        std::copy(bytes.begin(), bytes.end(), board.eeprom->contents.begin() + static_cast<ptrdiff_t>(*offset));
    }

    void TakeChip(const Line& line, BoardDescription& board)
    {
        static const std::pair<const char*, ChipKind> kKinds[] = {
            {"decoder", ChipKind::Decoder}, {"demodulator", ChipKind::Demodulator}, {"registers", ChipKind::Registers}};
        if (SameText(line.value, "none")) return;
        std::vector<std::string_view> words = Words(line.value);
        std::optional<BYTE> address = words.size() == 2 ? ParseAddress(words[1]) : std::nullopt;
        for (const auto& [name, kind] : kKinds) {
            // An address exists only when there were exactly two words, so testing it first also
            // guards words[0].
            if (address && SameText(words[0], name)) {
                board.chips.push_back({kind, *address});
                return;
            }
        }
        Problem(line.number, "chip = decoder|demodulator|registers <address>, or none; ignored");
    }

    // Refers to the caller's object, which must outlive the parser; stations, boards and problems
    // are added to it directly.
    HardwareDescription& m_hardware;
    std::string m_source;
    Section m_section = Section::None;
    // Sections in file order, which becomes the order of the resolved boards.
    std::vector<BoardSection> m_boards;
    std::unordered_set<std::string> m_boardIds;
};

// Each line starts with ';', so TakeLine skips the text when the file is read back. A line added
// here without it would be parsed as a value outside any section and reported.
const char kFileHeader[] =
    "; The simulated capture hardware of this machine. Programs read this file each time\n"
    "; they look for devices: edit it while they run to plug or unplug a board.\n"
    ";\n"
    "; [air] lists the stations on the air, one per line:\n"
    ";   station = <kHz>, <standard>, <name>     standard: PAL-B ... SECAM-L1, NTSC-M ..., or FM\n"
    ";\n"
    "; [board <id>] describes one board plugged in (<id> unique in the file):\n"
    ";   kind = go7007                 the kind of board: go7007, ks-command,\n"
    ";                                 ks-property, ks-both, ks-neither, sound-card,\n"
    ";                                 dv-camcorder, pci-tv, pci-713x, pci-2388x,\n"
    ";                                 pci-phtvtune, raptor, blackbird, usb-camera,\n"
    ";                                 cobrinth, usb-bridge, mpeg2-box, usb-28xx or dvb-c\n"
    ";   name = <friendly name>        the name of its capture filter\n"
    ";   tuner = <type id>             its tuner module\n"
    ";   eeprom = <addr> <size> <1|2>  its EEPROM (address bytes 1 or 2), or none\n"
    ";   eeprom-data = <offset>: <bytes...>   EEPROM contents; the rest reads FF\n"
    ";   keys = <addr>                 remote-key controller, or none\n"
    ";   chip = <decoder|demodulator|registers> <addr>   further chips, or chip = none\n"
    ";   gpio = <word>                 GPIO word at power-on\n"
    ";   gpio-keys = <wiring>          controller on the GPIO word: none, low-byte,\n"
    ";                                 high-byte (bits 16-23) or lanes (19-23, 25-27)\n"
    ";   crossbar = <friendly name>    its crossbar filter (\"<name> Crossbar\")\n"
    ";   tuner-filter = <name>         its TV tuner filter, or none\n"
    ";   tv-audio = <name>             its TV audio filter, or none\n"
    "; Addresses (8-bit bus addresses; bit 0, the read flag, makes no difference), bytes,\n"
    "; offsets and the GPIO word are hexadecimal.\n"
    "; Lines left out take the values of the kind of board.\n";

// The digit count is a minimum, not a limit: Hex(0x1F, 4) gives "001F", but Hex(0x100, 2) gives
// "100". Offsets above FF therefore stay whole.
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Writes only runs of bytes that are not erased, at most 16 to a line. Two erased bytes followed
// by 48 01 give "eeprom-data = 02: 48 01". A run of 20 bytes from offset 0 becomes two lines, at
// 00 with 16 bytes and at 10 with 4.
void FormatEepromData(std::ostringstream& out, const std::vector<BYTE>& contents)
{
    constexpr size_t kBytesPerLine = 16;
    size_t offset = 0;
    while (offset < contents.size()) {
        if (contents[offset] == Eeprom::kErased) {
            ++offset;
            continue;
        }
        size_t end = offset;
        while (end < contents.size() && end - offset < kBytesPerLine && contents[end] != Eeprom::kErased) ++end;
        out << "eeprom-data = " << Hex(static_cast<unsigned>(offset), 2) << ":";
        for (size_t at = offset; at < end; ++at) out << ' ' << Hex(contents[at], 2);
        out << '\n';
        // The end is always past the offset, because the byte at the offset was just found not
        // erased, so the loop advances.
        offset = end;
    }
}

const char* ChipKindName(ChipKind kind)
{
    switch (kind) {
    case ChipKind::Decoder: return "decoder";
    case ChipKind::Demodulator: return "demodulator";
    case ChipKind::Registers: return "registers";
    }
    return "registers";
}

}  // namespace

// Reads the ini text line by line; see HardwareFile.h for the format. Board
// sections are resolved at the end, so their keys may come in any order.
HardwareDescription ParseHardwareIni(std::string_view text, std::string_view source)
{
    HardwareDescription hardware;
    Parser(hardware, source).Run(text);
    return hardware;
}

// Writes "none" for an absent EEPROM, key controller, tuner filter or TV audio name, because a
// missing line would bring back the kind's default when the file is read.
std::string FormatHardwareIni(const HardwareDescription& hardware)
{
    std::ostringstream out;
    out << kFileHeader << "\n[air]\n";
    for (const Station& station : hardware.stations) {
        std::string_view standard = station.radio ? kRadioStandardName : StandardToName(station.standard);
        out << "station = " << station.frequencyKHz << ", " << standard << ", " << station.name << '\n';
    }
    for (const BoardDescription& board : hardware.boards) {
        out << "\n[board " << board.id << "]\n";
        out << "kind = " << KindInfo(board.kind).name << '\n';
        out << "name = " << board.name << '\n';
        out << "tuner = " << board.tunerType << '\n';
        if (board.eeprom) {
            out << "eeprom = " << Hex(board.eeprom->address, 2) << ' ' << board.eeprom->size << ' '
                << board.eeprom->addressBytes << '\n';
            FormatEepromData(out, board.eeprom->contents);
        } else {
            out << "eeprom = none\n";
        }
        out << "keys = " << (board.keys ? Hex(*board.keys, 2) : "none") << '\n';
        // An empty list needs its own line for the same reason: with no chip line, Resolve keeps
        // the chips of the standard board.
        if (board.chips.empty()) out << "chip = none\n";
        for (const ChipPlacement& chip : board.chips)
            out << "chip = " << ChipKindName(chip.kind) << ' ' << Hex(chip.address, 2) << '\n';
        out << "gpio = " << Hex(board.gpio, 8) << '\n';
        out << "gpio-keys = " << WiringName(board.gpioKeys) << '\n';
        if (!board.crossbarName.empty()) out << "crossbar = " << board.crossbarName << '\n';
        out << "tuner-filter = " << (board.tunerName.empty() ? "none" : board.tunerName) << '\n';
        out << "tv-audio = " << (board.tvAudioName.empty() ? "none" : board.tvAudioName) << '\n';
    }
    return out.str();
}

// Stands in for a hardware file that does not exist, and is also what InstallDefaultHardwareFile
// writes.
HardwareDescription DefaultHardware()
{
    HardwareDescription hardware;
    // European channels E12 (band III) and E21, E27, E40, E53, E60 (UHF).
    hardware.stations = {
        {224250, 0x10, false, "Kestrel One"},   {471250, 0x40, false, "Vale Two"},
        {519250, 0x40, false, "Harbour News"},  {623250, 0x40, false, "Lumen Kids"},
        {727250, 0x40, false, "Orchard Sport"}, {783250, 0x40, false, "Meridian Film"},
    };
    hardware.boards.push_back(StandardBoard(BoardKind::Go7007, "box", "Tavrin A/V Capture", 72));
    return hardware;
}

// Separates a missing file, which means the default hardware, from one that cannot be read, which
// means no hardware and a reported problem.
HardwareDescription ReadHardwareFile(const fs::path& file)
{
    std::error_code error;
    // When the check itself fails, existence is unknown, so the code goes on to the open below and
    // does not assume the defaults.
    if (!fs::exists(file, error) && !error) return DefaultHardware();
    std::ifstream in(file, std::ios::binary);
    // Opening a stream on a directory can succeed on some systems, hence the separate check for a
    // regular file.
    if (!fs::is_regular_file(file, error) || !in) {
        HardwareDescription none;
        none.problems.push_back(file.string() + " cannot be read; no hardware");
        return none;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseHardwareIni(text.str(), file.string());
}

// Readers see either the old file or the complete new one, because the text goes to a temporary
// file that then replaces the target by rename. On failure the temporary is removed and an
// existing target is left as it was.
bool WriteHardwareFile(const fs::path& file, const HardwareDescription& hardware)
{
    std::error_code error;
    // The error is not examined here: if the directory is missing, opening the temporary file
    // fails and the function returns false.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    // Unique per writer, so that two writers never share a half-written file.
    static std::atomic<unsigned> writes{0};
    // Placed beside the target, since a rename does not work across file systems.
    fs::path temporary = file;
    temporary += ".new-" + std::to_string(getpid()) + "-" + std::to_string(writes++);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatHardwareIni(hardware);
        // Closed before the test, because closing flushes the buffer and a full disk may show only
        // then.
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (!error) return true;
    fs::remove(temporary, error);
    return false;
}

// Leaves a file that is already there alone, without checking its contents, so user edits survive
// repeated calls.
bool InstallDefaultHardwareFile()
{
    const fs::path file = platform::HardwareFile();
    std::error_code error;
    if (fs::exists(file, error)) return true;
    return WriteHardwareFile(file, DefaultHardware());
}

}  // namespace platform::hardware
