/*
 * Converts a TestFileResult to JSON text and back, for handing it from one process to another.
 * Writing replaces bytes that JSON cannot hold, while reading is strict about the parts a result
 * needs and reports problems as HostError. The `output` field is not carried, because the process
 * that collects the results fills it in from the log.
 */
#include "apps/orbhost/test_results.h"

#include <nlohmann/json.hpp>

#include "engine/error.h"

namespace orbhost {
namespace {

const char* StatusName(TestCaseResult::Status status) {
  switch (status) {
    case TestCaseResult::Status::Passed: return "passed";
    case TestCaseResult::Status::Failed: return "failed";
    case TestCaseResult::Status::Skipped: return "skipped";
  }
  // For a value outside the enum, so that it reads as a failure.
  return "failed";
}

}  // namespace

std::string TestFileResultJson(const TestFileResult& result) {
  nlohmann::json tests = nlohmann::json::array();
  for (const auto& t : result.tests)
    tests.push_back({{"name", t.name}, {"status", StatusName(t.status)}, {"seconds", t.seconds},
                     {"message", t.message}, {"traceback", t.traceback}, {"artifacts", t.artifacts}});
  nlohmann::json json = {{"file", result.file}, {"seconds", result.seconds}, {"tests", tests}, {"error", result.error}};
  // Lua text may hold any bytes: replaced where they are not UTF-8, not refused.
  return json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

TestFileResult TestFileResultFromJson(const std::string& text) {
  // With exceptions turned off, broken text such as a half-written file gives a discarded value,
  // which the next line checks for.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw engine::HostError("the result file is not a JSON object");
  try {
    TestFileResult result;
    // at() throws when a key is missing and value() falls back to a default, so file, seconds,
    // tests and each test's name and status are required and the rest is optional. A value of the
    // wrong type throws as well.
    result.file = json.at("file").get<std::string>();
    result.seconds = json.at("seconds").get<double>();
    result.error = json.value("error", "");
    for (const auto& t : json.at("tests")) {
      TestCaseResult r;
      r.name = t.at("name").get<std::string>();
      std::string status = t.at("status").get<std::string>();
      // An unknown status becomes a failure here too, matching ReadResult.
      r.status = status == "passed" ? TestCaseResult::Status::Passed
                 : status == "skipped" ? TestCaseResult::Status::Skipped
                                       : TestCaseResult::Status::Failed;
      r.seconds = t.value("seconds", 0.0);
      r.message = t.value("message", "");
      r.traceback = t.value("traceback", "");
      r.artifacts = t.value("artifacts", "");
      result.tests.push_back(std::move(r));
    }
    return result;
  } catch (const nlohmann::json::exception& e) {
    throw engine::HostError(std::string("the result file lacks a part: ") + e.what());
  }
}

}  // namespace orbhost
