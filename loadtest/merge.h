// loadtest: shard result files, and their merge into one run.
//
// A shard writes its Result to a file (normally <its --out folder>/result.json); the merge reads
// the files of one run, refuses a file from another run or of another shape (another number of
// shards or clients, another histogram layout, a shard given twice), naming the file, and counts
// every shard that never reported (its file listed but not there, or not listed at all) as
// missing, its clients lost (errors of kind "lost"): a dead shard is never dropped silently.
// Shards split a run's clients as ShardClients does. Files are outside input: bounded in size and
// depth before parsing, then checked field by field. Plain functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "loadtest/report.h"
#include "loadtest/result.h"

namespace loadtest {

inline constexpr std::string_view kResultFileName = "result.json";
inline constexpr std::size_t kMaxResultFileBytes = 64u << 20;

// Writes `result` to `path`, replaced whole. Fails with a HostError, writing nothing, when the
// result is one the merge would refuse (checked by reading it back), or naming the file if it
// cannot be written.
void WriteResultFile(const std::string& path, const Result& result);
// Reads a result from its file's text (at most kMaxResultFileBytes); `where` names it in refusals.
Result ParseResult(std::string_view text, std::string_view where);
// Reads a result file; a folder means the kResultFileName inside it. Fails with a HostError
// naming the file and what is wrong (missing, too large, not JSON, a bad field).
Result ReadResultFile(const std::string& path);

// Merges the shard results at `paths` (files, or folders holding kResultFileName) into one run.
// Fails with a HostError naming the file when one is damaged, of another run or of another shape,
// and when none of them exists.
RunResult Merge(const std::vector<std::string>& paths);

}  // namespace loadtest
