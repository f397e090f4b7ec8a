/*
 * Walks the chunks of a RIFF file to find the format and the data size, then computes the length
 * from the two. ParseWav bounds each chunk against the end of the file before touching its body,
 * and ReadFormat checks the body it is handed before filling the result. The sample data itself is
 * not read. Each rejection goes through Bad, which throws, so code after a check can rely on it.
 */
#include "engine/audio_wav.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/error.h"

namespace engine {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr std::uint32_t kMaxFrequency = 768000;
// The fixed tail of the sub-format GUID of an extensible header (its first two bytes are the format).
constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

[[noreturn]] void Bad(const std::string& why) { throw HostError("not a WAV file this engine plays: " + why); }

std::uint16_t U16(std::string_view b, std::size_t at) {
  // The bytes are little-endian, and the casts to unsigned char keep values from 0x80 up from
  // turning negative: 0x44 0xAC gives 0xAC44, or 44100. The index is not checked here, so callers
  // make sure both bytes exist.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// Reads the "fmt " chunk body into `format` (all but the length).
void ReadFormat(std::string_view body, WavFormat& format) {
  if (body.size() < 16) Bad("its format chunk is " + std::to_string(body.size()) + " bytes, fewer than 16");
  std::uint16_t tag = U16(body, 0);
  std::uint16_t channels = U16(body, 2);
  std::uint32_t frequency = U32(body, 4);
  std::uint16_t blockAlign = U16(body, 12);
  std::uint16_t bits = U16(body, 14);
  if (tag == kExtensible) {
    // The extension holds 22 bytes after its own size field, which ends at offset 18, hence 40 in
    // all. This check also covers the 14 bytes compared at offset 26.
    if (body.size() < 40 || U16(body, 16) < 22) Bad("its extensible format chunk is too short");
    if (std::memcmp(body.data() + 26, kGuidTail, sizeof kGuidTail) != 0) Bad("its extensible sub-format is unknown");
    if (U16(body, 18) > bits) Bad("it has more valid bits than bits per sample");
    // From here on the real encoding replaces the extensible marker, so both header forms pass the
    // same checks.
    tag = U16(body, 24);
  }
  if (tag == kPcm) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
      Bad("PCM of " + std::to_string(bits) + " bits (8, 16, 24 or 32 are played)");
  } else if (tag == kFloat) {
    if (bits != 32 && bits != 64) Bad("float samples of " + std::to_string(bits) + " bits (32 or 64 are played)");
  } else {
    Bad("encoding " + std::to_string(tag) + " (PCM and IEEE float are played)");
  }
  if (channels < 1 || channels > kMaxChannels)
    Bad(std::to_string(channels) + " channels (1 to " + std::to_string(kMaxChannels) + " are played)");
  if (frequency < 1 || frequency > kMaxFrequency)
    Bad("a sample rate of " + std::to_string(frequency) + " Hz (1 to " + std::to_string(kMaxFrequency) + " are played)");
  // Two channels of 16 bits need 4 bytes. As channels and bits are already known to be positive,
  // ParseWav can later divide by this product.
  if (blockAlign != channels * (bits / 8))
    Bad("a frame of " + std::to_string(blockAlign) + " bytes for " + std::to_string(channels) + " channels of " +
        std::to_string(bits) + " bits");
  format.isFloat = tag == kFloat;
  format.channels = channels;
  format.frequency = static_cast<int>(frequency);
  format.bitsPerSample = bits;
}

}  // namespace

WavFormat ParseWav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    Bad("it does not start with a RIFF WAVE header");
  // The RIFF size is trusted only as far as the bytes go: chunks end where either ends.
  std::uint64_t end = std::min<std::uint64_t>(bytes.size(), std::uint64_t{8} + U32(bytes, 4));
  std::optional<WavFormat> format;
  std::optional<std::uint64_t> dataBytes;
  std::uint64_t at = 12;
  // Stops as soon as both chunks are found, in either order; chunks after that are not examined.
  while (at + 8 <= end && !(format && dataBytes)) {
    std::string_view id = bytes.substr(static_cast<std::size_t>(at), 4);
    std::uint64_t size = U32(bytes, static_cast<std::size_t>(at + 4));
    std::uint64_t bodyAt = at + 8;
    // The subtraction cannot wrap, because the loop condition guarantees that bodyAt is at most
    // end.
    if (size > end - bodyAt)
      Bad("its '" + std::string(id) + "' chunk declares " + std::to_string(size) + " bytes, but " +
          std::to_string(end - bodyAt) + " follow");
    if (id == "fmt " && !format) {
      format.emplace();
      ReadFormat(bytes.substr(static_cast<std::size_t>(bodyAt), static_cast<std::size_t>(size)), *format);
    } else if (id == "data" && !dataBytes) {
      dataBytes = size;
    }
    // A chunk at 12 with 5 bytes has its body at 20 and the next chunk at 26. The padding may
    // carry the position past the end, which just ends the loop.
    at = bodyAt + size + (size & 1);  // chunks are padded to an even size
  }
  if (!format) Bad("it has no format chunk");
  if (!dataBytes) Bad("it has no data chunk");
  // Computed after the loop because the data chunk may come before the format. With 4-byte frames,
  // 10 bytes make 2 samples.
  format->samples = static_cast<std::int64_t>(*dataBytes / static_cast<std::uint64_t>(format->channels * (format->bitsPerSample / 8)));
  return *format;
}

}  // namespace engine
