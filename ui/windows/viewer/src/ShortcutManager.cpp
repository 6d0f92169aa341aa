/*
 * Keeps named commands and the key combinations that trigger them, turns the combinations into a
 * Windows accelerator table, and saves and loads the whole set. A command has to be added before a
 * shortcut can refer to its id. The item list is the master copy: edits change only the list, and
 * the accelerator table follows when BuildAcceleratorTable runs. Searches by key text build the
 * text of one item after another and compare it, so the name tables also decide what is found.
 * Loading replaces everything, then drops items with an unnamed key, an unknown command or a
 * combination already taken.
 */
#include "ShortcutManager.h"

#include <unordered_set>
#include <vector>

#include "SafeSave.h"

namespace {

const UINT kArchiveBufferSize = 4096;

// The text is a literal, so the pointer that GetShortcutKeyName hands out stays valid for the
// whole run and must not be freed.
struct KeyName {
    WORD key;
    LPCTSTR text;
};

// Searched from the first row; codes without a row have no text.
const KeyName g_shortcutKeyNames[] = {
    {1, "VK_LBUTTON"},  {2, "VK_RBUTTON"},   {3, "VK_CANCEL"},    {4, "VK_MBUTTON"},  {8, "BACK"},
    {9, "TAB"},         {12, "VK_CLEAR"},    {13, "RETURN"},      {16, "SHIFT"},      {17, "CONTROL"},
    {18, "MENU"},       {19, "PAUSE"},       {20, "Caps Lock"},   {27, "ESCAPE"},     {32, "SPACE"},
    {33, "PageUp"},     {34, "PageDown"},    {35, "END"},         {36, "HOME"},       {37, "LEFT"},
    {38, "UP"},         {39, "RIGHT"},       {40, "DOWN"},        {41, "VK_SELECT"},  {42, "PRINT"},
    {43, "EXECUTE"},    {44, "SNAPSHOT"},    {45, "INSERT"},      {46, "DELETE"},     {47, "VK_HELP"},
    {48, "0"},          {49, "1"},           {50, "2"},           {51, "3"},          {52, "4"},
    {53, "5"},          {54, "6"},           {55, "7"},           {56, "8"},          {57, "9"},
    {65, "A"},          {66, "B"},           {67, "C"},           {68, "D"},          {69, "E"},
    {70, "F"},          {71, "G"},           {72, "H"},           {73, "I"},          {74, "J"},
    {75, "K"},          {76, "L"},           {77, "M"},           {78, "N"},          {79, "O"},
    {80, "P"},          {81, "Q"},           {82, "R"},           {83, "S"},          {84, "T"},
    {85, "U"},          {86, "V"},           {87, "W"},           {88, "X"},          {89, "Y"},
    {90, "Z"},          {91, "VK_LWIN"},     {92, "VK_RWIN"},     {93, "VK_APPS"},    {96, "Num 0"},
    {97, "Num 1"},      {98, "Num 2"},       {99, "Num 3"},       {100, "Num 4"},     {101, "Num 5"},
    {102, "Num 6"},     {103, "Num 7"},      {104, "Num 8"},      {105, "Num 9"},     {106, "Num *"},
    {107, "Num +"},     {108, "SEPARATOR"},  {109, "Num -"},      {110, "Num Del"},   {111, "Num /"},
    {112, "F1"},        {113, "F2"},         {114, "F3"},         {115, "F4"},        {116, "F5"},
    {117, "F6"},        {118, "F7"},         {119, "F8"},         {120, "F9"},        {121, "F10"},
    {122, "F11"},       {123, "F12"},        {124, "F13"},        {125, "F14"},       {126, "F15"},
    {127, "F16"},       {128, "F17"},        {129, "F18"},        {130, "F19"},       {131, "F20"},
    {132, "F21"},       {133, "F22"},        {134, "F23"},        {135, "F24"},       {144, "Num Lock"},
    {145, "SCROLL lOCK"}, {186, ";"},        {187, "="},          {188, ","},         {189, "-"},
    {190, "."},         {191, "/"},          {192, "`"},          {219, "["},         {220, "\\"},
    {221, "]"},         {222, "'"},          {246, "VK_ATTN"},    {247, "VK_CRSEL"},  {248, "VK_EXSEL"},
    {249, "VK_EREOF"},  {250, "VK_PLAY"},    {251, "VK_ZOOM"},    {252, "VK_NONAME"}, {253, "VK_PA1"},
    {254, "VK_OEM_CLEAR"},
};
// Catches a row lost or added by accident; a deliberate change to the table has to change this
// number too.
static_assert(std::size(g_shortcutKeyNames) == 131);

// The row order is the order in the text: all three flags with key 65 give Ctrl+Alt+Shift+A.
// RemoveShortcut and FindCommandByKeyText compare against that text, so after a reorder they would
// no longer find texts written in the old order.
const struct {
    BYTE flag;
    LPCTSTR text;
} g_shortcutModifierNames[] = {{FCONTROL, "Ctrl"}, {FALT, "Alt"}, {FSHIFT, "Shift"}};

const char kModifierSeparator[] = "+";

}  // namespace

