/*
 * Flattens a segmentation into one text of keys and one of values, in the order of the pairs; an
 * empty segmentation gives two empty texts.
 */
#include "platform/analytics/segmentation.h"

#include <algorithm>

namespace {

// "|" separates the entries, so one inside a text is replaced: "a|b" becomes "a/b".
std::string Clean(std::string text) {
  std::replace(text.begin(), text.end(), '|', '/');
  return text;
}

}  // namespace

JoinedSegmentation JoinSegmentation(const Segmentation& seg) {
  JoinedSegmentation out;
  for (const auto& [key, value] : seg) {
    if (!out.keys.empty()) {
      out.keys += "|";
      out.values += "|";
    }
    out.keys += Clean(key);
    out.values += Clean(value);
  }
  return out;
}
