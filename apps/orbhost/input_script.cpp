/*
 * Turns a text of timed player actions into a checked list, then plays that list against the
 * running game one frame at a time. Parsing stops at the first bad line with a HostError, so no
 * partial script reaches the player. Playback holds at most one action at once: it waits for the
 * action's time, resolves its path if it has one, begins it, then steps it on later frames until
 * it is done. The first failure ends the playback for good.
 */
#include "apps/orbhost/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "automation/actions.h"
#include "automation/keys.h"
#include "automation/query.h"
#include "engine/error.h"

namespace orbhost {
namespace {

// A finite number, or nothing.
bool Number(const std::string& word, double& out) {
  // The whole word must be used up, so "1.5x" is no number. from_chars also accepts "inf" and
  // "nan", which the finite check turns away.
  const char* end = word.data() + word.size();
  auto [at, error] = std::from_chars(word.data(), end, out);
  return error == std::errc() && at == end && std::isfinite(out);
}

constexpr double kFindSeconds = 5;  // how long a path is waited for, as a test's find

}  // namespace

std::vector<InputAction> ParseInputScript(const std::string& text, const std::string& fileName) {
  std::vector<InputAction> actions;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  double last = 0;
  while (std::getline(lines, raw)) {
    ++number;
    auto fail = [&](const std::string& why) {
      return engine::HostError(fileName + ":" + std::to_string(number) + ": " + why);
    };
    // Without a '#', find gives npos and the whole line is kept. The cut comes before any parsing,
    // so typed text cannot hold a '#' either.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::string when, verb;
    if (!(words >> when)) continue;
    InputAction a;
    a.line = number;
    if (!Number(when, a.at) || a.at < 0) throw fail("'" + when + "' is not a time (seconds after the boot, 0 or more)");
    // Equal times pass; those actions run one after the other in file order.
    if (a.at < last) throw fail("the time " + when + " comes before the line above's; keep them in order");
    last = a.at;
    if (!(words >> verb)) throw fail("no action after the time: tap, drag, type, key or keyboard");
    a.verb = verb;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    // Reads the words from index `from` on into `outs`; true only when each is a number and none
    // is left over.
    auto numbers = [&](std::size_t from, std::initializer_list<double*> outs) {
      std::size_t i = from;
      for (double* out : outs)
        if (i >= rest.size() || !Number(rest[i++], *out)) return false;
      return i == rest.size();
    };
    double ignored = 0;
    if (verb == "tap") {
      // A single word that is no number is a path; "tap 640" falls through to the two-number form
      // and fails there.
      if (rest.size() == 1 && !Number(rest[0], ignored)) a.target = rest[0];
      else if (!numbers(0, {&a.x, &a.y})) throw fail("tap takes an object's path, or x y in pixels");
    } else if (verb == "drag") {
      // The word count tells the forms apart: "Screen/Slider 120 0" has three words and a path,
      // "10 20 120 0" has four and a start point.
      if (rest.size() == 3 && numbers(1, {&a.dx, &a.dy})) a.target = rest[0];
      else if (!numbers(0, {&a.x, &a.y, &a.dx, &a.dy})) throw fail("drag takes a path (or x y) and then dx dy in pixels");
    } else if (verb == "type") {
      // The text is cut from the line, not rebuilt from `rest`, to keep its inner spacing. The
      // first "type" is the verb, since the time before it parsed as a number. The trim at the end
      // drops the gap before a comment and the '\r' of a CRLF file.
      std::size_t at = line.find("type");
      std::size_t from = line.find_first_not_of(" \t", at + 4);
      if (from == std::string::npos) throw fail("type needs the text to type");
      a.text = line.substr(from);
      a.text.erase(a.text.find_last_not_of(" \t\r") + 1);
    } else if (verb == "key") {
      if (rest.size() != 1) throw fail("key takes one key name (Return, Escape, A, ...)");
      try {
        // Called only for its check, so an unknown key fails with its line number before playback;
        // Frame parses the name again.
        automation::ParseKey(rest[0]);
      } catch (const engine::HostError& e) {
        throw fail(e.what());
      }
      a.text = rest[0];
    } else if (verb == "keyboard") {
      if (rest.size() != 1 || (rest[0] != "done" && rest[0] != "cancel")) throw fail("keyboard takes done or cancel");
      a.text = rest[0];
    } else {
      throw fail("'" + verb + "' is no action: tap, drag, type, key or keyboard");
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

std::vector<InputAction> ReadInputScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::HostError("cannot read the input file '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > (1u << 20)) throw engine::HostError("the input file '" + path + "' is larger than 1 MiB");
  return ParseInputScript(text.str(), path);
}

struct InputPlayer::Running {
  automation::Action action;
};

InputPlayer::InputPlayer(std::vector<InputAction> actions, double startTime)
    : actions_(std::move(actions)), start_(startTime) {}
// Defaulted here, where Running is complete, because unique_ptr needs the full type to delete it.
InputPlayer::~InputPlayer() = default;

bool InputPlayer::Frame(double now) {
  if (!error_.empty()) return true;
  while (next_ < actions_.size()) {
    const InputAction& a = actions_[next_];
    auto failed = [&](const std::string& why) {
      error_ = "input line " + std::to_string(a.line) + " (" + a.verb + "): " + why;
      return true;
    };
    if (!running_) {
      if (now - start_ < a.at) return false;
      engine::GameObject* target = nullptr;
      if (!a.target.empty()) {
        automation::FoundOne found = automation::FindOne(automation::Query::Path(a.target));
        if (!found.object) {
          // Several matches fail at once. No match fails only 5 seconds after the action was due:
          // with at = 2, from second 7 after the start.
          if (found.matches > 1 || now - start_ - a.at >= kFindSeconds) return failed(found.error);
          return false;  // not there yet: looked for again next frame
        }
        target = found.object;
      }
      auto action = a.verb == "tap"        ? (target ? automation::Action::Tap(*target) : automation::Action::Tap({a.x, a.y}))
                    : a.verb == "drag"     ? (target ? automation::Action::Drag(*target, {a.dx, a.dy})
                                                     : automation::Action::Drag({a.x, a.y}, {a.dx, a.dy}))
                    : a.verb == "type"     ? automation::Action::Type(a.text)
                    : a.verb == "key"      ? automation::Action::Key(automation::ParseKey(a.text))
                    : a.text == "done"     ? automation::Action::KeyboardDone()
                                           : automation::Action::KeyboardCancel();
      running_ = std::make_unique<Running>(Running{std::move(action)});
      if (!running_->action.Begin()) return failed(running_->action.error());
      return false;  // its first input goes in with the next frame
    }
    // Once an action is done the loop goes on in the same frame, so a following action that is
    // already due begins without losing one.
    if (!running_->action.Step()) return false;
    if (!running_->action.error().empty()) return failed(running_->action.error());
    running_.reset();
    ++next_;
  }
  return true;
}

}  // namespace orbhost
