/*
 * Checks a table of viewer commands and the key combinations bound to them, from the text shown
 * for a key to the bytes of the saved file. The fixture fills one manager with a group and three
 * commands; tests then bind and unbind keys on it and read the list back as key texts. A command
 * must be known before a key can be bound to it, and an owner window must be set before an
 * accelerator table can be built. The loading tests also feed in tables that are cut short, hold
 * unusable rows or are plain text.
 */
#include "ShortcutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"

namespace {

const char kAccelPath[] = "C:\\Accel";
const WORD kNext = 1000, kPrev = 1001, kRecord = 1003;

// Packs a combination into one DWORD, modifier flags in the low word and the key in the high word.
// Key(33, FCONTROL) gives 0x00210008, since 33 is 0x21 and FCONTROL is 8.
DWORD Key(WORD key, BYTE fVirt = 0) { return MAKELONG(fVirt, key); }

std::vector<BYTE> ReadBytes(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return {};
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void WriteBytes(const char* path, const std::vector<BYTE>& bytes)
{
    testing_support::WriteHostText(path, std::string(bytes.begin(), bytes.end()));
}

// The key texts of the list, front first.
std::vector<std::string> KeyTexts(const CShortcutManager& manager)
{
    std::vector<std::string> texts;
    for (POSITION pos = manager.m_listShortcuts.GetHeadPosition(); pos != nullptr;)
        texts.emplace_back(static_cast<LPCTSTR>(GetShortcutText(*manager.m_listShortcuts.GetNext(pos))));
    return texts;
}

class ShortcutManagerTest : public testing_support::MachineTest {
protected:
    ShortcutManagerTest()
    {
        // The group gets index 0, which the three commands below refer to, and those take indexes
        // 0 to 2. Tests count on both: the next group added is 1 and the next command 3.
        m_manager.AddCommandGroup("Channels");
        m_manager.AddCommand(0, kNext, "Next channel", "Tunes the next channel");
        m_manager.AddCommand(0, kPrev, "Previous channel", "Tunes the previous channel");
        m_manager.AddCommand(0, kRecord, "Record", "Starts or stops recording");
    }

    CShortcutManager m_manager;
};

struct KeyTextCase {
    BYTE fVirt;
    WORD key;
    const char* text;
};

TEST(ShortcutKeyText, NamesModifiersInOrderAndTheKeyFromTheTable)
{
    const KeyTextCase cases[] = {
        {FVIRTKEY, 33, "PageUp"},
        {FVIRTKEY | FSHIFT | FCONTROL, 'C', "Ctrl+Shift+C"},
        {FVIRTKEY | FALT | FCONTROL | FSHIFT, 'V', "Ctrl+Alt+Shift+V"},
        {FVIRTKEY, 145, "SCROLL lOCK"},
        {FVIRTKEY, 111, "Num /"},
        {FVIRTKEY, 135, "F24"},
        {FVIRTKEY, 220, "\\"},
        {FVIRTKEY, 254, "VK_OEM_CLEAR"},
        {FVIRTKEY | FCONTROL, 200, ""},  // no name: no text at all
        {FVIRTKEY | FCONTROL, 0, ""},
    };
    for (const KeyTextCase& c : cases) {
        const CShortcutItem item(c.fVirt, c.key, kNext, 0);
        EXPECT_STREQ(GetShortcutText(item), c.text) << "key " << c.key;
    }
}

TEST_F(ShortcutManagerTest, CommandsAreUniqueByIdAndByNameIgnoringCase)
{
    // A refused command answers -1: here for a used id, then a used name in other case, then an
    // empty name. None of them takes up a place, so Snapshot still gets index 3. Its group 1 does
    // not exist yet at that point, and it is added all the same.
    EXPECT_EQ(m_manager.AddCommand(0, kNext, "Another", ""), -1);
    EXPECT_EQ(m_manager.AddCommand(0, 1002, "RECORD", ""), -1);
    EXPECT_EQ(m_manager.AddCommand(0, 1002, "", ""), -1);
    EXPECT_EQ(m_manager.AddCommand(1, 1002, "Snapshot", "Saves a picture"), 3);
    EXPECT_EQ(m_manager.GetCommandId("snapshot"), 1002);
    EXPECT_EQ(m_manager.GetCommandId("missing"), -1);
    EXPECT_STREQ(m_manager.GetCommandDescription("NEXT CHANNEL"), "Tunes the next channel");
    EXPECT_STREQ(m_manager.GetCommandName(kPrev), "Previous channel");
    EXPECT_STREQ(m_manager.GetCommandName(4242), "");
    EXPECT_EQ(m_manager.AddCommandGroup("channels"), -1);
    EXPECT_EQ(m_manager.AddCommandGroup("Window"), 1);
}

TEST_F(ShortcutManagerTest, AKeyCombinationIsBoundToOneCommandOnly)
{
    EXPECT_TRUE(m_manager.AddShortcut(Key(33), kNext, 0));
    EXPECT_FALSE(m_manager.AddShortcut(Key(33), kPrev, 0));
    // Combinations count as virtual keys whether or not the caller passes FVIRTKEY, so this is
    // PageUp again and is refused even for the command that has it.
    EXPECT_FALSE(m_manager.AddShortcut(Key(33, FVIRTKEY), kNext, 0));
    EXPECT_TRUE(m_manager.AddShortcut(Key(33, FCONTROL), kNext, 0));  // a second key for one command
    EXPECT_FALSE(m_manager.AddShortcut(Key(0, FCONTROL), kNext, 0));
    EXPECT_FALSE(m_manager.AddShortcut(Key(34), 4242, 0));
    // Newest first.
    EXPECT_EQ(KeyTexts(m_manager), (std::vector<std::string>{"Ctrl+PageUp", "PageUp"}));
    EXPECT_STREQ(m_manager.FindCommandByKeyText("ctrl+pageup"), "Next channel");
}

TEST_F(ShortcutManagerTest, RemovingTakesTheCommandsCombinationByItsText)
{
    m_manager.AddShortcut(Key('C', FCONTROL), kRecord, 0);
    m_manager.AddShortcut(Key('C', FCONTROL | FSHIFT), kRecord, 0);
    // The command and the key text must both match one binding: Ctrl+C is bound, but to Record, so
    // nothing is removed here.
    EXPECT_FALSE(m_manager.RemoveShortcut("Next channel", "Ctrl+C"));
    EXPECT_FALSE(m_manager.RemoveShortcut("Missing", "Ctrl+C"));
    EXPECT_TRUE(m_manager.RemoveShortcut("record", "CTRL+C"));
    EXPECT_EQ(KeyTexts(m_manager), (std::vector<std::string>{"Ctrl+Shift+C"}));
}

TEST_F(ShortcutManagerTest, TheAcceleratorTableNeedsAnOwnerAndAnEntry)
{
    m_manager.AddShortcut(Key(33), kNext, 0);
    EXPECT_FALSE(m_manager.BuildAcceleratorTable());
    CWnd owner;
    EXPECT_TRUE(m_manager.SetOwnerWindow(&owner));
    EXPECT_FALSE(m_manager.SetOwnerWindow(&owner));
    ASSERT_TRUE(m_manager.BuildAcceleratorTable());
    HACCEL hFirst = m_manager.GetAccelTable();
    ACCEL entry{};
    ASSERT_EQ(CopyAcceleratorTable(hFirst, &entry, 1), 1);
    // Key(33) carried no flags, so FVIRTKEY was added on the way into the table.
    EXPECT_EQ(entry.fVirt, FVIRTKEY);
    EXPECT_EQ(entry.key, 33);
    EXPECT_EQ(entry.cmd, kNext);

    // With nothing bound the old table stays in force.
    m_manager.RemoveShortcut("Next channel", "PageUp");
    EXPECT_FALSE(m_manager.BuildAcceleratorTable());
    EXPECT_EQ(m_manager.GetAccelTable(), hFirst);
}

TEST_F(ShortcutManagerTest, TheFileIsTheArchiveOfGroupsCommandsAndCombinations)
{
    CShortcutManager manager;
    manager.AddCommandGroup("G");
    manager.AddCommand(0, kRecord, "Rec", "R!");
    manager.AddShortcut(Key('C', FCONTROL), kRecord, 0);
    ASSERT_TRUE(manager.SaveShortcuts(kAccelPath));
    // Numbers are little-endian: id 1003 is 0x03EB and is stored as EB 03. The group count takes
    // two bytes, the other two counts four, and a text follows its length in one byte. In the
    // combination, 0x09 is FVIRTKEY (1) plus FCONTROL (8), then come key, id and flags in two
    // bytes each.
    const std::vector<BYTE> expected = {
        0x01, 0x00, 0x01, 'G',                           // one group
        0x01, 0x00, 0x00, 0x00,                          // one command
        0x00, 0x00, 0x00, 0x00, 0xEB, 0x03,              // group 0, id 1003
        0x03, 'R', 'e', 'c', 0x02, 'R', '!',             // name, description
        0x01, 0x00, 0x00, 0x00,                          // one combination
        0x09, 0x43, 0x00, 0xEB, 0x03, 0x00, 0x00,        // Ctrl, 'C', 1003, flags
    };
    EXPECT_EQ(ReadBytes(kAccelPath), expected);
}

TEST_F(ShortcutManagerTest, ASavedTableLoadsBackInTheSameOrder)
{
    m_manager.AddCommandGroup("Window");
    m_manager.AddShortcut(Key(33), kNext, 0);
    m_manager.AddShortcut(Key(34), kPrev, 0);
    m_manager.AddShortcut(Key('C', FCONTROL | FSHIFT), kRecord, 0);
    ASSERT_TRUE(m_manager.SaveShortcuts(kAccelPath));

    CShortcutManager loaded;
    // This group must be gone after the load, which replaces what was there: two groups are
    // expected, not three.
    loaded.AddCommandGroup("left over");
    ASSERT_TRUE(loaded.LoadShortcuts(kAccelPath));
    ASSERT_EQ(loaded.m_arrGroups.GetSize(), 2);
    EXPECT_STREQ(loaded.m_arrGroups[1], "Window");
    ASSERT_EQ(loaded.m_arrCommands.GetSize(), 3);
    EXPECT_EQ(loaded.m_arrCommands[2].id, kRecord);
    EXPECT_STREQ(loaded.m_arrCommands[2].description, "Starts or stops recording");
    // The newest stays first, so saving and loading have to walk the list in matching directions;
    // a reversed list would start with PageUp.
    EXPECT_EQ(KeyTexts(loaded), (std::vector<std::string>{"Ctrl+Shift+C", "PageDown", "PageUp"}));

    CShortcutManager copy;
    copy.CopyShortcuts(loaded);
    EXPECT_EQ(KeyTexts(copy), KeyTexts(loaded));
    EXPECT_EQ(copy.m_arrCommands.GetSize(), 3);
}

TEST_F(ShortcutManagerTest, AHostileFileNeverLeavesRowsThePageCannotShow)
{
    // One command (1003); combinations: a good one, one of an unknown
    // command, one with a key that has no name, one with no key, and the
    // good one's combination again.
    const std::vector<BYTE> file = {
        0x00, 0x00,                                      // no groups
        0x01, 0x00, 0x00, 0x00,                          // one command
        0x00, 0x00, 0x00, 0x00, 0xEB, 0x03, 0x01, 'R', 0x00,
        0x05, 0x00, 0x00, 0x00,                          // five combinations
        0x01, 0x21, 0x00, 0xEB, 0x03, 0x00, 0x00,        // PageUp -> 1003
        0x01, 0x22, 0x00, 0x39, 0x30, 0x00, 0x00,        // PageDown -> 12345
        0x01, 0xC8, 0x00, 0xEB, 0x03, 0x00, 0x00,        // key 200 -> 1003
        0x01, 0x00, 0x00, 0xEB, 0x03, 0x00, 0x00,        // key 0 -> 1003
        0x01, 0x21, 0x00, 0xEB, 0x03, 0x00, 0x00,        // PageUp again
    };
    WriteBytes(kAccelPath, file);
    CShortcutManager loaded;
    // Unusable rows are dropped without failing the load: 12345 (0x3039) is no known command, key
    // 200 (0xC8) has no name, key 0 is no key, and the repeat finds PageUp taken.
    EXPECT_TRUE(loaded.LoadShortcuts(kAccelPath));
    EXPECT_EQ(KeyTexts(loaded), (std::vector<std::string>{"PageUp"}));

    // Cut anywhere, the load reports the failure and keeps only sound rows.
    for (size_t length = 0; length < file.size(); length++) {
        WriteBytes(kAccelPath, std::vector<BYTE>(file.begin(), file.begin() + static_cast<long>(length)));
        CShortcutManager cut;
        EXPECT_FALSE(cut.LoadShortcuts(kAccelPath)) << length;
        EXPECT_LE(cut.m_listShortcuts.GetCount(), 1) << length;
    }

    testing_support::WriteHostText(kAccelPath, "[Keys]\nNext=PageUp\n");
    CShortcutManager text;
    // Read as a saved table, the leading "[K" would be a group count of 0x4B5B, or 19291, far more
    // than this short text can hold.
    EXPECT_FALSE(text.LoadShortcuts(kAccelPath));
    EXPECT_EQ(text.m_listShortcuts.GetCount(), 0);
    EXPECT_FALSE(text.LoadShortcuts("C:\\missing\\Accel"));
}

}  // namespace
