// The driver of the Cobrinth USB box: it publishes one device interface per
// plugged box and takes the box's I2C and GPIO requests as I/O controls.
//
// Read (0x226000): input [0] device address, [1] number of register-address
// bytes, [2] number of bytes to read, [3]... the register address. An output
// of exactly [2] bytes gets a plain read of the device; a longer one is a
// register read: the address bytes go out, then one byte is read into
// output[1] behind the acknowledge byte output[0] (0).
// Write (0x22A004): input [0] device address, [1] count, [2]... the bytes.
// GPIO (0x226458): input [0] port (3: bits 0-7 of the word, 4: bits 8-15),
// [1] the value.
#pragma once

#include <memory>
#include <string>

#include "guiddef.h"
#include "platform/device_interfaces.h"
#include "platform/hardware/Board.h"

namespace platform::hardware {

// {4F397D29-7F2F-42A9-AB90-1791384014C4}
inline constexpr GUID kIoctlBoxInterface = {
    0x4F397D29, 0x7F2F, 0x42A9, {0xAB, 0x90, 0x17, 0x91, 0x38, 0x40, 0x14, 0xC4}};

class IoctlBoxDriver final : public devices::DeviceDriver {
public:
    explicit IoctlBoxDriver(std::shared_ptr<Board> board) : m_board(std::move(board)) {}

    DWORD Control(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) override;

private:
    DWORD Read(std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned);
    DWORD Write(std::span<const BYTE> input);
    DWORD Gpio(std::span<const BYTE> input);

    std::shared_ptr<Board> m_board;
};

// "\\?\usb#vid_0ccd&pid_0038#<board id>#{4f397d29-...}".
std::string IoctlBoxPath(const Board& board);

}  // namespace platform::hardware
