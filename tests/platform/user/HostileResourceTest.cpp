// Resource bundles whose resources do not hold what their layout says: every
// reader stays inside the resource and refuses it, as Windows refuses a bad
// template.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "UserTestSupport.h"
#include "platform/resources.h"

using platform::resources::Bundle;
using platform::resources::ResourceId;

using user_test::QuietDialogProc;

namespace {

// Each library built below names its one resource 100. For string resources the same number is a
// block number.
constexpr WORD kName = 100;

// The dialogs and the menu of a sound library, whose resources the tests cut.
constexpr const char* kScript =
    "100 DIALOG 0, 0, 160, 60\nSTYLE WS_POPUP | WS_CAPTION | DS_SETFONT\nFONT 8, \"Sans\"\nCAPTION \"Rename\"\n"
    "BEGIN\n  LTEXT \"Name:\", 10, 5, 5, 40, 10\n  EDITTEXT 11, 50, 5, 100, 12\n"
    "  DEFPUSHBUTTON \"OK\", 1, 50, 40, 50, 14\nEND\n"
    "101 DIALOGEX 0, 0, 160, 60\nSTYLE WS_POPUP | DS_SETFONT\nFONT 8, \"Sans\", 400, 0, 1\nCAPTION \"Wide\"\n"
    "BEGIN\n  CONTROL \"Go\", 12, \"Button\", BS_PUSHBUTTON, 5, 5, 40, 14\nEND\n"
    "100 MENU\nBEGIN\n POPUP \"&File\"\n BEGIN\n  MENUITEM \"E&xit\", 1\n END\nEND\n";


class HostileResourceTest : public testing_support::MachineTest {
protected:
    // Both types come from one compiled script, 5 being dialogs and 4 menus. The script has no
    // menu 101, so that lookup gives null and leaves no entry. The bytes are copied before the
    // library is freed, because the locked data belongs to the loaded module.
    HostileResourceTest()
    {
        EXPECT_TRUE(m_machine.InstallBundle("Source.dll", kScript));
        HMODULE source = LoadLibraryA("Source.dll");
        for (WORD type : {WORD(5), WORD(4)})
            for (WORD name : {WORD(100), WORD(101)})
                if (HRSRC found = FindResourceA(source, MAKEINTRESOURCE(name), MAKEINTRESOURCE(type))) {
                    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(source, found)));
                    m_whole[{type, name}].assign(data, data + SizeofResource(source, found));
                }
        FreeLibrary(source);
    }

    // The lookup uses operator[], so a pair the script does not hold gives an empty vector rather
    // than an error.
    const std::vector<BYTE>& Whole(WORD type, WORD name) { return m_whole[{type, name}]; }

    // A library holding only `bytes` as the resource of that type, named kName.
    HMODULE LibraryWith(WORD type, std::vector<BYTE> bytes)
    {
        Bundle bundle;
        bundle.resources[{ResourceId{type, ""}, ResourceId{kName, ""}}] = std::move(bytes);
        // The counter gives every library in a test its own module name, Hostile1.dll,
        // Hostile2.dll and so on, so no load can find the bytes of an earlier cut.
        const std::string module = "Hostile" + std::to_string(++m_libraries) + ".dll";
        EXPECT_TRUE(m_machine.InstallBundle(module, bundle));
        HMODULE library = LoadLibraryA(module.c_str());
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning
        // void.
        EXPECT_NE(library, nullptr);
        return library;
    }

private:
    std::map<std::pair<WORD, WORD>, std::vector<BYTE>> m_whole;
    int m_libraries = 0;
};

// Dialog 100 has the plain layout and 101 the extended one, so both are cut at every byte from
// nothing to the full length. Only the last round, with cut equal to the size, may build a dialog.
TEST_F(HostileResourceTest, ADialogTemplateCutAnywhereIsRefusedAndTheWholeOneBuilt)
{
    for (WORD name : {WORD(100), WORD(101)}) {
        const std::vector<BYTE>& whole = Whole(5, name);
        // Makes sure the script really gave a template with a header and items, so the loop has
        // cuts to try.
        ASSERT_GT(whole.size(), 40u);
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "dialog " << name << " cut to " << cut << " bytes");
            HMODULE library = LibraryWith(5, std::vector<BYTE>(whole.begin(), whole.begin() + cut));
            HWND dialog = CreateDialogParamA(library, MAKEINTRESOURCE(kName), nullptr, QuietDialogProc, 0);
            if (cut == whole.size()) {
                ASSERT_NE(dialog, nullptr);
                DestroyWindow(dialog);
            } else {
                EXPECT_EQ(dialog, nullptr);
                // The modal call must fail at once with -1. If it accepted the cut template it
                // would enter a message loop instead of returning.
                EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCE(kName), nullptr, QuietDialogProc, 0), -1);
            }
            FreeLibrary(library);
        }
    }
}

TEST_F(HostileResourceTest, ADialogClaimingMoreItemsThanItHoldsIsRefused)
{
    std::vector<BYTE> claiming = Whole(5, 100);
    // Two bytes of 0xFF claim 65535 items where the template holds three. The offset fits only the
    // plain layout, which is why dialog 100 is used: in an extended template the count lies at
    // byte 16.
    claiming[8] = claiming[9] = 0xFF;  // the item count after style and extended style
    HMODULE library = LibraryWith(5, claiming);
    EXPECT_EQ(CreateDialogParamA(library, MAKEINTRESOURCE(kName), nullptr, QuietDialogProc, 0), nullptr);
    FreeLibrary(library);
}

