/*
 * Holds an RGBA image in memory and moves pixels into and out of it: from PNG bytes, from the
 * screen and back to PNG. Pixels lie row by row in one vector whose length is width times height,
 * and the constructor and Resize check the size before they allocate, so the index arithmetic
 * elsewhere can rely on it. PNG work uses libpng's simplified API, whose failures become a
 * HostError. ReadPixels first brings the frame buffer up to date and then copies the part that
 * both images share.
 */
#include "engine/texture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/error.h"
#include "engine/frame_buffer.h"

namespace engine {

static_assert(sizeof(Color32) == 4, "pixels are handed to libpng as packed RGBA bytes");

namespace {

// Takes long long so that both int sides and libpng's unsigned ones arrive with their values
// unchanged.
void CheckSize(long long width, long long height) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide)
    throw HostError("cannot make a texture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels: each side must be 1 to " + std::to_string(Texture2D::kMaxSide));
}

}  // namespace

Texture2D::Texture2D(int width, int height) : width_(width), height_(height) {
  CheckSize(width, height);
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{});
}

std::shared_ptr<Texture2D> Texture2D::FromPNG(std::string name, std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw HostError("cannot read texture '" + name + "': not a PNG file (" + image.message + ")");
  // A successful header read leaves libpng holding memory, so a refused size must free it before
  // the error is thrown again with the texture's name.
  try {
    CheckSize(image.width, image.height);
    // Widened before multiplying. 16384 x 1024 is exactly the limit and passes.
    if (static_cast<long long>(image.width) * image.height > kMaxDecodedPixels)
      throw HostError(std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels is more than the " +
                      std::to_string(kMaxDecodedPixels) + " a texture file may hold");
  } catch (const HostError& e) {
    png_image_free(&image);
    throw HostError("cannot read texture '" + name + "': " + e.what());
  }
  auto texture = std::make_shared<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height));
  // Set after the header read, which fills in the file's own format; libpng then converts to RGBA,
  // whatever the file holds.
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_finish_read(&image, nullptr, texture->pixels_.data(), 0, nullptr))
    throw HostError("cannot read texture '" + name + "': damaged PNG data (" + image.message + ")");
  texture->name(std::move(name));
  return texture;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size())
    throw HostError("cannot set " + std::to_string(pixels.size()) + " pixels on a texture of " + std::to_string(width_) +
                    " x " + std::to_string(height_) + ": give exactly " + std::to_string(pixels_.size()));
  pixels_ = pixels;
}

void Texture2D::Resize(int width, int height) {
  // Checked before a member changes, so a refused size leaves the texture as it was.
  CheckSize(width, height);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{0, 0, 0, 0});
}

Color32 Texture2D::GetPixel(int x, int y) const {
  // Outside gives opaque black, the same as an untouched pixel of a new texture, so a caller
  // cannot tell them apart.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  // Comes before the screen's size and pixels are read, because a painter may change them.
  FrameBuffer::Refresh();
  // Whole pixels; anything beyond a texture's largest side reads as that far (NaN as 0).
  auto whole = [](double v) {
    constexpr double kFar = 4.0 * kMaxSide;
    if (!(v == v)) return 0LL;
    // Clamped before rounding, since lround has no defined result for values too large for its
    // type.
    return static_cast<long long>(std::lround(std::clamp(v, -kFar, kFar)));
  };
  long long sx = whole(source.x), sy = whole(source.y), w = whole(source.width), h = whole(source.height);
  const long long screenW = FrameBuffer::width(), screenH = FrameBuffer::height();
  // Columns and rows inside both the screen and this texture.
  long long colBegin = std::max({0LL, -sx, -static_cast<long long>(destX)});
  long long colEnd = std::min({w, screenW - sx, static_cast<long long>(width_) - destX});
  long long rowBegin = std::max({0LL, -sy, -static_cast<long long>(destY)});
  long long rowEnd = std::min({h, screenH - sy, static_cast<long long>(height_) - destY});
  // A negative column count would give std::copy a reversed range; an empty row range simply skips
  // the loop.
  if (colBegin >= colEnd) return;
  const Color32* screen = FrameBuffer::pixels();
  for (long long row = rowBegin; row < rowEnd; ++row) {
    const Color32* from = screen + (sy + row) * screenW + sx + colBegin;
    std::copy(from, from + (colEnd - colBegin), pixels_.begin() + (destY + row) * width_ + destX + colBegin);
  }
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // First pass measures, second writes (libpng's simplified API, no longjmp through our frames).
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr))
    throw HostError(std::string("cannot encode a texture as PNG: ") + image.message);
  std::vector<std::uint8_t> out(size);
  // size goes in as the buffer's capacity and comes back as the bytes written, to which the vector
  // is then cut.
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr))
    throw HostError(std::string("cannot encode a texture as PNG: ") + image.message);
  out.resize(size);
  return out;
}

}  // namespace engine
