// The menu toolbar resource cut short: the menu refuses its icons rather than
// read past the resource, and the whole toolbar gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NewMenu.h"
#include "TestMachine.h"
#include "platform/resources.h"
#include "resource.h"

using platform::resources::Bundle;
using platform::resources::ResourceId;

namespace {

constexpr WORD kBitmapType = 2, kToolbarType = 241;
// The key of the toolbar resource: type and id are numbers, so both names stay empty. MenuIcons
// builds its keys in the same form.
const std::pair kToolbar{ResourceId{kToolbarType, ""}, ResourceId{IDR_MENU_ICONS, ""}};

// The menu toolbar and its bitmap, as the program's library holds them.
Bundle MenuIcons()
{
    std::ifstream file(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll", std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Bundle icons;
    // If the library cannot be read or decoded, or lacks one of the two resources, the bundle
    // comes back incomplete; the test's size check catches that.
    if (auto program = platform::resources::DecodeBundle(bytes))
        for (WORD type : {kBitmapType, kToolbarType}) {
            const std::pair key{ResourceId{type, ""}, ResourceId{IDR_MENU_ICONS, ""}};
            if (auto found = program->resources.find(key); found != program->resources.end())
                icons.resources.insert(*found);
        }
    return icons;
}

class NewMenuToolbarCutTest : public testing_support::MachineTest {
protected:
    // Puts the resource handle back even when an ASSERT leaves the loop while a test library is
    // still selected.
    ~NewMenuToolbarCutTest() override { AfxSetResourceHandle(m_before); }

    HINSTANCE m_before = AfxGetResourceHandle();
};

TEST_F(NewMenuToolbarCutTest, AToolbarCutAnywhereGivesNoIconsAndTheWholeOneGivesThem)
{
    const Bundle icons = MenuIcons();
    ASSERT_EQ(icons.resources.size(), 2u);
    const std::vector<BYTE>& whole = icons.resources.at(kToolbar);
    // The bound is inclusive: the last pass cuts nothing off and is the one that must succeed.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut to " << cut << " of " << whole.size() << " bytes");
        Bundle bundle = icons;
        bundle.resources.at(kToolbar).resize(cut);
        // A name of its own for each length, so LoadLibraryA cannot answer with a module from an
        // earlier pass.
        const std::string module = "Icons" + std::to_string(cut) + ".dll";
        ASSERT_TRUE(m_machine.InstallBundle(module, bundle));
        HINSTANCE library = ::LoadLibraryA(module.c_str());
        ASSERT_NE(library, nullptr);
        AfxSetResourceHandle(library);
        CNewMenu menu;
        const bool complete = cut == whole.size();
        EXPECT_EQ(menu.LoadToolBar(IDR_MENU_ICONS) != FALSE, complete);
        EXPECT_EQ(menu.IconOf(1000), complete ? 0 : -1) << "the first button's icon";
        // The handle must stop pointing at the library before the library is freed.
        AfxSetResourceHandle(m_before);
        ::FreeLibrary(library);
    }
}

}  // namespace
