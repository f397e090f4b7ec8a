// skel::SkeletonData: what a skeleton is made of, shared by every skeleton made from it: bones
// (each after its parent) and animations (a duration and events at times within it). Parsed
// from JSON:
//   {"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "y": 2, "rotation": 90,
//               "scaleX": 1, "scaleY": 1}],
//    "animations": {"walk": {"duration": 1.5, "events": [{"name": "step", "time": 0.5,
//                                                         "int": 1, "float": 0.5, "string": "l"}]}}}
// Main thread only.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace skel {

struct BoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones, -1 for a root
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct EventData {
  std::string name;
  int intValue = 0;
  double floatValue = 0;
  std::string stringValue;
};

// One event of an animation: what fires, and when.
struct TimedEvent {
  double time = 0;
  EventData data;
};

class Animation {
 public:
  Animation(std::string name, double duration, std::vector<TimedEvent> events);
  const std::string& name() const { return name_; }
  double duration() const { return duration_; }
  // Sorted by time.
  const std::vector<TimedEvent>& events() const { return events_; }

 private:
  std::string name_;
  double duration_;
  std::vector<TimedEvent> events_;
};

class SkeletonData {
 public:
  // Fails with a HostError saying what is wrong (a bone before its parent, a duplicate name,
  // a negative duration, an event outside its animation).
  static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& json);
  static std::shared_ptr<SkeletonData> Parse(std::string_view text);

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<std::shared_ptr<Animation>>& animations() const { return animations_; }
  // None when there is none of that name.
  std::shared_ptr<Animation> FindAnimation(std::string_view name) const;
  int FindBoneIndex(std::string_view name) const;
  const nlohmann::json& json() const { return json_; }

 private:
  std::vector<BoneData> bones_;
  std::vector<std::shared_ptr<Animation>> animations_;
  nlohmann::json json_;  // kept so components can be saved and cloned
};

}  // namespace skel
