// loadtest::Histogram: a log-linear histogram of non-negative integer values (latencies and boot
// step times in microseconds), mergeable exactly across processes and machines.
//
// Buckets: values below 256 each have their own bucket; above, every power-of-two range
// [2^e, 2^(e+1)) is split into 128 equal sub-buckets, so a percentile read from a bucket's middle
// is within 1/256 (0.4%) of the value it stands for. Only non-empty buckets are stored, so the
// memory is bounded by the number of buckets (kBucketCount) whatever the count. Count, minimum,
// maximum and sum are kept exactly. Merge is a bucket-wise sum: merging shards gives exactly the
// histogram of all their values.
//
// A plain value: one owner at a time, no locking (a caller sharing one between threads locks).
// The JSON form is compact (only non-empty buckets) and is read back as outside input: every
// field is checked and a damaged one is refused with a HostError saying what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace loadtest {

class Histogram {
 public:
  // Sub-buckets per power of two, as a power of two: the layout's shape, written into the JSON so
  // a file of another layout is refused rather than misread.
  static constexpr unsigned kSubBucketBits = 7;
  static constexpr std::uint32_t kBucketCount = 7424;  // covers every std::uint64_t value

  // The bucket holding `value`, and the lowest and highest value of a bucket.
  static std::uint32_t BucketOf(std::uint64_t value);
  static std::uint64_t BucketLow(std::uint32_t bucket);
  static std::uint64_t BucketHigh(std::uint32_t bucket);

  // Records `value` `times` times. Fails with a HostError if the count would pass 2^64 - 1.
  void Record(std::uint64_t value, std::uint64_t times = 1);
  // Adds every value of `other` (exact). Fails with a HostError, leaving this one as it was, if
  // the count would overflow.
  void Merge(const Histogram& other);

  std::uint64_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Exact; 0 when empty.
  std::uint64_t Min() const { return count_ ? min_ : 0; }
  std::uint64_t Max() const { return max_; }
  double Mean() const;
  // The value at quantile q (0..1, e.g. 0.99): the smallest recorded value's bucket that holds
  // ceil(q * count) values at or below it, read at the bucket's middle and kept within [min, max];
  // q <= 0 gives the minimum and q >= 1 the maximum, exactly. 0 when empty.
  std::uint64_t Percentile(double q) const;

  // {"precision":7,"count":N,"min":a,"max":b,"sum":"decimal","buckets":[[bucket,count],...]}
  nlohmann::json ToJson() const;
  // Reads ToJson's form; `where` names the histogram in refusals ("shard.json: histogram
  // 'session'"). Fails with a HostError naming the field and what is wrong.
  static Histogram FromJson(const nlohmann::json& json, std::string_view where);

  friend bool operator==(const Histogram&, const Histogram&) = default;

 private:
  struct Bucket {
    std::uint32_t index;
    std::uint64_t count;
    friend bool operator==(const Bucket&, const Bucket&) = default;
  };
  std::vector<Bucket> buckets_;  // ascending index, counts > 0
  std::uint64_t count_ = 0;
  std::uint64_t min_ = 0;
  std::uint64_t max_ = 0;
  unsigned __int128 sum_ = 0;
};

}  // namespace loadtest
