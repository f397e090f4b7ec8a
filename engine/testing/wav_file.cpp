/*
 * Composes a WAV file in a string, low byte first, with zero bytes for samples. The format chunk
 * is built before the header because both the RIFF size and the chunk's own size depend on its
 * length.
 */
#include "engine/testing/wav_file.h"

#include <filesystem>
#include <fstream>

namespace engine::testing {
namespace {

void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

}  // namespace

std::string WavBytes(const WavShape& shape) {
  std::uint32_t frameBytes = shape.channels * (shape.bits / 8u);
  std::string fmt;
  Put16(fmt, shape.format);
  Put16(fmt, shape.channels);
  Put32(fmt, shape.frequency);
  Put32(fmt, shape.frequency * frameBytes);
  Put16(fmt, frameBytes);
  Put16(fmt, shape.bits);
  // The extension adds 2 + 2 + 4 + 16 = 24 bytes to the plain 16; the 22 counts what follows that
  // field.
  if (shape.format == 0xFFFE) {
    Put16(fmt, 22);
    Put16(fmt, shape.bits);
    Put32(fmt, 0);
    fmt += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  }
  std::uint32_t dataBytes = shape.frames * frameBytes;
  std::string out = "RIFF";
  // The default shape gives 4 + 8 + 16 + 8 + 88200 = 88236. An odd data size gets a pad byte,
  // counted here but not in the data chunk's own size.
  Put32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + dataBytes + (dataBytes & 1)));
  out += "WAVEfmt ";
  Put32(out, static_cast<std::uint32_t>(fmt.size()));
  out += fmt;
  out += "data";
  Put32(out, dataBytes);
  out.append(dataBytes + (dataBytes & 1), '\0');
  return out;
}

void WriteWav(const std::string& path, const WavShape& shape) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << WavBytes(shape);
}

}  // namespace engine::testing
