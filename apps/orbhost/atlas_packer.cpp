/*
 * Packs a folder of sprite pictures into one texture and writes it beside a JSON template that
 * lists every sprite. PackAtlas drives the steps: ReadSprites loads the pictures and settles their
 * borders or trimmed margins, Place assigns positions at growing widths until one fits, then the
 * texels are copied and both results written. One Source carries each sprite through all of this,
 * so its size must be final before Place runs and its position set before the copy. Bad names,
 * files or borders throw a HostError before the first write.
 */
#include "apps/orbhost/atlas_packer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/atomic_file.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/error.h"
#include "engine/texture.h"
#include "uikit/atlas.h"

namespace fs = std::filesystem;

namespace orbhost {
namespace {

constexpr int kGap = 2;  // transparent texels between sprites
constexpr std::uint64_t kMaxPngBytes = 64u << 20;
constexpr std::uint64_t kMaxLayoutBytes = 1u << 20;
const char* const kLayoutFile = "sprites.json";

struct Source {
  ui::SpriteData data;  // name, borders and paddings; x and y once placed
  std::shared_ptr<engine::Texture2D> texture;
  // Both stay 0 for a sprite that Trim leaves alone, so the copy then starts at the picture's own
  // corner.
  int left = 0, top = 0;  // the trimmed part's corner inside the file's picture
};

// The cast to unsigned char is needed because std::isalnum is undefined for negative values, which
// a plain char may hold for bytes above 127.
bool PlainName(const std::string& part) {
  return !part.empty() && part != "." && part != ".." &&
         std::all_of(part.begin(), part.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// The name becomes a path under the output folder, so each part must be plain: refusing "..",
// empty parts and a leading '/' keeps the result inside that folder.
void CheckName(const std::string& name) {
  bool ok = !name.empty();
  // The test is <= so that a trailing slash is caught: for "a/" the first pass ends with from = 2,
  // the size, and the second takes an empty part, which PlainName refuses. For "a/b" the last part
  // ends at 3, from becomes 4 and the loop stops.
  for (std::size_t from = 0; ok && from <= name.size();) {
    std::size_t slash = std::min(name.find('/', from), name.size());
    ok = PlainName(name.substr(from, slash - from));
    from = slash + 1;
  }
  if (!ok)
    throw engine::HostError("atlas name '" + name + "': use a resource path of plain names (letters, digits, '_', '-') "
                            "separated by '/', such as Atlases/loading");
}

// The bounding box of the texels that are not fully transparent; the whole picture when all are.
void Trim(Source& s) {
  const auto& t = *s.texture;
  // The box starts inside out, so the first visible texel sets all four edges. x1 and y1 are
  // exclusive: in a picture 10 wide with visible columns 2 to 6, x0 is 2 and x1 is 7, giving width
  // 5, paddingLeft 2 and paddingRight 3, which add up to 10 again.
  int x0 = t.width(), y0 = t.height(), x1 = 0, y1 = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.GetPixel(x, y).a) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
  // Any visible texel makes x1 at least 1, so 0 means there was none; the size ReadSprites set
  // then stands.
  if (x1 == 0) return;
  s.left = x0, s.top = y0;
  s.data.width = x1 - x0, s.data.height = y1 - y0;
  s.data.paddingLeft = x0, s.data.paddingTop = y0;
  s.data.paddingRight = t.width() - x1, s.data.paddingBottom = t.height() - y1;
}

nlohmann::json ReadLayout(const fs::path& folder) {
  fs::path file = folder / kLayoutFile;
  if (!fs::exists(file)) return nlohmann::json::object();
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // either, so both mistakes end in the one error below.
  nlohmann::json layout = nlohmann::json::parse(engine::ReadFileBytes(file.string(), kMaxLayoutBytes), nullptr, false);
  if (!layout.is_object())
    throw engine::HostError(file.string() + ": not a JSON object of sprite names, each with its borders");
  return layout;
}

void ApplyBorders(Source& s, const nlohmann::json& entry, const fs::path& layoutFile) {
  const std::string where = layoutFile.string() + ", sprite '" + s.data.name + "'";
  if (!entry.is_object()) throw engine::HostError(where + ": give an object of borders");
  // The two arrays run in parallel: a key's index in names picks the field to fill, so their order
  // must stay the same.
  int* fields[] = {&s.data.borderLeft, &s.data.borderRight, &s.data.borderTop, &s.data.borderBottom};
  const char* names[] = {"borderLeft", "borderRight", "borderTop", "borderBottom"};
  for (const auto& [key, value] : entry.items()) {
    auto at = std::find(std::begin(names), std::end(names), key);
    if (at == std::end(names)) throw engine::HostError(where + ": '" + key + "' is not a border (borderLeft, borderRight, borderTop, borderBottom)");
    // The value is tested as long long and capped at kMaxAtlasSide before it is narrowed, so a
    // huge number cannot wrap and the sums below cannot overflow an int.
    if (!value.is_number_integer() || value.get<long long>() < 0) throw engine::HostError(where + ": " + key + " must be a whole number of texels");
    *fields[at - std::begin(names)] = static_cast<int>(std::min<long long>(value.get<long long>(), kMaxAtlasSide));
  }
  // Borders may meet but not overlap: 16 and 16 pass on a sprite 32 wide, 16 and 17 do not. The
  // size is still that of the whole picture, as trimming comes later.
  if (s.data.borderLeft + s.data.borderRight > s.data.width || s.data.borderTop + s.data.borderBottom > s.data.height)
    throw engine::HostError(where + ": the borders are wider or taller than the sprite (" + std::to_string(s.data.width) + " × " +
                            std::to_string(s.data.height) + ")");
}

std::vector<Source> ReadSprites(const fs::path& folder) {
  if (!fs::is_directory(folder)) throw engine::HostError("sprite folder '" + folder.string() + "' does not exist");
  std::vector<fs::path> files;
  // Subfolders are not entered, and the extension is compared by case, so "a.PNG" is passed over.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
  // A directory iterator gives no fixed order; sorting makes it repeatable which bad file is
  // reported first.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw engine::HostError("sprite folder '" + folder.string() + "' holds no .png files");
  std::vector<Source> sprites;
  for (const auto& file : files) {
    Source s;
    s.data.name = file.stem().string();
    if (!PlainName(s.data.name))
      throw engine::HostError("sprite file '" + file.string() + "': name sprites with letters, digits, '_' and '-' only");
    s.texture = engine::Texture2D::FromPNG(s.data.name, engine::ReadFileBytes(file.string(), kMaxPngBytes));
    // The limit applies before trimming, so a picture with wide empty margins is refused even if
    // its visible part would fit.
    if (s.texture->width() > kMaxAtlasSide || s.texture->height() > kMaxAtlasSide)
      throw engine::HostError("sprite file '" + file.string() + "' is larger than an atlas (" + std::to_string(kMaxAtlasSide) + " a side)");
    s.data.width = s.texture->width(), s.data.height = s.texture->height();
    sprites.push_back(std::move(s));
  }
  nlohmann::json layout = ReadLayout(folder);
  // An entry without a picture is an error, so a misspelt sprite name does not silently lose its
  // borders.
  for (const auto& [name, entry] : layout.items()) {
    auto it = std::find_if(sprites.begin(), sprites.end(), [&n = name](const Source& s) { return s.data.name == n; });
    if (it == sprites.end()) throw engine::HostError((folder / kLayoutFile).string() + ": no sprite file " + name + ".png");
    ApplyBorders(*it, entry, folder / kLayoutFile);
  }
  // Borders have to be read first, since they decide which sprites are trimmed. A bordered sprite
  // keeps its whole picture, from whose edges its borders are measured.
  for (auto& s : sprites)
    if (!s.data.hasBorder()) Trim(s);
  return sprites;
}

// Rows of sprites, left to right, in a width of `side`; the height used, or none when a row
// or the height runs past `side`.
std::optional<int> Place(std::vector<Source>& sprites, int side) {
  // Positions are written even on a try that fails; the next, wider try overwrites them all.
  int x = 0, y = 0, rowHeight = 0;
  for (auto& s : sprites) {
    if (s.data.width > side) return std::nullopt;
    // The gap after a row's last sprite does not count against the width. At side 64, a sprite 40
    // × 30 moves x to 42; one 30 wide would end at 72, so it starts a new row at x = 0, y = 30 + 2
    // = 32.
    if (x + s.data.width > side) x = 0, y += rowHeight + kGap, rowHeight = 0;
    s.data.x = x, s.data.y = y;
    x += s.data.width + kGap;
    rowHeight = std::max(rowHeight, s.data.height);
    if (y + rowHeight > side) return std::nullopt;
  }
  return y + rowHeight;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
std::string LastPart(const std::string& name) { return name.substr(name.rfind('/') + 1); }

}  // namespace

std::vector<pack::Written> PackAtlas(const AtlasOptions& options) {
  CheckName(options.name);
  if (options.outDir.empty()) throw engine::HostError("no output folder given (-o DIR: the built-in resources folder)");
  std::vector<Source> sprites = ReadSprites(options.spritesDir);
  // With the tallest first, a row's height is set by its first sprite. Names break ties because
  // std::sort does not keep the order of equal elements.
  std::sort(sprites.begin(), sprites.end(), [](const Source& a, const Source& b) {
    if (a.data.height != b.data.height) return a.data.height > b.data.height;
    return a.data.name < b.data.name;
  });
  int side = 64;
  std::optional<int> height;
  // Doubling from 64 reaches 4096 exactly, which the equality test relies on: kMaxAtlasSide must
  // stay 64 times a power of two or the loop would step over it.
  while (!(height = Place(sprites, side))) {
    if (side == kMaxAtlasSide)
      throw engine::HostError("the sprites of '" + options.spritesDir + "' do not fit one " + std::to_string(kMaxAtlasSide) +
                              " × " + std::to_string(kMaxAtlasSide) + " atlas: split them into two atlases");
    side *= 2;
  }

  engine::Texture2D atlas(side, std::max(*height, 1));
  // Every texel is cleared first, so the gaps and the unused ends of rows are transparent.
  atlas.SetPixels32(std::vector<engine::Color32>(static_cast<std::size_t>(side) * std::max(*height, 1), engine::Color32{0, 0, 0, 0}));
  nlohmann::json list = nlohmann::json::array();
  // The list is written in name order. The positions are already stored in each sprite, so sorting
  // again moves nothing in the texture.
  std::sort(sprites.begin(), sprites.end(), [](const Source& a, const Source& b) { return a.data.name < b.data.name; });
  for (const auto& s : sprites) {
    for (int y = 0; y < s.data.height; ++y)
      for (int x = 0; x < s.data.width; ++x) atlas.SetPixel(s.data.x + x, s.data.y + y, s.texture->GetPixel(s.left + x, s.top + y));
    list.push_back(s.data);
  }
  auto png = atlas.EncodeToPNG();
  // The object takes only the last part of the name, while the texture is referred to by the full
  // resource name.
  nlohmann::json atlasTemplate = {
      {"name", LastPart(options.name)},
      {"components", {{{"type", "ui.Atlas"}, {"texture", options.name}, {"pixelSize", 1}, {"spriteList", list}}}}};
  std::string templateText = atlasTemplate.dump(1) + "\n";

  fs::path base = fs::path(options.outDir) / options.name;
  std::string pngPath = base.string() + ".png", templatePath = base.string() + ".prefab.json";
  engine::WriteFileAtomically(pngPath, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  engine::WriteFileAtomically(templatePath, templateText);
  return {{pngPath, "", png.size(), ""}, {templatePath, "", templateText.size(), ""}};
}

}  // namespace orbhost
