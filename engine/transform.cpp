/*
 * Keeps the object tree consistent and derives world position, scale and rotation from the local
 * values by walking up the parents. Nothing derived is cached, so a changed local value shows at
 * the next read, at a cost that grows with depth. World setters check their input, convert it into
 * the parent's space and store only local values. SetParent makes all its refusals before it
 * changes a link.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/world.h"

namespace engine {

namespace {

[[noreturn]] void RefuseNonFinite(std::string_view what, std::initializer_list<double> parts) {
  std::string shown;
  for (double part : parts) shown += (shown.empty() ? "" : ", ") + NumberText(part);
  throw HostError(std::string(what) + " must be finite, got " + (parts.size() > 1 ? "(" + shown + ")" : shown));
}

}  // namespace

double CheckFinite(double value, std::string_view what) {
  if (!std::isfinite(value)) RefuseNonFinite(what, {value});
  return value;
}

const Vector3& CheckFinite(const Vector3& value, std::string_view what) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
    RefuseNonFinite(what, {value.x, value.y, value.z});
  return value;
}

const Quaternion& CheckFinite(const Quaternion& value, std::string_view what) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) || !std::isfinite(value.w))
    RefuseNonFinite(what, {value.x, value.y, value.z, value.w});
  return value;
}

void Transform::SetParent(Transform* parent) {
  if (parent == parent_) return;
  // IsChildOf walks up from the new parent; meeting this object there means the link would close a
  // loop, and the upward walks would never end.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Debug::LogError(Format("cannot parent '{0}' under its own descendant '{1}'", gameObject()->name(),
                           parent->gameObject()->name()));
    return;
  }
  // Only a nested template object gets here with a null parent: a template's root already has none
  // and returned above.
  if (gameObject()->isTemplate() && !parent) {
    Debug::LogError(Format("cannot take '{0}' out of its object template; instantiate the template instead",
                           gameObject()->name()));
    return;
  }
  if (parent && parent->gameObject()->isTemplate() != gameObject()->isTemplate()) {
    Debug::LogError(Format("cannot parent '{0}' under '{1}': a template and a scene object cannot share a tree; "
                           "instantiate the template first",
                           gameObject()->name(), parent->gameObject()->name()));
    return;
  }
  if (parent_) {
    auto& kids = parent_->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // The whole subtree takes the new parent's scene id, not just this object. Moving to the root
    // leaves the ids as they are.
    std::vector<GameObject*> subtree;
    gameObject()->CollectSubtree(subtree);
    for (GameObject* go : subtree) go->sceneId_ = parent->gameObject()->sceneId_;
  }
  // Comes last, once the parent link, child lists and scene ids agree.
  World::Get().ActivationChanged(gameObject());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& kids = parent_->children_;
  return static_cast<int>(std::find(kids.begin(), kids.end(), this) - kids.begin());
}

// Each part of the path is matched against direct children only, and the first match is final:
// with two children "a" of which only the second holds "b", "a/b" gives null. An empty path also
// gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_)
      if (child->gameObject()->name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

// An object counts as a child of itself; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Vector3 Transform::lossyScale() const {
  Vector3 scale{1, 1, 1};
  for (const Transform* t = this; t; t = t->parent_) scale = Vector3::Scale(scale, t->localScale);
  return scale;
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition;
  // With the parent at x = 10 and scale 2, a local x of 3 gives 10 + 3 * 2 = 16. Rotation plays no
  // part.
  return parent_->position() + Vector3::Scale(localPosition, parent_->lossyScale());
}

void Transform::position(const Vector3& world) {
  CheckFinite(world, "Transform.position");
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::localRotation(const Quaternion& value) {
  localEulerAngles = CheckFinite(value, "Transform.localRotation").eulerAngles();
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 scale = lossyScale(), offset = world - position();
  // Undoes position(): (16 - 10) / 2 = 3. On an axis of scale 0 the offset is lost, so a position
  // set there reads back as the parent's.
  auto div = [](double a, double b) { return b == 0 ? 0 : a / b; };
  return {div(offset.x, scale.x), div(offset.y, scale.y), div(offset.z, scale.z)};
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation();
  // Parents multiply from the left, outermost last, giving grandparent * parent * own.
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation() * q;
  return q;
}

void Transform::rotation(const Quaternion& world) {
  CheckFinite(world, "Transform.rotation");
  // Cancels the parents' turn: parent * (inverse(parent) * world) is world again.
  localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
  CheckFinite(eulerAngles, "the angles of Transform.Rotate");
  Quaternion turn = Quaternion::Euler(eulerAngles);
  // Multiplying on the right turns about the object's own axes, on the left about the world's; the
  // world case goes through rotation() so that the parents' turns are counted.
  if (relativeTo == Space::Self) localRotation(localRotation() * turn);
  else rotation(turn * rotation());
}

}  // namespace engine
