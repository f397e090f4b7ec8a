/*
 * Makes the skeleton components known to the class registry, so that loading and saving go through
 * the fields and properties named here. Both renderer classes pass through one template and so
 * share the same skeletonData link, and the animated one chains its own fields on afterwards. The
 * link builds a SkeletonData from JSON on the way in and hands back the JSON kept by that data on
 * the way out.
 */
#include "skeleton/classes.h"

#include "engine/registry.h"
#include "engine/vector_json.h"
#include "skeleton/skeleton_ghost.h"
#include "skeleton/skeleton_renderer.h"

namespace skel {
namespace {

// A renderer without data is written as null, which SetDataJson reads back as no data.
nlohmann::json DataJson(const SkeletonRenderer& r) { return r.skeletonData() ? r.skeletonData()->json() : nullptr; }
// Initialize is virtual, so a SkeletonAnimation rebuilds its animation state here too. FromJson
// throws before Initialize is entered, so bad data leaves the renderer as it was.
void SetDataJson(SkeletonRenderer& r, const nlohmann::json& j) { r.Initialize(j.is_null() ? nullptr : SkeletonData::FromJson(j)); }

// The data is set as a linked property: those apply after the plain ones, so the animation asked
// for and its loop flag are known when the skeleton is made.
template <typename T>
engine::ClassBuilder<T> RegisterRenderer(const char* name) {
  auto c = engine::ClassRegistry::Instance().Register<T>(name);
  c.Linked(
      "skeletonData", [](T& r, const nlohmann::json& j, const engine::ReferenceReader&) { SetDataJson(r, j); },
      [](const T& r, engine::ReferenceWriter&) { return DataJson(r); });
  return c;
}

}  // namespace

void RegisterSkeletonClasses() {
  RegisterRenderer<SkeletonRenderer>("skel.SkeletonRenderer");
  RegisterRenderer<SkeletonAnimation>("skel.SkeletonAnimation")
      .Field("loop", &SkeletonAnimation::loop)
      .Field("timeScale", &SkeletonAnimation::timeScale)
      .Property("AnimationName", static_cast<std::string (SkeletonAnimation::*)() const>(&SkeletonAnimation::AnimationName),
                static_cast<void (SkeletonAnimation::*)(const std::string&)>(&SkeletonAnimation::AnimationName));
  engine::ClassRegistry::Instance()
      .Register<SkeletonGhost>("skel.SkeletonGhost")
      .Field("ghostingEnabled", &SkeletonGhost::ghostingEnabled)
      .Field("spawnInterval", &SkeletonGhost::spawnInterval)
      .Field("color", &SkeletonGhost::color)
      .Field("fadeSpeed", &SkeletonGhost::fadeSpeed)
      .Field("maximumGhosts", &SkeletonGhost::maximumGhosts);
}

}  // namespace skel
