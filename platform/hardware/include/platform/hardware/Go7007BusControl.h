// The driver side of the GO7007SB register and I2C access interface over a
// simulated board; the box's capture filter hands the object out from
// QueryInterface. The driver's own methods answer E_NOTIMPL. The flags
// argument is the driver's business: it is recorded, not interpreted. A
// transfer that moved fewer bytes than asked fails with E_FAIL, so that no
// caller sees success for bytes that never moved.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/DriverBusControl.h"

namespace platform::hardware {

// One call of the interface, as the driver received it.
struct DriverBusCall {
    int method = 0;  // 7, 8, 9 or 15
    BYTE device = 0;
    ULONG widthBits = 0;
    ULONG reg = 0;
    std::vector<BYTE> bytes;  // written (after the register number), or read
    ULONG flags = 0;
    HRESULT result = S_OK;
};

class Go7007BusControl : public platform::com::Object<IDriverBusControl> {
public:
    explicit Go7007BusControl(std::shared_ptr<Board> board);

    HRESULT DriverMethod3() override { return E_NOTIMPL; }
    HRESULT DriverMethod4() override { return E_NOTIMPL; }
    HRESULT DriverMethod5() override { return E_NOTIMPL; }
    HRESULT DriverMethod6() override { return E_NOTIMPL; }
    HRESULT WriteRegister(BYTE device, ULONG widthBits, ULONG reg, BYTE value, ULONG flags) override;
    HRESULT ReadRegister(BYTE device, ULONG widthBits, ULONG reg, BYTE* value, ULONG flags) override;
    HRESULT WriteRegisterRun(BYTE device, ULONG widthBits, ULONG reg, ULONG count, const BYTE* bytes,
                             ULONG flags) override;
    HRESULT DriverMethod10() override { return E_NOTIMPL; }
    HRESULT DriverMethod11() override { return E_NOTIMPL; }
    HRESULT DriverMethod12() override { return E_NOTIMPL; }
    HRESULT DriverMethod13() override { return E_NOTIMPL; }
    HRESULT DriverMethod14() override { return E_NOTIMPL; }
    HRESULT WriteBytes(ULONG headerLength, const BYTE* header, ULONG dataLength, const BYTE* data,
                       ULONG flags) override;

    const std::shared_ptr<Board>& BoardBehind() const { return m_board; }
    // The latest calls, oldest first (a long run keeps only the newest).
    std::vector<DriverBusCall> Calls() const;
    void ClearCalls();

private:
    HRESULT Write(BYTE device, const std::vector<BYTE>& bytes);
    HRESULT Record(DriverBusCall call);

    const std::shared_ptr<Board> m_board;
    mutable std::mutex m_lock;
    std::deque<DriverBusCall> m_calls;
};

}  // namespace platform::hardware
