// The codec library's functions, looked up when the first picture or sound is
// coded. Linking libavcodec would make every program and test process load it
// and the ninety-odd libraries it needs at start, coded media or not.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

namespace platform::dshow {

// Each function this process calls, by library.
#define ORVANE_LIBAVCODEC_CALLS(CALL)                                                                               \
    CALL(avcodec_alloc_context3)                                                                                    \
    CALL(avcodec_find_decoder)                                                                                      \
    CALL(avcodec_find_encoder)                                                                                      \
    CALL(avcodec_free_context)                                                                                      \
    CALL(avcodec_open2)                                                                                             \
    CALL(avcodec_receive_frame)                                                                                     \
    CALL(avcodec_receive_packet)                                                                                    \
    CALL(avcodec_send_frame)                                                                                        \
    CALL(avcodec_send_packet)                                                                                       \
    CALL(av_new_packet)                                                                                             \
    CALL(av_packet_alloc)                                                                                           \
    CALL(av_packet_free)                                                                                            \
    CALL(av_packet_unref)                                                                                           \
    CALL(av_parser_close)                                                                                           \
    CALL(av_parser_init)                                                                                            \
    CALL(av_parser_parse2)
// Each list is expanded twice: in LibavCalls to declare a pointer for every name, and in Load to
// look the same name up, here through libavutil's handle. A new call therefore needs one line, in
// the list of the library that exports it; a single name that cannot be found makes Libav() return
// null and turns off every codec. Functions that the headers define inline, such as av_inv_q, are
// called directly and have no place here.
#define ORVANE_LIBAVUTIL_CALLS(CALL)                                                                                \
    CALL(av_channel_layout_copy)                                                                                    \
    CALL(av_channel_layout_default)                                                                                 \
    CALL(av_d2q)                                                                                                    \
    CALL(av_dict_free)                                                                                              \
    CALL(av_dict_set)                                                                                               \
    CALL(av_frame_alloc)                                                                                            \
    CALL(av_frame_free)                                                                                             \
    CALL(av_frame_get_buffer)                                                                                       \
    CALL(av_frame_make_writable)                                                                                    \
    CALL(av_frame_unref)                                                                                            \
    CALL(av_get_packed_sample_fmt)                                                                                  \
    CALL(av_log_set_level)                                                                                          \
    CALL(av_sample_fmt_is_planar)
// sws_getCachedContext takes over the scaler passed to it: it hands the same one back while sizes
// and formats match, and otherwise frees it and makes another. That is why callers release() their
// owning pointer into the call and reset it with the result.
#define ORVANE_LIBSWSCALE_CALLS(CALL)                                                                               \
    CALL(sws_freeContext)                                                                                           \
    CALL(sws_getCachedContext)                                                                                      \
    CALL(sws_getContext)                                                                                            \
    CALL(sws_scale)

// A table of function pointers named after the functions, so a call through it reads like a direct
// one. Load hands it out only when every pointer has been found, so whoever holds a non-null
// Libav() result can call any member without testing it.
struct LibavCalls {
// The type comes from the header's own declaration, so a pointer cannot differ from the signature
// compiled against. For av_frame_free this gives a void (*)(AVFrame**) member called
// av_frame_free. decltype does not evaluate its operand, so no symbol is referenced and the linker
// needs no library; the :: picks the global function rather than the member being declared.
#define ORVANE_LIBAV_POINTER(name) decltype(&::name) name = nullptr;
    // All three lists land in one struct, so a name may stand in one list only, and once; a second
    // entry would declare the member twice. Their order is free, since Load fills the members by
    // name.
    ORVANE_LIBAVCODEC_CALLS(ORVANE_LIBAV_POINTER)
    ORVANE_LIBAVUTIL_CALLS(ORVANE_LIBAV_POINTER)
    ORVANE_LIBSWSCALE_CALLS(ORVANE_LIBAV_POINTER)
#undef ORVANE_LIBAV_POINTER
};

// The functions, loaded on the first call; null when a library or one of
// its functions cannot be found (the libraries of the headers this was built
// with), which the callers report as a codec that cannot be opened.
const LibavCalls* Libav();

}  // namespace platform::dshow
