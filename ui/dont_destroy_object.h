// DontDestroyObject: the base of every component whose scene object must outlive scene loads
// and be removable all at once. When the component awakes (it is created on an active object,
// or its object first becomes active) it marks its object to survive scene loads and appends
// itself to `objects`. Subclasses that override Awake call DontDestroyObject::Awake() first.
// Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

class DontDestroyObject : public engine::MonoBehaviour {
 public:
  // Every DontDestroyObject created so far, in creation order. Weak handles: an entry whose
  // object was destroyed meanwhile reads null.
  static std::vector<engine::Ref<DontDestroyObject>> objects;

  // Destroys (at the end of the frame) the object of every listed component that still
  // exists, then empties `objects`.
  static void DestroyAll();

  void Awake() override;

 protected:
  // Takes this component out of `objects` (a finished web text request does so).
  void RemoveFromObjects();
};
