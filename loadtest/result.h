// loadtest::Result: what one swarm shard measured, or the merge of several: named histograms
// (session request latency, whole boots, each boot step), counters, errors by kind and a series
// per second for the charts. Every part merges exactly (sums, bucket-wise for histograms).
//
// Time: a shard counts seconds from its own start (second 0 is its first), so a merge lines up
// the shards' ramps and durations second by second even when a scheduler started them apart.
// Values are microseconds. A plain value with one owner at a time: no locking here (the caller
// that records from several threads locks around it).
//
// Files: ToJson is the shard file's form; FromJson reads it back as outside input, every field
// bounded and checked, refusing with a HostError that says what is wrong where.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "loadtest/histogram.h"

namespace loadtest {

// Names of the histograms the swarm keeps; boot steps go under "boot.<step>" (e.g. "boot.login").
inline constexpr std::string_view kSessionHistogram = "session";
inline constexpr std::string_view kBootHistogram = "boot";

// Bounds of a result, on recording and on reading: more is refused (or, for messages, pooled).
inline constexpr std::uint32_t kMaxSeconds = 7 * 24 * 3600;  // a week of one-second points
inline constexpr std::size_t kMaxHistograms = 64;
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxDetailsPerKind = 50;  // distinct texts per kind; more pool
inline constexpr std::size_t kMaxDetailBytes = 200;    // longer texts are cut
inline constexpr std::string_view kOtherDetails = "(other texts)";

enum class ErrorKind {
  kDialog,   // the loading screen's dialog showed (its text)
  kLogon,    // the session server or the channel refused the logon
  kTimeout,  // a request, a boot step or a logon took too long
  kLua,      // a script raised an error (its message): the client ends
  kCrash,    // the client process died or was killed
  kHang,     // the client stopped answering and was stopped
  kLost,     // the client's shard never reported (the merge counts its clients)
};
inline constexpr ErrorKind kErrorKinds[] = {ErrorKind::kDialog, ErrorKind::kLogon, ErrorKind::kTimeout,
                                            ErrorKind::kLua,    ErrorKind::kCrash, ErrorKind::kHang,
                                            ErrorKind::kLost};
// "dialog", "logon", "timeout", "lua", "crash", "hang", "lost".
std::string_view ErrorKindName(ErrorKind kind);
// The kind of a name; false when there is none.
bool ErrorKindOf(std::string_view name, ErrorKind& kind);

// Errors by kind, each split by its text (a dialog's text, a Lua error's message; empty when the
// kind has none). Texts are made valid UTF-8 without control characters and cut to
// kMaxDetailBytes; past kMaxDetailsPerKind distinct texts a kind counts the rest under
// kOtherDetails, so memory stays bounded whatever scripts throw.
class Errors {
 public:
  void Add(ErrorKind kind, std::string_view detail = {}, std::uint64_t n = 1);
  void Merge(const Errors& other);
  std::uint64_t Total() const;
  std::uint64_t Count(ErrorKind kind) const;
  // Texts and their counts of one kind, in text order.
  const std::map<std::string, std::uint64_t>& Details(ErrorKind kind) const;

  nlohmann::json ToJson() const;  // {"lua":{"attempt to index nil":3},"timeout":{"":2}}
  static Errors FromJson(const nlohmann::json& json, std::string_view where);
  friend bool operator==(const Errors&, const Errors&) = default;

 private:
  std::map<ErrorKind, std::map<std::string, std::uint64_t>> kinds_;
};

// One second of a run, for the charts.
struct Second {
  Histogram session;           // latencies of the session requests answered in this second
  std::uint64_t errors = 0;    // errors counted in this second
  std::uint64_t boots = 0;     // boots completed in this second
  std::uint64_t sessions = 0;  // live sessions at the end of this second (merged: summed)
  friend bool operator==(const Second&, const Second&) = default;
};

struct Result {
  std::string run;              // the run's id: every shard of one run carries the same one
  std::uint32_t shard = 0;      // this shard's index, 0..shards-1
  std::uint32_t shards = 1;     // shards in the run
  std::uint64_t clientsTotal = 0;  // clients of the whole run
  std::uint64_t clients = 0;       // clients this result covers (merged: every shard's, lost ones too)
  std::uint64_t startedMs = 0;     // when this shard started (Unix ms; merged: the earliest)
  std::uint64_t bootsStarted = 0;
  std::uint64_t boots = 0;         // boots that reached the game scene
  std::uint64_t requests = 0;      // session requests answered
  std::map<std::string, Histogram, std::less<>> histograms;
  Errors errors;
  std::vector<Second> series;      // index = second from the start

  // Recording; `second` counts from the start and must be below kMaxSeconds (a HostError
  // otherwise). Each keeps the totals and the series in step.
  void RecordBootStarted() { ++bootsStarted; }
  void RecordBoot(std::uint32_t second, std::uint64_t micros);
  void RecordBootStep(std::string_view step, std::uint64_t micros);  // "boot.<step>"
  void RecordRequest(std::uint32_t second, std::uint64_t micros);
  void RecordError(std::uint32_t second, ErrorKind kind, std::string_view detail = {});
  void RecordSessions(std::uint32_t second, std::uint64_t live);

  // The histogram of a name; an empty one when there is none.
  const Histogram& HistogramOf(std::string_view name) const;
  // What an error rate divides by: boots started, session requests answered, requests that
  // timed out and clients lost (those never started a boot that any file records).
  std::uint64_t Operations() const;
  // Boots (or requests) per second over the seconds from the first to the last that has one.
  double BootsPerSecond() const;
  double RequestsPerSecond() const;
  // The most live sessions in any second.
  std::uint64_t PeakSessions() const;

  // Adds `other` into this one: counters and histograms summed, series second by second, the
  // earliest start. Shape and run checks are Merge's (merge.h).
  void Add(const Result& other);

  nlohmann::json ToJson() const;
  static Result FromJson(const nlohmann::json& json, std::string_view where);
  friend bool operator==(const Result&, const Result&) = default;

 private:
  Second& At(std::uint32_t second);
};

// The clients of shard `index` when `total` clients are split over `shards`: as even as can be,
// the first shards taking one more.
std::uint64_t ShardClients(std::uint64_t total, std::uint32_t shards, std::uint32_t index);

}  // namespace loadtest
