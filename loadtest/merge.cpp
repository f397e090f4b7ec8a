/*
 * Carries shard results between memory and disk and folds those of one run into a RunResult. Text
 * comes in through ParseResult, which the writer calls too, so a written file has already passed
 * the checks it meets when read. Merge compares each shard with the first one found before adding
 * it, then walks the shard indexes to account for those not seen. Refusals leave as HostError, and
 * no state outlives a call.
 */
#include "loadtest/merge.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/atomic_file.h"
#include "engine/error.h"
#include "engine/json_depth.h"

namespace loadtest {
namespace {

constexpr std::size_t kMaxDepth = 8;  // result, series, second, histogram, buckets, a bucket

// When the look-up fails the path comes back unchanged. Resolving an ordinary file again changes
// nothing, so Merge and ReadResultFile can both do it.
std::string FileOf(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return (std::filesystem::path(path) / kResultFileName).string();
  return path;
}

// The error_code overload does not throw: a path that cannot be examined counts as absent.
bool Exists(const std::string& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

}  // namespace

Result ParseResult(std::string_view text, std::string_view where) {
  const std::string at(where);
  if (text.size() > kMaxResultFileBytes)
    throw engine::HostError("cannot read " + at + ": it is " + std::to_string(text.size()) +
                            " bytes, more than a result can be (" + std::to_string(kMaxResultFileBytes) + ")");
  // Nesting is measured on the raw text, before the parser builds a tree from it.
  if (engine::JsonDepth(text, kMaxDepth) > kMaxDepth)
    throw engine::HostError("cannot read " + at + ": it nests deeper than a result (" + std::to_string(kMaxDepth) +
                            " levels)");
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw engine::HostError("cannot read " + at + ": it is not JSON (" + e.what() + ")");
  }
  return Result::FromJson(json, at);
}

void WriteResultFile(const std::string& path, const Result& result) {
  // The replace handler turns bytes that are not valid UTF-8 into U+FFFD, where the default one
  // would make dump throw. The same string is checked and then written, so what was checked is
  // what lands in the file.
  const std::string text = result.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  (void)ParseResult(text, "the result for '" + path + "'");
  engine::WriteFileAtomically(path, text);
}

Result ReadResultFile(const std::string& path) {
  const std::string file = FileOf(path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw engine::HostError("cannot read shard result '" + file + "': " + ec.message());
  if (size > kMaxResultFileBytes)
    throw engine::HostError("cannot read shard result '" + file + "': it is " + std::to_string(size) +
                            " bytes, more than a result can be (" + std::to_string(kMaxResultFileBytes) + ")");
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // A file that shrank since its size was taken gives a short read, which sets the stream's fail
  // state and is refused.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw engine::HostError("cannot read shard result '" + file + "': the read failed");
  return ParseResult(text, "shard result '" + file + "'");
}

RunResult Merge(const std::vector<std::string>& paths) {
  RunResult run;
  std::map<std::uint32_t, std::string> seen;  // shard index -> its file
  std::string firstFile;
  for (const std::string& path : paths) {
    const std::string file = FileOf(path);
    if (!Exists(file)) {
      // A missing file is noted and skipped so the other shards still merge; it is an error only
      // when no path leads to a file.
      run.missingFiles.push_back(file);
      continue;
    }
    Result shard = ReadResultFile(file);
    const std::string shardName = std::to_string(shard.shard) + "/" + std::to_string(shard.shards);
    // The first file read sets the run and shape that later ones must match. An empty firstFile
    // can mean none yet, since an empty path never passes Exists.
    if (firstFile.empty()) {
      firstFile = file;
      run.result.run = shard.run;
      run.result.shards = shard.shards;
      run.result.clientsTotal = shard.clientsTotal;
    } else if (shard.run != run.result.run) {
      throw engine::HostError("cannot merge '" + file + "': it is a shard of run '" + shard.run + "', not of run '" +
                              run.result.run + "' as '" + firstFile + "' is; give the shards of one run");
    } else if (shard.shards != run.result.shards || shard.clientsTotal != run.result.clientsTotal) {
      throw engine::HostError("cannot merge '" + file + "': it is of another shape (" + std::to_string(shard.clientsTotal) +
                              " clients in " + std::to_string(shard.shards) + " shards, where '" + firstFile +
                              "' has " + std::to_string(run.result.clientsTotal) + " in " +
                              std::to_string(run.result.shards) + ")");
    }
    // Caught before Add, because a repeated shard would be counted twice.
    if (auto it = seen.find(shard.shard); it != seen.end())
      throw engine::HostError("cannot merge '" + file + "': it is shard " + shardName + " again, as '" + it->second +
                              "' is");
    const std::uint64_t planned = ShardClients(shard.clientsTotal, shard.shards, shard.shard);
    if (shard.clients != planned)
      throw engine::HostError("cannot merge '" + file + "': shard " + shardName + " has " +
                              std::to_string(shard.clients) + " clients, but " + std::to_string(shard.clientsTotal) +
                              " clients over " + std::to_string(shard.shards) + " shards give it " +
                              std::to_string(planned));
    try {
      run.result.Add(shard);
    } catch (const engine::HostError& e) {
      // Add sees only the shard, so its refusal is thrown again with the file in front. The partly
      // filled run is local and is dropped.
      throw engine::HostError("cannot merge '" + file + "': " + e.what());
    }
    seen.emplace(shard.shard, file);
  }
  if (firstFile.empty()) {
    std::string list;
    for (const std::string& f : run.missingFiles) list += (list.empty() ? "'" : ", '") + f + "'";
    throw engine::HostError(paths.empty() ? std::string("no shard results to merge: give their files or folders")
                                          : "no shard result to merge: " + list + " not found");
  }
  // Walking the indexes, not the paths, also finds shards that nobody listed. With 3 shards and
  // files for 0 and 2, index 1 is marked missing, its share is added to the clients and the same
  // number is recorded as lost.
  for (std::uint32_t i = 0; i < run.result.shards; ++i) {
    ShardStatus status;
    status.index = i;
    status.clients = ShardClients(run.result.clientsTotal, run.result.shards, i);
    if (auto it = seen.find(i); it != seen.end()) {
      status.file = it->second;
    } else {
      status.missing = true;
      run.result.clients += status.clients;
      run.result.errors.Add(ErrorKind::kLost,
                            "shard " + std::to_string(i) + "/" + std::to_string(run.result.shards) + " never reported",
                            status.clients);
    }
    run.shards.push_back(std::move(status));
  }
  return run;
}

}  // namespace loadtest
