/*
 * Gathers what a load run measures, combines results and carries them through JSON. Recording
 * calls that name a second go through Result::At, which grows the per-second series, and most of
 * them also update a run-wide counter, histogram or error count, so the two views stay in step.
 * Result::Add folds another result in with sums that refuse to overflow. Error texts take one
 * path, Errors::Add, whether they are recorded, merged or read back, so the same cleaning and the
 * same limit on distinct texts apply each time. FromJson checks each field before keeping it and
 * refuses with the place and the reason.
 */
#include "loadtest/result.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/error.h"
#include "loadtest/json_reading.h"

namespace loadtest {
namespace {

using detail::IsCount;
using detail::Refuse;
using detail::Unsigned;

// The test subtracts because a + b would already have wrapped by the time it could be compared.
// With a = UINT64_MAX - 1, adding 1 gives UINT64_MAX and adding 2 is refused. `what` completes the
// message.
std::uint64_t Add64(std::uint64_t a, std::uint64_t b, std::string_view what) {
  if (a > UINT64_MAX - b) throw engine::HostError("cannot add up " + std::string(what) + ": it passes 2^64 - 1");
  return a + b;
}

// Valid UTF-8 with no control characters, at most kMaxDetailBytes: bad bytes become '?', control
// characters a space, and the cut falls between characters.
std::string CleanDetail(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    bool valid = true;
    if (c >= 0x80) {
      length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      // A stray continuation byte, or a sequence that the end of the text cuts short, uses up one
      // byte only. The size test also keeps the reads of text[i + k] below inside the text.
      if (length == 0 || i + length > text.size()) {
        valid = false;
        length = 1;
      } else {
        for (std::size_t k = 1; k < length; ++k)
          if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) valid = false;
        const auto c1 = static_cast<unsigned char>(text[i + 1]);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 >= 0x90))
          valid = false;  // overlong forms, surrogates, past U+10FFFF
        if (!valid) length = 1;
      }
    }
    std::string_view piece = valid ? text.substr(i, length) : std::string_view("?");
    if (length == 1 && valid && (c < 0x20 || c == 0x7F)) piece = " ";
    // A piece goes in whole or not at all: with 198 bytes written, a three-byte character would
    // make 201, so the text ends at 198.
    if (out.size() + piece.size() > kMaxDetailBytes) break;
    out += piece;
    i += length;
  }
  return out;
}

// Used both when a boot step is recorded and when a file is read, so a step name that was accepted
// once is accepted again. The length limit covers the whole name, "boot." included.
bool GoodName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
  });
}

}  // namespace

// These names are also the keys of the JSON form, and ErrorKindOf matches against them. Renaming
// one makes files written with the old name unreadable.
std::string_view ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kDialog: return "dialog";
    case ErrorKind::kLogon: return "logon";
    case ErrorKind::kTimeout: return "timeout";
    case ErrorKind::kLua: return "lua";
    case ErrorKind::kCrash: return "crash";
    case ErrorKind::kHang: return "hang";
    case ErrorKind::kLost: return "lost";
  }
  return "?";
}

// Searches kErrorKinds, so a new kind has to be listed there as well as named in ErrorKindName.
// `kind` is left as it was when the answer is false.
bool ErrorKindOf(std::string_view name, ErrorKind& kind) {
  for (ErrorKind k : kErrorKinds) {
    if (ErrorKindName(k) == name) {
      kind = k;
      return true;
    }
  }
  return false;
}

void Errors::Add(ErrorKind kind, std::string_view detail, std::uint64_t n) {
  // Returning before kinds_[kind] matters, because that lookup creates the entry. An empty kind
  // would show up in the JSON and make otherwise equal Errors compare unequal.
  if (n == 0) return;
  auto& details = kinds_[kind];
  // Cleaning comes before the lookup, so texts that differ only in replaced or cut-off bytes share
  // one count.
  std::string text = CleanDetail(detail);
  auto it = details.find(text);
  if (it == details.end()) {
    // The pool itself does not count towards the bound, so a result read back pools as it did.
    const std::size_t distinct = details.size() - details.count(std::string(kOtherDetails));
    // With 50 texts held, a new one is counted under the pool, while a text already held was found
    // above and keeps its own count.
    if (text != kOtherDetails && distinct >= kMaxDetailsPerKind) text = kOtherDetails;
    // try_emplace hands back the pool's entry if there is one, so its count carries on instead of
    // starting again at 0.
    it = details.try_emplace(std::move(text), 0).first;
  }
  it->second = Add64(it->second, n, "the errors");
}

