// ui::EventDelegate: one callback entry, either a function or a target component and the name
// of one of its methods (a message registered with the class registry, so scene data and
// templates can wire controls to components); ui::EventList: an ordered list of entries whose
// copies share one list (a button's click list handed to a script is the button's own list).
// The list operations run, add, set and remove entries; running a list is safe against entries
// that change the list or destroy its owner. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace ui {

class EventDelegate;

class EventList {
 public:
  using Entries = std::vector<std::shared_ptr<EventDelegate>>;
  Entries& entries() { return *entries_; }
  const Entries& entries() const { return *entries_; }
  std::size_t size() const { return entries_->size(); }
  void Clear() { entries_->clear(); }

 private:
  std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

class EventDelegate {
 public:
  using Callback = std::function<void()>;

  EventDelegate() = default;
  explicit EventDelegate(Callback callback) : callback_(std::move(callback)) {}
  EventDelegate(engine::MonoBehaviour* target, std::string methodName)
      : target_(target), methodName_(std::move(methodName)) {}

  engine::MonoBehaviour* target() const { return target_.get(); }
  const std::string& methodName() const { return methodName_; }
  bool oneShot = false;  // removed from its list once it has run

  // A function, or a target that still lives and a method name.
  bool isValid() const;
  // Runs the entry; false when it is not valid. A target without the method logs an error.
  bool Execute() const;

  // Runs every entry of `list` that is still in it when its turn comes, in order; entries
  // added meanwhile wait for the next run. A throwing entry is logged and the rest still run.
  static void Execute(EventList list);
  static bool IsValid(const EventList& list);
  // Adds `callback` (a new entry, returned).
  static std::shared_ptr<EventDelegate> Add(EventList& list, Callback callback, bool oneShot = false);
  // Adds `entry` unless it, or an entry naming the same target and method, is in the list.
  static void Add(EventList& list, std::shared_ptr<EventDelegate> entry);
  // Empties the list, then adds.
  static std::shared_ptr<EventDelegate> Set(EventList& list, Callback callback);
  static void Set(EventList& list, std::shared_ptr<EventDelegate> entry);
  // Removes `entry`; false when it was not in the list.
  static bool Remove(EventList& list, const std::shared_ptr<EventDelegate>& entry);

  // Registry form of a list: [{"target": <reference>, "method": "Name", "oneShot": false}, ...];
  // a target path picks the first component whose class has the method. Entries holding a
  // function are not data and are left out of copies.
  static void Load(EventList& list, const nlohmann::json& stored, const engine::ReferenceReader& reader);
  static nlohmann::json Save(const EventList& list, engine::ReferenceWriter& writer);

 private:
  Callback callback_;
  engine::Ref<engine::MonoBehaviour> target_;
  std::string methodName_;
};

// A callback that calls `method` on `target` while the target lives, and does nothing after.
template <typename T>
EventDelegate::Callback CallWhileAlive(T* target, void (T::*method)()) {
  return [target = engine::Ref<T>(target), method] {
    if (T* t = target.get()) (t->*method)();
  };
}

}  // namespace ui
