// SPDX-License-Identifier: MIT
// Mirroring the panel to real LED matrices: the 48 x 32 dot colours as RGB
// bytes, and the two UDP wire formats that carry them (DDP, as WLED and
// Falcon/FPP controllers take it, and FlaschenTaschen's PPM datagram).
// Everything here is pure; the sockets live in the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display_state.h"
#include "led_palette.h"
#include "panel_painter.h"
#include "profile_store.h"

namespace glint {

inline constexpr int kLedChannels = 3;  // R, G, B, 8 bits each
inline constexpr size_t kLedFrameBytes = size_t(kPanelColumns) * kPanelRows * kLedChannels;

// Section "Output" of the board's settings file.
inline constexpr char kSectionOutput[] = "Output";
inline constexpr int kDefaultDdpPort = 4048;
inline constexpr int kDefaultFlaschenPort = 1337;
inline constexpr int kMaxBrightness = 255;

enum LedLayout : int {
    kLayoutRows = 0,        // row by row from the top-left
    kLayoutSerpentine = 1,  // every second row runs right to left, as matrices are often wired
};

struct OutputSettings {
    std::string DdpHost;  // empty: no DDP output
    int32_t DdpPort = kDefaultDdpPort;
    std::string FlaschenHost;  // empty: no FlaschenTaschen output
    int32_t FlaschenPort = kDefaultFlaschenPort;
    int32_t Brightness = kMaxBrightness;  // 0..255, scales every channel
    int32_t Layout = kLayoutRows;
    int32_t UnlitBlack = 1;  // unlit dots go out black (LEDs have no "unlit" look)