// Adding text by text keeps the limit on distinct texts in the merged value too. Two sides with 40
// different texts each end with 50 texts of their own and the other 30 in the pool; the total is
// unchanged.
void Errors::Merge(const Errors& other) {
  for (const auto& [kind, details] : other.kinds_)
    for (const auto& [text, n] : details) Add(kind, text, n);
}

std::uint64_t Errors::Total() const {
  std::uint64_t total = 0;
  for (const auto& [kind, details] : kinds_)
    for (const auto& [text, n] : details) total = Add64(total, n, "the errors");
  return total;
}

std::uint64_t Errors::Count(ErrorKind kind) const {
  std::uint64_t total = 0;
  for (const auto& [text, n] : Details(kind)) total = Add64(total, n, "the errors");
  return total;
}

// Looks up without inserting, and the shared empty map gives a kind without errors something to
// refer to. A reference to a kind that exists belongs to this Errors and shows later additions.
const std::map<std::string, std::uint64_t>& Errors::Details(ErrorKind kind) const {
  static const std::map<std::string, std::uint64_t> kNone;
  auto it = kinds_.find(kind);
  return it == kinds_.end() ? kNone : it->second;
}

nlohmann::json Errors::ToJson() const {
  // A default json value is null, so without object() an Errors with no entries would be written
  // as null, which FromJson refuses.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [kind, details] : kinds_) {
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [text, n] : details) texts[text] = n;
    json[std::string(ErrorKindName(kind))] = std::move(texts);
  }
  return json;
}

Errors Errors::FromJson(const nlohmann::json& json, std::string_view where) {
  if (!json.is_object()) Refuse(where, "'errors' is not an object");
  Errors errors;
  for (const auto& [name, texts] : json.items()) {
    ErrorKind kind;
    if (!ErrorKindOf(name, kind))
      Refuse(where, "error kind '" + CleanDetail(name) +
                        "' is not one of dialog, logon, timeout, lua, crash, hang, lost");
    // One more than the recording limit, because a full kind holds 50 texts of its own plus the
    // pool.
    if (!texts.is_object() || texts.size() > kMaxDetailsPerKind + 1)
      Refuse(where, "errors '" + name + "' is not an object of at most " +
                        std::to_string(kMaxDetailsPerKind + 1) + " texts");
    for (const auto& [text, n] : texts.items()) {
      if (text.size() > kMaxDetailBytes) Refuse(where, "an error text of '" + name + "' is too long");
      if (!IsCount(n))
        Refuse(where, "the count of an error text of '" + name + "' is not a whole number from 0 up");
      // Going through Add sums texts that become equal once cleaned, and drops a text whose count
      // is 0.
      errors.Add(kind, text, n.get<std::uint64_t>());
    }
  }
  return errors;
}

// Seconds skipped over become empty entries: a first call with second 5 leaves six entries, 0 to
// 5. The reference holds only until the series next grows, so don't keep it across another call to
// At.
Second& Result::At(std::uint32_t second) {
  if (second >= kMaxSeconds)
    throw engine::HostError("cannot record second " + std::to_string(second) + " of a run: a run keeps at most " +
                            std::to_string(kMaxSeconds) + " seconds");
  if (series.size() <= second) series.resize(second + 1);
  return series[second];
}

void Result::RecordBoot(std::uint32_t second, std::uint64_t micros) {
  // At comes first, so a second out of range is refused before the histogram or the counters
  // change.
  Second& s = At(second);
  histograms[std::string(kBootHistogram)].Record(micros);
  ++s.boots;
  ++boots;
}

void Result::RecordBootStep(std::string_view step, std::uint64_t micros) {
  const std::string name = std::string(kBootHistogram) + "." + std::string(step);
  // The empty step needs its own test because "boot." alone passes GoodName. The 5 taken off in
  // the message is the length of "boot.", which leaves 59 bytes for the step.
  if (!GoodName(name) || step.empty())
    throw engine::HostError("cannot record boot step '" + CleanDetail(step) +
                            "': a step name is lower-case letters, digits, '_' and '-', at most " +
                            std::to_string(kMaxNameBytes - 5) + " of them");
  // Room is kept for the session and boot histograms, so what is written can always be read back.
  const std::size_t fixed = histograms.count(kSessionHistogram) + histograms.count(kBootHistogram);
  // Only a new name meets the limit; a step already kept goes on recording when the result is
  // full. Discounting `fixed` gives steps the same 62 places whether or not the session and boot
  // histograms exist yet.
  if (!histograms.contains(name) && histograms.size() - fixed >= kMaxHistograms - 2)
    throw engine::HostError("cannot record boot step '" + std::string(step) + "': a result keeps at most " +
                            std::to_string(kMaxHistograms - 2) + " boot steps");
  histograms[name].Record(micros);
}

