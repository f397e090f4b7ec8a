/*
 * Keeps what callers send in one process-wide record: a sending call first checks for a scripted
 * failure, then appends, and the accessors return references into that record.
 */
#include "sdk/attribution.h"

#include "engine/debug.h"
#include "engine/error.h"

namespace sdk {
namespace {

struct Record {
  std::vector<AttributionEvent> events;
  std::vector<std::string> deviceTokens;
  std::string failure;
};

Record& R() {
  static Record record;
  return record;
}

void ThrowWhenScripted() {
  if (!R().failure.empty()) throw engine::HostError("attribution SDK: " + R().failure);
}

}  // namespace

void Attribution::TrackEvent(const AttributionEvent& event) {
  // Comes before the log and the append, so a failing call leaves neither behind.
  ThrowWhenScripted();
  engine::Debug::Log("attribution: event '" + event.token + "' tracked");
  R().events.push_back(event);
}

void Attribution::SetDeviceToken(const std::string& token) {
  ThrowWhenScripted();
  R().deviceTokens.push_back(token);
}

const std::vector<AttributionEvent>& Attribution::events() { return R().events; }
const std::vector<std::string>& Attribution::deviceTokens() { return R().deviceTokens; }
void Attribution::failWith(std::string message) { R().failure = std::move(message); }
// Assigns into the same static object, so references from events() stay valid but now see an empty
// list.
void Attribution::ResetForTests() { R() = {}; }

}  // namespace sdk
