// The private control interface of the DVB-C card's capture filter. Method 3
// tunes the front end (frequency in kHz, symbol rate in kilosymbols a
// second); method 5 says whether it is locked on a station (S_OK) or not
// (E_FAIL). The stand-in takes every other call and answers S_OK while the
// card is plugged; the card's library (DM1105.h) does the rest of its control.
#pragma once

#include <windef.h>

#include <memory>

#include "DvbcStream.h"
#include "platform/com.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/DvbcFilterControlInterface.h"

namespace platform::outside {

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
    HRESULT Method3(int frequencyKHz, int symbolRate) override
    {
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        if (frequencyKHz <= 0 || symbolRate <= 0) return E_INVALIDARG;
        hardware::Tuning tuning;
        tuning.frequencyKHz = frequencyKHz;
        m_board->TuneFrontEnd(tuning);
        return S_OK;
    }
    HRESULT Method4() override { return Answer(); }
    HRESULT Method5() override
    {
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        return LockedStation(*m_board) ? S_OK : E_FAIL;
    }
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
