/*
 * Moves the entries on the tracks through time and reports what they pass. UpdateTrack advances
 * the current entry, fires events and Complete for the span covered, then turns to the queue.
 * Callbacks may change the tracks, so the firing helpers tell whether the entry still plays, and
 * UpdateTrack stops when it does not. A new entry is in place before the old one's End and its own
 * Start run.
 */
#include "skeleton/animation_state.h"

#include <cmath>

#include "engine/error.h"

namespace skel {

// With a duration of 2 and a trackTime of 5, a loop is at 1 and a single play is held at 2.
double TrackEntry::animationTime() const {
  double duration = animation_->duration();
  if (duration <= 0) return 0;
  if (loop) return std::fmod(trackTime, duration);
  return std::min(trackTime, duration);
}

std::shared_ptr<Animation> AnimationState::Find(std::string_view name) const {
  auto animation = data_->FindAnimation(name);
  if (!animation) throw engine::HostError("no animation named '" + std::string(name) + "' in this skeleton data");
  return animation;
}

// Playing on track 3 first also creates empty tracks 0 to 2. Growth can move the tracks, so a
// Track reference must not be used after a callback has run.
AnimationState::Track& AnimationState::TrackAt(int trackIndex) {
  if (trackIndex < 0 || trackIndex >= kMaxTracks)
    throw engine::HostError("track " + std::to_string(trackIndex) + " does not exist: use 0 to " +
                            std::to_string(kMaxTracks - 1));
  if (tracks_.size() <= static_cast<std::size_t>(trackIndex)) tracks_.resize(static_cast<std::size_t>(trackIndex) + 1);
  return tracks_[static_cast<std::size_t>(trackIndex)];
}

// Compares the entries themselves: the same animation set again is a new entry and counts as a
// replacement.
bool AnimationState::StillCurrent(const std::shared_ptr<TrackEntry>& entry) const {
  auto index = static_cast<std::size_t>(entry->trackIndex());
  return index < tracks_.size() && tracks_[index].current == entry;
}

// Both callbacks run even if the first one replaces the track. For End the entry has already left
// its track, so callers ignore the result.
bool AnimationState::Fire(const std::shared_ptr<TrackEntry>& entry, TrackEntry::Callback TrackEntry::*which,
                          const TrackEntry::Callback& stateWide) {
  if (auto own = (*entry).*which) own(entry);  // copies: a callback may replace itself
  if (auto all = stateWide) all(entry);
  return StillCurrent(entry);
}

// Covers times after from up to and including to, so an event on the border of two updates fires
// once. The break relies on events sorted by time.
bool AnimationState::FireEvents(const std::shared_ptr<TrackEntry>& entry, double from, double to, bool includeFrom) {
  auto animation = entry->animation();  // kept alive while callbacks run
  for (const TimedEvent& e : animation->events()) {
    if (e.time > to) break;
    if (e.time < from || (e.time == from && !includeFrom)) continue;
    Event fired(e.time, e.data);
    if (auto own = entry->onEvent) own(entry, fired);
    if (auto all = onEvent) all(entry, fired);
    if (!StillCurrent(entry)) return false;
  }
  return true;
}

void AnimationState::Start(Track& track, std::shared_ptr<TrackEntry> entry) {
  track.current = entry;
  Fire(entry, &TrackEntry::onStart, onStart);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
  // Both lookups can throw, so they come before the queue is cleared: a failed call leaves what is
  // playing and queued untouched.
  auto animation = Find(animationName);
  Track& track = TrackAt(trackIndex);
  track.queue.clear();
  auto entry = std::make_shared<TrackEntry>(trackIndex, std::move(animation), loop, 0);
  if (auto old = std::move(track.current)) {
    track.current = entry;  // in place before End runs, so End sees the new entry playing
    Fire(old, &TrackEntry::onEnd, onEnd);
    // End's callback started or cleared something on this track: the returned entry is no longer
    // playing and gets no Start.
    if (!StillCurrent(entry)) return entry;
    Fire(entry, &TrackEntry::onStart, onStart);
    return entry;
  }
  Start(track, entry);
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, std::string_view animationName, bool loop,
                                                         double delay) {
  auto animation = Find(animationName);
  Track& track = TrackAt(trackIndex);
  auto entry = std::make_shared<TrackEntry>(trackIndex, std::move(animation), loop, delay);
  if (!track.current) Start(track, entry);
  else track.queue.push_back(entry);
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<std::size_t>(trackIndex)].current;
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return;
  Track& track = tracks_[static_cast<std::size_t>(trackIndex)];
  track.queue.clear();
  if (auto old = std::move(track.current)) Fire(old, &TrackEntry::onEnd, onEnd);
}

void AnimationState::ClearTracks() {
  for (std::size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

bool AnimationState::UpdateTrack(std::size_t index, double delta) {
  std::shared_ptr<TrackEntry> entry = tracks_[index].current;
  if (!entry) return true;
  const double duration = entry->animation()->duration();
  const double before = entry->trackTime;
  entry->trackTime += delta * timeScale * entry->timeScale;
  const double after = entry->trackTime;
  if (duration > 0 && after > before) {
    if (entry->loop) {
      // With a duration of 1, going from 0.8 to 1.3 wraps: events after 0.8 up to 1 fire, then
      // Complete, then those from 0 to 0.3.
      double from = std::fmod(before, duration), to = std::fmod(after, duration);
      bool wrapped = std::floor(after / duration) > std::floor(before / duration);
      if (!wrapped) {
        // An event at time 0 is included only when the entry has not moved yet; after a wrap the
        // pass from 0 includes it.
        if (!FireEvents(entry, from, to, before == 0)) return false;
      } else {
        if (!FireEvents(entry, from, duration, before == 0)) return false;
        if (!Fire(entry, &TrackEntry::onComplete, onComplete)) return false;
        if (!FireEvents(entry, 0, to, true)) return false;
      }
    } else if (before < duration) {
      if (!FireEvents(entry, before, std::min(after, duration), before == 0)) return false;
      if (after >= duration && !Fire(entry, &TrackEntry::onComplete, onComplete)) return false;
    }
  } else if (duration <= 0 && before == 0 && after > 0 && !Fire(entry, &TrackEntry::onComplete, onComplete)) {
    return false;
  }
  // Looked up only now, since the callbacks above may have resized tracks_.
  Track& track = tracks_[index];
  // Loops give way too: with a duration of 2 and a next delay of 0.5, the switch comes at
  // trackTime 2.5.
  if (!track.queue.empty() && entry->trackTime >= duration + track.queue.front()->delay) {
    auto next = track.queue.front();
    track.queue.pop_front();
    track.current = next;
    Fire(entry, &TrackEntry::onEnd, onEnd);
    if (StillCurrent(next)) Fire(next, &TrackEntry::onStart, onStart);
  }
  return true;
}

void AnimationState::Update(double delta) {
  if (!(delta > 0)) return;  // time never runs back; NaN is no time
  // The size is read again on each pass, so a track added by a callback is updated in this same
  // call.
  for (std::size_t i = 0; i < tracks_.size(); ++i) UpdateTrack(i, delta);
}

}  // namespace skel
