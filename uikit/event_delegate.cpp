/*
 * Runs and edits ordered callback lists and turns them into JSON and back. An entry calls either
 * its function or, through the message registry, a named method on a component it doesn't keep
 * alive. EventList copies share one vector, so a change made through one copy, even by an entry
 * during a run, shows in them all. Load and Save handle target entries; functions exist at run
 * time only.
 */
#include "uikit/event_delegate.h"

#include <algorithm>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/format.h"
#include "engine/game_object.h"

namespace ui {
namespace {

bool Contains(const EventList::Entries& entries, const EventDelegate* entry) {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.get() == entry; });
}

// The null test keeps function entries apart: they have no target, so two of them never count as
// the same.
bool SameTarget(const EventDelegate& a, const EventDelegate& b) {
  return a.target() && a.target() == b.target() && a.methodName() == b.methodName();
}

bool HasMethod(const engine::Component& c, const std::string& method) {
  const engine::ClassInfo* info = engine::ClassRegistry::Instance().FindFor(typeid(c));
  return info && info->messages.count(method) > 0;
}

}  // namespace

bool EventDelegate::isValid() const { return callback_ ? true : target_ && !methodName_.empty(); }

bool EventDelegate::Execute() const {
  if (callback_) {
    callback_();
    return true;
  }
  engine::MonoBehaviour* target = target_.get();
  if (!target || methodName_.empty()) return false;
  if (!target->ReceiveMessage(methodName_, {}))
    engine::Debug::LogError(engine::Format("callback entry: '{0}' has no method '{1}'",
                                           target->gameObject()->name(), methodName_));
  // True even when the method was missing: the result tells whether the entry was valid, not
  // whether anything ran.
  return true;
}

void EventDelegate::Execute(EventList list) {
  // Copying the shared pointers keeps each entry alive while it runs, and the by-value `list`
  // keeps the vector when its owner is destroyed. With [A, B], if A removes B and adds C, B is
  // skipped and C isn't in the snapshot.
  const EventList::Entries snapshot = list.entries();
  for (const auto& entry : snapshot) {
    if (!Contains(list.entries(), entry.get())) continue;  // removed by an earlier entry
    try {
      entry->Execute();
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    }
    // Also reached after a throw or for an invalid entry, so a one-shot entry leaves the list
    // either way.
    if (entry->oneShot) Remove(list, entry);
  }
}

bool EventDelegate::IsValid(const EventList& list) {
  return std::any_of(list.entries().begin(), list.entries().end(), [](const auto& e) { return e->isValid(); });
}

std::shared_ptr<EventDelegate> EventDelegate::Add(EventList& list, Callback callback, bool oneShot) {
  auto entry = std::make_shared<EventDelegate>(std::move(callback));
  entry->oneShot = oneShot;
  list.entries().push_back(entry);
  return entry;
}

void EventDelegate::Add(EventList& list, std::shared_ptr<EventDelegate> entry) {
  if (!entry) return;
  for (const auto& e : list.entries())
    if (e == entry || SameTarget(*e, *entry)) return;
  list.entries().push_back(std::move(entry));
}

std::shared_ptr<EventDelegate> EventDelegate::Set(EventList& list, Callback callback) {
  list.Clear();
  return Add(list, std::move(callback));
}

void EventDelegate::Set(EventList& list, std::shared_ptr<EventDelegate> entry) {
  // A null entry therefore just empties the list.
  list.Clear();
  Add(list, std::move(entry));
}

bool EventDelegate::Remove(EventList& list, const std::shared_ptr<EventDelegate>& entry) {
  auto& entries = list.entries();
  auto it = std::find(entries.begin(), entries.end(), entry);
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

void EventDelegate::Load(EventList& list, const nlohmann::json& stored, const engine::ReferenceReader& reader) {
  if (!stored.is_array()) throw engine::HostError("a callback list is an array of {\"target\", \"method\"} entries");
  // Entries are stored as they are read: if entry 2 is malformed, the throw leaves entries 0 and 1
  // in the list.
  list.Clear();
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& item = stored[i];
    if (!item.is_object() || !item.contains("method") || !item["method"].is_string())
      throw engine::HostError("callback entry " + std::to_string(i) + " has no \"method\" text");
    std::string method = item["method"].get<std::string>();
    auto pick = [&method](engine::GameObject& go) -> engine::Object* {
      for (const auto& c : go.components())
        if (auto* b = dynamic_cast<engine::MonoBehaviour*>(c.get()); b && HasMethod(*b, method)) return b;
      return nullptr;
    };
    auto* target = dynamic_cast<engine::MonoBehaviour*>(
        reader.Resolve(item.value("target", nlohmann::json()), pick, "component with the method '" + method + "'"));
    auto entry = std::make_shared<EventDelegate>(target, std::move(method));
    entry->oneShot = item.value("oneShot", false);
    list.entries().push_back(std::move(entry));
  }
}

nlohmann::json EventDelegate::Save(const EventList& list, engine::ReferenceWriter& writer) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : list.entries()) {
    // An entry whose target has died is left out too, so saved positions can differ from those in
    // the list.
    if (e->callback_ || !e->target()) continue;
    out.push_back({{"target", writer.Store(e->target())}, {"method", e->methodName_}, {"oneShot", e->oneShot}});
  }
  return out;
}

}  // namespace ui
