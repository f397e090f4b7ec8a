#include "uikit/font_face.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "engine/error.h"

namespace ui {
namespace {

// FreeType's error texts, from its own list (the library is built without FT_Error_String).
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const struct {
  int code;
  const char* text;
} kFreeTypeErrors[] =
#include FT_ERRORS_H

std::string ErrorText(FT_Error error) {
  for (const auto& e : kFreeTypeErrors)
    if (e.text && e.code == error) return e.text;
  return "error " + std::to_string(error);
}

// The sfnt signatures: TrueType outlines (two spellings) and CFF outlines.
constexpr std::uint32_t kTrueType = 0x00010000, kTrueTypeApple = 0x74727565 /* true */, kCff = 0x4F54544F /* OTTO */;

std::uint32_t ReadU32(const std::string& b, std::size_t at) {
  auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])); };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// What the font engine may hold at once, all faces together: past it an allocation fails, so a
// hostile font ends in a refusal ("out of memory") rather than taking the machine's memory.
constexpr std::size_t kEngineBudget = 128u << 20;
constexpr std::size_t kHeader = alignof(std::max_align_t);  // each block's size is kept before it
std::size_t engineBytes = 0;

void* Allocate(FT_Memory, long size) {
  if (size <= 0 || static_cast<std::size_t>(size) > kEngineBudget - engineBytes) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + static_cast<std::size_t>(size)));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  engineBytes += static_cast<std::size_t>(size);
  return block + kHeader;
}

void Free(FT_Memory, void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  long size = 0;
  std::memcpy(&size, block, sizeof size);
  engineBytes -= static_cast<std::size_t>(size);
  std::free(block);
}

void* Reallocate(FT_Memory memory, long, long newSize, void* p) {
  if (!p) return Allocate(memory, newSize);
  if (newSize <= 0) {
    Free(memory, p);
    return nullptr;
  }
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  long oldSize = 0;
  std::memcpy(&oldSize, block, sizeof oldSize);
  if (newSize > oldSize && static_cast<std::size_t>(newSize - oldSize) > kEngineBudget - engineBytes) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, kHeader + static_cast<std::size_t>(newSize)));
  if (!grown) return nullptr;
  std::memcpy(grown, &newSize, sizeof newSize);
  engineBytes = engineBytes - static_cast<std::size_t>(oldSize) + static_cast<std::size_t>(newSize);
  return grown + kHeader;
}

// Never destroyed: faces held by static caches may outlive any exit-time clean-up.
FT_Library Library() {
  static FT_MemoryRec_ memory{nullptr, &Allocate, &Free, &Reallocate};
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_New_Library(&memory, &l) != 0) return static_cast<FT_Library>(nullptr);
    FT_Add_Default_Modules(l);
    FT_Set_Default_Properties(l);
    return l;
  }();
  if (!library) throw engine::HostError("cannot load fonts: the font engine did not start");
  return library;
}

// Whole pixels outward from 26.6 fixed point (the shifts are arithmetic on negative values).
long FloorPixels(FT_Pos v) { return static_cast<long>(v >> 6); }
long CeilPixels(FT_Pos v) { return static_cast<long>((v + 63) >> 6); }

}  // namespace

struct FontFace::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

