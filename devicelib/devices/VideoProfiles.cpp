/*
 * Reads encoder profiles from a text file in the Windows folder and keeps those that the driver's
 * capabilities allow. Lines are cleaned and classified one at a time, and a section header selects
 * the parser for one kind of entry. That parser applies the key lines through a rule table, then
 * checks the entry, matches it against the driver's list and appends it to the profile block. One
 * reader object carries the current line between these steps, so the header that ends one entry is
 * also the one that starts the next. Cross-references are written into the capability block as
 * they are met, not into the profiles.
 */
#include "VideoProfiles.h"

#include <io.h>
#include <share.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "LinkTable.h"
#include "ProfileResults.h"

namespace {

constexpr int kLineLimit = 999;

// The file's entries and the driver's capability entries live in different
// name spaces, so every cross-reference the file adds carries this one
// handle on both sides.
constexpr INT kEntryHandle = 1;

// Tells ApplyKey how to store a value. Int and Byte write a whole field, Standard turns a word
// into a mask, QMin to WindowSize each fill some bits of one shared control word, and Link writes
// no field but adds a cross-reference.
enum class FieldType { Int, Byte, Standard, QMin, Duplicate, QMax, MacroblockRate, WindowSize, Link };

// One row ties a key in the file to a place in the entry and to the flag bit that records that the
// key was given. The checks rely on these bits to tell a missing key from a value of 0.
struct KeyRule {
    const char* key;
    FieldType type;
    size_t offset;  // into the entry; for Link, unused
    DWORD flag;
    INT linkKind;
};

// The flag bits here are the ones that CheckStream and the stream Matches test, so a changed bit
// must change in all three places. A capability entry uses the same bits to say which fields it
// constrains.
constexpr KeyRule kStreamKeys[] = {
    {"compress_mode", FieldType::Int, offsetof(StreamEntry, compressMode), 0x1, 0},
    {"sequence", FieldType::Int, offsetof(StreamEntry, sequenceMode), 0x2, 0},
    {"gop_mode", FieldType::Byte, offsetof(StreamEntry, gopMode), 0x4, 0},
    {"gop_size", FieldType::Int, offsetof(StreamEntry, gopSize), 0x8, 0},
    {"mpeg4_mode", FieldType::Byte, offsetof(StreamEntry, mpeg4Mode), 0x10, 0},
    {"DVD_compliant", FieldType::Byte, offsetof(StreamEntry, dvdCompliant), 0x400, 0},
    {"deinterlace_mode", FieldType::Byte, offsetof(StreamEntry, deinterlaceMode), 0x20, 0},
    {"search_range", FieldType::Byte, offsetof(StreamEntry, searchRange), 0x40, 0},
    {"gop_head_enable", FieldType::Byte, offsetof(StreamEntry, gopHeaderEnable), 0x80, 0},
    {"seq_head_enable", FieldType::Byte, offsetof(StreamEntry, sequenceHeaderEnable), 0x100, 0},
    {"aspect_ratio", FieldType::Byte, offsetof(StreamEntry, aspectRatio), 0x200, 0},
    // Cross-references, in the order their closing records are written.
    {"rescfg", FieldType::Link, 0, 0, kEntryResolution},
    {"fpscfg", FieldType::Link, 0, 0, kEntryFrameRate},
    {"ctlcfg", FieldType::Link, 0, 0, kEntryBitrate},
};

constexpr KeyRule kFrameRateKeys[] = {
    {"tv_standard", FieldType::Standard, offsetof(FrameRateEntry, standardMask), 0x8, 0},
    {"frame_rate", FieldType::Int, offsetof(FrameRateEntry, frameRate), 0x1, 0},
    {"drop_frame", FieldType::Int, offsetof(FrameRateEntry, dropFrame), 0x4, 0},
    {"ivtc_enable", FieldType::Byte, offsetof(FrameRateEntry, inverseTelecine), 0x2, 0},
    {"rescfg", FieldType::Link, 0, 0, kEntryResolution},
    {"ctlcfg", FieldType::Link, 0, 0, kEntryBitrate},
};

// The standard sets two bits. Bit 0x8 is also set by v_sub_window, so CheckResolution looks at
// 0x200 to know that a standard was really given.
constexpr KeyRule kResolutionKeys[] = {
    {"tv_standard", FieldType::Standard, offsetof(ResolutionEntry, standardMask), 0x200 | 0x8, 0},
    {"width", FieldType::Int, offsetof(ResolutionEntry, width), 0x1, 0},
    {"height", FieldType::Int, offsetof(ResolutionEntry, height), 0x2, 0},
    {"h_sub_window", FieldType::Byte, offsetof(ResolutionEntry, hSubWindow), 0x4, 0},
    {"v_sub_window", FieldType::Byte, offsetof(ResolutionEntry, vSubWindow), 0x8, 0},
    {"h_sub_offset", FieldType::Int, offsetof(ResolutionEntry, hSubOffset), 0x1000, 0},
    {"v_sub_offset", FieldType::Int, offsetof(ResolutionEntry, vSubOffset), 0x2000, 0},
    {"h_scale_enb", FieldType::Byte, offsetof(ResolutionEntry, hScaleEnable), 0x4000, 0},
    {"v_scale_enb", FieldType::Byte, offsetof(ResolutionEntry, vScaleEnable), 0x8000, 0},
    {"sub_sample", FieldType::Byte, offsetof(ResolutionEntry, subSample), 0x100, 0},
    {"max_bitrate", FieldType::Int, offsetof(ResolutionEntry, maxBitrate), 0x400, 0},
    {"min_bitrate", FieldType::Int, offsetof(ResolutionEntry, minBitrate), 0x800, 0},
    {"ctlcfg", FieldType::Link, 0, 0, kEntryBitrate},
};

// The five rows from QMin to WindowSize share the offset of the control word but have flag bits of
// their own, so each can be given alone.
constexpr KeyRule kBitrateKeys[] = {
    {"target_bitrate", FieldType::Int, offsetof(BitrateEntry, targetBitrate), 0x4, 0},
    {"peak_bitrate", FieldType::Int, offsetof(BitrateEntry, peakBitrate), 0x8, 0},
    {"vbv_buffer", FieldType::Int, offsetof(BitrateEntry, vbvBuffer), 0x10, 0},
    {"converge_speed", FieldType::Byte, offsetof(BitrateEntry, convergeSpeed), 0x20, 0},
    {"lambda", FieldType::Byte, offsetof(BitrateEntry, lambda), 0x40, 0},
    {"Q", FieldType::Int, offsetof(BitrateEntry, initialQ), 0x80, 0},
    {"IQ", FieldType::Byte, offsetof(BitrateEntry, iQ), 0x200, 0},
    {"PQ", FieldType::Byte, offsetof(BitrateEntry, pQ), 0x400, 0},
    {"BQ", FieldType::Byte, offsetof(BitrateEntry, bQ), 0x800, 0},
    {"QMin", FieldType::QMin, offsetof(BitrateEntry, control), 0x1000, 0},
    {"Duplicate", FieldType::Duplicate, offsetof(BitrateEntry, control), 0x4000, 0},
    {"QMax", FieldType::QMax, offsetof(BitrateEntry, control), 0x2000, 0},
    {"MBBrc", FieldType::MacroblockRate, offsetof(BitrateEntry, control), 0x8000, 0},
    {"WindowSize", FieldType::WindowSize, offsetof(BitrateEntry, control), 0x10000, 0},
};

// Size of the array in ParseEntry that notes which link rows were used, indexed by row number. A
// static_assert there stops the build if a table outgrows it.
constexpr size_t kMostKeys = 16;

// True when all the bits asked for are set, not just one: flags of 0x1 do not satisfy 0x1 | 0x8.
bool Given(DWORD flags, DWORD bits) { return (flags & bits) == bits; }

// A flags word of 0 in a capability entry constrains every field.
bool Constrains(DWORD capabilityFlags, DWORD bit) { return capabilityFlags == 0 || (capabilityFlags & bit); }

// Decimal prefix of the text; out-of-range values saturate, as the runtime
// the file format grew up with does.
INT ReadNumber(const char* text)
{
    // Text that does not start with a number gives 0, and anything after the digits is ignored, so
    // "30fps" reads as 30.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<INT>(value);
}

bool ReadStandard(const char* text, DWORD& mask)
{
    // The words are matched with regard to case. Any other word leaves the mask unset, so a caller
    // must not use it after false.
    if (std::strcmp(text, "NTSC") == 0) mask = 0x807;
    else if (std::strcmp(text, "PAL") == 0) mask = 0x7F0;
    else if (std::strcmp(text, "None") == 0) mask = 0;
    else return false;
    return true;
}

void CopyBounded(char* field, size_t size, const char* value)
{
    // Cuts a value that is too long and still ends it with a zero, so a stored name or description
    // fits its field.
    std::snprintf(field, size, "%s", value);
}

// ---- Checks of each kind, after the common name checks --------------------

int CheckStream(StreamEntry& s)
{
    const DWORD f = s.head.flags;
    // The compress mode is the one key whose absence has its own code here, as 0 is a valid mode
    // and could not be told from a missing key by value.
    if (!Given(f, 0x1)) return kProfileStreamKeyMissing;
    switch (s.compressMode) {
    case 0: case 1: case 3: case 4: case 8: case 64: case 65: case 67: case 68: break;
    default: return kProfileInvalidCompressMode;
    }
    // A missing sequence key leaves 0, which falls outside 1 to 3, so the key is required in
    // effect.
    if (s.sequenceMode < 1 || s.sequenceMode > 3) return kProfileInvalidSequenceMode;
    // Any non-zero switch becomes 1, because Matches later compares it for equality with the
    // driver's value. The other switches below are treated alike.
    if (s.gopMode) s.gopMode = 1;
    if (Given(f, 0x10)) {
        if (s.mpeg4Mode > 3) return kProfileInvalidMpeg4Mode;
    } else if (s.compressMode == 4 || s.compressMode == 68) {
        return kProfileInvalidMpeg4Mode;
    }
    if (s.dvdCompliant) s.dvdCompliant = 1;
    // Values 0 and 1 suit any compress mode, while 2 is accepted only together with compress mode
    // 1.
    if (Given(f, 0x20) && s.deinterlaceMode > 1 && !(s.deinterlaceMode == 2 && s.compressMode == 1))
        return kProfileInvalidDeinterlaceMode;
    if (Given(f, 0x40)) {
        switch (s.searchRange) {
        case 16: case 32: case 64: case 128: break;
        default: return kProfileInvalidSearchRange;
        }
    }
    if (s.gopHeaderEnable) s.gopHeaderEnable = 1;
    if (s.sequenceHeaderEnable) s.sequenceHeaderEnable = 1;
    if (Given(f, 0x200) && (s.aspectRatio < 1 || s.aspectRatio > 3)) return kProfileInvalidAspectRatio;
    return kProfileOk;
}

int CheckFrameRate(FrameRateEntry& r)
{
    // Both keys must be present, though the standard may be "None": that stores a mask of 0 and
    // still sets the bit.
    if (!Given(r.head.flags, 0x1 | 0x8)) return kProfileFrameRateKeyMissing;
    if (r.inverseTelecine) r.inverseTelecine = 1;
    return kProfileOk;
}

int CheckResolution(ResolutionEntry& r)
{
    // A reference, so the bits added below are stored in the entry itself.
    DWORD& f = r.head.flags;
    if (!Given(f, 0x1 | 0x2 | 0x200)) return kProfileResolutionKeyMissing;
    // The bit-rate range is marked as given even if the file left it out, since the Offer step
    // fills both fields from the matching capability entry.
    f |= 0x400 | 0x800;
    if (!Given(f, 0x4)) r.hSubWindow = 1;
    // The vertical sub-window keeps what was given (0 when missing): its flag
    // bit is shared with the standard, which every entry has.
    if (!Given(f, 0x100)) r.vSubWindow = 0;
    const DWORD scaleAndOffset = 0x1000 | 0x2000 | 0x4000 | 0x8000;
    // Offsets and scaling come as a set of four keys or not at all. With h_scale_enb alone the
    // flags hold 0x4000 of the needed 0xF000, and the entry is refused; the full set also gets the
    // group bit 0x10.
    if (f & scaleAndOffset) {
        if (!Given(f, scaleAndOffset)) return kProfileInvalidScaleAndOffset;
        f |= 0x10;
    }
    return kProfileOk;
}

int CheckBitrate(BitrateEntry& b)
{
    DWORD& f = b.head.flags;
    if (!Given(f, 0x4 | 0x80)) return kProfileBitrateKeyMissing;
    // Compared only when a peak was given, since a missing one is 0 and would fall below any
    // positive target. A peak equal to the target passes.
    if (Given(f, 0x8) && b.peakBitrate < b.targetBitrate) return kProfileInvalidPeakBitrate;
    if (b.convergeSpeed > 100) return kProfileInvalidConvergeSpeed;
    if (b.lambda > 100) return kProfileInvalidLambda;
    const DWORD quantisers = 0x200 | 0x400 | 0x800;
    // The three quantisers are also given together or left out together. Each must lie in 1 to 32,
    // and 0x100 then marks the whole group as present.
    if (f & quantisers) {
        if (!Given(f, quantisers)) return kProfileInvalidQuantisers;
        for (BYTE q : {b.iQ, b.pQ, b.bQ})
            if (q < 1 || q > 32) return kProfileInvalidQuantisers;
        f |= 0x100;
    }
    return kProfileOk;
}

// ---- Matching against the driver's offer ----------------------------------

bool Matches(const StreamEntry& want, const StreamEntry& cap)
{
    // The compress mode must agree whatever the flags say. The other fields count only where the
    // capability constrains them: with flags of 0x10 just the MPEG-4 mode is compared as well,
    // with flags of 0 all of them are. A key missing from the file takes part as 0.
    if (want.compressMode != cap.compressMode) return false;
    const DWORD f = cap.head.flags;
    return (!Constrains(f, 0x10) || want.mpeg4Mode == cap.mpeg4Mode) &&
           (!Constrains(f, 0x400) || want.dvdCompliant == cap.dvdCompliant) &&
           (!Constrains(f, 0x2) || want.sequenceMode == cap.sequenceMode) &&
           (!Constrains(f, 0x4) || want.gopMode == cap.gopMode) &&
           (!Constrains(f, 0x8) || want.gopSize == cap.gopSize) &&
           (!Constrains(f, 0x20) || want.deinterlaceMode == cap.deinterlaceMode) &&
           (!Constrains(f, 0x40) || want.searchRange == cap.searchRange) &&
           (!Constrains(f, 0x80) || want.gopHeaderEnable == cap.gopHeaderEnable) &&
           (!Constrains(f, 0x100) || want.sequenceHeaderEnable == cap.sequenceHeaderEnable) &&
           (!Constrains(f, 0x200) || want.aspectRatio == cap.aspectRatio);
}

bool Matches(const FrameRateEntry& want, const FrameRateEntry& cap)
{
    const DWORD f = cap.head.flags;
    // Frame rate and standard are compared whatever the capability flags are; the other two fields
    // only when constrained.
    return want.frameRate == cap.frameRate && MeetsStandard(want.standardMask, cap.standardMask) &&
           (!Constrains(f, 0x4) || want.dropFrame == cap.dropFrame) &&
           (!Constrains(f, 0x2) || want.inverseTelecine == cap.inverseTelecine);
}

bool Matches(const ResolutionEntry& want, const ResolutionEntry& cap)
{
    if (want.width != cap.width || want.height != cap.height) return false;
    if (!MeetsStandard(want.standardMask, cap.standardMask)) return false;
    // The group bit 0x10 stands for all four offset and scale fields, so without it size and
    // standard are enough for a match.
    if (!Constrains(cap.head.flags, 0x10)) return true;
    return want.hSubOffset == cap.hSubOffset && want.vSubOffset == cap.vSubOffset &&
           want.hScaleEnable == cap.hScaleEnable && want.vScaleEnable == cap.vScaleEnable;
}

template <typename Entry>
int FindOffered(const Entry& want, const Entry* offered, DWORD offeredCount)
{
    // The count is the driver's; never read past its table.
    if (offeredCount > kMaxEntriesPerKind) offeredCount = kMaxEntriesPerKind;
    // The first match wins, so the order of the driver's table decides when several entries would
    // fit. The index returned is what the match table stores.
    for (DWORD i = 0; i < offeredCount; ++i)
        if (Matches(want, offered[i])) return static_cast<int>(i);
    return -1;
}

// ---- One rule set per entry kind ------------------------------------------

template <typename Entry>
struct EntryKindRules;

// Each specialisation gives ParseEntry what differs between the kinds: the key table, the check,
// the place in the profile block and the match against the driver. ParseEntry can then be written
// once, with the entry type choosing the rules at compile time.
template <>
struct EntryKindRules<StreamEntry> {
    static constexpr INT kKind = kEntryStream;
    static constexpr int kUnknownKey = kProfileUnknownStreamKey;
    static std::span<const KeyRule> Keys() { return kStreamKeys; }
    static int Check(StreamEntry& e) { return CheckStream(e); }
    static DWORD& Count(ProfileBlock& p) { return p.streamCount; }
    static StreamEntry* Entries(ProfileBlock& p) { return p.streams; }
    static int Offer(const StreamEntry& e, const CapabilityBlock& c, DWORD*& matchTable, ProfileBlock& p)
    {
        matchTable = p.streamMatch;
        return FindOffered(e, c.streams, c.streamCount);
    }
};

template <>
struct EntryKindRules<FrameRateEntry> {
    static constexpr INT kKind = kEntryFrameRate;
    static constexpr int kUnknownKey = kProfileUnknownFrameRateKey;
    static std::span<const KeyRule> Keys() { return kFrameRateKeys; }
    static int Check(FrameRateEntry& e) { return CheckFrameRate(e); }
    static DWORD& Count(ProfileBlock& p) { return p.frameRateCount; }
    static FrameRateEntry* Entries(ProfileBlock& p) { return p.frameRates; }
    static int Offer(const FrameRateEntry& e, const CapabilityBlock& c, DWORD*& matchTable, ProfileBlock& p)
    {
        matchTable = p.frameRateMatch;
        return FindOffered(e, c.frameRates, c.frameRateCount);
    }
};

template <>
struct EntryKindRules<ResolutionEntry> {
    static constexpr INT kKind = kEntryResolution;
    static constexpr int kUnknownKey = kProfileUnknownResolutionKey;
    static std::span<const KeyRule> Keys() { return kResolutionKeys; }
    static int Check(ResolutionEntry& e) { return CheckResolution(e); }
    static DWORD& Count(ProfileBlock& p) { return p.resolutionCount; }
    static ResolutionEntry* Entries(ProfileBlock& p) { return p.resolutions; }
    // Takes the entry as non-const, unlike the other kinds, because a match changes it before
    // ParseEntry stores it.
    static int Offer(ResolutionEntry& e, const CapabilityBlock& c, DWORD*& matchTable, ProfileBlock& p)
    {
        matchTable = p.resolutionMatch;
        const int index = FindOffered(e, c.resolutions, c.resolutionCount);
        // The bit-rate range is the driver's to say, whatever the file wrote.
        if (index >= 0) {
            e.maxBitrate = c.resolutions[index].maxBitrate;
            e.minBitrate = c.resolutions[index].minBitrate;
        }
        return index;
    }
};

template <>
struct EntryKindRules<BitrateEntry> {
    static constexpr INT kKind = kEntryBitrate;
    static constexpr int kUnknownKey = kProfileUnknownBitrateKey;
    static std::span<const KeyRule> Keys() { return kBitrateKeys; }
    static int Check(BitrateEntry& e) { return CheckBitrate(e); }
    static DWORD& Count(ProfileBlock& p) { return p.bitrateCount; }
    static BitrateEntry* Entries(ProfileBlock& p) { return p.bitrates; }
    // Bit rates are the file's own choice; the driver offers no list of them.
    static int Offer(const BitrateEntry&, const CapabilityBlock&, DWORD*& matchTable, ProfileBlock&)
    {
        // A null table tells ParseEntry to record no match, and 0 passes as accepted because only
        // a negative index means refusal.
        matchTable = nullptr;
        return 0;
    }
};

// ---- Lines ----------------------------------------------------------------

struct Section {
    // The whole header with its brackets, in lower case, because SectionOf lowers the line before
    // it compares.
    const char* header;
    int (*parse)(struct ProfileReader&);
};

enum class LineType { Header, Key, Bad, End };

// State shared by the line reader and the parsers. The key and value point into the text buffer,
// so they hold only until NextLine is called again.
struct ProfileReader {
    FILE* file;
    CapabilityBlock* capabilities;
    ProfileBlock* profiles;
    char text[kLineLimit + 1];
    LineType type;
    int section;  // for a header line
    const char* key;
    const char* value;
};

// Comments, blanks outside quotes, line ends and the quotes themselves go.
void NormaliseLine(char* text)
{
    // Starts afresh with each call, so a quote left open does not carry over to the next line. The
    // text is rewritten in place, which works because the output never gets ahead of the input:
    // name = "My set" // note becomes name=My set.
    bool quoted = false;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        const char c = *in;
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        // Two slashes inside quotes are kept as part of the value.
        if (!quoted && c == '/' && in[1] == '/') break;
        if (c == '\r' || c == '\n') continue;
        if (!quoted && (c == ' ' || c == '\t')) continue;
        *out++ = c;
    }
    *out = '\0';
}