// ---- one combination ----

CShortcutItem::CShortcutItem(const CShortcutItem& other)
    : CObject(), m_fVirt(other.m_fVirt), m_key(other.m_key), m_command(other.m_command), m_flags(other.m_flags)
{
}

// The archive holds no field names, so reading must take the fields in the same order and widths
// in which they were written.
void CShortcutItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_fVirt << m_key << m_command << m_flags;
    else
        ar >> m_fVirt >> m_key >> m_command >> m_flags;
}

// A linear search; a code without a row, such as 5, gives nullptr. GetShortcutText turns that into
// an empty text, and DropInvalidItems takes it as the sign of an item to remove.
LPCTSTR GetShortcutKeyName(WORD key)
{
    for (const KeyName& row : g_shortcutKeyNames)
        if (row.key == key) return row.text;
    return nullptr;
}

// Example: m_fVirt 9 is FVIRTKEY (1) plus FCONTROL (8); with m_key 83 only the Ctrl row matches
// and the result is Ctrl+S. FVIRTKEY has no row and so never shows in the text.
CString GetShortcutText(const CShortcutItem& item)
{
    if (item.m_key == 0) return CString();
    LPCTSTR lpszKey = GetShortcutKeyName(item.m_key);
    if (lpszKey == nullptr) return CString();
    CString strText;
    for (const auto& modifier : g_shortcutModifierNames) {
        if ((item.m_fVirt & modifier.flag) == 0) continue;
        strText += modifier.text;
        strText += kModifierSeparator;
    }
    return strText + lpszKey;
}

// ---- the manager ----

CShortcutManager::~CShortcutManager()
{
    if (m_hAccel != nullptr) DestroyAcceleratorTable(m_hAccel);
    RemoveAllShortcuts();
}

// Returns the index of the new group, or -1 for a null or empty name or one already present in any
// letter case.
int CShortcutManager::AddCommandGroup(LPCTSTR lpszName)
{
    if (lpszName == nullptr || *lpszName == '\0' || FindCommandGroup(lpszName) >= 0) return -1;
    return m_arrGroups.Add(lpszName);
}

int CShortcutManager::FindCommandGroup(LPCTSTR lpszName) const
{
    for (int i = 0; i < m_arrGroups.GetSize(); i++)
        if (m_arrGroups[i].CompareNoCase(lpszName) == 0) return i;
    return -1;
}

// Ids are unique, and so are names regardless of letter case, because the lookups stop at the
// first match. The result is the array index, not the command id; -1 means the command was
// refused.
int CShortcutManager::AddCommand(DWORD nGroup, WORD nId, LPCTSTR lpszName, LPCTSTR lpszDescription)
{
    if (lpszName == nullptr || *lpszName == '\0' || HasCommand(nId) || FindCommand(lpszName) != nullptr) return -1;
    ShortcutCommand command;
    command.group = nGroup;
    command.id = nId;
    command.name = lpszName;
    command.description = lpszDescription;
    return m_arrCommands.Add(command);
}

// The result points into the command array, so it is good only until a command is added or the
// array is emptied.
const ShortcutCommand* CShortcutManager::FindCommand(LPCTSTR lpszName) const
{
    for (int i = 0; i < m_arrCommands.GetSize(); i++)
        if (m_arrCommands[i].name.CompareNoCase(lpszName) == 0) return &m_arrCommands[i];
    return nullptr;
}

int CShortcutManager::GetCommandId(LPCTSTR lpszName) const
{
    const ShortcutCommand* pCommand = FindCommand(lpszName);
    // Ids are WORDs from 0 to 65535, so -1 in an int cannot be mistaken for one.
    return pCommand != nullptr ? pCommand->id : -1;
}

