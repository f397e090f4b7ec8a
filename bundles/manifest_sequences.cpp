/*
 * Works out the highest accepted sequence of a group from two JSON files on disk, with nothing
 * cached between calls. Highest and Record both start with ReadTable, which takes the current file
 * when ReadCopy accepts it, falls back to the previous copy otherwise, and ends with an empty
 * table when neither reads. So even a plain lookup can rename and rewrite files. Record then
 * writes the old table to the previous path before the new one goes to the current path.
 */
#include "bundles/manifest_sequences.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/debug.h"

namespace {

constexpr unsigned kFileMode = 0600;

// What reading one copy found: nothing, a table, or damage (with why).
struct Copy {
  bool exists = false;
  std::optional<nlohmann::json> table;
  // Set only when the file exists but gave no table; it ends up in the logged error.
  std::string why;
};

Copy ReadCopy(const std::string& path) {
  Copy copy;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return copy;
  copy.exists = true;
  try {
    // With exceptions turned off, bad JSON comes back as a discarded value, so the catch below is
    // there for a read that fails.
    auto doc = nlohmann::json::parse(engine::ReadFileBytes(path, ManifestSequences::kMaxFileBytes), nullptr, false);
    if (doc.is_discarded()) {
      copy.why = "it is not JSON";
    } else if (!doc.is_object()) {
      copy.why = "it is not an object of group names";
    } else {
      // One bad value rejects the whole copy: 7 passes, while -1, 1.5 and "7" do not. Highest and
      // Record rely on this when they call get without checking the type.
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!it->is_number_unsigned()) {
          copy.why = "the sequence of '" + it.key() + "' is not a whole number";
          return copy;
        }
      copy.table = std::move(doc);
    }
  } catch (const std::exception& e) {
    copy.why = e.what();
  }
  return copy;
}

std::string Text(const nlohmann::json& table) { return table.dump(1) + "\n"; }

// Puts a recovered table back in place; a failure is logged (the table still serves this run).
void PutBack(const nlohmann::json& table) {
  try {
    engine::WriteFileAtomically(ManifestSequences::path(), Text(table), kFileMode);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
}

nlohmann::json ReadTable() {
  const std::string path = ManifestSequences::path();
  Copy current = ReadCopy(path);
  if (current.table) return *current.table;
  Copy previous = ReadCopy(ManifestSequences::previousPath());
  if (!current.exists) {
    if (!previous.table) return nlohmann::json::object();  // nothing accepted yet
    engine::Debug::LogWarning(engine::Format("{0} is missing; the manifest sequences are taken from its previous copy {1}",
                                             path, ManifestSequences::previousPath()));
    PutBack(*previous.table);
    return *previous.table;
  }
  // Damaged: kept aside for a look, and replaced by the previous copy when that one reads.
  const std::string kept = path + ".damaged";
  std::error_code ec;
  // The move has to come before PutBack, which writes to this same path and would replace the
  // damaged file. A failed move does not throw; it only changes the wording of the error.
  std::filesystem::rename(path, kept, ec);
  std::string keptText = ec ? "it could not be moved aside (" + ec.message() + ")" : "it is kept as " + kept;
  if (previous.table) {
    engine::Debug::LogError(engine::Format("{0} is damaged ({1}); {2}; the manifest sequences are recovered from the "
                                           "previous copy {3}",
                                           path, current.why, keptText, ManifestSequences::previousPath()));
    PutBack(*previous.table);
    return *previous.table;
  }
  engine::Debug::LogError(engine::Format(
      "{0} is damaged ({1}); {2}; there is no good previous copy ({3}), so the manifest sequences start again from what is "
      "accepted next: an older signed manifest is not refused until then",
      path, current.why, keptText, previous.exists ? previous.why : "none was kept"));
  return nlohmann::json::object();
}

}  // namespace

std::string ManifestSequences::path() { return engine::Application::persistentDataPath() + "/ManifestSequences.json"; }
std::string ManifestSequences::previousPath() { return path() + ".previous"; }

std::optional<std::uint64_t> ManifestSequences::Highest(const std::string& group) {
  auto table = ReadTable();
  auto it = table.find(group);
  if (it == table.end()) return std::nullopt;
  return it->get<std::uint64_t>();
}

// With 7 stored, recording 5 or 7 writes nothing. Recording 8 saves the table with 7 as the
// previous copy, then writes 8; if that last write fails, the current file still says 7.
void ManifestSequences::Record(const std::string& group, std::uint64_t sequence) {
  auto table = ReadTable();
  auto it = table.find(group);
  if (it != table.end() && it->get<std::uint64_t>() >= sequence) return;
  // The table read is good (or empty): it becomes the previous copy before the new one replaces it.
  if (!table.empty()) engine::WriteFileAtomically(previousPath(), Text(table), kFileMode);
  table[group] = sequence;
  engine::WriteFileAtomically(path(), Text(table), kFileMode);
}