// Declared ahead because the section table needs ParseEntry, which in turn needs NextLine, which
// calls this.
int SectionOf(char* text);

// False at the end of the file. Longer lines arrive in pieces.
bool NextLine(ProfileReader& reader)
{
    for (;;) {
        if (!std::fgets(reader.text, sizeof(reader.text), reader.file)) {
            reader.type = LineType::End;
            return false;
        }
        NormaliseLine(reader.text);
        // Lines that are blank or hold just a comment are empty by now, and the loop goes on to
        // the next one.
        if (reader.text[0] != '\0') break;
    }
    reader.key = reader.value = nullptr;
    reader.section = -1;
    if (reader.text[0] == '[') {
        reader.section = SectionOf(reader.text);
        reader.type = reader.section >= 0 ? LineType::Header : LineType::Bad;
        return true;
    }
    // The first equals sign splits the line, so a value may contain more of them: desc=a=b gives
    // the key desc and the value a=b.
    char* equals = std::strchr(reader.text, '=');
    if (!equals) {
        reader.type = LineType::Bad;
        return true;
    }
    *equals = '\0';
    reader.type = LineType::Key;
    reader.key = reader.text;
    reader.value = equals + 1;
    return true;
}

// ---- One entry ------------------------------------------------------------

bool AppendLinkTo(ProfileReader& reader, INT ownKind, INT otherKind, INT otherHandle, INT exclude)
{
    // The last argument separates the two sorts of record: 0 for a link that names a handle, 1 for
    // the closing record ParseEntry adds after an entry's keys.
    return AppendLink(reader.capabilities, {ownKind, kEntryHandle, otherKind, otherHandle, exclude});
}