CString CShortcutManager::GetCommandName(WORD nId) const
{
    for (int i = 0; i < m_arrCommands.GetSize(); i++)
        if (m_arrCommands[i].id == nId) return m_arrCommands[i].name;
    return CString();
}

CString CShortcutManager::GetCommandDescription(LPCTSTR lpszName) const
{
    const ShortcutCommand* pCommand = FindCommand(lpszName);
    return pCommand != nullptr ? pCommand->description : CString();
}

BOOL CShortcutManager::HasCommand(WORD nId) const
{
    for (int i = 0; i < m_arrCommands.GetSize(); i++)
        if (m_arrCommands[i].id == nId) return 1;
    return 0;
}

// The key code is in the high word and the modifier flags are in the low byte: 0x00530008 is key
// 83 with FCONTROL, stored as flags 9 once FVIRTKEY is added. Key 0, an id without a command and a
// combination already in the list are refused with 0.
BOOL CShortcutManager::AddShortcut(DWORD dwKeyAndFlags, WORD nCommand, WORD nFlags)
{
    const WORD key = HIWORD(dwKeyAndFlags);
    if (key == 0 || !HasCommand(nCommand)) return 0;
    auto* pItem = new CShortcutItem(static_cast<BYTE>(LOBYTE(dwKeyAndFlags) | FVIRTKEY), key, nCommand, nFlags);
    for (POSITION pos = m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
        if (m_listShortcuts.GetNext(pos)->IsSameKey(*pItem)) {
            // The refused item has not entered the list, so nothing else would free it.
            delete pItem;
            return 0;
        }
    }
    m_listShortcuts.AddHead(pItem);
    return 1;
}

// Removes the first item that matches both the command and the key text. The text must have the
// form GetShortcutText builds: Ctrl+Alt+S is found, Alt+Ctrl+S is not.
BOOL CShortcutManager::RemoveShortcut(LPCTSTR lpszCommandName, LPCTSTR lpszKeyText)
{
    const int nId = GetCommandId(lpszCommandName);
    if (nId < 0) return 0;
    for (POSITION pos = m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos past the item, so its own position has to be kept for RemoveAt.
        const POSITION here = pos;
        CShortcutItem* pItem = m_listShortcuts.GetNext(pos);
        if (pItem->GetCommand() != nId || GetShortcutText(*pItem).CompareNoCase(lpszKeyText) != 0) continue;
        m_listShortcuts.RemoveAt(here);
        delete pItem;
        return 1;
    }
    return 0;
}

CString CShortcutManager::FindCommandByKeyText(LPCTSTR lpszKeyText) const
{
    for (POSITION pos = m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
        const CShortcutItem* pItem = m_listShortcuts.GetNext(pos);
        if (GetShortcutText(*pItem).CompareNoCase(lpszKeyText) == 0) return GetCommandName(pItem->GetCommand());
    }
    return CString();
}

void CShortcutManager::DeleteItems()
{
    while (!m_listShortcuts.IsEmpty()) delete m_listShortcuts.RemoveHead();
}

// Empties the groups and commands as well as the items, so AddShortcut refuses every id until
// commands are added again. The accelerator table is left alone.
void CShortcutManager::RemoveAllShortcuts()
{
    m_arrGroups.RemoveAll();
    m_arrCommands.RemoveAll();
    DeleteItems();
}

// Each item is allocated anew, so both managers can delete their own. The owner window and
// accelerator table are not copied; this manager keeps the ones it had.
void CShortcutManager::CopyShortcuts(const CShortcutManager& other)
{
    // Without this test, copying a manager to itself would empty the source before it is read.
    if (&other == this) return;
    RemoveAllShortcuts();
    m_arrGroups.Copy(other.m_arrGroups);
    m_arrCommands.Copy(other.m_arrCommands);
    for (POSITION pos = other.m_listShortcuts.GetHeadPosition(); pos != nullptr;)
        m_listShortcuts.AddTail(new CShortcutItem(*other.m_listShortcuts.GetNext(pos)));
}

// The owner can be set once; later calls return 0 and change nothing. A null window also returns 0
// and leaves the place free for a later call.
BOOL CShortcutManager::SetOwnerWindow(CWnd* pWnd)
{
    if (m_pOwnerWnd != nullptr) return 0;
    m_pOwnerWnd = pWnd;
    return pWnd != nullptr;
}