FontFace::FontFace(const std::string& name, std::shared_ptr<const std::string> bytes)
    : bytes_(std::move(bytes)), face_(std::make_unique<Face>()) {
  auto fail = [&](const std::string& why) { throw engine::HostError("cannot load font '" + name + "': " + why); };
  const std::string& b = *bytes_;
  if (b.size() > kMaxBytes) fail("larger than 32 MiB");
  if (b.size() < 12) fail("too short for a font");
  const std::uint32_t signature = ReadU32(b, 0);
  const char* driver = signature == kTrueType || signature == kTrueTypeApple ? "truetype" : signature == kCff ? "cff" : nullptr;
  if (!driver) fail("not a TrueType or OpenType font (a .ttf file is needed)");
  // A table past the end means a cut-off or damaged file: refused whole rather than read in part.
  const std::size_t tables = (static_cast<unsigned char>(b[4]) << 8) | static_cast<unsigned char>(b[5]);
  if (12 + tables * 16 > b.size()) fail("the table directory runs past the end");
  for (std::size_t i = 0; i < tables; ++i) {
    const std::uint64_t offset = ReadU32(b, 12 + i * 16 + 8), length = ReadU32(b, 12 + i * 16 + 12);
    if (offset + length > b.size()) fail("a table runs past the end of the file");
  }

  // Only the driver of the signature reads the file, none of FreeType's other formats.
  FT_Open_Args args{};
  args.flags = FT_OPEN_MEMORY | FT_OPEN_DRIVER;
  args.memory_base = reinterpret_cast<const FT_Byte*>(b.data());
  args.memory_size = static_cast<FT_Long>(b.size());
  args.driver = FT_Get_Module(Library(), driver);
  if (!args.driver) fail(std::string("the font engine has no ") + driver + " driver");
  if (FT_Error error = FT_Open_Face(Library(), &args, 0, &face_->face)) {
    face_->face = nullptr;
    fail("the font engine cannot read it (" + ErrorText(error) + ")");
  }
  FT_Face f = face_->face;
  if (f->num_glyphs <= 0) fail("it holds no glyphs");
  if (!FT_IS_SCALABLE(f)) {
    // A colour emoji font: its strikes, each bounded, a few at most.
    if (FT_HAS_COLOR(f) && FT_HAS_FIXED_SIZES(f) && f->available_sizes)
      for (int i = 0; i < std::min(f->num_fixed_sizes, kMaxStrikes); ++i) {
        const double ppem = f->available_sizes[i].y_ppem / 64.0;
        if (ppem >= 1 && ppem <= kMaxSide) strikes_.push_back({i, ppem});
      }
    if (strikes_.empty()) fail("it holds no outline glyphs and no colour bitmaps");
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(f, FT_SFNT_HEAD));
    if (!head || head->Units_Per_EM < 16 || head->Units_Per_EM > 16384) fail("its head table gives no units per em");
    unitsPerEm_ = head->Units_Per_EM;
  }
  if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) fail("it has no usable Unicode character map (cmap)");
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  if (!hhea || hhea->Ascender - hhea->Descender <= 0)
    fail("its ascent and descent (hhea) give no line height");
  glyphCount_ = static_cast<int>(f->num_glyphs);
  ascent_ = hhea->Ascender, descent_ = hhea->Descender, lineGap_ = hhea->Line_Gap;
  hasKerning_ = FT_HAS_KERNING(f);
  unitsPerPixelHeight_ = 1.0f / static_cast<float>(ascent_ - descent_);
}

FontFace::~FontFace() = default;

unsigned FontFace::GlyphIndex(char32_t cp) const {
  unsigned g = FT_Get_Char_Index(face_->face, static_cast<FT_ULong>(cp));
  return g < static_cast<unsigned>(glyphCount_) ? g : 0;
}

int FontFace::AdvanceUnits(unsigned glyph) const {
  FT_Fixed advance = 0;
  if (glyph >= static_cast<unsigned>(glyphCount_) || FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
    return 0;
  return static_cast<int>(advance);
}

int FontFace::KerningUnits(unsigned left, unsigned right) const {
  FT_Vector kerning{};
  if (!hasKerning_ || FT_Get_Kerning(face_->face, left, right, FT_KERNING_UNSCALED, &kerning) != 0) return 0;
  return static_cast<int>(kerning.x);
}

GlyphCoverage FontFace::Rasterise(unsigned glyph, int size) const {
  GlyphCoverage g;
  if (size <= 0 || size > kMaxSide || glyph >= static_cast<unsigned>(glyphCount_)) return g;
  if (colour()) return RasteriseColour(glyph, size);
  FT_Face f = face_->face;
  // Unhinted, in font units: no bytecode runs, and the outline is scaled by the kit's rule below.
  if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE) != 0 || f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return g;
  FT_Outline& outline = f->glyph->outline;
  if (outline.n_contours <= 0 || outline.n_points <= 0) return g;

  // The box is bounded in font units before anything is scaled or allocated.
  const double scale = static_cast<double>(size) / (ascent_ - descent_);
  FT_BBox units;
  FT_Outline_Get_CBox(&outline, &units);
  const double limit = static_cast<double>(kMaxSide) / scale;
  if (std::abs(static_cast<double>(units.xMin)) > 4 * limit || std::abs(static_cast<double>(units.xMax)) > 4 * limit ||
      std::abs(static_cast<double>(units.yMin)) > 4 * limit || std::abs(static_cast<double>(units.yMax)) > 4 * limit ||
      static_cast<double>(units.xMax - units.xMin) > limit || static_cast<double>(units.yMax - units.yMin) > limit)
    return g;

  const auto fixed = static_cast<FT_Fixed>(std::lround(scale * 64 * 65536));  // font units to 26.6 pixels
  FT_Matrix m{fixed, 0, 0, fixed};
  FT_Outline_Transform(&outline, &m);
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  const long x0 = FloorPixels(box.xMin), y0 = FloorPixels(box.yMin), x1 = CeilPixels(box.xMax), y1 = CeilPixels(box.yMax);
  if (x1 <= x0 || y1 <= y0 || x1 - x0 > kMaxSide || y1 - y0 > kMaxSide) return g;
  FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);

  g.width = static_cast<int>(x1 - x0), g.height = static_cast<int>(y1 - y0);
  g.left = static_cast<int>(x0), g.top = static_cast<int>(-y1);
  g.pixels.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(g.height);
  bitmap.width = static_cast<unsigned>(g.width);
  bitmap.pitch = g.width;  // positive: the first row is the top
  bitmap.buffer = g.pixels.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;  // anti-aliased
  if (FT_Outline_Get_Bitmap(Library(), &outline, &bitmap) != 0) return {};
  return g;
}

