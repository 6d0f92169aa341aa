#include "platform/hardware/IoctlBox.h"

#include "platform/hardware/Hardware.h"
#include "winerror.h"

namespace platform::hardware {

namespace {

constexpr DWORD kRead = 0x226000;
constexpr DWORD kWrite = 0x22A004;
constexpr DWORD kGpio = 0x226458;
constexpr size_t kReadHeader = 3;
constexpr size_t kWriteHeader = 2;
constexpr DWORD kDeviceNotConnected = 1167;
constexpr DWORD kGenFailure = 31;  // the device did not answer on its bus

DWORD ErrorOf(const TransferResult& done, size_t asked)
{
    if (done.result == kDeviceGone) return kDeviceNotConnected;
    if (done.result != S_OK || done.moved != asked) return kGenFailure;
    return ERROR_SUCCESS;
}

}  // namespace

DWORD IoctlBoxDriver::Control(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned)
{
    returned = 0;
    if (!m_board->Plugged()) return kDeviceNotConnected;
    switch (code) {
    case kRead: return Read(input, output, returned);
    case kWrite: return Write(input);
    case kGpio: return Gpio(input);
    default: return ERROR_INVALID_FUNCTION;
    }
}

DWORD IoctlBoxDriver::Read(std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned)
{
    if (input.size() < kReadHeader) return ERROR_INVALID_PARAMETER;
    const BYTE device = input[0];
    const size_t addressBytes = input[1];
    const size_t count = input[2];
    if (output.size() == count) {
        TransferResult done = m_board->Bus().Read(device, output);
        returned = static_cast<DWORD>(done.moved);
        return ErrorOf(done, count);
    }
    if (output.size() < 2 || input.size() < kReadHeader + addressBytes) return ERROR_INVALID_PARAMETER;
    TransferResult done =
        m_board->Bus().WriteRead(device, input.subspan(kReadHeader, addressBytes), output.subspan(1, 1));
    output[0] = 0;
    returned = done.moved == 1 ? 2 : 0;
    return ErrorOf(done, 1);
}

DWORD IoctlBoxDriver::Write(std::span<const BYTE> input)
{
    if (input.size() < kWriteHeader || input.size() - kWriteHeader < input[1]) return ERROR_INVALID_PARAMETER;
    return ErrorOf(m_board->Bus().Write(input[0], input.subspan(kWriteHeader, input[1])), input[1]);
}

DWORD IoctlBoxDriver::Gpio(std::span<const BYTE> input)
{
    if (input.size() < 2 || (input[0] != 3 && input[0] != 4)) return ERROR_INVALID_PARAMETER;
    const int shift = input[0] == 3 ? 0 : 8;
    HRESULT result = m_board->Gpio().Write(static_cast<DWORD>(input[1]) << shift, 0xFFu << shift);
    return result == kDeviceGone ? kDeviceNotConnected : result == S_OK ? ERROR_SUCCESS : kGenFailure;
}

std::string IoctlBoxPath(const Board& board)
{
    return "\\\\?\\usb#vid_0ccd&pid_0038#" + board.Description().id + "#{4f397d29-7f2f-42a9-ab90-1791384014c4}";
}

namespace {

// Every plugged Cobrinth box, read afresh from hardware.ini as the system
// enumerates its devices.
std::vector<devices::DeviceInterface> PluggedBoxes()
{
    RefreshHardware();
    std::vector<devices::DeviceInterface> boxes;
    for (const std::shared_ptr<Board>& board : PluggedBoards())
        if (board->Kind() == BoardKind::Cobrinth)
            boxes.push_back({kIoctlBoxInterface, IoctlBoxPath(*board), std::make_shared<IoctlBoxDriver>(board)});
    return boxes;
}

const devices::InterfaceSourceRegistration g_boxes(&PluggedBoxes);

}  // namespace

}  // namespace platform::hardware
