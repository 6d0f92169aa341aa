#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr WORD kRecord = 1003, kExit = 1105, kTimeShift = 44150, kHelp = 1102;

class AcceleratorTest : public UserTest {
protected:
    void TearDown() override
    {
        for (BYTE key : {VK_SHIFT, VK_CONTROL, VK_MENU}) Key(WM_KEYUP, key);
        UserTest::TearDown();
    }

    // Posts a key message and reads it as a program's loop does: the table
    // gets it first, and only what it leaves is dispatched.
    void Key(UINT message, WPARAM key)
    {
        PostMessageA(m_window, message, key, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!m_table || !TranslateAcceleratorA(m_window, m_table, &msg)) DispatchMessageA(&msg);
    }
    void Press(std::initializer_list<BYTE> held, WPARAM key, UINT message = WM_KEYDOWN)
    {
        for (BYTE modifier : held) Key(WM_KEYDOWN, modifier);
        Key(message, key);
        for (BYTE modifier : held) Key(WM_KEYUP, modifier);
    }
    std::vector<WPARAM> Commands() const
    {
        std::vector<WPARAM> commands;
        for (const Delivery& delivery : Log().Of(WM_COMMAND)) commands.push_back(delivery.wParam);
        return commands;
    }

    HWND m_window = nullptr;
    HACCEL m_table = nullptr;
};

TEST_F(AcceleratorTest, AVirtualKeyEntryMatchesItsKeyWithExactlyItsModifiers)
{
    m_window = Create("Control", WS_OVERLAPPEDWINDOW);
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'T', kTimeShift},
                       {FVIRTKEY | FCONTROL | FSHIFT, 'T', kRecord},
                       {FVIRTKEY, VK_F1, kHelp},
                       {FVIRTKEY | FALT, VK_F4, kExit}};
    m_table = CreateAcceleratorTableA(entries, 4);
    ASSERT_NE(m_table, nullptr);
    Log().ClearLog();

    Press({VK_CONTROL}, 'T');
    Press({VK_CONTROL, VK_SHIFT}, 'T');
    Press({}, VK_F1);
    Press({VK_MENU}, VK_F4, WM_SYSKEYDOWN);
    EXPECT_THAT(Commands(), ElementsAre(MAKEWPARAM(kTimeShift, 1), MAKEWPARAM(kRecord, 1), MAKEWPARAM(kHelp, 1),
                                        MAKEWPARAM(kExit, 1)));

    Log().ClearLog();
    Press({}, 'T');             // no Ctrl
    Press({VK_SHIFT}, VK_F1);   // a modifier the entry does not have
    Key(WM_KEYUP, VK_F1);       // releases are never commands
    EXPECT_THAT(Commands(), IsEmpty());
    EXPECT_EQ(Log().MessagesTo(m_window, {WM_KEYDOWN}).size(), 3u) << "keys not in the table are dispatched: T, Shift, F1";
    EXPECT_TRUE(DestroyAcceleratorTable(m_table));
    EXPECT_FALSE(DestroyAcceleratorTable(m_table));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ACCEL_HANDLE));
    m_table = nullptr;
}

TEST_F(AcceleratorTest, ACharacterEntryMatchesTheCharacterAndAltTellsItsKind)
{
    m_window = Create("Control", WS_OVERLAPPEDWINDOW);
    ACCEL entries[] = {{0, 'm', 1084}, {FALT, 'x', kExit}};
    m_table = CreateAcceleratorTableA(entries, 2);
    Log().ClearLog();
    Key(WM_CHAR, 'm');
    Key(WM_CHAR, 'M');
    Key(WM_CHAR, 'x');
    Key(WM_SYSCHAR, 'x');
    EXPECT_THAT(Commands(), ElementsAre(MAKEWPARAM(1084, 1), MAKEWPARAM(kExit, 1)));
    DestroyAcceleratorTable(m_table);
}

TEST_F(AcceleratorTest, ATableIsLoadedFromAnAcceleratorsResourceAndCopiedOut)
{
    ASSERT_TRUE(m_machine.InstallBundle("Keys.dll", "200 ACCELERATORS\nBEGIN\n"
                                                      "  \"T\", 44150, VIRTKEY, CONTROL\n"
                                                      "  0x70, 1102, VIRTKEY\n"  // F1
                                                      "  \"^Q\", 1105\n"
                                                      "END\n"));
    HMODULE keys = LoadLibraryA("Keys.dll");
    m_table = LoadAcceleratorsA(keys, MAKEINTRESOURCE(200));
    ASSERT_NE(m_table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(keys, MAKEINTRESOURCE(201)), nullptr);
    FreeLibrary(keys);

    ASSERT_EQ(CopyAcceleratorTableA(m_table, nullptr, 0), 3);
    ACCEL copied[3]{};
    ASSERT_EQ(CopyAcceleratorTableA(m_table, copied, 3), 3);
    EXPECT_EQ(copied[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(copied[0].key, 'T');
    EXPECT_EQ(copied[1].key, VK_F1);
    EXPECT_EQ(copied[2].fVirt, 0) << "the end mark is not a flag of the entry";
    EXPECT_EQ(copied[2].key, 17) << "^Q is the control character";
    EXPECT_EQ(copied[2].cmd, kExit);

    m_window = Create("Control", WS_OVERLAPPEDWINDOW);
    Log().ClearLog();
    Press({VK_CONTROL}, 'T');
    EXPECT_THAT(Commands(), ElementsAre(MAKEWPARAM(kTimeShift, 1)));
    DestroyAcceleratorTable(m_table);
}

}  // namespace
