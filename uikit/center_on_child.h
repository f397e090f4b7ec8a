// ui::CenterOnChild: sits on the object that holds a scroll view's items (a grid or table under
// the scroll view's panel) and springs the scroll view so that the item nearest the panel's
// centre comes to the centre: when it first runs and after every drag of the scroll view.
// CenterOn centres a given item. `onFinished` runs when the spring arrives. Main thread only.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/object.h"

namespace ui {

class ScrollView;

class CenterOnChild : public engine::MonoBehaviour {
 public:
  double springStrength = 8;
  std::function<void()> onFinished;

  // The item centred last, or null.
  engine::GameObject* centeredObject() const { return centered_.get(); }
  // The scroll view among the ancestors, or null.
  ScrollView* scrollView() const;
  void Recenter();
  void CenterOn(engine::Transform* target);
  void Start() override;

 private:
  engine::Ref<engine::GameObject> centered_;
};

}  // namespace ui
