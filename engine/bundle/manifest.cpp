/*
 * Turns a manifest's JSON text into a list of bundles and back, and answers lookups on that list.
 * Parse refuses the whole text at the first fault it finds, so an object it returns holds unique
 * plain names and well-formed hashes. The constructor and Serialize take their bundles as given,
 * without those checks.
 */
#include "engine/bundle/manifest.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/error.h"

namespace engine {

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Bundle> bundles) : bundles_(std::move(bundles)) {
  // The parameter hides the inherited name setter, hence the explicit this.
  this->name(std::move(name));
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string name, std::string text) {
  // Builds the error and leaves the throw to the caller. It holds `name` by reference, so `name`
  // must not be moved from before the last return.
  auto fail = [&](const std::string& why) { return HostError("bad bundle manifest '" + name + "': " + why); };
  if (text.size() > kMaxBytes)
    throw fail("it is " + std::to_string(text.size()) + " bytes long, more than a manifest may be (" + std::to_string(kMaxBytes) + ")");
  bool tooDeep = false;
  auto depthLimit = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    // The outermost container starts at depth 0, so with a limit of 8 the depths 0 to 7 pass and a
    // ninth nested level sets tooDeep.
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      tooDeep = true;
    return !tooDeep;  // false drops the value; with tooDeep set the whole text is refused below
  };
  // The last argument turns exceptions off: a syntax error yields a discarded value, tested below.
  // tooDeep is tested first, because dropped values could otherwise leave a document that looks
  // valid but lacks parts.
  nlohmann::json doc = nlohmann::json::parse(text, depthLimit, false);
  if (tooDeep) throw fail("it nests deeper than " + std::to_string(kMaxDepth) + " levels");
  if (doc.is_discarded() || !doc.is_object()) throw fail("not a JSON object");
  auto list = doc.find("bundles");
  if (list == doc.end() || !list->is_array()) throw fail("\"bundles\" must be an array");
  std::vector<Bundle> bundles;
  std::set<std::string> seen;
  for (const auto& item : *list) {
    // The contains tests must come before the indexing: `item` is const, and operator[] on a const
    // object with a missing key is undefined.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("hash") ||
        !item["hash"].is_string())
      throw fail("each bundle needs a string \"name\" and \"hash\"");
    Bundle b;
    b.name = item["name"].get<std::string>();
    // Later messages insert the name bare, which works because control characters are refused
    // here.
    if (!IsPlainBundleName(b.name)) throw fail("bundle name " + QuotedBundleName(b.name) + " is not a relative path of plain names");
    auto hash = Hash128::Parse(item["hash"].get<std::string>());
    if (!hash) throw fail("bundle '" + b.name + "' has a hash that is not 32 hex digits");
    b.hash = *hash;
    if (item.contains("size")) {
      // The size is optional and stays 0 when absent. Negative numbers and fractions are refused,
      // not converted.
      if (!item["size"].is_number_unsigned()) throw fail("bundle '" + b.name + "' has a size that is not a count");
      b.size = item["size"].get<std::uint64_t>();
    }
    // The insert copies the name, so it has to come before the move that empties `b`.
    if (!seen.insert(b.name).second) throw fail("bundle '" + b.name + "' is listed twice");
    bundles.push_back(std::move(b));
  }
  return std::make_shared<AssetBundleManifest>(std::move(name), std::move(bundles));
}

std::string AssetBundleManifest::Serialize(const std::vector<Bundle>& bundles) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& b : bundles) list.push_back({{"name", b.name}, {"hash", b.hash.ToString()}, {"size", b.size}});
  return nlohmann::json{{"bundles", list}}.dump(1);
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(bundles_.size());
  for (const auto& b : bundles_) out.push_back(b.name);
  return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
  for (const auto& b : bundles_)
    if (b.name == bundleName) return b.hash;
  return {};
}

bool IsPlainBundleName(std::string_view name) {
  if (name.empty() || name.size() > 1024) return false;
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
  // be refused as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
  std::size_t start = 0;
  for (;;) {
    // Walks the parts: "ui/main" gives "ui", then "main", and ends with true. A leading, trailing
    // or doubled slash gives an empty part and fails.
    std::size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string QuotedBundleName(std::string_view name) {
  // Invalid UTF-8 is replaced, since the default handler would throw while an error message is
  // being built.
  return nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