// Applies one key line; kProfileOk or the code that ends the entry.
template <typename Entry>
int ApplyKey(ProfileReader& reader, Entry& entry, bool (&linkUsed)[kMostKeys])
{
    using Rules = EntryKindRules<Entry>;
    EntryHead& head = entry.head;
    // Name and description belong to every kind of entry, so they are handled ahead of the kind's
    // own table.
    if (std::strcmp(reader.key, "name") == 0) {
        CopyBounded(head.name, sizeof(head.name), reader.value);
        head.flags |= kFlagName;
        return kProfileOk;
    }
    if (std::strcmp(reader.key, "desc") == 0) {
        CopyBounded(head.description, sizeof(head.description), reader.value);
        head.flags |= kFlagDescription;
        return kProfileOk;
    }
    const std::span<const KeyRule> keys = Rules::Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyRule& rule = keys[i];
        if (std::strcmp(reader.key, rule.key) != 0) continue;
        // The table holds byte offsets, so the field is reached through a byte pointer and wider
        // values are copied in with memcpy.
        BYTE* field = reinterpret_cast<BYTE*>(&entry) + rule.offset;
        const INT number = ReadNumber(reader.value);
        // Changes only the bits under the mask, so the control keys may come in any order. QMin=2
        // followed by QMax=31 gives 0x02 and then 0x1F02.
        const auto setControl = [field](DWORD mask, DWORD bits) {
            DWORD word;
            std::memcpy(&word, field, sizeof(word));
            word = (word & ~mask) | (bits & mask);
            std::memcpy(field, &word, sizeof(word));
        };
        switch (rule.type) {
        case FieldType::Int: std::memcpy(field, &number, sizeof(number)); break;
        case FieldType::Byte: *field = static_cast<BYTE>(number); break;
        case FieldType::Standard: {
            DWORD mask;
            if (!ReadStandard(reader.value, mask)) return kProfileInvalidStandard;
            std::memcpy(field, &mask, sizeof(mask));
            break;
        }
        case FieldType::QMin: setControl(0x7F, static_cast<DWORD>(number)); break;
        case FieldType::Duplicate: setControl(0x80, number >= 1 ? 0x80 : 0); break;
        case FieldType::QMax: setControl(0x7F00, static_cast<DWORD>(number) << 8); break;
        case FieldType::MacroblockRate: setControl(0x8000, number >= 1 ? 0x8000 : 0); break;
        // The window size takes the upper half of the word: 15 becomes 0x000F0000, with the lower
        // 16 bits left to the other four keys.
        case FieldType::WindowSize: setControl(0xFFFF0000, static_cast<DWORD>(number) << 16); break;
        case FieldType::Link:
            if (!AppendLinkTo(reader, Rules::kKind, rule.linkKind, kEntryHandle, 0)) return kProfileTooMuchEntry;
            // Remembered by row, so a link key that is repeated in one entry still gets a single
            // closing record.
            linkUsed[i] = true;
            break;
        }
        // Reached only once the value has been stored. Link rows carry a flag of 0 and leave the
        // word as it was.
        head.flags |= rule.flag;
        return kProfileOk;
    }
    return Rules::kUnknownKey;
}

