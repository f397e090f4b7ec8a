/*
 * Plays taps, drags, typing, key presses and the on-screen keyboard's done and cancel as engine
 * input, a frame at a time. The factories only record what to do; Begin() checks it, queues one
 * function per frame and runs the first, and each Step() runs the next until it returns true,
 * which it also does after a failure. For an object, AimAt() looks for a point where the event
 * camera's ray lands on it or an ancestor, and its refusal becomes the action's error. Points are
 * picture pixels with y counted down from the top, and ToInputPoint() flips them on their way to
 * the engine.
 */
#include "automation/actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "automation/keys.h"
#include "automation/scene_view.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "uikit/button.h"
#include "uikit/event_camera.h"

namespace automation {
namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Rounds to a tenth, and %g drops zeros at the end: 12.34 shows as 12.3 and 100.04 as 100.
std::string PointText(engine::Vector2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", std::round(p.x * 10) / 10, std::round(p.y * 10) / 10);
  return buf;
}

// Walks up from the target, so a collider on a parent counts as hitting it, while one on a child
// does not.
bool IsSelfOrAbove(const engine::GameObject* hit, const engine::GameObject& target) {
  for (const engine::Transform* t = target.transform(); t; t = t->parent())
    if (t->gameObject() == hit) return true;
  return false;
}

// What the event camera's ray meets at a picture point, as its own ray cast does.
engine::GameObject* RayHit(const ui::EventCamera& camera, engine::Vector2 picturePoint) {
  engine::Camera* view = camera.cachedCamera();
  if (!view) return nullptr;
  engine::Vector2 p = ToInputPoint(picturePoint);
  engine::RaycastHit hit;
  // The mask leaves out layers this camera takes no events for, so an object there cannot count as
  // covering the target.
  if (!engine::Physics::Raycast(view->ScreenPointToRay({p.x, p.y, 0}), hit, engine::Physics::Infinity,
                                camera.eventReceiverMask))
    return nullptr;
  return hit.collider ? hit.collider->gameObject() : nullptr;
}

// The event camera that takes input on `layer`, or, for a point, the current one.
ui::EventCamera* CameraFor(int layer) { return ui::EventCamera::FindCameraForLayer(layer); }

// A finger, or the mouse when the event camera reads no touches.
struct Pointer {
  // False means the mouse. Each step of a gesture must use the same kind, so PlanPointer() chooses
  // once and copies the choice into its frames.
  bool touch = true;
  void Down(engine::Vector2 p) const {
    engine::Vector2 s = ToInputPoint(p);
    if (touch) return engine::Input::SetTouches({{0, s, engine::TouchPhase::Began}});
    // The mouse moves before the button goes down, so that the press happens at the point and not
    // where the mouse was.
    engine::Input::MoveMouse(s);
    engine::Input::SetKeyHeld(engine::KeyCode::Mouse0, true);
  }
  void Move(engine::Vector2 p) const {
    engine::Vector2 s = ToInputPoint(p);
    if (touch) return engine::Input::SetTouches({{0, s, engine::TouchPhase::Moved}});
    engine::Input::MoveMouse(s);
  }
  void Up(engine::Vector2 p) const {
    engine::Vector2 s = ToInputPoint(p);
    if (touch) return engine::Input::SetTouches({{0, s, engine::TouchPhase::Ended}});
    engine::Input::MoveMouse(s);
    engine::Input::SetKeyHeld(engine::KeyCode::Mouse0, false);
  }
  // Empties the touch list in the frame after Ended. The mouse needs nothing here, as Up() has
  // already released its button.
  void Lift() const {
    if (touch) engine::Input::SetTouches({});
  }
};

// The mouse is used only when the camera reads it and reads no touches; with no camera, or one
// that reads neither, it is a finger.
Pointer PointerFor(const ui::EventCamera* camera) { return Pointer{!camera || camera->useTouch || !camera->useMouse}; }

// The part of the object that can be tapped, in picture pixels: what shows of its widget, or
// for an object without one its collider's box as the camera sees it.
bool Region(const ObjectState& s, const ui::EventCamera& camera, render::PixelSpan& out, std::string& why) {
  if (s.widget) {
    out = s.shown;
    return true;
  }
  auto* collider = s.object->GetComponent<engine::BoxCollider>();
  engine::Camera* view = camera.cachedCamera();
  if (!collider || !view) {
    why = "it has no widget or collider to aim at";
    return false;
  }
  engine::Bounds b = collider->bounds();
  // Screen points have y from the bottom, so the larger y becomes the top edge: on a screen 600
  // high, corners at y 100 and 250 give a box from 350 to 500. Taking min and max makes it not
  // matter which corner lands on which side.
  engine::Vector3 a = view->WorldToScreenPoint(b.min()), c = view->WorldToScreenPoint(b.max());
  double h = engine::Screen::height();
  render::PixelRect rect{std::min(a.x, c.x), h - std::max(a.y, c.y), std::max(a.x, c.x), h - std::min(a.y, c.y)};
  out = render::Intersect(render::Covered(rect), {0, 0, engine::Screen::width(), engine::Screen::height()});
  if (out.empty()) {
    why = "it is off the screen";
    return false;
  }
  return true;
}

// Whether a finger can touch the point: on the screen, and a number.
bool OnScreen(engine::Vector2 p) {
  // Written as comparisons that must all hold because NaN fails each of them. The far edges count
  // as on the screen: x = 800 passes when the width is 800.
  return p.x >= 0 && p.y >= 0 && p.x <= engine::Screen::width() && p.y <= engine::Screen::height();
}

// An empty result means not disabled. Among several colliders one enabled is enough, and an object
// with none is not reported here, since a parent's collider may take its input.
std::string DisabledBecause(const engine::GameObject& go, const std::string& path) {
  if (auto* button = go.GetComponent<ui::Button>(); button && !button->isEnabled())
    return "it is disabled (the ui.Button on " + Quoted(path) + " is disabled)";
  bool any = false, enabled = false;
  for (auto* c : go.GetComponents<engine::BoxCollider>()) any = true, enabled = enabled || c->enabled;
  if (any && !enabled) return "it is disabled (the collider on " + Quoted(path) + " is disabled)";
  return {};
}

}  // namespace

