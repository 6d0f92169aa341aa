// The recording format page: snapshot and record folders, the snapshot
// format, and the preset editor, read back from TVParam.ini and the registry
// by the engine's own readers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SettingsPageTestSupport.h"
#include "UserPresets.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace rec_format_page_test {

using FormatTest = settings_test::SettingsPageTest;

CPropertyPage& FormatPage(CPropSheet& sheet) { return sheet.m_pageRecFormat; }

// Adds ways to look at stored presets to the shared settings fixture. SavedPresets reads the file
// on disk, so a test has to call SaveSettingsFile before it.
class RecFormatPageTest : public settings_test::SettingsPageTest {
protected:
    // The user presets of the saved file, after the built-in ones, as the
    // engine reads them at its start.
    std::vector<CRecordPreset> SavedPresets()
    {
        CIniFile ini(ProgramFile("TVParam.ini"));
        EXPECT_TRUE(ini.Read());
        // Starts from the presets held before the test, to which the reader adds those of the
        // file. One new preset therefore makes the result one longer than m_presetsBefore, with
        // the new one at the back.
        std::vector<CRecordPreset> presets = m_presetsBefore;
        int current = 0;
        ReadUserPresets(*ini.GetSection("CustomRecord"), current, presets);
        return presets;
    }
    static const RecordFormatEntry& FormatOf(const CRecordPreset& preset)
    {
        // A preset stores an index into the format table, not a format id. With at(), an index out
        // of range throws instead of reading past the table, and a negative one does too, since
        // the cast makes it huge.
        return g_tvManager.m_tvGraph.m_arrRecordFormats.at(static_cast<size_t>(preset.m_nFormatInd));
    }
};

// ---------------------------------------------------------------------------
// Fields typed on the page and where the engine keeps them