BOOL CShortcutManager::BuildAcceleratorTable()
{
    if (m_pOwnerWnd == nullptr) return 0;
    std::vector<ACCEL> entries;
    entries.reserve(static_cast<size_t>(m_listShortcuts.GetCount()));
    for (POSITION pos = m_listShortcuts.GetHeadPosition(); pos != nullptr;)
        entries.push_back(m_listShortcuts.GetNext(pos)->GetAccel());
    // The system refuses a table of no entries; the old one then stays.
    if (entries.empty()) return 0;
    // The new table is made before the old one is touched, so a failure here leaves the old one in
    // use.
    HACCEL hAccel = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
    if (hAccel == nullptr) return 0;
    // If the old table cannot be destroyed, the new one is given up and m_hAccel keeps its value,
    // so the manager never holds a second handle it would lose track of.
    if (m_hAccel != nullptr && !DestroyAcceleratorTable(m_hAccel)) {
        DestroyAcceleratorTable(hAccel);
        return 0;
    }
    m_hAccel = hAccel;
    return 1;
}

// ---- the file ----

void CShortcutManager::Serialize(CArchive& ar)
{
    // The layout is groups, command count, commands, item count, items, and both directions must
    // agree on it. Loading appends commands and items to what is there, so the manager has to be
    // empty first, as LoadShortcuts makes sure.
    m_arrGroups.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_arrCommands.GetSize());
        for (int i = 0; i < m_arrCommands.GetSize(); i++) {
            const ShortcutCommand& command = m_arrCommands[i];
            ar << command.group << command.id << command.name << command.description;
        }
        ar << static_cast<DWORD>(m_listShortcuts.GetCount());
        for (POSITION pos = m_listShortcuts.GetHeadPosition(); pos != nullptr;)
            m_listShortcuts.GetNext(pos)->Serialize(ar);
        return;
    }
    DWORD nCommands = 0;
    ar >> nCommands;
    for (DWORD i = 0; i < nCommands; i++) {
        ShortcutCommand command;
        ar >> command.group >> command.id >> command.name >> command.description;
        m_arrCommands.Add(command);
    }
    DWORD nItems = 0;
    ar >> nItems;
    for (DWORD i = 0; i < nItems; i++) {
        CShortcutItem item;
        item.Serialize(ar);
        // Adding at the tail keeps the stored order; adding at the head, as AddShortcut does,
        // would reverse the list on each load.
        m_listShortcuts.AddTail(new CShortcutItem(item));
    }
}

BOOL CShortcutManager::SaveShortcuts(LPCTSTR lpszPath) const
{
    CSafeSave save(lpszPath);
    CFile file;
    if (save.GetTempName().IsEmpty() ||
        !file.Open(save.GetTempName(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return 0;
    try {
        CArchive ar(&file, CArchive::store, kArchiveBufferSize);
        // Storing changes nothing; the framework's interface is not const.
        const_cast<CShortcutManager*>(this)->Serialize(ar);
        // Closing the archive writes out what is still in its buffer, and that or closing the file
        // can throw. Commit is therefore reached only when both have succeeded.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return 0;
    }
    return save.Commit();
}

// The old contents go before the file is opened, so a failed open leaves the manager empty. A read
// that breaks off returns 0 but keeps the rows read until then, and these too pass through
// DropInvalidItems.
BOOL CShortcutManager::LoadShortcuts(LPCTSTR lpszPath)
{
    RemoveAllShortcuts();
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeBinary)) return 0;
    BOOL bRead = 1;
    try {
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        bRead = 0;
    }
    file.Abort();
    DropInvalidItems();
    return bRead;
}

void CShortcutManager::DropInvalidItems()
{
    // One pass with the kept combinations and the command ids at hand: a
    // file may hold tens of thousands of rows.
    std::unordered_set<WORD> commandIds;
    for (int i = 0; i < m_arrCommands.GetSize(); i++) commandIds.insert(m_arrCommands[i].id);
    std::unordered_set<DWORD> keptKeys;
    for (POSITION pos = m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
        const POSITION here = pos;
        CShortcutItem* pItem = m_listShortcuts.GetNext(pos);
        const bool bSound = GetShortcutKeyName(pItem->m_key) != nullptr && commandIds.count(pItem->GetCommand()) != 0;
        // Flags 9 and key 83 form the value 0x00530009. The second member of the insert result is
        // false for a value already present, so the first item with a combination stays and later
        // ones go. An item that fails the first test is never inserted and so does not block a
        // valid one after it.
        if (bSound && keptKeys.insert(MAKELONG(pItem->m_fVirt, pItem->m_key)).second) continue;
        m_listShortcuts.RemoveAt(here);
        delete pItem;
    }
}