// Reads one entry's lines up to the next header (left in the reader), a bad
// line or the end of the file, then checks, matches and stores the entry.
template <typename Entry>
int ParseEntry(ProfileReader& reader)
{
    using Rules = EntryKindRules<Entry>;
    ProfileBlock& profiles = *reader.profiles;
    DWORD& count = Rules::Count(profiles);
    // Tested before any line is read, so the count is a valid index for the stores at the end.
    if (count >= kMaxEntriesPerKind) return kProfileTooManyEntries;

    // Starts out all zero; the checks count on a missing key reading as 0.
    Entry entry{};
    bool linkUsed[kMostKeys] = {};
    static_assert(std::size(kStreamKeys) <= kMostKeys && std::size(kResolutionKeys) <= kMostKeys &&
                  std::size(kBitrateKeys) <= kMostKeys && std::size(kFrameRateKeys) <= kMostKeys);

    // Ends with the reader on a header, a bad line or the end of the file. A key that is refused
    // returns at once, with the rest of the entry unread.
    while (NextLine(reader) && reader.type == LineType::Key) {
        const int result = ApplyKey(reader, entry, linkUsed);
        if (result != kProfileOk) return result;
    }

    const std::span<const KeyRule> keys = Rules::Keys();
    // Closing records follow in table order, not in the order of the file, and are written before
    // the entry has been checked.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (linkUsed[i] && !AppendLinkTo(reader, Rules::kKind, keys[i].linkKind, kAnyHandle, 1))
            return kProfileTooMuchEntry;
    }
    if (reader.type == LineType::Bad) return kProfileUnknownError;

    // An entry with name="" is refused just like one without a name.
    if (!(entry.head.flags & kFlagName) || entry.head.name[0] == '\0') return kProfileInvalidName;
    const Entry* earlier = Rules::Entries(profiles);
    // Only stored entries are compared, so the name of an entry that was dropped can be used
    // again. Case matters, and names are compared as stored, after any cut to the field size.
    for (DWORD i = 0; i < count; ++i)
        if (std::strcmp(earlier[i].head.name, entry.head.name) == 0) return kProfileDuplicateName;

    // Has to come before the match, since it brings switches to 0 or 1 and refuses values that
    // make no sense to look up.
    if (const int result = Rules::Check(entry); result != kProfileOk) return result;

    DWORD* matchTable;
    const int offered = Rules::Offer(entry, *reader.capabilities, matchTable, profiles);
    if (offered < 0) return kProfileInvalidCapabilities;
    // The match table runs parallel to the entries: slot n holds the index of the capability that
    // entry n matched. Nothing is written to the profile block before this point, so a refused
    // entry leaves no trace in it.
    if (matchTable) matchTable[count] = static_cast<DWORD>(offered);
    Rules::Entries(profiles)[count] = entry;
    ++count;
    return kProfileOk;
}

