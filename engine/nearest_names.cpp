#include "engine/nearest_names.h"

#include <algorithm>
#include <set>
#include <utility>
#include "engine/mutex.h"

namespace engine {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Whether `candidate` is `asked` behind a folder or namespace ("ui." + "Label").
bool IsQualifiedForm(std::string_view asked, std::string_view candidate) {
  if (asked.empty() || candidate.size() <= asked.size()) return false;
  char before = candidate[candidate.size() - asked.size() - 1];
  return (before == '/' || before == '.') && EqualsIgnoringCase(candidate.substr(candidate.size() - asked.size()), asked);
}

// Names longer than this are not compared: a hint is not worth a large table.
constexpr std::size_t kMaxCompared = 256;

engine::Mutex missesMutex;
std::set<std::pair<std::string, std::string>, std::less<>>& Misses() ORB_REQUIRES(missesMutex) {
  static auto* misses = new std::set<std::pair<std::string, std::string>, std::less<>>();
  return *misses;
}

}  // namespace

std::size_t NameDistance(std::string_view a, std::string_view b) {
  // Optimal string alignment distance over three rows.
  std::vector<std::size_t> before(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
        cur[j] = std::min(cur[j], before[j - 2] + 1);
    }
    std::swap(before, prev);
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

std::vector<std::string> NearestNames(std::string_view asked, const std::vector<std::string>& names,
                                      std::size_t limit) {
  std::vector<std::pair<std::size_t, const std::string*>> near;
  if (asked.empty() || asked.size() > kMaxCompared) return {};
  for (const auto& name : names) {
    if (name.size() > kMaxCompared) continue;
    std::size_t distance;
    if (IsQualifiedForm(asked, name)) {
      distance = 1;
    } else {
      // A third of the shorter name's length, from one edit to three: "ui.Lable" (8) allows 2;
      // long paths that share their folders are not all near each other.
      std::size_t allowed = std::clamp<std::size_t>(std::min(asked.size(), name.size()) / 3, 1, 3);
      std::size_t gap = asked.size() > name.size() ? asked.size() - name.size() : name.size() - asked.size();
      if (gap > allowed) continue;
      distance = NameDistance(asked, name);
      if (distance > allowed) continue;
    }
    near.emplace_back(distance, &name);
  }
  std::sort(near.begin(), near.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : *x.second < *y.second;
  });
  std::vector<std::string> out;
  for (const auto& [distance, name] : near) {
    // Much worse than the best is no longer a likely meaning ("UI.LABEL" is 'ui.Label', not 'ui.Panel').
    if (out.size() == limit || distance > near.front().first + 1) break;
    if (std::find(out.begin(), out.end(), *name) == out.end()) out.push_back(*name);
  }
  return out;
}

std::string DidYouMean(const std::vector<std::string>& nearest) {
  if (nearest.empty()) return {};
  std::string text = "did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
    text += "'" + nearest[i] + "'";
  }
  return text + "?";
}

bool FirstMiss(std::string_view kind, std::string_view name) {
  engine::MutexLock lock(missesMutex);
  return Misses().emplace(std::string(kind), std::string(name)).second;
}

void ResetMissesForTests() {
  engine::MutexLock lock(missesMutex);
  Misses().clear();
}

}  // namespace engine
