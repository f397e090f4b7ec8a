// engine::Transform: every GameObject's place in the hierarchy. Parent, ordered children,
// local position, rotation (Euler degrees, also as a quaternion) and scale, and the world
// position they give. The local values are plain fields for the host's own code; what comes
// from outside (scripts, the kit's motions) goes through the checked writes, which refuse NaN
// and infinities before they reach the tree. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/quaternion.h"
#include "engine/vector.h"

namespace engine {

// `value` when every component is finite; else throws HostError naming `what` and the value (a
// NaN or an infinity in a position, rotation or scale spreads to every child and widget under it).
double CheckFinite(double value, std::string_view what);
const Vector3& CheckFinite(const Vector3& value, std::string_view what);
const Quaternion& CheckFinite(const Quaternion& value, std::string_view what);

// What Transform::Rotate turns about: the world's axes or the object's own.
enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Moves this object under `parent` (null: to the root of its scene); keeps the local values.
  void SetParent(Transform* parent);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  // Finds a descendant by name or by a "a/b/c" path of names, inactive ones included.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  Transform* root();

  Vector3 localPosition;
  Vector3 localEulerAngles;
  Vector3 localScale{1, 1, 1};
  // Checked writes of the three (HostError on a non-finite component, nothing changed).
  void SetLocalPosition(const Vector3& value) { localPosition = CheckFinite(value, "Transform.localPosition"); }
  void SetLocalEulerAngles(const Vector3& value) { localEulerAngles = CheckFinite(value, "Transform.localEulerAngles"); }
  void SetLocalScale(const Vector3& value) { localScale = CheckFinite(value, "Transform.localScale"); }

  // World position: parents' positions and scales applied (rotation ignored by the headless
  // stand-in except where it has no effect on translation).
  Vector3 position() const;
  // The scale in the world: this and every parent's local scale multiplied.
  Vector3 lossyScale() const;
  void position(const Vector3& world);
  // A point of this object's local space in the world (position and scale applied), and back
  // (an axis of scale 0 maps to 0).
  Vector3 TransformPoint(const Vector3& local) const { return position() + Vector3::Scale(local, lossyScale()); }
  Vector3 InverseTransformPoint(const Vector3& world) const;

  // The local Euler angles as a rotation; setting one stores its Euler angles. The writes of
  // position, rotation and Rotate are checked as above.
  Quaternion localRotation() const { return Quaternion::Euler(localEulerAngles); }
  void localRotation(const Quaternion& value);
  // The rotation in the world: every parent's local rotation applied.
  Quaternion rotation() const;
  void rotation(const Quaternion& world);
  // Turns by `eulerAngles` (degrees, z then x then y) about the object's own axes or the world's.
  void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);

 private:
  friend class GameObject;
  friend class World;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine

namespace engine {

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  auto all = GetComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    if (!includeInactive && !go->activeInHierarchy_) continue;
    for (const auto& c : go->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    const auto& kids = go->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  return out;
}

template <typename T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  for (GameObject* go : All()) {
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (auto* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : All()) {
    if (!includeInactive && !go->activeInHierarchy_) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