struct FieldCase {
    const char* name;
    // Works the open page just before OK is pressed.
    std::function<void(HWND page)> type;
    // Called after the sheet has closed and the settings file has been written, so it can read the
    // file, the registry or the folders.
    std::function<std::string()> readBack;
    // For a refused value this is the folder stored before the page was opened.
    std::string expected;
    const char* refusal;  // nullptr: taken without a word
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Empties the path in memory before loading, so the value returned can only come from storage. The
// manager is left holding the loaded path.
std::string StoredSnapPath()
{
    g_tvManager.m_strSnapPath.Empty();
    g_tvManager.LoadSnapPath();
    return static_cast<LPCTSTR>(g_tvManager.m_strSnapPath);
}

std::string StoredRecordPath()
{
    g_tvManager.m_strRecordPath.Empty();
    g_tvManager.LoadRecordPath();
    return static_cast<LPCTSTR>(g_tvManager.m_strRecordPath);
}

// Only fills the field and presses nothing; the value is taken up when the test presses OK on the
// sheet. The text pointer is kept, so it must be a literal or live as long as the returned action.
std::function<void(HWND)> TypeInto(int id, const char* text)
{
    return [id, text](HWND page) { ::SetDlgItemTextA(page, id, text); };
}

class RecFormatFieldTest : public RecFormatPageTest, public testing::WithParamInterface<FieldCase> {};

// Both folders are created and stored first, which gives a refused value something known to fall
// back to: typing "Shots" must leave C:\Pictures in storage. The settings file is written before
// readBack runs, because some cases read their values from it.
TEST_P(RecFormatFieldTest, ValueTypedIsStoredOrRefusedWithItsReason)
{
    g_tvManager.m_strSnapPath = "C:\\Pictures";
    g_tvManager.m_strRecordPath = "C:\\Video";
    CreateFolder("C:\\Pictures");
    CreateFolder("C:\\Video");
    g_tvManager.SaveSnapPath();
    g_tvManager.SaveRecordPath();
    RunOnPage(FormatPage, [&](HWND sheet, HWND page) {
        GetParam().type(page);
        Press(sheet, IDOK);
    });
    SaveSettingsFile();
    EXPECT_EQ(GetParam().readBack(), GetParam().expected);
    if (GetParam().refusal) {
        EXPECT_THAT(MessageTexts(), testing::ElementsAre(HasSubstr(GetParam().refusal)));
    } else {
        EXPECT_THAT(MessageTexts(), IsEmpty());
    }
}

// The JPEG case joins two values, so "0 75" means SnapBmp is 0 and the quality is 75. The new
// snapshot folder is two levels deep and neither level is created by the test, so the page has to
// make both.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecFormatFieldTest,
    testing::Values(
        FieldCase{"JpegAtQuality75",
                  [](HWND page) {
                      FormatTest::Press(page, IDC_SNAP_JPEG);
                      FormatTest::Slide(page, IDC_JPEG_QUALITY, 75);
                  },
                  [] { return FormatTest::IniValue("Record", "SnapBmp") + " " + FormatTest::IniValue("Record", "JpgQuality"); }, "0 75",
                  nullptr},
        FieldCase{"Bmp", [](HWND page) { FormatTest::Press(page, IDC_SNAP_BMP); },
                  [] { return FormatTest::IniValue("Record", "SnapBmp"); }, "1", nullptr},
        FieldCase{"NewSnapshotFolderIsMade", TypeInto(IDC_SNAP_FOLDER, "C:\\Shots\\Week"),
                  [] { return StoredSnapPath() + (FolderExists("C:\\Shots\\Week") ? " made" : " missing"); },
                  "C:\\Shots\\Week made", nullptr},
        FieldCase{"RelativeSnapshotFolder", TypeInto(IDC_SNAP_FOLDER, "Shots"), StoredSnapPath, "C:\\Pictures",
                  "full path"},
        FieldCase{"NewRecordFolder", TypeInto(IDC_RECORD_FOLDER, "C:\\Recordings"),
                  [] { return StoredRecordPath() + " " + static_cast<LPCTSTR>(g_tvManager.GetRecordPath()); },
                  "C:\\Recordings C:\\Recordings", nullptr},
        FieldCase{"RecordFolderOnAMissingDrive", TypeInto(IDC_RECORD_FOLDER, "Q:\\Video"), StoredRecordPath,
                  "C:\\Video", "Q:\\Video could not be used"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The preset editor

struct EditorCase {
    const char* name;
    // Put into the name box as it is; storedName is what must remain, for example "  Films  "
    // becoming "Films".
    const char* typedName;
    int kind;      // the format radio pressed
    bool ipb;      // the IPB box as left
    bool variable; // variable rate pressed (MPEG-4 only)
    // Compared with the id in the format row the preset's index leads to, not with the index
    // itself.
    int formatId;  // of the stored preset's format row
    bool storedIpb;
    const char* storedName;
    const char* rateText;  // the details' rate text; nullptr: the bit rate's name
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class PresetEditorTest : public RecFormatPageTest, public testing::WithParamInterface<EditorCase> {};

// Creates a preset in the editor, selects it in the list to compare its details, then reads it
// again from the saved file. This covers both the page's own copy and the one the next start would
// load.
TEST_P(PresetEditorTest, NewPresetIsStoredAsTypedAndReadBackAtTheNextStart)
{
    const EditorCase& c = GetParam();
    std::string rateShown, rateChosen;
    bool editorClosed = false;
    RunOnPage(FormatPage, [&](HWND sheet, HWND page) {
        Press(page, IDC_PRESET_NEW);
        ::SetDlgItemTextA(page, IDC_PRESET_NAME_EDIT, c.typedName);
        // The kind is pressed before the IPB box is set, so the box holds the case's value when
        // the preset is stored. CheckDlgButton changes the box without notifying the page as a
        // click would.
        Press(page, c.kind);
        ::CheckDlgButton(page, IDC_PRESET_IPB, c.ipb ? BST_CHECKED : BST_UNCHECKED);
        if (c.variable) Press(page, IDC_RATE_VARIABLE);
        // Read while the editor is still open, as it serves as the expected rate text for the
        // cases that name none.
        rateChosen = Text(page, IDC_PRESET_RATES);
        Press(page, IDC_PRESET_STORE);
        editorClosed = !Shown(page, IDC_PRESET_NAME_EDIT) && Shown(page, IDC_PRESETS);
        Choose(page, IDC_PRESETS, c.storedName);
        rateShown = Text(page, IDC_PRESET_RATE);
        Press(sheet, IDOK);
    });
    EXPECT_TRUE(editorClosed);
    EXPECT_EQ(rateShown, c.rateText ? c.rateText : rateChosen);
    SaveSettingsFile();
    const std::vector<CRecordPreset> presets = SavedPresets();
    // Exactly one preset more than before, which also makes back() the new one.
    ASSERT_EQ(presets.size(), m_presetsBefore.size() + 1);
    const CRecordPreset& stored = presets.back();
    EXPECT_EQ(std::string(stored.m_strName), c.storedName);
    EXPECT_EQ(FormatOf(stored).m_nId, c.formatId);
    EXPECT_EQ(FormatOf(stored).m_bIPB != 0, c.storedIpb);
    EXPECT_EQ(stored.m_bMpeg4VBR != 0, c.variable);
    EXPECT_FALSE(stored.m_bBuiltIn);
    EXPECT_EQ(stored.m_byMpeg4Q, 5) << "a new preset's quantizer";
}

// MPEG-1 with the box unticked must still be stored with IPB. Both MPEG-2 cases share format id 2
// and differ only in the IPB flag, so the id alone wouldn't tell their rows apart. The comma in
// "Late,News" must survive the file, and a name of spaces becomes Custom0 instead of being
// refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PresetEditorTest,
    testing::Values(EditorCase{"Mpeg1IsAlwaysStoredWithIpb", "Sport", IDC_KIND_MPEG1, false, false, 1, true, "Sport", nullptr},
                    EditorCase{"Mpeg2WithoutIpb", "  Films  ", IDC_KIND_MPEG2, false, false, 2, false, "Films", nullptr},
                    EditorCase{"Mpeg4VariableRateWithACommaInItsName", "Late,News", IDC_KIND_MPEG4, true, true, 3,
                               true, "Late,News", "2000KB, 5Q"},
                    EditorCase{"EmptyNameBecomesCustom0", "   ", IDC_KIND_MPEG2, true, false, 2, true, "Custom0",
                               nullptr}),
    [](const testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

TEST_F(RecFormatPageTest, NamesTheFileCannotHoldAreRefusedAndTheEditorStaysOpen)
{
    // The first name has 11 characters, one over the limit of 10. The other two have 10 and 8, so
    // they are refused for the line break and the tab and not for their length.
    const char* refused[] = {"Eleven char", "Two\r\nLines", "Tab\there"};
    std::vector<bool> editorOpen;
    RunOnPage(FormatPage, [&](HWND sheet, HWND page) {
        for (const char* name : refused) {
            Press(page, IDC_PRESET_NEW);
            ::SetDlgItemTextA(page, IDC_PRESET_NAME_EDIT, name);
            Press(page, IDC_PRESET_STORE);
            // Noted before the editor is left, since leaving closes it and lets the next round
            // start again with New.
            editorOpen.push_back(Shown(page, IDC_PRESET_NAME_EDIT));
            Press(page, IDC_PRESET_LEAVE);
        }
        Press(sheet, IDOK);
    });
    EXPECT_THAT(editorOpen, testing::Each(true));
    EXPECT_THAT(MessageTexts(), testing::Each(HasSubstr("at most 10 characters")));
    // Each() also holds for an empty list, so this count is what proves that every refused name
    // drew its own message.
    EXPECT_EQ(MessageTexts().size(), std::size(refused));
    SaveSettingsFile();
    EXPECT_EQ(SavedPresets().size(), m_presetsBefore.size());
}

TEST_F(RecFormatPageTest, TenPresetsTakeNoMoreBuiltInsStayAndDeletingSelectsTheLast)
{
    std::vector<CRecordPreset> ten = m_presetsBefore;
    // Fills the list up to the limit behind the presets already there, numbering the added ones
    // from Mine0.
    for (int n = 0; ten.size() < static_cast<size_t>(kMaxPresets); ++n)
        ten.emplace_back(2, 0, 0, 1, ("Mine" + std::to_string(n)).c_str(), FALSE, FALSE, 2000000, 5, TRUE);
    g_tvManager.m_tvGraph.SetPresets(ten);
    bool builtInEditable = true, userEditable = false;
    LRESULT countAfterNew = 0, countAfterDelete = 0;
    std::string selectedAfterDelete;
    RunOnPage(FormatPage, [&](HWND sheet, HWND page) {
        Choose(page, IDC_PRESETS, "DVD");
        // Either button showing would be wrong for a built-in preset, hence the "or"; the user
        // preset further down needs both, hence the "and".
        builtInEditable = Shown(page, IDC_PRESET_EDIT) || Shown(page, IDC_PRESET_DELETE);
        // Delete is pressed on the built-in anyway, and New and Store on the full list. The count
        // must stay at the limit and no message may appear, so these presses have to be without
        // effect.
        Press(page, IDC_PRESET_DELETE);
        Press(page, IDC_PRESET_NEW);
        ::SetDlgItemTextA(page, IDC_PRESET_NAME_EDIT, "Eleventh");
        Press(page, IDC_PRESET_STORE);
        countAfterNew = ::SendDlgItemMessageA(page, IDC_PRESETS, CB_GETCOUNT, 0, 0);
        Choose(page, IDC_PRESETS, "Mine1");
        userEditable = Shown(page, IDC_PRESET_EDIT) && Shown(page, IDC_PRESET_DELETE);
        Press(page, IDC_PRESET_DELETE);
        countAfterDelete = ::SendDlgItemMessageA(page, IDC_PRESETS, CB_GETCOUNT, 0, 0);
        selectedAfterDelete = Text(page, IDC_PRESETS);
        Press(sheet, IDOK);
    });
    EXPECT_FALSE(builtInEditable);
    EXPECT_TRUE(userEditable);
    EXPECT_EQ(countAfterNew, kMaxPresets);
    EXPECT_EQ(countAfterDelete, kMaxPresets - 1);
    EXPECT_EQ(selectedAfterDelete, "Mine5");
    EXPECT_THAT(MessageTexts(), IsEmpty());
    std::vector<CRecordPreset> held;
    g_tvManager.m_tvGraph.GetPresets(held);
    ASSERT_EQ(held.size(), static_cast<size_t>(kMaxPresets - 1));
    // The count alone would also fit if DVD had been deleted and Eleventh added, so the first
    // preset is checked by name.
    EXPECT_EQ(std::string(held[0].m_strName), "DVD");
    // With kMaxPresets - 1 presets left, this is the index of the last one, matching the Mine5
    // shown on the page.
    EXPECT_EQ(g_tvManager.m_tvGraph.GetCurrentPreset(), kMaxPresets - 2);
}

TEST_F(RecFormatPageTest, CancelLeavesThePresetsTheFoldersAndTheSoundCodecAsTheyWere)
{
    // Starts from 0 so that a sound codec changed by the new preset would be noticed after Cancel.
    g_tvManager.m_tvGraph.SetAdpcmAudio(0);
    const CString snapBefore = g_tvManager.m_strSnapPath;
    RunOnPage(FormatPage, [&](HWND sheet, HWND page) {
        Press(page, IDC_PRESET_NEW);  // ADPCM is the new preset's sound
        Press(page, IDC_KIND_MPEG4);
        // The preset is fully stored in the page before Cancel, so Cancel has to drop a finished
        // edit as well as the folder that was merely typed.
        Press(page, IDC_PRESET_STORE);
        ::SetDlgItemTextA(page, IDC_SNAP_FOLDER, "C:\\Elsewhere");
        Press(sheet, IDCANCEL);
    });
    std::vector<CRecordPreset> held;
    g_tvManager.m_tvGraph.GetPresets(held);
    EXPECT_EQ(held.size(), m_presetsBefore.size());
    EXPECT_EQ(g_tvManager.m_tvGraph.GetAdpcmAudio(), 0);
    EXPECT_EQ(g_tvManager.m_strSnapPath, snapBefore);
    // The typed folder must not have been created on disk either, unlike a new snapshot folder
    // confirmed with OK.
    EXPECT_FALSE(FolderExists("C:\\Elsewhere"));
}

}  // namespace rec_format_page_test
