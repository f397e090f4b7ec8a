// skel::AnimationState: plays animations of one skeleton data on numbered tracks. Each track has
// a current entry and a queue; Update moves the current entry's time by delta × the state's and
// the entry's time scales, fires the events passed on the way, Complete at the end of each pass
// (once per update however many loops it spans), and starts the next queued entry once the
// current one has run its duration plus the next one's delay (End for the old, Start for the
// new). A non-looping entry stays on its last pose until replaced.
// Callbacks (the entry's, then the state's) may set, add or clear animations, even on the
// track being updated: the update of that track stops there. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "skeleton/skeleton_data.h"

namespace skel {

// An event as it fires: the data and the animation time it sits at.
class Event {
 public:
  Event(double time, EventData data) : time_(time), data_(std::move(data)) {}
  double time() const { return time_; }
  const EventData& data() const { return data_; }
  const std::string& name() const { return data_.name; }
  int intValue() const { return data_.intValue; }
  double floatValue() const { return data_.floatValue; }
  const std::string& stringValue() const { return data_.stringValue; }

 private:
  double time_;
  EventData data_;
};

class TrackEntry {
 public:
  using Callback = std::function<void(const std::shared_ptr<TrackEntry>&)>;
  using EventCallback = std::function<void(const std::shared_ptr<TrackEntry>&, const Event&)>;

  TrackEntry(int trackIndex, std::shared_ptr<Animation> animation, bool loop, double delay)
      : loop(loop), delay(delay), trackIndex_(trackIndex), animation_(std::move(animation)) {}
  const std::shared_ptr<Animation>& animation() const { return animation_; }
  int trackIndex() const { return trackIndex_; }

  bool loop;
  double delay;  // seconds after the entry before it has run its duration (queued entries)
  double timeScale = 1;
  double trackTime = 0;  // seconds played, at this entry's own scale
  // Where in the animation the entry is: wrapped for a loop, held at the end otherwise.
  double animationTime() const;
  bool IsComplete() const { return trackTime >= animation_->duration(); }

  Callback onStart, onComplete, onEnd;
  EventCallback onEvent;

 private:
  int trackIndex_;
  std::shared_ptr<Animation> animation_;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 64;
  explicit AnimationState(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {}
  const std::shared_ptr<SkeletonData>& data() const { return data_; }

  double timeScale = 1;
  TrackEntry::Callback onStart, onComplete, onEnd;
  TrackEntry::EventCallback onEvent;

  // Replace the track's current entry (End for it) and empty its queue. Fail with a HostError
  // when the animation does not exist or the track is outside 0..kMaxTracks-1.
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
  // Queues after the track's last entry (plays at once when the track is empty).
  std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::string_view animationName, bool loop, double delay);
  // None when the track plays nothing.
  std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks();
  void Update(double delta);

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queue;
  };
  Track& TrackAt(int trackIndex);
  std::shared_ptr<Animation> Find(std::string_view name) const;
  // Each returns false when the callback replaced or cleared the entry's track.
  bool Fire(const std::shared_ptr<TrackEntry>& entry, TrackEntry::Callback TrackEntry::*which,
            const TrackEntry::Callback& stateWide);
  bool FireEvents(const std::shared_ptr<TrackEntry>& entry, double from, double to, bool includeFrom);
  bool StillCurrent(const std::shared_ptr<TrackEntry>& entry) const;
  void Start(Track& track, std::shared_ptr<TrackEntry> entry);
  bool UpdateTrack(std::size_t index, double delta);

  std::shared_ptr<SkeletonData> data_;
  std::vector<Track> tracks_;
};

}  // namespace skel
