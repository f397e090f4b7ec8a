// Segmentation: the key and value texts of an analytics event, in order, and their encoding
// for the Java side — keys joined with "|" and values joined with "|", no separator before the
// first. A "|" inside a key or value would shift every later pair, so it is sent as "/".
// Pure; any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

using Segmentation = std::vector<std::pair<std::string, std::string>>;

struct JoinedSegmentation {
  std::string keys;
  std::string values;
};

JoinedSegmentation JoinSegmentation(const Segmentation& seg);
