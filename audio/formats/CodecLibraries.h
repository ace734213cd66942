// The codec libraries that only a job needs, opened (dlopen) by the first job
// that asks for them, not with the program: libswresample with libavutil
// (FFmpeg's resampler, which brings some twenty libraries of its own for
// video acceleration, OpenCL and X11), libebur128 and libmp3lame cost a
// start-up that never exports or plays an MP3 ten milliseconds and more.
// libavformat with libavcodec reads the media an upload checks, decodes
// the sounds it converts and receives the video console's preview stream;
// libswscale converts the preview's frames that are not 8-bit 4:2:0.
//
// Each table holds the functions of its library that the program calls,
// under their own names. A table is made at its first call from any thread
// and kept for the process's life; null when its library or one of its
// functions cannot be had (the job then fails as with a library error), and
// why says which.
#pragma once

#include "platform/system/LibraryTable.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <ebur128.h>
#include <lame/lame.h>

#include <string>

namespace codec_libraries {

#define ORVANE_RESAMPLING_FUNCTIONS(X) \
    X(swr_alloc_set_opts2) \
    X(swr_init) \
    X(swr_convert) \
    X(swr_free) \
    X(av_opt_set_int) \
    X(av_channel_layout_default) \
    X(av_channel_layout_uninit)

#define ORVANE_LOUDNESS_FUNCTIONS(X) \
    X(ebur128_init) \
    X(ebur128_add_frames_float) \
    X(ebur128_loudness_global) \
    X(ebur128_destroy)

#define ORVANE_MP3_FUNCTIONS(X) \
    X(get_lame_version) \
    X(lame_init) \
    X(lame_close) \
    X(lame_set_errorf) \
    X(lame_set_debugf) \
    X(lame_set_msgf) \
    X(lame_set_in_samplerate) \
    X(lame_set_out_samplerate) \
    X(lame_set_num_channels) \
    X(lame_set_mode) \
    X(lame_set_VBR) \
    X(lame_set_brate) \
    X(lame_set_bWriteVbrTag) \
    X(lame_set_write_id3tag_automatic) \
    X(lame_init_params) \
    X(lame_encode_buffer_ieee_float) \
    X(lame_encode_buffer_int) \
    X(lame_encode_flush) \
    X(lame_get_lametag_frame) \
    X(hip_decode_init) \
    X(hip_decode_exit) \
    X(hip_set_errorf) \
    X(hip_set_debugf) \
    X(hip_set_msgf) \
    X(hip_decode1)

#define ORVANE_PROBING_FUNCTIONS(X) \
    X(av_log_set_level) \
    X(av_dict_set_int) \
    X(av_dict_free) \
    X(avformat_alloc_context) \
    X(avformat_open_input) \
    X(avformat_find_stream_info) \
    X(av_find_best_stream) \
    X(avformat_close_input) \
    X(avcodec_get_name) \
    X(av_read_frame) \
    X(avcodec_find_decoder) \
    X(avcodec_alloc_context3) \
    X(avcodec_parameters_to_context) \
    X(avcodec_open2) \
    X(avcodec_free_context) \
    X(avcodec_send_packet) \
    X(avcodec_receive_frame) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_unref) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_unref) \
    X(av_read_pause) \
    X(av_frame_clone) \
    X(av_frame_get_buffer) \
    X(av_log_set_callback) \
    X(av_log_format_line2)

#define ORVANE_SCALING_FUNCTIONS(X) \
    X(sws_getContext) \
    X(sws_scale) \
    X(sws_freeContext)

// libswresample over libavutil: an export's change of sample rate.
struct Resampling
{
    ORVANE_RESAMPLING_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

// libebur128: an export's loudness target.
struct Loudness
{
    ORVANE_LOUDNESS_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

// libmp3lame: MP3 encoding and its decoder (hip).
struct Mp3
{
    ORVANE_MP3_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

// libavformat over libavcodec and libavutil: an upload's media check and
// the decoding of the sounds it converts.
struct Probing
{
    ORVANE_PROBING_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

// libswscale over libavutil: the preview's conversion to 8-bit 4:2:0.
struct Scaling
{
    ORVANE_SCALING_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

const Resampling* resampling(std::string* why = nullptr);
const Loudness* loudness(std::string* why = nullptr);
const Mp3* mp3(std::string* why = nullptr);
const Probing* probing(std::string* why = nullptr);
const Scaling* scaling(std::string* why = nullptr);

} // namespace codec_libraries