engine::GameObject* Action::hit() const { return hit_.get(); }

// It is its own inverse: at height 600, y 100 becomes 500 and 500 becomes 100.
engine::Vector2 ToInputPoint(engine::Vector2 p) { return {p.x, engine::Screen::height() - p.y}; }

// The checks run from the plainest cause to the least, and the first that fails gives the message,
// so a hidden object is not reported as covered. The verb is used only in that message.
Aim AimAt(engine::GameObject& target, const std::string& verb) {
  Aim aim;
  ObjectState s = Inspect(target);
  auto fail = [&](const std::string& why) {
    aim.error = "cannot " + verb + " " + Quoted(s.path) + ": " + why;
    return aim;
  };
  if (target.destroyRequested()) return fail("it is being destroyed");
  if (!s.active) return fail(s.hiddenBecause);
  if (std::string why = DisabledBecause(target, s.path); !why.empty()) return fail(why);
  if (!s.visible) return fail("it is not visible: " + s.hiddenBecause);
  ui::EventCamera* camera = CameraFor(target.layer);
  if (!camera) return fail("no enabled event camera takes input on its layer " + std::to_string(target.layer));
  render::PixelSpan region;
  if (std::string why; !Region(s, *camera, region, why)) return fail(why);

  // The centre first, then the centres of a 5 × 5 grid over it, nearest to the centre first.
  double cx = (region.x0 + region.x1) / 2.0, cy = (region.y0 + region.y1) / 2.0;
  std::vector<engine::Vector2> points{{cx, cy}};
  constexpr int kGrid = 5;
  // A region from x 0 to 100 has cells 20 wide, with centres at 10, 30, 50, 70 and 90.
  double w = double(region.x1 - region.x0) / kGrid, h = double(region.y1 - region.y0) / kGrid;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) points.push_back({region.x0 + (i + 0.5) * w, region.y0 + (j + 0.5) * h});
  // Sorting starts after the first point to keep the exact centre in front. The stable sort leaves
  // equally distant points in grid order, so the same layout gives the same choice.
  std::stable_sort(points.begin() + 1, points.end(), [&](auto a, auto b) {
    return std::hypot(a.x - cx, a.y - cy) < std::hypot(b.x - cx, b.y - cy);
  });
  engine::GameObject* atCentre = RayHit(*camera, points.front());
  for (engine::Vector2 p : points) {
    engine::GameObject* hit = RayHit(*camera, p);
    // A miss or another object's hit only moves on to the next point, so a partly covered target
    // can still be tapped where it shows.
    if (!hit || !IsSelfOrAbove(hit, target)) continue;
    // The hit is on an ancestor here. If that one is disabled the search ends at once with its
    // reason, without trying the remaining points.
    if (hit != &target)
      if (std::string why = DisabledBecause(*hit, PathOf(*hit)); !why.empty()) return fail(why);
    aim.ok = true;
    aim.point = p;
    return aim;
  }
  // None of the 26 points reached the target. What lies over the centre is named; if the centre's
  // ray met nothing, the message below is given instead.
  if (atCentre)
    return fail("it is covered by " + Quoted(PathOf(*atCentre)) + " (at " + PointText(points.front()) +
                " and everywhere else it shows)");
  return fail("nothing takes input where it shows: no enabled collider on it or above it");
}

