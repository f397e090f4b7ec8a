/*
 * Stores one number per group in a JSON file that is read again for each lookup and update, with
 * nothing cached in memory. Highest looks one group up. Record raises one entry and writes the
 * whole table back, which carries the other groups along.
 */
#include "bundles/manifest_sequences.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/atomic_file.h"
#include "engine/debug.h"

namespace {

nlohmann::json ReadTable() {
  std::error_code ec;
  if (!std::filesystem::exists(ManifestSequences::path(), ec)) return nlohmann::json::object();
  try {
    auto doc = nlohmann::json::parse(engine::ReadFileBytes(ManifestSequences::path(), ManifestSequences::kMaxFileBytes));
    // One value that is not an unsigned integer rejects the whole table, so callers can use
    // get<std::uint64_t>() unchecked.
    if (doc.is_object() &&
        std::all_of(doc.begin(), doc.end(), [](const nlohmann::json& sequence) { return sequence.is_number_unsigned(); }))
      return doc;
  } catch (const std::exception&) {
  }
  engine::Debug::LogError(engine::Format("{0} is damaged; manifest sequences start again from what is accepted next",
                                         ManifestSequences::path()));
  return nlohmann::json::object();
}

}  // namespace

std::string ManifestSequences::path() { return engine::Application::persistentDataPath() + "/ManifestSequences.json"; }

std::optional<std::uint64_t> ManifestSequences::Highest(const std::string& group) {
  auto table = ReadTable();
  auto it = table.find(group);
  if (it == table.end()) return std::nullopt;
  return it->get<std::uint64_t>();
}

void ManifestSequences::Record(const std::string& group, std::uint64_t sequence) {
  auto table = ReadTable();
  auto it = table.find(group);
  // With 7 stored, recording 7 or 5 returns without writing the file.
  if (it != table.end() && it->get<std::uint64_t>() >= sequence) return;
  table[group] = sequence;
  engine::WriteFileAtomically(path(), table.dump(1) + "\n");
}
