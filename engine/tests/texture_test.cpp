/*
 * Checks the screen image and textures pixel by pixel, PNG encoding and decoding, and conversion
 * between UTF-8 and UTF-16. The screen size, the frame buffer and its painter are static state, so
 * a test that reads the screen first sets the size it needs, and the one that installs a painter
 * removes it again. Pixels travel from the frame buffer through ReadPixels into a texture, and
 * from a texture through EncodeToPNG into bytes that libpng or FromPNG reads back. Refusals show
 * as a HostError for textures and as an empty optional for text.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <optional>
#include <string>

#include "engine/device.h"
#include "engine/error.h"
#include "engine/frame_buffer.h"
#include "engine/texture.h"
#include "engine/testing/world_test.h"
#include "engine/utf16.h"

namespace {

using TextureTest = engine::testing::WorldTest;

TEST_F(TextureTest, TheFrameBufferIsBlankUntilARendererFillsIt) {
  engine::Screen::width(8);
  engine::Screen::height(4);
  EXPECT_EQ(engine::FrameBuffer::GetPixel(7, 3), (engine::Color32{0, 0, 0, 255}));
  EXPECT_EQ(engine::FrameBuffer::GetPixel(8, 0), std::nullopt);
  engine::FrameBuffer::Fill({10, 20, 30, 255});
  engine::FrameBuffer::SetPixel(1, 1, {200, 100, 50, 128});
  engine::Texture2D texture(4, 4);
  // With the corner at (2, 1) only source columns 0 to 1 and rows 0 to 2 fit in the 4 x 4 texture,
  // and screen pixel (1, 1) lands on (3, 2).
  texture.ReadPixels({0, 0, 8, 4}, 2, 1);  // what falls outside the texture is skipped
  EXPECT_EQ(texture.GetPixel(3, 2), (engine::Color32{200, 100, 50, 128}));
  EXPECT_EQ(texture.GetPixel(0, 0), (engine::Color32{0, 0, 0, 255}));
  engine::Screen::width(9);  // a new size starts blank
  EXPECT_EQ(engine::FrameBuffer::GetPixel(1, 1), (engine::Color32{0, 0, 0, 255}));
}

TEST_F(TextureTest, APictureOfTheScreenRunsThePainterFirstAndAPainterThatReadsDoesNotRecurse) {
  engine::Screen::width(4);
  engine::Screen::height(2);
  int painted = 0;
  // The painter captures a local by reference, so it must be removed before the test returns.
  engine::FrameBuffer::SetPainter([&] {
    ++painted;
    engine::FrameBuffer::Fill({9, 9, 9, 255});
    engine::Texture2D inside(4, 2);
    inside.ReadPixels({0, 0, 4, 2}, 0, 0);  // reads what is there, without painting again
  });
  EXPECT_EQ(engine::FrameBuffer::GetPixel(0, 0), (engine::Color32{0, 0, 0, 255}));  // no picture asked for yet
  EXPECT_EQ(painted, 0);
  engine::Texture2D texture(4, 2);
  texture.ReadPixels({0, 0, 4, 2}, 0, 0);
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(texture.GetPixel(3, 1), (engine::Color32{9, 9, 9, 255}));
  // The left edge is clamped to -65536 and the width to 65536, which leaves no column to copy. The
  // painter still runs, because ReadPixels refreshes before it looks at the rectangle.
  texture.ReadPixels({-1e300, 0, 1e300, 2}, 0, 0);  // absurd rectangles read nothing outside the screen
  EXPECT_EQ(painted, 2);
  engine::FrameBuffer::SetPainter(nullptr);
  engine::FrameBuffer::Refresh();
  EXPECT_EQ(painted, 2);
}

TEST_F(TextureTest, PngEncodingKeepsSizeAndPixels) {
  engine::Texture2D texture(3, 2);
  // The last pixel of a 3 x 2 texture, so its channels must be the last four decoded bytes.
  texture.SetPixel(2, 1, {1, 2, 3, 4});
  auto png = texture.EncodeToPNG();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // PNG_IMAGE_SIZE depends on the format, so this comes before the buffer is sized.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(std::vector<unsigned char>(rgba.end() - 4, rgba.end()), (std::vector<unsigned char>{1, 2, 3, 4}));
  for (auto [w, h] : {std::pair{0, 1}, std::pair{1, -1}, std::pair{engine::Texture2D::kMaxSide + 1, 1}})
    EXPECT_THROW(engine::Texture2D(w, h), engine::HostError);
}

TEST_F(TextureTest, PngFilesLoadAsTexturesAndBadOnesFailBeforeAllocating) {
  engine::Texture2D texture(3, 2);
  texture.SetPixel(0, 1, {9, 8, 7, 6});
  auto png = texture.EncodeToPNG();
  std::string bytes(png.begin(), png.end());
  auto loaded = engine::Texture2D::FromPNG("icon", bytes);
  EXPECT_EQ(loaded->name(), "icon");
  EXPECT_EQ(loaded->pixels(), texture.pixels());

  // The header's width and height (IHDR bytes 16..23) raised past the limits, checksum mended:
  // refused from the header, before a pixel is allocated.
  auto declaring = [&](std::uint32_t width, std::uint32_t height) {
    std::string out = bytes;
    // PNG stores numbers with the high byte first: 65536 becomes the bytes 0, 1, 0, 0.
    for (int i = 0; i < 4; ++i) {
      out[16 + i] = static_cast<char>(width >> (24 - 8 * i));
      out[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk's 4 type bytes and 13 data bytes, from 12 to 28, and is stored
    // at 29. Left stale, it could get the file refused for damage instead of for its size.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + 12), 17);
    for (int i = 0; i < 4; ++i) out[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return out;
  };
  // 4097 x 4097 has sides within the limit but 16,785,409 pixels, just over the 16,777,216
  // allowed; 65536 x 1 fails on its side alone.
  for (const std::string& bad : {std::string("not a png"), bytes.substr(0, bytes.size() / 2), declaring(65536, 1),
                                 declaring(4097, 4097)})
    EXPECT_THROW(engine::Texture2D::FromPNG("icon", bad), engine::HostError);

  loaded->Resize(5, 1);
  EXPECT_EQ(loaded->pixels().size(), 5u);
  EXPECT_EQ(loaded->GetPixel(4, 0), (engine::Color32{0, 0, 0, 0}));  // cleared to transparent black
  EXPECT_THROW(loaded->SetPixels32(std::vector<engine::Color32>(4)), engine::HostError);
  loaded->SetPixels32(std::vector<engine::Color32>(5, {1, 1, 1, 1}));
  EXPECT_EQ(loaded->GetPixel(4, 0), (engine::Color32{1, 1, 1, 1}));
}

TEST_F(TextureTest, Utf8AndUtf16ConvertExactlyAndRefuseWhatTheyCannotCarry) {
  // The texts cover characters of one to four UTF-8 bytes, and the empty text must give an empty
  // result, not a refusal.
  for (std::string text : {"", "abc", "Ünï", "名前", "😀𝄞"}) EXPECT_EQ(engine::Utf16ToUtf8(*engine::Utf8ToUtf16(text)), text);
  // A character beyond U+FFFF takes a surrogate pair in UTF-16.
  EXPECT_EQ(engine::Utf8ToUtf16("😀")->size(), 2u);
  for (std::string bad : {"\xff", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8"})
    EXPECT_EQ(engine::Utf8ToUtf16(bad), std::nullopt) << bad.size();
  // Half of a surrogate pair, high or low, stands for no character and has no UTF-8 form.
  EXPECT_EQ(engine::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), std::nullopt);
  EXPECT_EQ(engine::Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), std::nullopt);
}

}  // namespace
