// The machine mixer's master line as the loudspeaker behind it sees it.
#pragma once

namespace platform::mm {

// True while the machine's mixer has its master mute control and it is on.
bool MasterMuted();

}  // namespace platform::mm
