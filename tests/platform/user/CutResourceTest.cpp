// Accelerator tables, bitmaps, icons and cursors whose resource ends before
// its layout does: every reader stays inside the resource and refuses it, as
// Windows refuses a bad resource, and the whole resource still loads.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "TestMachine.h"
#include "platform/resources.h"

using platform::resources::Bundle;
using platform::resources::ResourceId;

namespace {

// One of each kind, the pictures from a 4 x 3 BMP file written beside the script.
constexpr const char* kOneOfEachKind =
    "100 ACCELERATORS\nBEGIN\n  \"T\", 1, VIRTKEY, CONTROL\n  0x70, 2, VIRTKEY\n  \"^Q\", 3\nEND\n"
    "100 BITMAP \"picture.bmp\"\n"
    "100 ICON \"picture.bmp\"\n"
    "100 CURSOR \"picture.bmp\"\n";

// A 4 x 3 picture of 24 bits, rows bottom-up, each 12 bytes with no padding.
std::vector<BYTE> BmpFile()
{
    constexpr DWORD kPixelBytes = 4 * 3 * 3, kOffset = 14 + 40;
    std::vector<BYTE> bytes;
    auto put = [&](DWORD value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(BYTE(value >> (8 * i)));
    };
    put('B' | ('M' << 8), 2);
    put(kOffset + kPixelBytes, 4);
    put(0, 4);
    put(kOffset, 4);
    for (DWORD field : {40u, 4u, 3u}) put(field, 4);
    put(1, 2);   // planes
    put(24, 2);  // bits per pixel
    for (DWORD field : {0u, kPixelBytes, 0u, 0u, 0u, 0u}) put(field, 4);
    for (DWORD i = 0; i < kPixelBytes; ++i) bytes.push_back(BYTE(40 + i));
    return bytes;
}

// A kind of resource, which resource of the bundle is cut, and how a program
// loads it (true when it was made; what was made is released).
struct CutCase {
    const char* name;
    WORD type;
    bool (*load)(HMODULE library);
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

LPCSTR kLoaded = MAKEINTRESOURCE(100);

bool LoadsAccelerators(HMODULE library)
{
    HACCEL table = LoadAcceleratorsA(library, kLoaded);
    return table && DestroyAcceleratorTable(table);
}

bool LoadsBitmap(HMODULE library)
{
    HBITMAP bitmap = LoadBitmapA(library, kLoaded);
    return bitmap && DeleteObject(bitmap);
}

bool LoadsIcon(HMODULE library)
{
    HICON icon = LoadIconA(library, kLoaded);
    return icon && DestroyIcon(icon);
}

bool LoadsCursor(HMODULE library)
{
    HCURSOR cursor = LoadCursorA(library, kLoaded);
    return cursor && DestroyCursor(cursor);
}

class CutResourceTest : public testing_support::MachineTest, public testing::WithParamInterface<CutCase> {
protected:
    CutResourceTest()
    {
        const std::vector<BYTE> picture = BmpFile();
        std::ofstream(m_machine.Root() / "picture.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
        const auto script = m_machine.Root() / "Source.rc";
        std::ofstream(script) << kOneOfEachKind;
        auto compiled = platform::resources::CompileScript(script);
        if (auto* error = std::get_if<platform::resources::ScriptError>(&compiled)) ADD_FAILURE() << error->Text();
        else m_bundle = std::get<Bundle>(std::move(compiled));
    }

    // The one resource of the case's type: each type appears once in the script.
    std::vector<BYTE>* CutResource()
    {
        for (auto& [key, bytes] : m_bundle.resources)
            if (key.first.text.empty() && key.first.number == GetParam().type) return &bytes;
        return nullptr;
    }

    // The bundle with the cut resource holding only its first `cut` bytes, loaded.
    HMODULE LibraryCutTo(size_t cut)
    {
        Bundle bundle = m_bundle;
        for (auto& [key, bytes] : bundle.resources)
            if (key.first.text.empty() && key.first.number == GetParam().type) bytes.resize(cut);
        const std::string module = "Cut" + std::to_string(cut) + ".dll";
        EXPECT_TRUE(m_machine.InstallBundle(module, bundle));
        return LoadLibraryA(module.c_str());
    }

    Bundle m_bundle;
};

TEST_P(CutResourceTest, IsRefusedWhereverItIsCutAndLoadsWhole)
{
    const std::vector<BYTE>* whole = CutResource();
    ASSERT_NE(whole, nullptr);
    ASSERT_GE(whole->size(), 20u);
    for (size_t cut = 0; cut <= whole->size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut to " << cut << " of " << whole->size() << " bytes");
        HMODULE library = LibraryCutTo(cut);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(GetParam().load(library), cut == whole->size());
        FreeLibrary(library);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CutResourceTest,
                         testing::Values(CutCase{"AcceleratorTable", 9, LoadsAccelerators},
                                         CutCase{"Bitmap", 2, LoadsBitmap},
                                         CutCase{"IconGroup", 14, LoadsIcon},
                                         CutCase{"IconImage", 3, LoadsIcon},
                                         CutCase{"CursorGroup", 12, LoadsCursor},
                                         CutCase{"CursorImage", 1, LoadsCursor}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