namespace {

// For each pixel of an axis scaled by `scale`: the source pixels it covers and how much of each
// (weights in 1/256 of the pixel, summing to about 256), so scaling averages areas either way.
struct Taps {
  std::vector<int> first, count, weights;
  int per = 0;  // weights a pixel: the most source pixels one covers
};

Taps AxisTaps(int source, int target, double scale) {
  Taps t;
  t.per = static_cast<int>(std::ceil(1 / scale)) + 1;
  t.first.resize(static_cast<std::size_t>(target));
  t.count.resize(static_cast<std::size_t>(target));
  t.weights.assign(static_cast<std::size_t>(target) * static_cast<std::size_t>(t.per), 0);
  for (int o = 0; o < target; ++o) {
    const double lo = o / scale, hi = std::min((o + 1) / scale, static_cast<double>(source));
    const int s0 = std::clamp(static_cast<int>(std::floor(lo)), 0, source - 1);
    int n = 0;
    for (int s = s0; s < source && s < hi && n < t.per; ++s, ++n) {
      const double covered = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
      t.weights[static_cast<std::size_t>(o * t.per + n)] = static_cast<int>(std::lround(covered * scale * 256));
    }
    t.first[static_cast<std::size_t>(o)] = s0;
    t.count[static_cast<std::size_t>(o)] = n;
  }
  return t;
}

}  // namespace

GlyphCoverage FontFace::RasteriseColour(unsigned glyph, int size) const {
  GlyphCoverage g;
  FT_Face f = face_->face;
  // The kit's size is ascent minus descent; a strike's is pixels per em.
  const double wanted = static_cast<double>(size) * unitsPerEm_ / (ascent_ - descent_);
  // The smallest strike at least as large (scaling down looks better), else the largest.
  const Strike* strike = &strikes_.front();
  for (const Strike& s : strikes_) {
    const bool large = s.ppem >= wanted, chosenLarge = strike->ppem >= wanted;
    if (large != chosenLarge ? large : large ? s.ppem < strike->ppem : s.ppem > strike->ppem) strike = &s;
  }
  if (FT_Select_Size(f, strike->index) != 0 || FT_Load_Glyph(f, glyph, FT_LOAD_COLOR) != 0) return g;
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& b = slot->bitmap;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP || b.pixel_mode != FT_PIXEL_MODE_BGRA || !b.buffer) return g;
  const int bw = static_cast<int>(b.width), bh = static_cast<int>(b.rows);
  if (bw <= 0 || bh <= 0 || bw > kMaxSide || bh > kMaxSide || b.pitch < bw * 4) return g;

  const double scale = wanted / strike->ppem;
  const int w = static_cast<int>(std::ceil(bw * scale - 1e-6)), h = static_cast<int>(std::ceil(bh * scale - 1e-6));
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return g;
  if (std::abs(slot->bitmap_left) > 4 * kMaxSide || std::abs(slot->bitmap_top) > 4 * kMaxSide) return g;
  const Taps across = AxisTaps(bw, w, scale), down = AxisTaps(bh, h, scale);

  g.width = w, g.height = h, g.colour = true;
  g.left = static_cast<int>(std::lround(slot->bitmap_left * scale));
  g.top = -static_cast<int>(std::lround(slot->bitmap_top * scale));
  g.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    std::fill(row.begin(), row.end(), 0u);
    for (int k = 0; k < down.count[static_cast<std::size_t>(y)]; ++k) {
      const int sy = down.first[static_cast<std::size_t>(y)] + k;
      const unsigned wy = static_cast<unsigned>(down.weights[static_cast<std::size_t>(y * down.per + k)]);
      const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(sy) * b.pitch;
      for (int x = 0; x < w; ++x)
        for (int j = 0; j < across.count[static_cast<std::size_t>(x)]; ++j) {
          const int sx = across.first[static_cast<std::size_t>(x)] + j;
          const unsigned wxy = wy * static_cast<unsigned>(across.weights[static_cast<std::size_t>(x * across.per + j)]);
          for (int c = 0; c < 4; ++c) row[static_cast<std::size_t>(x * 4 + c)] += src[sx * 4 + c] * wxy;
        }
    }
    std::uint8_t* out = g.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
    for (std::size_t i = 0; i < row.size(); ++i) out[i] = static_cast<std::uint8_t>(std::min(255u, (row[i] + 32768) >> 16));
  }
  // Premultiplied: no channel above its alpha after rounding.
  for (std::size_t i = 0; i < g.pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c) g.pixels[i + c] = std::min(g.pixels[i + c], g.pixels[i + 3]);
  return g;
}

}  // namespace ui