    bool Enabled() const { return !DdpHost.empty() || !FlaschenHost.empty(); }
};

// Reads the section; never writes. A port outside 1..65535 takes its default,
// a brightness is clamped to 0..255, a layout other than 1 is row by row.
OutputSettings LoadOutputSettings(const ProfileStore& store);

// "HOST[:PORT]", "[V6ADDR]:PORT" or a bare IPv6 address; nullopt for an
// empty host or a port that is not 1..65535.
struct HostPort {
    std::string host;
    int port = 0;
    bool operator==(const HostPort&) const = default;
};
std::optional<HostPort> ParseHostPort(std::string_view text, int defaultPort);

// RGB of every dot, row by row from the top-left (index (row * 48 + column) * 3).
using LedFrame = std::array<uint8_t, kLedFrameBytes>;

// The dot colours the panel shows now: lit dots in their lit colour, unlit
// dots in their unlit colour or black. False when the panel would paint
// nothing (its dots keep what they showed), leaving `out` as it was. The
// first frame of a LedFrameBuilder at full brightness: the colour of a dot
// is chosen in one place.
bool ShownLedFrame(const DisplayState& d, const PanelColours& colours, const PaintParams& params,
                   bool unlitBlack, LedFrame& out);

// The frame with every channel scaled by brightness / 255 (rounded), in the
// order the LEDs are wired.
LedFrame ArrangeLedFrame(const LedFrame& frame, int brightness, LedLayout layout);

// Turns serpentine wiring order into row order and back (the same operation):
// every second row of `width` x `height` RGB dots reversed in place.
void ReverseOddRows(uint8_t* rgb, int width, int height);

// A channel value 0..255 at one brightness.
using BrightnessScale = std::array<uint8_t, 256>;

// The frame the LEDs are sent (row order, brightness applied), kept up to
// date from the dots that changed: a column whose band words and colours are
// those it was last built from is not written again. After every update the
// frame a fresh builder would make from the same panel; nothing is allocated.
class LedFrameBuilder {
public:
    LedFrameBuilder(int brightness, bool unlitBlack);
    // True when the frame changed; false when it is the same or the panel
    // would paint nothing (the last frame stands).
    bool Update(const DisplayState& d, const PanelColours& colours, const PaintParams& params);
    // Every dot unlit, in the main strip's unlit colour (black with
    // UnlitBlack): what a matrix shows when the board stops. The next Update
    // builds the whole frame again.
    void SetUnlit(const PanelColours& colours, const PaintParams& params);
    // Whether any frame has been built yet.
    bool HasFrame() const { return built_; }
    const LedFrame& Frame() const { return frame_; }

private:
    struct Column {
        uint16_t words[2];
        Rgb lit[2];
        Rgb unlit[2];
        bool operator==(const Column&) const = default;
    };
    std::array<Column, kPanelColumns> columns_{};
    BrightnessScale scaled_;
    LedFrame frame_{};
    bool unlitBlack_;
    bool built_ = false;
    bool whole_ = false;  // the frame no longer matches columns_
};

// --- DDP (Distributed Display Protocol) ---
inline constexpr int kDdpHeaderBytes = 10;
inline constexpr int kDdpMaxData = 1440;       // 480 RGB pixels per packet
inline constexpr uint8_t kDdpVersion1 = 0x40;  // flags: version bits 01
inline constexpr uint8_t kDdpPush = 0x01;      // flags: last packet of a frame
inline constexpr uint8_t kDdpTypeRgb8 = 0x0B;  // data type: RGB, 8 bits per channel
inline constexpr uint8_t kDdpDefaultOutput = 1;
inline constexpr uint8_t kDdpMaxSequence = 15;

inline constexpr size_t kDdpFramePackets = (kLedFrameBytes + kDdpMaxData - 1) / kDdpMaxData;

// The header of the DDP packet carrying `length` bytes from `offset` of a
// frame: the push flag when it ends the frame.
void WriteDdpHeader(uint8_t* header, size_t offset, size_t length, bool last, uint8_t sequence);
// One frame as DDP packets of at most 1440 data bytes, each carrying its byte
// offset and length, the push flag on the last, all with one sequence number.
std::vector<std::vector<uint8_t>> EncodeDdpFrame(const LedFrame& pixels, uint8_t sequence);
// Sequence numbers count 1..15 and wrap to 1 (0 means "unused" to receivers).
inline uint8_t NextDdpSequence(uint8_t sequence) {
    return sequence >= kDdpMaxSequence ? 1 : uint8_t(sequence + 1);
}

// --- FlaschenTaschen ---
// The header of a frame's PPM; the frame's bytes follow it.
inline constexpr std::string_view kFlaschenHeader = "P6\n48 32\n255\n";
static_assert(kPanelColumns == 48 && kPanelRows == 32, "kFlaschenHeader names the panel's size");
// The frame as one binary PPM (P6, 48 x 32, maxval 255): the whole datagram.
std::vector<uint8_t> EncodeFlaschenFrame(const LedFrame& pixels);

// --- Receiving, as a matrix of any size makes of the datagrams ---

// RGB dots row by row from the top-left, 3 bytes each; starts black.
struct LedPicture {
    int width = kPanelColumns;
    int height = kPanelRows;
    std::vector<uint8_t> rgb;
    LedPicture(int w = kPanelColumns, int h = kPanelRows)
        : width(w), height(h), rgb(size_t(w) * h * kLedChannels, 0) {}
};

enum class LedFeed {
    Ignored,    // well formed but not display data for us (query, reply, other output)
    Stored,     // data kept for the next push
    Shown,      // the picture changed: a DDP push, or a FlaschenTaschen image
    Malformed,  // dropped
};

// A DDP display: data packets (RGB 8-bit, output 1 or "all") fill a buffer
// at their byte offset, clipped to the display; a packet with the push flag
// copies the buffer into the picture.
class DdpReceiver {
public:
    DdpReceiver(int width = kPanelColumns, int height = kPanelRows)
        : buffer_(width, height), picture_(width, height) {}
    LedFeed Feed(const uint8_t* data, size_t size);
    const LedPicture& Picture() const { return picture_; }

private:
    LedPicture buffer_;
    LedPicture picture_;
};

// A FlaschenTaschen display: draws one datagram (binary PPM, P6, any size,
// maxval up to 255, placed by an "#FT: x y z" header comment or an "x y z"
// footer) onto `picture`, clipped to it. Shown, or Malformed leaving the
// picture as it was.
LedFeed DrawFlaschenDatagram(const uint8_t* data, size_t size, LedPicture& picture);

}  // namespace glint