// The position in this table is the section number that NextLine puts in the reader and ParseFile
// uses to pick the parser.
const Section kSections[] = {
    {"[streamsetting]", ParseEntry<StreamEntry>},
    {"[frameratesetting]", ParseEntry<FrameRateEntry>},
    {"[resolutionsetting]", ParseEntry<ResolutionEntry>},
    {"[bitratesetting]", ParseEntry<BitrateEntry>},
};

// Headers are matched without regard to case, and nothing may follow them.
int SectionOf(char* text)
{
    // The cast to unsigned char matters, because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char* c = text; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    for (size_t i = 0; i < std::size(kSections); ++i)
        if (std::strcmp(text, kSections[i].header) == 0) return static_cast<int>(i);
    return -1;
}

int ParseFile(ProfileReader& reader)
{
    // A file with no meaningful line is valid and gives no profiles.
    if (!NextLine(reader)) return kProfileOk;
    for (;;) {
        // Can fail only for the first line of the file: a parser that lets the loop go on leaves
        // the reader on a header or at the end.
        if (reader.type != LineType::Header) return kProfileFileCorrupted;
        const int result = kSections[reader.section].parse(reader);
        // An entry the driver cannot take is dropped; anything else stops.
        if (result != kProfileOk && result != kProfileInvalidCapabilities) return result;
        // The answer is that of the last entry. If that one was dropped,
        // kProfileInvalidCapabilities is returned; if only earlier ones were, the answer is
        // kProfileOk.
        if (reader.type == LineType::End) return result;
    }
}

}  // namespace

