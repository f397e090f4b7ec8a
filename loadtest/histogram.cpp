/*
 * Counts 64-bit values in buckets whose width grows with the value, so a wide range fits in a
 * short list with bounded relative error. Only buckets that hold something are stored, sorted by
 * index, beside an exact count, minimum, maximum and 128-bit sum. Recording and merging keep that
 * order and those totals together; percentiles walk the list and estimate from bucket bounds. The
 * JSON form carries the same state, and reading it back checks each of these rules before a
 * histogram is returned.
 */
#include "loadtest/histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/error.h"
#include "loadtest/json_reading.h"

namespace loadtest {
namespace {

constexpr std::uint64_t kSub = std::uint64_t{1} << Histogram::kSubBucketBits;
// The largest shift is 63 - kSubBucketBits and value >> shift stays below 2 * kSub, so the last
// index is one less than this product.
static_assert(Histogram::kBucketCount == (64 - Histogram::kSubBucketBits) * kSub + kSub);

// Decimal text for a 128-bit sum, built from the last digit forwards; the loop yields nothing for
// zero, hence the early return.
std::string SumText(unsigned __int128 sum) {
  if (sum == 0) return "0";
  std::string text;
  while (sum != 0) {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(sum % 10)));
    sum /= 10;
  }
  return text;
}

using detail::IsCount;
using detail::Refuse;
using detail::Unsigned;

}  // namespace

// Values below kSub get a bucket each. Above that, the shift leaves kSubBucketBits + 1 leading
// bits, a number from kSub to 2 * kSub - 1, so each doubling of the value fills the next kSub
// indices without a gap. If kSubBucketBits were 3, 100 would have exponent 6 and shift 3, giving
// bucket 3 * 8 + 12 = 36.
std::uint32_t Histogram::BucketOf(std::uint64_t value) {
  if (value < kSub) return static_cast<std::uint32_t>(value);
  const unsigned exponent = 63u - static_cast<unsigned>(std::countl_zero(value));
  const unsigned shift = exponent - kSubBucketBits;
  return static_cast<std::uint32_t>(shift * kSub + (value >> shift));
}

// Inverse of BucketOf for the smallest value in a bucket. With 3 bits again, bucket 36 gives shift
// 36 / 8 - 1 = 3 and (36 - 24) << 3 = 96; BucketHigh then gives 103.
std::uint64_t Histogram::BucketLow(std::uint32_t bucket) {
  if (bucket < kSub) return bucket;
  const unsigned shift = bucket / kSub - 1;
  return (bucket - shift * kSub) << shift;
}

std::uint64_t Histogram::BucketHigh(std::uint32_t bucket) {
  if (bucket < kSub) return bucket;
  const unsigned shift = bucket / kSub - 1;
  return BucketLow(bucket) + ((std::uint64_t{1} << shift) - 1);
}

void Histogram::Record(std::uint64_t value, std::uint64_t times) {
  if (times == 0) return;
  // Checked before anything changes, so a throw leaves the histogram as it was. It also covers the
  // single bucket's count, which never exceeds count_.
  if (count_ > UINT64_MAX - times)
    throw engine::HostError("cannot record into a histogram: its count would pass 2^64 - 1");
  const std::uint32_t index = BucketOf(value);
  auto it = std::lower_bound(buckets_.begin(), buckets_.end(), index,
                             [](const Bucket& b, std::uint32_t i) { return b.index < i; });
  if (it != buckets_.end() && it->index == index)
    it->count += times;
  else
    buckets_.insert(it, Bucket{index, times});
  // count_ == 0 marks the first value, so both limits must be set before count_ grows.
  min_ = count_ == 0 ? value : std::min(min_, value);
  max_ = count_ == 0 ? value : std::max(max_, value);
  count_ += times;
  // Widened before multiplying; a 64-bit product could wrap.
  sum_ += static_cast<unsigned __int128>(value) * times;
}

void Histogram::Merge(const Histogram& other) {
  if (other.count_ == 0) return;
  if (count_ > UINT64_MAX - other.count_)
    throw engine::HostError("cannot merge histograms: the count would pass 2^64 - 1");
  // Merges two sorted lists into a separate one, so merging a histogram with itself also works.
  std::vector<Bucket> merged;
  merged.reserve(buckets_.size() + other.buckets_.size());
  auto a = buckets_.begin();
  auto b = other.buckets_.begin();
  while (a != buckets_.end() || b != other.buckets_.end()) {
    if (b == other.buckets_.end() || (a != buckets_.end() && a->index < b->index)) {
      merged.push_back(*a++);
    } else if (a == buckets_.end() || b->index < a->index) {
      merged.push_back(*b++);
    } else {
      merged.push_back(Bucket{a->index, a->count + b->count});
      ++a;
      ++b;
    }
  }
  buckets_ = std::move(merged);
  min_ = count_ == 0 ? other.min_ : std::min(min_, other.min_);
  max_ = count_ == 0 ? other.max_ : std::max(max_, other.max_);
  count_ += other.count_;
  sum_ += other.sum_;
}

double Histogram::Mean() const {
  return count_ == 0 ? 0.0 : static_cast<double>(static_cast<long double>(sum_) / count_);
}

