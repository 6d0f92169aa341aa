// The TV tuner and TV audio filters that a card's driver installs beside its
// capture filter, and the device entries that list them.
#pragma once

#include <memory>
#include <string>

#include "platform/dshow.h"
#include "platform/dshow/Devices.h"
#include "platform/hardware/Board.h"

namespace platform::outside {

// A new TV tuner or TV audio filter of `board`, answering `iid`.
HRESULT MakeTvTunerFilter(const std::shared_ptr<hardware::Board>& board, REFIID iid, void** object);
HRESULT MakeTvAudioFilter(const std::shared_ptr<hardware::Board>& board, REFIID iid, void** object);

dshow::Device TvTunerDevice(const std::shared_ptr<hardware::Board>& board, std::string path);
dshow::Device TvAudioDevice(const std::shared_ptr<hardware::Board>& board, std::string path);

}  // namespace platform::outside
