/*
 * Keeps one process-wide set of simulated boards and the air they share, read from the hardware
 * file. Accessors lock the state, load it if needed and return copies of the shared pointers, so a
 * caller's board object outlives its removal here. Only RefreshHardware rereads an unchanged path.
 */
#include "platform/hardware/Hardware.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace platform::hardware {

namespace {

struct PluggedHardware {
    std::mutex lock;
    bool loaded = false;
    std::filesystem::path file;
    std::shared_ptr<Air> air = std::make_shared<Air>();
    std::vector<std::shared_ptr<Board>> boards;
    std::vector<std::string> problems;
};

PluggedHardware& State()
{
    static PluggedHardware state;
    return state;
}

void UnplugAll(PluggedHardware& state)
{
    for (const std::shared_ptr<Board>& board : state.boards)
        if (board) board->Unplug();
    state.boards.clear();
}

// Boards whose description is unchanged keep their object, and with it their state, across a
// reload. The caller must hold the state's lock.
void Load(PluggedHardware& state)
{
    std::filesystem::path file = platform::HardwareFile();
    if (file != state.file) {
        // Another machine: none of the old boards or stations belong to it.
        UnplugAll(state);
        state.air = std::make_shared<Air>();
        state.file = file;
    }
    HardwareDescription hardware = ReadHardwareFile(file);
    state.air->Replace(std::move(hardware.stations));
    std::vector<std::shared_ptr<Board>> boards;
    for (BoardDescription& description : hardware.boards) {
        auto same = std::find_if(state.boards.begin(), state.boards.end(), [&description](const auto& board) {
            return board && board->Description() == description;
        });
        if (same != state.boards.end()) {
            // Moving leaves a null pointer in the old list, which keeps UnplugAll below from
            // unplugging a board that stays.
            boards.push_back(std::move(*same));
        } else {
            boards.push_back(std::make_shared<Board>(std::move(description), state.air));
        }
    }
    UnplugAll(state);  // those left: gone or changed
    state.boards = std::move(boards);
    state.problems = std::move(hardware.problems);
    state.loaded = true;
}

// Compares the path only: an edit to the same file goes unseen until RefreshHardware runs.
void EnsureLoaded(PluggedHardware& state)
{
    if (!state.loaded || state.file != platform::HardwareFile()) Load(state);
}

}  // namespace

void RefreshHardware()
{
    PluggedHardware& state = State();
    std::lock_guard lock(state.lock);
    Load(state);
}

std::vector<std::shared_ptr<Board>> PluggedBoards()
{
    PluggedHardware& state = State();
    std::lock_guard lock(state.lock);
    EnsureLoaded(state);
    return state.boards;
}

std::shared_ptr<Board> FindBoard(std::string_view friendlyName, int instance)
{
    if (instance < 0) return nullptr;
    for (const std::shared_ptr<Board>& board : PluggedBoards()) {
        if (board->FriendlyName() != friendlyName) continue;
        // Counts down over boards of the same name: instance 1 skips the first match and returns
        // the second.
        if (instance-- == 0) return board;
    }
    return nullptr;
}

std::shared_ptr<Air> MachineAir()
{
    PluggedHardware& state = State();
    std::lock_guard lock(state.lock);
    EnsureLoaded(state);
    return state.air;
}

std::vector<std::string> HardwareProblems()
{
    PluggedHardware& state = State();
    std::lock_guard lock(state.lock);
    EnsureLoaded(state);
    return state.problems;
}

// Bus transfers are logged only until the program counts as started.
bool KeepingBusLogs() { return !platform::ProgramStarted(); }

}  // namespace platform::hardware
