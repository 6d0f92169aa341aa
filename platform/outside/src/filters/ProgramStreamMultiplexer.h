// The shape of the stand-in multiplexers that make an MPEG program stream:
// an input pin per elementary stream ("Input 1", "Input 2" ..., a new one
// whenever the last free one is taken) and one output that carries the
// program stream. Each sample leaves as one pack: video inputs as streams
// 0xE0 on, sound inputs as 0xC0 on, stamped with the sample's time; the first
// pack of a run also carries the system header that lists the connected
// inputs' streams. When every connected input has ended, the program end
// code closes the stream. A subclass chooses the pack syntax, whether sound waits
// for the first picture, and may turn what arrives into the elementary
// streams first (an encoder that multiplexes its own output). The file name
// of IFileSinkFilter is only kept: the output pin carries the stream.
//
// Pictures arrive in decoding order stamped with their presentation times;
// a picture is decoded when the earliest one not yet decoded is due, one
// picture time ahead at the start, so each pack of video carries that
// decoding time beside the presentation time. The pack's clock reference
// trails the latest decoding time by the decoder buffer's lead and never runs
// backwards, so that every pack arrives before it must be decoded.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dshow.h"
#include "platform/dshow/ProgramStream.h"

namespace platform::outside {

class ProgramStreamMultiplexer : public dshow::Implements<dshow::Filter, IFileSinkFilter> {
public:
    // IFileSinkFilter
    HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*) override;
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override;

protected:
    ProgramStreamMultiplexer(REFCLSID clsid, std::string className, dshow::PackSyntax syntax);

    // The syntax of the packs from the next one on; the output offers the
    // matching system or program stream type.
    void SetSyntax(dshow::PackSyntax syntax);
    dshow::PackSyntax Syntax() const;
    dshow::Pin& Output() const { return *m_output; }

    // Whether sound is dropped until the first picture has gone out.
    virtual bool SoundWaitsForPicture() const { return false; }
    // Whether the input takes the media type; by default any video or sound.
    virtual bool AcceptsInput(const AM_MEDIA_TYPE& type) const;
    // The elementary-stream samples that an arriving sample makes; by
    // default the sample itself.
    virtual HRESULT Elementary(dshow::Pin& input, IMediaSample* sample, std::vector<com::Ref<IMediaSample>>& out);
    // What an input's elementary stream still holds when the input ends; by
    // default nothing.
    virtual HRESULT Drain(dshow::Pin& input, std::vector<com::Ref<IMediaSample>>& out);

    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override;
    void OnConnected(dshow::Pin& pin) override;
    HRESULT OnPause() override;
    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override;
    void OnEndOfStream(dshow::Pin& input) override;

private:
    // The decoding times of one video input.
    class DecodingOrder {
    public:
        REFERENCE_TIME Next(REFERENCE_TIME pts, REFERENCE_TIME pictureTime);

    private:
        std::optional<REFERENCE_TIME> m_latest;
    };

    HRESULT SendPacks(dshow::Pin& input, const std::vector<com::Ref<IMediaSample>>& elementary);
    HRESULT SendPack(dshow::Pin& input, bool video, IMediaSample* sample);
    // Whether the input is the last connected one to end.
    bool EndsStream(const dshow::Pin& input);
    std::vector<BYTE> ConnectedStreamIds() const;
    // The input's place among the inputs of its kind.
    int StreamIndex(const dshow::Pin& input, bool video) const;

    dshow::Pin* m_output = nullptr;
    mutable std::mutex m_mutex;
    dshow::PackSyntax m_syntax;
    std::u16string m_fileName;
    bool m_videoSent = false;
    std::map<const dshow::Pin*, DecodingOrder> m_decodingOrders;
    REFERENCE_TIME m_clock = 0;
    bool m_headerSent = false;
    std::set<const dshow::Pin*> m_ended;
};

}  // namespace platform::outside