Action Action::Tap(engine::Vector2 point) {
  Action a(Kind::TapPoint);
  a.point_ = point;
  return a;
}

Action Action::Tap(engine::GameObject& target) {
  Action a(Kind::TapObject);
  a.target_ = &target;
  // The path is kept as text so that errors and Describe() can still name the object after it is
  // gone.
  a.targetPath_ = PathOf(target);
  return a;
}

Action Action::Drag(engine::Vector2 from, engine::Vector2 delta, int steps) {
  Action a(Kind::DragPoint);
  a.point_ = from;
  a.delta_ = delta;
  // At least one step, so that a drag has a move between press and release. Too many steps are
  // refused later, in PlanPointer().
  a.steps_ = std::max(1, steps);
  return a;
}

Action Action::Drag(engine::GameObject& target, engine::Vector2 delta, int steps) {
  Action a(Kind::DragObject);
  a.target_ = &target;
  a.targetPath_ = PathOf(target);
  a.delta_ = delta;
  a.steps_ = std::max(1, steps);
  return a;
}

Action Action::Type(std::string text) {
  Action a(Kind::Type);
  a.text_ = std::move(text);
  return a;
}

Action Action::Key(engine::KeyCode key) {
  Action a(Kind::Key);
  a.key_ = key;
  return a;
}

Action Action::KeyboardDone() { return Action(Kind::Done); }
Action Action::KeyboardCancel() { return Action(Kind::Cancel); }

std::string Action::Describe() const {
  switch (kind_) {
    case Kind::TapPoint: return "tap at " + PointText(point_);
    // An object's point is known only once Begin() has aimed, so it is left out before that.
    case Kind::TapObject: return "tap " + Quoted(targetPath_) + (begun_ ? " at " + PointText(point_) : "");
    case Kind::DragPoint: return "drag from " + PointText(point_) + " by " + PointText(delta_);
    case Kind::DragObject:
      return "drag " + Quoted(targetPath_) + (begun_ ? " from " + PointText(point_) : "") + " by " + PointText(delta_);
    case Kind::Type: return "type " + Quoted(text_);
    case Kind::Key: return "key " + KeyName(key_);
    case Kind::Done: return "the on-screen keyboard's done";
    case Kind::Cancel: return "the on-screen keyboard's cancel";
  }
  return {};
}

// Returns false so that callers can write `return Fail(...)`. Setting done_ makes the next Step()
// return true, so a loop on Step() ends after a failure too.
bool Action::Fail(std::string message) {
  error_ = std::move(message);
  done_ = true;
  return false;
}