std::uint64_t Histogram::Percentile(double q) const {
  if (count_ == 0) return 0;
  if (!(q > 0)) return min_;
  if (q >= 1) return max_;
  // The rank is the 1-based position of the wanted value in sorted order: q = 0.5 of 5 values
  // gives ceil(2.5) = 3.
  const double wanted = std::ceil(q * static_cast<double>(count_));
  // Comparing as double first avoids casting a value that rounded up to 2^64, which would be
  // undefined.
  const std::uint64_t rank =
      wanted < 1 ? 1 : (wanted >= count_ ? count_ : static_cast<std::uint64_t>(wanted));
  std::uint64_t seen = 0;
  for (const Bucket& b : buckets_) {
    seen += b.count;
    if (seen >= rank) {
      const std::uint64_t low = BucketLow(b.index);
      const std::uint64_t middle = low + (BucketHigh(b.index) - low) / 2;
      // The middle of a wide bucket may lie outside what was recorded, so it is held within the
      // exact limits.
      return std::clamp(middle, min_, max_);
    }
  }
  return max_;
}

nlohmann::json Histogram::ToJson() const {
  nlohmann::json buckets = nlohmann::json::array();
  for (const Bucket& b : buckets_) buckets.push_back({b.index, b.count});
  // The sum is written as a string because it can exceed 64 bits.
  return {{"precision", kSubBucketBits}, {"count", count_}, {"min", Min()}, {"max", max_},
          {"sum", SumText(sum_)}, {"buckets", std::move(buckets)}};
}

Histogram Histogram::FromJson(const nlohmann::json& json, std::string_view where) {
  if (!json.is_object()) Refuse(where, "is " + std::string(json.type_name()) + ", not an object");
  const std::uint64_t precision = Unsigned(json, "precision", where);
  if (precision != kSubBucketBits)
    Refuse(where, "precision " + std::to_string(precision) + " is not this build's (" +
                      std::to_string(kSubBucketBits) + "): it was written by another version");
  const std::uint64_t count = Unsigned(json, "count", where);
  const std::uint64_t min = Unsigned(json, "min", where);
  const std::uint64_t max = Unsigned(json, "max", where);
  auto sumIt = json.find("sum");
  if (sumIt == json.end() || !sumIt->is_string())
    Refuse(where, "'sum' is missing or not a decimal string");
  const std::string& sumText = sumIt->get_ref<const std::string&>();
  // 2^128 - 1 has 39 digits, so longer text cannot fit; 39 digits can still overflow, which the
  // loop detects by dividing back.
  if (sumText.empty() || sumText.size() > 39 ||
      !std::all_of(sumText.begin(), sumText.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Refuse(where, "'sum' is \"" + sumText.substr(0, 40) + "\", not a decimal number");
  unsigned __int128 sum = 0;
  for (char c : sumText) {
    const unsigned __int128 next = sum * 10 + static_cast<unsigned>(c - '0');
    if (next / 10 != sum) Refuse(where, "'sum' is too large");
    sum = next;
  }
  auto bucketsIt = json.find("buckets");
  if (bucketsIt == json.end() || !bucketsIt->is_array()) Refuse(where, "'buckets' is missing or not an array");
  if (bucketsIt->size() > kBucketCount)
    Refuse(where, "'buckets' has " + std::to_string(bucketsIt->size()) + " entries, more than the " +
                      std::to_string(kBucketCount) + " buckets there are");

  Histogram h;
  h.buckets_.reserve(bucketsIt->size());
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < bucketsIt->size(); ++i) {
    const nlohmann::json& entry = (*bucketsIt)[i];
    const std::string at = "bucket entry " + std::to_string(i);
    if (!entry.is_array() || entry.size() != 2 || !IsCount(entry[0]) || !IsCount(entry[1]))
      Refuse(where, at + " is " + entry.dump().substr(0, 60) + ", not [bucket, count]");
    const std::uint64_t index = entry[0].get<std::uint64_t>();
    const std::uint64_t n = entry[1].get<std::uint64_t>();
    if (index >= kBucketCount)
      Refuse(where, at + ": bucket " + std::to_string(index) + " is past the last (" +
                        std::to_string(kBucketCount - 1) + ")");
    // Strictly rising indices also rule out duplicates; Record's binary search and Merge depend on
    // this.
    if (!h.buckets_.empty() && index <= h.buckets_.back().index)
      Refuse(where, at + ": bucket " + std::to_string(index) + " is not after the one before");
    if (n == 0) Refuse(where, at + ": an empty bucket is never written");
    if (total > UINT64_MAX - n) Refuse(where, "the bucket counts add up past 2^64 - 1");
    total += n;
    h.buckets_.push_back(Bucket{static_cast<std::uint32_t>(index), n});
  }
  if (total != count)
    Refuse(where, "'count' is " + std::to_string(count) + " but the buckets hold " + std::to_string(total));
  // Must precede the front() and back() calls below, which need at least one bucket.
  if (count == 0) {
    if (min != 0 || max != 0 || sum != 0) Refuse(where, "an empty histogram has a minimum, maximum or sum");
    return h;
  }
  if (min > max) Refuse(where, "'min' " + std::to_string(min) + " is above 'max' " + std::to_string(max));
  if (BucketOf(min) != h.buckets_.front().index || BucketOf(max) != h.buckets_.back().index)
    Refuse(where, "'min' or 'max' is not in the first or last bucket");
  // In 128 bits, count times a 64-bit limit cannot overflow.
  const unsigned __int128 wide = count;
  if (sum < wide * min || sum > wide * max)
    Refuse(where, "'sum' is outside what " + std::to_string(count) + " values from 'min' to 'max' can add up to");
  h.count_ = count;
  h.min_ = min;
  h.max_ = max;
  h.sum_ = sum;
  return h;
}

}  // namespace loadtest