void Result::RecordRequest(std::uint32_t second, std::uint64_t micros) {
  Second& s = At(second);
  // The latency is recorded twice: here for this second's percentiles, and below for those of the
  // whole run. RequestsPerSecond also uses this second's count to find where requests began and
  // ended.
  s.session.Record(micros);
  histograms[std::string(kSessionHistogram)].Record(micros);
  ++requests;
}

void Result::RecordError(std::uint32_t second, ErrorKind kind, std::string_view detail) {
  Second& s = At(second);
  errors.Add(kind, detail);
  ++s.errors;
}

// Sets the value rather than adding to it, so the last call for a second wins, and a second
// without a call reads 0.
void Result::RecordSessions(std::uint32_t second, std::uint64_t live) { At(second).sessions = live; }

const Histogram& Result::HistogramOf(std::string_view name) const {
  static const Histogram kEmpty;
  auto it = histograms.find(name);
  return it == histograms.end() ? kEmpty : it->second;
}

std::uint64_t Result::Operations() const {
  return bootsStarted + requests + errors.Count(ErrorKind::kTimeout) + errors.Count(ErrorKind::kLost);
}

namespace {
// Averages over the active span, counting quiet seconds inside it but not those before or after.
// Eight requests spread over seconds 2, 3 and 5 span 5 - 2 + 1 = 4 seconds, which gives 2 per
// second. `field` only finds the two ends; the amount comes from `total`.
template <typename Field>
double PerSecond(const std::vector<Second>& series, std::uint64_t total, Field field) {
  std::size_t first = series.size(), last = 0;
  for (std::size_t i = 0; i < series.size(); ++i) {
    if (field(series[i]) == 0) continue;
    first = std::min(first, i);
    last = i;
  }
  // `first` still has its starting value, so no second counted anything. Going on would compute a
  // span from ends that were not found.
  if (first == series.size()) return 0;
  return static_cast<double>(total) / static_cast<double>(last - first + 1);
}
}  // namespace

double Result::BootsPerSecond() const {
  return PerSecond(series, boots, [](const Second& s) { return s.boots; });
}

double Result::RequestsPerSecond() const {
  return PerSecond(series, requests, [](const Second& s) { return s.session.Count(); });
}

std::uint64_t Result::PeakSessions() const {
  std::uint64_t peak = 0;
  for (const Second& s : series) peak = std::max(peak, s.sessions);
  return peak;
}

// The run id, shard numbers and clientsTotal are not touched, so this result keeps its own.
void Result::Add(const Result& other) {
  // Histograms first: the only step that can refuse (an overflowing count), so a refusal leaves
  // the counters as they were in the common case.
  for (const auto& [name, h] : other.histograms) histograms[name].Merge(h);
  // The shorter series counts as zeros past its end: 3 seconds merged with 5 give 5.
  if (series.size() < other.series.size()) series.resize(other.series.size());
  for (std::size_t i = 0; i < other.series.size(); ++i) {
    Second& s = series[i];
    const Second& o = other.series[i];
    s.session.Merge(o.session);
    s.errors = Add64(s.errors, o.errors, "the errors of a second");
    s.boots = Add64(s.boots, o.boots, "the boots of a second");
    // PeakSessions of a merged result is therefore the highest joint second, not the sum of the
    // shards' peaks. Shards with 10, 4 and 2, 9 sessions merge to 12, 13, so the peak is 13 and
    // not 19.
    s.sessions = Add64(s.sessions, o.sessions, "the sessions of a second");
  }
  clients = Add64(clients, other.clients, "the clients");
  bootsStarted = Add64(bootsStarted, other.bootsStarted, "the boots started");
  boots = Add64(boots, other.boots, "the boots");
  requests = Add64(requests, other.requests, "the requests");
  errors.Merge(other.errors);
  // A start of 0 means none is set; without these tests it would win as the earliest.
  if (other.startedMs != 0 && (startedMs == 0 || other.startedMs < startedMs)) startedMs = other.startedMs;
}

nlohmann::json Result::ToJson() const {
  nlohmann::json hs = nlohmann::json::object();
  for (const auto& [name, h] : histograms) hs[name] = h.ToJson();
  // The position in the array is the second, and no index is written, so quiet seconds have to be
  // written as well.
  nlohmann::json seconds = nlohmann::json::array();
  for (const Second& s : series)
    seconds.push_back({{"session", s.session.ToJson()}, {"errors", s.errors}, {"boots", s.boots},
                       {"sessions", s.sessions}});
  return {{"run", run},
          {"shard", shard},
          {"shards", shards},
          {"clients_total", clientsTotal},
          {"clients", clients},
          {"started_ms", startedMs},
          {"boots_started", bootsStarted},
          {"boots", boots},
          {"requests", requests},
          {"histograms", std::move(hs)},
          {"errors", errors.ToJson()},
          {"series", std::move(seconds)}};
}

