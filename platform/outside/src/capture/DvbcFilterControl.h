// The private control interface of the DVB-C card's capture filter. The
// stand-in takes every call and answers S_OK while the card is plugged; the
// card's library (DM1105.h) does the rest of its control.
#pragma once

#include <windef.h>

#include <memory>

#include "platform/com.h"
#include "platform/hardware/Board.h"

namespace platform::outside {

// {9B21A661-29BB-4ED3-B125-54B409677B59}
DEFINE_GUID(IID_IDvbcFilterControl, 0x9B21A661, 0x29BB, 0x4ED3, 0xB1, 0x25, 0x54, 0xB4, 0x09, 0x67, 0x7B, 0x59);

struct IDvbcFilterControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Method1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method3(int first, int second) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method6(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method7(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method8(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method9(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method10(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method12(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method14() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method15() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method16() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method17() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method18(int first, int second) = 0;
};

// Served by the capture filter it belongs to: its references are the filter's.
class DvbcFilterControl final : public IDvbcFilterControl {
public:
    DvbcFilterControl(IUnknown* owner, std::shared_ptr<hardware::Board> board)
        : m_owner(owner), m_board(std::move(board))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override { return m_owner->QueryInterface(iid, object); }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }

    HRESULT Method1() override { return Answer(); }
    HRESULT Method2() override { return Answer(); }
    HRESULT Method3(int, int) override { return Answer(); }
    HRESULT Method4() override { return Answer(); }
    HRESULT Method5() override { return Answer(); }
    HRESULT Method6(int) override { return Answer(); }
    HRESULT Method7(int) override { return Answer(); }
    HRESULT Method8(int) override { return Answer(); }
    HRESULT Method9(int) override { return Answer(); }
    HRESULT Method10(int) override { return Answer(); }
    HRESULT Method11() override { return Answer(); }
    HRESULT Method12(int) override { return Answer(); }
    HRESULT Method13() override { return Answer(); }
    HRESULT Method14() override { return Answer(); }
    HRESULT Method15() override { return Answer(); }
    HRESULT Method16() override { return Answer(); }
    HRESULT Method17() override { return Answer(); }
    HRESULT Method18(int, int) override { return Answer(); }

private:
    HRESULT Answer() const { return m_board->Plugged() ? S_OK : hardware::kDeviceGone; }

    IUnknown* m_owner;
    const std::shared_ptr<hardware::Board> m_board;
};

}  // namespace platform::outside
