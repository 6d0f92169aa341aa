// The streams of a running box: one encoder per connected video pin and the
// sound of the audio pin, made from the scene on the box's input. Each
// advance produces what falls due up to the stream time it is given and
// delivers it in time order across the pins (a picture at the time the
// encoder gave it out), so that a multiplexer downstream sees its inputs
// interleaved as they would arrive from the hardware.
#pragma once

#include <memory>
#include <vector>

#include "TestCard.h"
#include "platform/dshow/Filter.h"
#include "platform/dshow/MediaCodecs.h"
#include "platform/outside/PictureControls.h"

namespace platform::outside {

// The pictures a live box holds for a computer that falls behind. A box whose
// pictures are not taken in time loses the oldest, as a capture driver drops
// frames, rather than showing a picture that lags further behind the air
// with every picture. On the virtual clock time moves only as a test moves it,
// and every picture of the span is wanted.
inline constexpr size_t kLivePictureBuffers = 8;
// Of `due` pictures that fell due at once, the first still in the buffers.
size_t FirstKeptPicture(size_t due);

class VideoStream;
class SoundStream;
struct Timed;

class BoxStreams {
public:
    // The streams of the connected pins among `pins`; a failure when a
    // connected pin's format cannot be produced.
    static HRESULT Open(const std::vector<dshow::Pin*>& pins, std::unique_ptr<BoxStreams>& streams);
    ~BoxStreams();

    // Pictures of the scene as the decoder's controls make them, and its sound.
    void Advance(REFERENCE_TIME now, const Scene& scene, const PictureControls& controls);
    // The pictures the encoders still hold for reordering, then the end of
    // every stream.
    void Finish();

private:
    BoxStreams();
    void DeliverInOrder(std::vector<Timed>& due);

    std::vector<std::unique_ptr<VideoStream>> m_video;
    std::vector<std::unique_ptr<SoundStream>> m_sound;
};

}  // namespace platform::outside
