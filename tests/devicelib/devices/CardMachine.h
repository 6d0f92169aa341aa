// A machine whose hardware.ini carries one PCI card of a given kind, and the
// card classes a later issue would declare for it: a capture class and a
// crossbar class, each a few lines on the card templates.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureCard.h"
#include "RootGraph.h"
#include "TestMachine.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"

inline constexpr char kCardName[] = "Orvane PCI TV";
inline constexpr char kCrossbarName[] = "Orvane PCI TV Crossbar";

class CTestPciCapture : public CCaptureCard<CTestPciCapture> {
public:
    using CCaptureCard::CCaptureCard;
    static FilterDescriptor s_descriptor;
};

class CTestPciCrossbar final : public CCrossbarCard<CTestPciCrossbar, CCrossbarWrapper> {
public:
    using CCrossbarCard::CCrossbarCard;
    static FilterDescriptor s_descriptor;
};

namespace device_test {

using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;

// One card on the default air (Vale Two on 471250 kHz among them).
inline BoardDescription Card(BoardKind kind, int tunerType)
{
    return platform::hardware::StandardBoard(kind, "card", kCardName, tunerType);
}

inline void Plug(const BoardDescription& board)
{
    platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
    hardware.boards = {board};
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    platform::hardware::RefreshHardware();
}

inline std::shared_ptr<platform::hardware::Board> PluggedCard()
{
    return platform::hardware::FindBoard(kCardName);
}

// A machine with a graph on it.
class CardTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        ASSERT_TRUE(m_graph.Init());
    }
    void TearDown() override
    {
        m_graph.Uninit();
        MachineTest::TearDown();
    }

    CCaptureDevice* OpenCard()
    {
        return dynamic_cast<CCaptureDevice*>(
            m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kCardName, "Capture", 0, 0));
    }

    // Plugs a board of that description and gives the machine's board.
    std::shared_ptr<platform::hardware::Board> PlugBoard(const platform::hardware::BoardDescription& board)
    {
        Plug(board);
        return platform::hardware::FindBoard(board.name);
    }
    // The card of that name as its own class; null when another class took it.
    template <class Card>
    Card* Open(const char* name)
    {
        return dynamic_cast<Card*>(m_graph.AddByName(&CLSID_VideoInputDeviceCategory, name, name, 0, 0));
    }

    CRootGraph m_graph;
};

}  // namespace device_test
