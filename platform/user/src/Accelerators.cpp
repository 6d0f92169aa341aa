// Accelerator tables: a handle names a list of entries, made by hand or from
// an ACCELERATORS resource (8-byte records, the last one marked by 0x80 in
// its flags).

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "errhandlingapi.h"
#include "winerror.h"
#include "winuser.h"

namespace {

// `mutex` guards both the map and the counter, so AddTable, EntriesOf and DestroyAcceleratorTable
// each take it before touching either.
struct AcceleratorTables {
    std::mutex mutex;
    std::unordered_map<HACCEL, std::vector<ACCEL>> tables;
    // The first handle is 0x30000 and the next 0x30004. The counter only moves up, so destroying a
    // table does not hand its value to a later one.
    uintptr_t next = 0x30000;
};

AcceleratorTables& Tables()
{
    // Allocated on first use and never deleted, so calls made while the process runs its static
    // destructors still find the tables.
    static AcceleratorTables* tables = new AcceleratorTables();
    return *tables;
}

HACCEL AddTable(std::vector<ACCEL> entries)
{
    AcceleratorTables& all = Tables();
    std::lock_guard lock(all.mutex);
    auto handle = reinterpret_cast<HACCEL>(all.next);
    all.next += 4;
    all.tables.emplace(handle, std::move(entries));
    return handle;
}

// Hands back a copy made under the lock, so callers can search it and send messages with the lock
// released, even if the table is destroyed meanwhile.
std::optional<std::vector<ACCEL>> EntriesOf(HACCEL table)
{
    AcceleratorTables& all = Tables();
    std::lock_guard lock(all.mutex);
    auto found = all.tables.find(table);
    if (found == all.tables.end()) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return std::nullopt;
    }
    return found->second;
}

constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;
constexpr WORD kLastEntry = 0x80;
constexpr size_t kResourceEntryBytes = 8;

// GetKeyState sets the top bit of its SHORT for a held key, which makes the result negative.
bool Down(int key) { return GetKeyState(key) < 0; }

BYTE HeldModifiers()
{
    return static_cast<BYTE>((Down(VK_SHIFT) ? FSHIFT : 0) | (Down(VK_CONTROL) ? FCONTROL : 0) |
                             (Down(VK_MENU) ? FALT : 0));
}

// Whether `entry` is the key `msg` carries. Characters already hold Shift and
// Ctrl, so only Alt (WM_SYSCHAR) tells character entries apart.
bool Matches(const ACCEL& entry, const MSG& msg, BYTE held)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The modifiers must be equal, not merely included: an entry with FCONTROL alone does not
        // match while Ctrl and Shift are both held.
        return (entry.fVirt & FVIRTKEY) && WPARAM{entry.key} == msg.wParam && (entry.fVirt & kModifiers) == held;
    case WM_CHAR:
    case WM_SYSCHAR:
        return !(entry.fVirt & FVIRTKEY) && WPARAM{entry.key} == msg.wParam &&
               ((entry.fVirt & FALT) != 0) == (msg.message == WM_SYSCHAR);
    default: return false;
    }
}

}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    AcceleratorTables& all = Tables();
    std::lock_guard lock(all.mutex);
    if (all.tables.erase(table)) return TRUE;
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return FALSE;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_ACCELERATOR);
    if (!resource) return nullptr;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    const DWORD size = SizeofResource(instance, resource);
    std::vector<ACCEL> entries;
    bool ended = false;
    // Only whole records are read: with 20 bytes, those at 0 and 8 are taken and the one at 16 is
    // not, since 24 exceeds 20. Null data skips the loop and ends in the error below.
    for (size_t at = 0; bytes && !ended && at + kResourceEntryBytes <= size; at += kResourceEntryBytes) {
        WORD words[3];
        // Takes flags, key and command from the first six bytes; the record's last two are
        // skipped.
        std::memcpy(words, bytes + at, sizeof words);
        // The end mark belongs to the resource format, so it is stripped: flags 0x89 are stored as
        // 0x09.
        entries.push_back(ACCEL{static_cast<BYTE>(words[0] & ~kLastEntry), words[1], words[2]});
        ended = (words[0] & kLastEntry) != 0;
    }
    // A table that ends before its last entry is marked was cut short.
    if (!ended) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return AddTable(std::move(entries));
}

int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count)
{
    auto found = EntriesOf(table);
    if (!found) return 0;
    // A null buffer asks for the number of entries instead of copying.
    if (!entries) return static_cast<int>(found->size());
    // Asking for 2 of 5 entries copies 2; a negative count is raised to 0 below.
    const int copied = std::min(count, static_cast<int>(found->size()));
    std::copy_n(found->begin(), std::max(copied, 0), entries);
    return std::max(copied, 0);
}

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg)
{
    auto entries = EntriesOf(table);
    if (!entries || !msg) return 0;
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const BYTE held = HeldModifiers();
    auto found = std::find_if(entries->begin(), entries->end(),
                              [&](const ACCEL& entry) { return Matches(entry, *msg, held); });
    if (found == entries->end()) return 0;
    // The 1 in the high word marks the command as coming from an accelerator. The handler runs
    // before this returns, and its result does not affect the answer.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(found->cmd, 1), 0);
    return 1;
}
