/*
 * Turns JSON into checked skeleton data and finds bones and animations in it by name. Parse makes
 * JSON from text and passes it to FromJson, which reads optional values through Number and Text
 * and stops at the first fault with a HostError naming the place. The caller therefore gets either
 * complete data or an exception, not a half-filled object.
 */
#include "skeleton/skeleton_data.h"

#include <algorithm>
#include <climits>

#include "engine/error.h"

namespace skel {
namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) throw engine::HostError("bad skeleton data: " + what);
}

// A missing key gives the fallback, but a key that is present with another type, null included,
// fails.
double Number(const nlohmann::json& j, const char* key, double fallback, const std::string& at) {
  if (!j.contains(key)) return fallback;
  Check(j[key].is_number(), at + "." + key + " is not a number");
  return j[key].get<double>();
}

// A missing key and an empty text look the same to the caller, so a bone named "" counts as
// nameless and a parent of "" makes a root.
std::string Text(const nlohmann::json& j, const char* key, const std::string& at) {
  if (!j.contains(key)) return {};
  Check(j[key].is_string(), at + "." + key + " is not a text");
  return j[key].get<std::string>();
}

}  // namespace

Animation::Animation(std::string name, double duration, std::vector<TimedEvent> events)
    : name_(std::move(name)), duration_(duration), events_(std::move(events)) {
  // Stable, so events at the same time keep their order in the JSON.
  std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& json) {
  Check(json.is_object(), "the data is not an object");
  auto data = std::make_shared<SkeletonData>();
  // Kept whole, including keys that are not read below, since saving a component writes this JSON
  // back.
  data->json_ = json;
  if (json.contains("bones")) {
    const auto& bones = json["bones"];
    Check(bones.is_array(), "bones is not an array");
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const auto& b = bones[i];
      std::string at = "bones[" + std::to_string(i) + "]";
      Check(b.is_object(), at + " is not an object");
      BoneData bone;
      bone.name = Text(b, "name", at);
      Check(!bone.name.empty(), at + " has no name");
      Check(data->FindBoneIndex(bone.name) < 0, "two bones are named '" + bone.name + "'");
      if (std::string parent = Text(b, "parent", at); !parent.empty()) {
        // The bone itself is not in the list yet, so a parent that is listed later, misspelt or
        // the bone itself gives -1 and fails. This keeps every stored parent index below the
        // bone's own, which Skeleton relies on.
        bone.parent = data->FindBoneIndex(parent);
        Check(bone.parent >= 0, "bone '" + bone.name + "' comes before its parent '" + parent + "'");
      }
      bone.x = Number(b, "x", 0, at);
      bone.y = Number(b, "y", 0, at);
      bone.rotation = Number(b, "rotation", 0, at);
      bone.scaleX = Number(b, "scaleX", 1, at);
      bone.scaleY = Number(b, "scaleY", 1, at);
      data->bones_.push_back(std::move(bone));
    }
  }
  if (json.contains("animations")) {
    const auto& anims = json["animations"];
    Check(anims.is_object(), "animations is not an object");
    // A nlohmann::json object iterates in key order, so the animations are stored by name, not as
    // written: "jump" comes before "walk".
    for (auto it = anims.begin(); it != anims.end(); ++it) {
      std::string at = "animations." + it.key();
      Check(it->is_object(), at + " is not an object");
      double duration = Number(*it, "duration", 0, at);
      Check(duration >= 0, at + ".duration is negative");
      std::vector<TimedEvent> events;
      if (it->contains("events")) {
        const auto& list = (*it)["events"];
        Check(list.is_array(), at + ".events is not an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
          std::string here = at + ".events[" + std::to_string(i) + "]";
          Check(list[i].is_object(), here + " is not an object");
          TimedEvent e;
          e.time = Number(list[i], "time", 0, here);
          // Both ends count as inside. When the duration is left out it is 0, and only events at
          // time 0 pass.
          Check(e.time >= 0 && e.time <= duration, here + ".time is outside the animation");
          e.data.name = Text(list[i], "name", here);
          double whole = Number(list[i], "int", 0, here);
          // Checked before the cast, because converting a double that does not fit an int is
          // undefined. The cast drops a fraction, so 2.9 becomes 2.
          Check(whole >= INT_MIN && whole <= INT_MAX, here + ".int is outside the 32-bit range");
          e.data.intValue = static_cast<int>(whole);
          e.data.floatValue = Number(list[i], "float", 0, here);
          e.data.stringValue = Text(list[i], "string", here);
          events.push_back(std::move(e));
        }
      }
      data->animations_.push_back(std::make_shared<Animation>(it.key(), duration, std::move(events)));
    }
  }
  return data;
}

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text) {
  // The last argument turns off the parser's exceptions, so a syntax error comes back as a
  // discarded value and can be reported as a HostError like the other faults.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  Check(!json.is_discarded(), "not valid JSON");
  return FromJson(json);
}

std::shared_ptr<Animation> SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations_)
    if (a->name() == name) return a;
  return nullptr;
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace skel