int ReadVideoProfiles(CapabilityBlock* capabilities, ProfileBlock* profiles)
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectory(folder, MAX_PATH);
    // The extra 32 characters leave room for the file name after the longest folder path.
    char path[MAX_PATH + 32];
    std::snprintf(path, sizeof(path), "%s/video_profiles.txt", folder);

    if (_access(path, 0) != 0) return kProfileFileNotExist;
    // Opened with sharing fully allowed, so another program may keep the file open for reading or
    // writing meanwhile.
    FILE* file = _fsopen(path, "rt", _SH_DENYNO);
    if (!file) return kProfileFileNotExist;

    // Both blocks live on the heap and free themselves on return. The file does not, so it is
    // closed by hand on each path from here.
    auto reader = std::unique_ptr<ProfileReader>(new (std::nothrow) ProfileReader{});
    auto parsed = std::unique_ptr<ProfileBlock>(new (std::nothrow) ProfileBlock{});
    if (!reader || !parsed) {
        std::fclose(file);
        return kProfileOutOfMemory;
    }
    reader->file = file;
    reader->capabilities = capabilities;
    reader->profiles = parsed.get();
    // Parsing fills a private block, so the caller's profiles are not touched while lines are
    // still being read.
    const int result = ParseFile(*reader);
    std::fclose(file);

    // Entries stored before a later error are still handed over: an unknown key in the third entry
    // leaves the first two with the caller. When the file is absent, memory runs out or the first
    // line is no header, the caller's block keeps its old contents.
    if (result != kProfileFileCorrupted) *profiles = *parsed;
    return result;
}

BOOL ParseVideoProfiles(CapabilityBlock* capabilities, ProfileBlock* profiles)
{
    // Any code other than kProfileOk gives FALSE, even where some profiles were copied.
    return ReadVideoProfiles(capabilities, profiles) == kProfileOk ? TRUE : FALSE;
}
