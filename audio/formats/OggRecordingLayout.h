// The byte layout of the devices' recording files, "UGG" (the audio) and
// "EGG" (the same audio with its marker table), shared by the reader and the
// fixture writer in tools/.
//
// Framing: one Ogg logical stream per file (RFC 3533 pages, CRC-32 checked,
// page header fields little-endian as Ogg defines them). A page that fails
// its CRC is refused. Packets, in order:
//   0    identification header, alone on the first page (flagged BOS);
//   1    comment header (Vorbis comment layout: u32 LE vendor length, vendor,
//        u32 LE count, then per comment u32 LE length and text);
//   2    the marker table (the one extra header the identification header
//        announces; UGG files carry it empty);
//   3... audio packets.
//
// Granule positions count frames (one sample of every channel) from the
// start of the device's recording, which a device may split into several
// files:
//   - the first page's granule is the frame count before this file: 0 for a
//     recording's first file; for a file that continues another, the granule
//     of that file's last page;
//   - the pages of packets 1 and 2 (the marker table may span pages, whose
//     inner pages carry -1) end on a page that holds no audio and carries the
//     first page's granule;
//   - an audio page holds whole packets only (none continues onto another
//     page) and its granule is the first page's granule plus this file's
//     frames up to the end of the page;
//   - the last page is flagged EOS.
// A file's length is its last page's granule minus its first page's, and
// never more than its audio bytes can hold. An audio page whose sequence
// number follows the page before goes on where that one ended; after a lost
// (refused) page, the next page's content ends at its granule and the lost
// frames read as silence. Content beyond a page's granule is cut off (the
// padding of the last ADPCM block).
//
// Identification header, 28 bytes, big-endian (the OggPCM draft's layout, so
// Ogg tools read a PCM stream's rate):
//    0  8  codec identifier: "PCM " and four bytes (written "PCM     ") for
//          PCM, or one of compressedCodecIds for 4-bit IMA ADPCM
//    8  2  major version, 0 (another is an unsupported codec version)
//   10  2  minor version, 0
//   12  4  PCM: sample format (pcmS16le, pcmS24le); ADPCM: block size in bytes
//   16  4  sample rate, Hz
//   20  1  PCM: significant bits (not checked); ADPCM: 4
//   21  1  channels
//   22  2  PCM: most frames in a packet (0: 65536); ADPCM: frames per block
//   24  4  extra headers after the comment header: 1, the marker table
//
// Audio packets: PCM, whole interleaved frames of little-endian signed
// samples; ADPCM, whole blocks in the WAV IMA ADPCM layout (format tag 0x11,
// see audio/formats/ImaAdpcm.h), the last block padded (the granule ends the file).
//
// Marker table, big-endian:
//    0  8  "MARKERS "
//    8  4  count of entries
//   12     entries of 16 bytes: u32 identifier, u32 order, u32 offset (the
//          frame within this file), u8 kind (markerUser, markerDropout; any
//          other reads as a user marker), 3 bytes 0
// Only entries that lie whole within the packet are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace oggrec {

constexpr std::size_t idHeaderBytes = 28;
constexpr std::size_t codecIdBytes = 8;
constexpr std::string_view pcmPrefix = "PCM ";
constexpr std::string_view pcmCodecId = "PCM     ";
// Every identifier the compressed codec has been written with.
constexpr std::array<std::string_view, 1> compressedCodecIds { "IMAADPCM" };

// OggPCM's sample format codes.
constexpr std::uint32_t pcmS16le = 2;
constexpr std::uint32_t pcmS24le = 4;

constexpr std::uint32_t extraHeaders = 1;

constexpr std::string_view markerTableId = "MARKERS ";
constexpr std::size_t markerTableHeaderBytes = 12;
constexpr std::size_t markerEntryBytes = 16;
constexpr std::uint8_t markerUser = 0;
constexpr std::uint8_t markerDropout = 1;

// The largest page body Ogg allows: 255 lacing values of 255 bytes.
constexpr std::size_t maxPageBody = 255 * 255;

} // namespace oggrec
