/*
 * Translates between KeyCode values and their names through one table indexed by the enum's value.
 * Going to text is a direct lookup; going back is a linear scan that ignores ASCII case, so
 * "escape" finds Escape, and it ends in a HostError when nothing fits.
 */
#include "automation/keys.h"

#include <array>
#include <vector>

#include "engine/error.h"
#include "engine/nearest_names.h"

namespace automation {
namespace {

using engine::KeyCode;

// In the order of KeyCode, so a key's name is at its value.
constexpr std::array<const char*, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "None", "Backspace", "Tab", "Return", "Escape", "Space", "Delete",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "KeypadEnter", "Mouse0", "Mouse1", "Mouse2"};
// An array given too few initialisers fills its tail with null pointers, so a key added to KeyCode
// without a name here stops the build. Names in the wrong order still compile.
static_assert(kNames.back() != nullptr, "every key has a name");

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string KeyName(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  // A value beyond the table still gives printable text, though ParseKey does not accept that form
  // back.
  return i < kNames.size() ? kNames[i] : "key " + std::to_string(i);
}

KeyCode ParseKey(std::string_view name) {
  // Starts at 1, so "None" is refused like an unknown name; the suggestions below leave it out
  // too.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (SameIgnoringCase(name, kNames[i])) return static_cast<KeyCode>(i);
  std::vector<std::string> names(kNames.begin() + 1, kNames.end());
  std::string hint = engine::DidYouMean(engine::NearestNames(name, names));
  throw engine::HostError("there is no key '" + std::string(name) + "'" + (hint.empty() ? "" : "; " + hint) +
                          " (keys are named as Return, Escape, Tab, Space, A, Alpha1, UpArrow)");
}

}  // namespace automation
