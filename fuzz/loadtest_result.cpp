// Fuzzes the reading of a swarm shard's result file: any bytes either read or fail with a
// HostError. What reads must write back to the same result, and merge with itself to twice its
// counts; anything else (a crash, another exception, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/error.h"
#include "loadtest/merge.h"
#include "loadtest/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const loadtest::Result result = loadtest::ParseResult(text, "input");
    if (!(loadtest::Result::FromJson(result.ToJson(), "again") == result)) __builtin_trap();
    loadtest::Result twice = result;
    try {
      twice.Add(result);
      if (twice.requests != 2 * result.requests) __builtin_trap();
    } catch (const engine::HostError&) {  // a count past 2^64 - 1
    }
    loadtest::RunResult run;
    run.result = result;
    (void)loadtest::ReportHtml(run, {});
  } catch (const engine::HostError&) {
  }
  return 0;
}
