// The card template's order of destruction: a card class whose key read uses
// a member of its own is closed, its key thread joined, before that member
// goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <vector>

#include "CardMachine.h"
#include "MessageSink.h"
#include "RemoteKeyThread.h"
#include "TestClock.h"

namespace {

constexpr char kKeyCardName[] = "Orvane Key Card";

// Whether the key thread still existed when the card's own destructor began.
std::atomic<int> g_keyThreadAtCardEnd{-1};

}  // namespace

class CKeyMemberCapture : public CCaptureCard<CKeyMemberCapture> {
public:
    using CCaptureCard::CCaptureCard;
    ~CKeyMemberCapture() override { g_keyThreadAtCardEnd = m_pRemoteThread != nullptr; }

    // Reads through a member that goes with the card.
    int ReadRemoteKey(BYTE* key) override
    {
        *key = m_keys[m_next++ % m_keys.size()];
        return 1;
    }

    static FilterDescriptor s_descriptor;

private:
    std::vector<BYTE> m_keys = {0x11, 0x22};
    std::atomic<size_t> m_next{0};
};
CAPTURE_CARD(CKeyMemberCapture, 902, kKeyCardName);

namespace {

using device_test::CardTest;

TEST_F(CardTest, ACardIsClosedBeforeItsOwnMembersGo)
{
    testing_support::ScaledClock fast(100);
    device_test::Plug(platform::hardware::StandardBoard(device_test::BoardKind::KsProperty, "card", kKeyCardName, 72));
    auto* card = dynamic_cast<CCaptureDevice*>(
        m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kKeyCardName, "Capture", 0, 0));
    ASSERT_NE(nullptr, card);
    testing_support::MessageSink window;
    card->m_hNotifyWnd = window.Handle();
    ASSERT_EQ(1, card->StartRemoteKeyThread());
    ASSERT_TRUE(testing_support::Eventually([&] { return !window.Take(WM_REMOTE_KEY, WM_REMOTE_KEY).empty(); }));
    m_graph.Remove(card);
    EXPECT_EQ(0, g_keyThreadAtCardEnd) << "the key thread still read while the card's members went";
}

}  // namespace
