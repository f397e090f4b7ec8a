// automation::Action: what a test does to the client, as real input. Each action injects
// engine::Input events (a finger's touches, keys, typed text) or the on-screen keyboard's
// done and cancel over the next frames, so the kit's event camera does the rest as for a
// person: the camera's ray, the colliders, hover, press, select, drag, release and click, keys
// to the selected object. A tap on a point hits whatever is on top there, as a finger would.
//
// Points are picture pixels: the top-left corner is (0, 0), y runs down, as in pictures of the
// screen and the tree dump's rectangles. Drag deltas are in the same pixels (positive y: down).
//
// An action is a small state machine the caller advances between frames:
//   Action a = Action::Tap(*button);
//   if (!a.Begin()) fail(a.error());        // checked before anything is injected
//   do world.Tick(); while (!a.Step());     // each Step queues the next frame's input
// Begin refuses a tap or drag on an object that is destroyed, inactive, disabled (its button or
// collider), not visible, outside every event camera's layers or covered wherever it shows, and
// a point (or a drag's end) off the screen, and says why. Actions on an object aim at the centre
// of the part of its widget that shows, or the nearest point of it that the event camera's ray
// reaches (the object or one above it, as a label inside a button). Main thread only; one
// action at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/vector.h"

namespace engine {
class GameObject;
class TouchScreenKeyboard;
}  // namespace engine

namespace automation {

class Action {
 public:
  static Action Tap(engine::Vector2 point);
  static Action Tap(engine::GameObject& target);
  // Press, move by `delta` over `steps` frames (at least 1), release.
  static Action Drag(engine::Vector2 from, engine::Vector2 delta, int steps = 5);
  static Action Drag(engine::GameObject& target, engine::Vector2 delta, int steps = 5);
  // Typed text: onto the on-screen keyboard when one is open, else as the frame's typed characters
  // ("\b" deletes, "\n" is return).
  static Action Type(std::string text);
  // One key press: down in one frame, up in the next.
  static Action Key(engine::KeyCode key);
  // The user's done and cancel on the on-screen keyboard that is open; the action ends once it closed.
  static Action KeyboardDone();
  static Action KeyboardCancel();

  // Checks the action can be done and queues the first frame's input. False, with error(), when
  // it cannot; nothing is injected then.
  bool Begin();
  // Called after each frame: queues the next frame's input; true once the action is over (its
  // last input's frame has run), or it failed (error() says why).
  bool Step();
  bool done() const { return done_; }
  const std::string& error() const { return error_; }
  // "tap 'UIRoot/Login/Enter' at (640, 360)", for reports.
  std::string Describe() const;
  // Where a pointer action pressed (picture pixels), once begun.
  engine::Vector2 point() const { return point_; }
  // The object the event camera's ray met at that point when the action began (null: none).
  engine::GameObject* hit() const;

  // The on-screen keyboard's close must show within this many frames after the last input.
  static constexpr int kMaxWaitFrames = 4;
  // A drag's frames are planned at Begin: this bounds them.
  static constexpr int kMaxDragSteps = 1000;

 private:
  enum class Kind { TapPoint, TapObject, DragPoint, DragObject, Type, Key, Done, Cancel };
  explicit Action(Kind kind) : kind_(kind) {}
  bool Fail(std::string message);
  bool PlanPointer();

  Kind kind_;
  engine::Ref<engine::GameObject> target_;
  std::string targetPath_;
  engine::Vector2 point_, delta_;
  int steps_ = 1;
  std::string text_;
  engine::KeyCode key_ = engine::KeyCode::None;
  std::shared_ptr<engine::TouchScreenKeyboard> keyboard_;
  engine::Ref<engine::GameObject> hit_;

  std::vector<std::function<void()>> frames_;  // the input of each frame, in order
  std::size_t next_ = 0;
  int waited_ = 0;
  bool begun_ = false, done_ = false;
  std::string error_;
};

// Where a tap on `target` would land (picture pixels), or why it cannot: the checks Begin makes
// ("cannot <verb> '<path>': <why>").
struct Aim {
  bool ok = false;
  engine::Vector2 point;
  std::string error;
};
Aim AimAt(engine::GameObject& target, const std::string& verb = "tap");

// A picture point as a screen point of engine::Input (pixels from the bottom-left corner).
engine::Vector2 ToInputPoint(engine::Vector2 picturePoint);

}  // namespace automation