Result Result::FromJson(const nlohmann::json& json, std::string_view where) {
  if (!json.is_object()) Refuse(where, "is not a JSON object");
  Result r;
  auto runIt = json.find("run");
  // The type test must stay ahead of get_ref, which throws the JSON library's own error for a
  // value that is not a string.
  if (runIt == json.end() || !runIt->is_string() || runIt->get_ref<const std::string&>().empty() ||
      runIt->get_ref<const std::string&>().size() > kMaxNameBytes)
    Refuse(where, "'run' is missing, or not a text of 1 to " + std::to_string(kMaxNameBytes) + " bytes");
  r.run = runIt->get<std::string>();
  const std::uint64_t shards = Unsigned(json, "shards", where);
  const std::uint64_t shard = Unsigned(json, "shard", where);
  // Checked before `shard`, which is compared with it. The limit also means both fit the 32-bit
  // fields they are cast to below.
  if (shards == 0 || shards > 100000) Refuse(where, "'shards' is " + std::to_string(shards) + ", not 1 to 100000");
  if (shard >= shards)
    Refuse(where, "'shard' is " + std::to_string(shard) + ", not below 'shards' (" + std::to_string(shards) + ")");
  r.shards = static_cast<std::uint32_t>(shards);
  r.shard = static_cast<std::uint32_t>(shard);
  r.clientsTotal = Unsigned(json, "clients_total", where);
  r.clients = Unsigned(json, "clients", where);
  if (r.clients > r.clientsTotal)
    Refuse(where, "'clients' (" + std::to_string(r.clients) + ") is more than 'clients_total' (" +
                      std::to_string(r.clientsTotal) + ")");
  r.startedMs = Unsigned(json, "started_ms", where);
  r.bootsStarted = Unsigned(json, "boots_started", where);
  r.boots = Unsigned(json, "boots", where);
  r.requests = Unsigned(json, "requests", where);

  auto hsIt = json.find("histograms");
  if (hsIt == json.end() || !hsIt->is_object()) Refuse(where, "'histograms' is missing or not an object");
  if (hsIt->size() > kMaxHistograms)
    Refuse(where, "'histograms' has " + std::to_string(hsIt->size()) + " entries, more than " +
                      std::to_string(kMaxHistograms));
  for (const auto& [name, h] : hsIt->items()) {
    if (!GoodName(name)) Refuse(where, "histogram name '" + CleanDetail(name) + "' is not a metric name");
    r.histograms.emplace(name, Histogram::FromJson(h, std::string(where) + ": histogram '" + name + "'"));
  }
  auto errorsIt = json.find("errors");
  if (errorsIt == json.end()) Refuse(where, "'errors' is missing");
  r.errors = Errors::FromJson(*errorsIt, where);

  auto seriesIt = json.find("series");
  if (seriesIt == json.end() || !seriesIt->is_array()) Refuse(where, "'series' is missing or not an array");
  if (seriesIt->size() > kMaxSeconds)
    Refuse(where, "'series' has " + std::to_string(seriesIt->size()) + " seconds, more than " +
                      std::to_string(kMaxSeconds));
  // The size was checked just above, so a file cannot make this reserve more than kMaxSeconds
  // entries.
  r.series.reserve(seriesIt->size());
  for (std::size_t i = 0; i < seriesIt->size(); ++i) {
    const nlohmann::json& s = (*seriesIt)[i];
    const std::string at = std::string(where) + ": second " + std::to_string(i);
    if (!s.is_object()) Refuse(at, "is not an object");
    Second second;
    auto sessionIt = s.find("session");
    if (sessionIt == s.end()) Refuse(at, "'session' is missing");
    second.session = Histogram::FromJson(*sessionIt, at + ": 'session'");
    second.errors = Unsigned(s, "errors", at);
    second.boots = Unsigned(s, "boots", at);
    second.sessions = Unsigned(s, "sessions", at);
    r.series.push_back(std::move(second));
  }
  return r;
}

// Ten clients over 4 shards give 10 / 4 = 2 each with 2 left over, so shards 0 and 1 take 3,
// shards 2 and 3 take 2, and the sum is 10 again. The first test also prevents a division by zero.
std::uint64_t ShardClients(std::uint64_t total, std::uint32_t shards, std::uint32_t index) {
  if (shards == 0 || index >= shards) return 0;
  return total / shards + (index < total % shards ? 1 : 0);
}

}  // namespace loadtest