// The frames of a tap or drag from point_: press, the moves, release, and the finger lifted.
bool Action::PlanPointer() {
  bool onObject = kind_ == Kind::TapObject || kind_ == Kind::DragObject;
  int layer = 0;
  if (onObject) {
    engine::GameObject* target = target_.get();
    std::string verb = kind_ == Kind::DragObject ? "drag" : "tap";
    if (!target) return Fail("cannot " + verb + " " + Quoted(targetPath_) + ": it no longer exists");
    // Aiming waits until the action begins, so it uses the place and state the object has then,
    // not those it had when the action was made.
    Aim aim = AimAt(*target, verb);
    if (!aim.ok) return Fail(aim.error);
    point_ = aim.point;
    layer = target->layer;
  }
  bool drag = kind_ == Kind::DragPoint || kind_ == Kind::DragObject;
  if (drag && steps_ > kMaxDragSteps)
    return Fail("cannot " + Describe() + ": a drag takes 1 to " + std::to_string(kMaxDragSteps) + " steps, not " +
                std::to_string(steps_));
  engine::Vector2 last{point_.x + delta_.x, point_.y + delta_.y};
  // Checking the two ends of a drag is enough: the moves lie on the straight line between them,
  // and the screen is a rectangle.
  for (engine::Vector2 p : drag ? std::vector<engine::Vector2>{point_, last} : std::vector<engine::Vector2>{point_})
    if (!OnScreen(p))
      return Fail("cannot " + Describe() + ": " + PointText(p) + " is off the " + std::to_string(engine::Screen::width()) +
                  " x " + std::to_string(engine::Screen::height()) + " screen");
  // A bare point has no layer to choose a camera by, so the current one is used. What lies under
  // the point is recorded before the press, which may change the scene.
  ui::EventCamera* camera = onObject ? CameraFor(layer) : ui::EventCamera::current();
  hit_ = camera ? RayHit(*camera, point_) : nullptr;
  Pointer pointer = PointerFor(camera);
  // Local copies for the frames to capture: they hold no pointer to this Action, so it can be
  // moved while they wait.
  engine::Vector2 from = point_, delta = delta_;
  frames_.push_back([pointer, from] { pointer.Down(from); });
  engine::Vector2 end = from;
  if (drag) {
    // Each move is worked out from the start, so rounding does not add up: a delta of 100 in 4
    // steps gives 25, 50, 75 and 100. The last move is already at the release point.
    for (int i = 1; i <= steps_; ++i) {
      double f = double(i) / steps_;
      engine::Vector2 p{from.x + delta.x * f, from.y + delta.y * f};
      frames_.push_back([pointer, p] { pointer.Move(p); });
    }
    end = {from.x + delta.x, from.y + delta.y};
  }
  frames_.push_back([pointer, end] { pointer.Up(end); });
  frames_.push_back([pointer] { pointer.Lift(); });
  return true;
}

bool Action::Begin() {
  if (begun_) return Fail("the action " + Describe() + " was begun twice");
  begun_ = true;
  switch (kind_) {
    case Kind::TapPoint:
    case Kind::TapObject:
    case Kind::DragPoint:
    case Kind::DragObject:
      if (!PlanPointer()) return false;
      break;
    case Kind::Type: {
      std::string text = text_;
      frames_.push_back([text] {
        if (engine::TouchScreenKeyboard::visible()) engine::TouchScreenKeyboard::Type(text);
        else engine::Input::Type(text);
      });
      break;
    }
    case Kind::Key: {
      if (key_ == engine::KeyCode::None || key_ == engine::KeyCode::Count) return Fail("cannot press no key");
      engine::KeyCode key = key_;
      frames_.push_back([key] { engine::Input::PressKey(key); });
      frames_.push_back([] {});  // the frame it comes up in
      break;
    }
    case Kind::Done:
    case Kind::Cancel:
      // Remembers which keyboard was open, so that Step() can wait for that one to close even if
      // another opens.
      keyboard_ = engine::TouchScreenKeyboard::visible();
      if (!keyboard_)
        return Fail(std::string("cannot ") + (kind_ == Kind::Done ? "finish" : "cancel") +
                    " the on-screen keyboard: none is open");
      // Neither lambda captures anything, so both can turn into the same plain function pointer;
      // with a capture the two sides would have no common type.
      frames_.push_back(kind_ == Kind::Done ? [] { engine::TouchScreenKeyboard::Finish(); }
                                            : [] { engine::TouchScreenKeyboard::Cancel(); });
      break;
  }
  // Each case that gets here has queued at least one frame, so there is a first one to run.
  frames_[next_++]();
  return true;
}

// True means over, whether it worked or failed. A tap takes three calls after Begin() has pressed:
// the release, the lift, and the one that returns true.
bool Action::Step() {
  if (done_) return true;
  if (!begun_) {
    Fail("the action " + Describe() + " was stepped before it began");
    return true;
  }
  if (next_ < frames_.size()) {
    frames_[next_++]();
    return false;
  }
  if (keyboard_) {
    // Closed means finished, cancelled, or no longer the keyboard on the screen. This is looked at
    // only after the queued frame has run, and for a limited number of steps, so a keyboard that
    // stays open ends in an error and not an endless wait.
    bool closed = keyboard_->done() || keyboard_->wasCanceled() || engine::TouchScreenKeyboard::visible() != keyboard_;
    if (!closed) {
      if (++waited_ <= kMaxWaitFrames) return false;
      Fail("the on-screen keyboard did not close within " + std::to_string(kMaxWaitFrames) + " frames");
      return true;
    }
  }
  done_ = true;
  return true;
}

}  // namespace automation