// A menu template of `depth` nested pop-ups, each the last item of its level,
// around one command.
std::vector<BYTE> NestedMenu(int depth)
{
    std::vector<BYTE> bytes = {0, 0, 0, 0};  // version, header size
    // Writes the low byte first, as resources store their words.
    auto put = [&](WORD value) { bytes.insert(bytes.end(), {BYTE(value), BYTE(value >> 8)}); };
    for (int level = 0; level < depth; ++level) {
        // A pop-up item has no id word: its flags are followed by the text, and then directly by
        // the items inside it. Each level is thus six bytes, 90 00 61 00 00 00.
        put(MF_POPUP | MF_END);
        put('a');
        put(0);
    }
    // The innermost item is a command, so an id, here 1, stands between its flags and its text.
    put(MF_END);
    put(1);
    put('x');
    put(0);
    return bytes;
}

TEST_F(HostileResourceTest, AMenuNestedDeeperThanAMenuMayIsRefusedWithoutExhaustingTheStack)
{
    struct Case {
        int depth;
        bool loads;
    };
    // The menu itself counts as a level, so 63 pop-ups make 64 menus and load, while one more is
    // refused. The last case is about 1.8 million bytes long, and a reader that made a nested call
    // for each level would run out of stack on it.
    for (const Case& c : {Case{63, true}, Case{64, false}, Case{300000, false}}) {
        SCOPED_TRACE(testing::Message() << c.depth << " levels of pop-ups");
        HMODULE library = LibraryWith(4, NestedMenu(c.depth));
        HMENU menu = LoadMenuA(library, MAKEINTRESOURCE(kName));
        EXPECT_EQ(menu != nullptr, c.loads);
        if (menu) {
            HMENU inner = menu;
            // Each menu has a single item, so position 0 leads one level down. After 63 steps the
            // menu reached is the one holding command 1, which shows that no level was lost.
            for (int level = 0; level < c.depth; ++level) inner = GetSubMenu(inner, 0);
            EXPECT_EQ(GetMenuItemID(inner, 0), 1u);
            DestroyMenu(menu);
        }
        FreeLibrary(library);
    }
}

// The loop stops one byte short of the full length, so even a template lacking just half of its
// last terminator must be refused.
TEST_F(HostileResourceTest, AMenuTemplateCutAnywhereIsRefused)
{
    const std::vector<BYTE>& whole = Whole(4, 100);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut to " << cut << " bytes");
        HMODULE library = LibraryWith(4, std::vector<BYTE>(whole.begin(), whole.begin() + cut));
        EXPECT_EQ(LoadMenuA(library, MAKEINTRESOURCE(kName)), nullptr);
        FreeLibrary(library);
    }
}

TEST_F(HostileResourceTest, AStringBlockCutShortGivesOnlyTheTextsItHolds)
{
    // Sixteen counted strings: "ab" first, then fifteen empty ones, but the
    // block ends inside the second count.
    const std::vector<BYTE> block = {2, 0, 'a', 0, 'b', 0, 5};
    HMODULE library = LibraryWith(6, block);
    char text[16];
    // A block holds sixteen strings and block numbers start at 1, so block 100 covers the ids (100
    // - 1) * 16 = 1584 to 1599.
    const UINT first = (kName - 1) * 16;
    EXPECT_EQ(LoadStringA(library, first, text, sizeof text), 2);
    EXPECT_STREQ(text, "ab");
    // The second string has only one byte of its two-byte count, and the sixteenth lies wholly
    // past the end. Both read as missing, with length 0.
    EXPECT_EQ(LoadStringA(library, first + 1, text, sizeof text), 0);
    EXPECT_EQ(LoadStringA(library, first + 15, text, sizeof text), 0);
    FreeLibrary(library);
}

TEST_F(HostileResourceTest, AnEmptyResourceHandsOutDataOfItsOwnWithNothingInIt)
{
    for (WORD type : {WORD(4), WORD(5)}) {
        HMODULE library = LibraryWith(type, {});
        HRSRC found = FindResourceA(library, MAKEINTRESOURCE(kName), MAKEINTRESOURCE(type));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SizeofResource(library, found), 0u);
        const void* data = LockResource(LoadResource(library, found));
        ASSERT_NE(data, nullptr);
        // An optional holding 0 differs from an empty one: the pointer is recognised as resource
        // data, with no bytes left to read after it.
        EXPECT_EQ(platform::resources::ResourceBytesFrom(data), std::optional<size_t>(0))
            << "the data lies in the resource, not in what keeps it";
        // Both loaders run for each type. One finds the empty resource and must refuse it, the
        // other finds no resource of its type.
        EXPECT_EQ(LoadMenuA(library, MAKEINTRESOURCE(kName)), nullptr);
        EXPECT_EQ(CreateDialogParamA(library, MAKEINTRESOURCE(kName), nullptr, QuietDialogProc, 0), nullptr);
        FreeLibrary(library);
    }
}

}  // namespace
