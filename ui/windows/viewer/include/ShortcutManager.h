// The viewer's user-editable keyboard shortcuts: a table of named commands in
// groups, the key combinations bound to them, and the accelerator table built
// from those combinations. The control window owns one, fills it from the
// file "Accel" in the program folder or from its defaults, and translates
// every key through the accelerator table; the shortcut page edits it.
//
// The file is exactly what Serialize exchanges through the framework's
// archive, little-endian, with no header:
//
//   group count (archive count), the group names (archive strings),
//   DWORD command count, per command DWORD group, WORD id, name, description,
//   DWORD shortcut count, per shortcut BYTE fVirt, WORD key, WORD command,
//   WORD flags
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

struct ShortcutCommand {
    DWORD group = 0;  // index into the group names
    WORD id = 0;      // the WM_COMMAND id the accelerator sends
    CString name;     // unique in the table, ignoring case
    CString description;
};

// One key combination bound to a command.
class CShortcutItem : public CObject {
public:
    CShortcutItem() = default;
    CShortcutItem(BYTE fVirt, WORD key, WORD command, WORD flags)
        : m_fVirt(fVirt), m_key(key), m_command(command), m_flags(flags)
    {
    }
    CShortcutItem(const CShortcutItem& other);
    CShortcutItem& operator=(const CShortcutItem&) = delete;
    ~CShortcutItem() override = default;

    WORD GetCommand() const { return m_command; }
    ACCEL GetAccel() const { return ACCEL{m_fVirt, m_key, m_command}; }
    BOOL IsSameKey(const CShortcutItem& other) const { return m_key == other.m_key && m_fVirt == other.m_fVirt; }
    BOOL IsSame(const CShortcutItem& other) const { return IsSameKey(other) && m_command == other.m_command; }

    void Serialize(CArchive& ar) override;

    BYTE m_fVirt = FVIRTKEY;
    WORD m_key = 0;
    WORD m_command = 0;
    WORD m_flags = 0;
};

// The text of a combination as the shortcut page shows it ("Ctrl+Shift+C");
// empty, modifiers included, when the key has no name.
CString GetShortcutText(const CShortcutItem& item);
// The name of a virtual key; null when it has none.
LPCTSTR GetShortcutKeyName(WORD key);

class CShortcutManager : public CObject {
public:
    CShortcutManager() = default;
    ~CShortcutManager() override;
    CShortcutManager(const CShortcutManager&) = delete;
    CShortcutManager& operator=(const CShortcutManager&) = delete;

    // Index, or -1 for an empty name or one already present (ignoring case).
    int AddCommandGroup(LPCTSTR lpszName);
    int FindCommandGroup(LPCTSTR lpszName) const;
    // Index, or -1 for an empty name, an id or a name already present.
    int AddCommand(DWORD nGroup, WORD nId, LPCTSTR lpszName, LPCTSTR lpszDescription);
    // The command's id, -1 when no command has that name (ignoring case).
    int GetCommandId(LPCTSTR lpszName) const;
    CString GetCommandName(WORD nId) const;
    CString GetCommandDescription(LPCTSTR lpszName) const;
    BOOL HasCommand(WORD nId) const;

    // Key in the high word of dwKeyAndFlags, fVirt in its low byte. 0 for a
    // key of 0, an unknown command or a combination already bound; a new
    // combination goes to the front of the list.
    BOOL AddShortcut(DWORD dwKeyAndFlags, WORD nCommand, WORD nFlags);
    // The first combination of the command whose text is the given one.
    BOOL RemoveShortcut(LPCTSTR lpszCommandName, LPCTSTR lpszKeyText);
    CString FindCommandByKeyText(LPCTSTR lpszKeyText) const;
    // Empties groups, commands and combinations; the accelerator table stays.
    void RemoveAllShortcuts();
    void CopyShortcuts(const CShortcutManager& other);

    // Set once: 0 when an owner is already set; else 1 for a window.
    BOOL SetOwnerWindow(CWnd* pWnd);
    // The table of the list, front first. On any failure (no owner, an empty
    // list, the system refusing) the previous table stays in force.
    BOOL BuildAcceleratorTable();
    HACCEL GetAccelTable() const { return m_hAccel; }

    // Writes the whole file or leaves the old one.
    BOOL SaveShortcuts(LPCTSTR lpszPath) const;
    // Empties the manager, then reads the file. 0 when it cannot be opened or
    // breaks off (what was read stays). Rows that could not have been made
    // here (no key, a key without a name, an unknown command, a combination
    // bound twice) are dropped, so the table the window uses is always one
    // the shortcut page can show and edit.
    BOOL LoadShortcuts(LPCTSTR lpszPath);

    void Serialize(CArchive& ar) override;

    CStringArray m_arrGroups;
    CArray<ShortcutCommand, const ShortcutCommand&> m_arrCommands;
    CTypedPtrList<CPtrList, CShortcutItem*> m_listShortcuts{10};
    HACCEL m_hAccel = nullptr;
    CWnd* m_pOwnerWnd = nullptr;

private:
    const ShortcutCommand* FindCommand(LPCTSTR lpszName) const;
    void DeleteItems();
    void DropInvalidItems();
};
