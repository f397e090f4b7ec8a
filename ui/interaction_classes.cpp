// The interaction helpers in the class registry, for scenes and templates: settings, references
// (single ones and arrays of object paths), enumerations by name, and the press and click
// messages the tutorial elements receive.
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/registry.h"
#include "engine/vector_json.h"
#include "ui/active_delay.h"
#include "ui/classes.h"
#include "ui/damp_transform.h"
#include "ui/int_button.h"
#include "ui/int_drag_drop_item.h"
#include "ui/npc_move_path.h"
#include "ui/transform_motion.h"
#include "ui/tt_element.h"
#include "ui/ui_label_anchor.h"
#include "uikit/enum_names.h"

namespace {

// Paired with UILabelAnchor::ToPivot by position, so "ToLeft" must stay the name of value 0.
constexpr const char* kToPivotNames[] = {"ToLeft", "ToRight"};

using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

// An array of object paths (null entries kept as none).
template <typename T>
void ObjectListField(engine::ClassBuilder<T>& c, const char* name, ObjectList T::*member) {
  // Both lambdas capture `member` by value because the registry keeps them after this function has
  // returned.
  c.Linked(
      name,
      [member](T& t, const nlohmann::json& j, const engine::ReferenceReader& r) {
        // nlohmann walks a plain value as if it were a list of one, so without this check a single
        // path would pass as an array.
        if (!j.is_array()) throw engine::HostError("an array of object paths");
        // Filled apart and moved in at the end, so a path that throws while being resolved leaves
        // the component's old list as it was.
        ObjectList list;
        for (const auto& path : j)
          list.emplace_back(dynamic_cast<engine::GameObject*>(r.Resolve(path, &engine::PickOf<engine::GameObject>, "GameObject")));
        t.*member = std::move(list);
      },
      [member](const T& t, engine::ReferenceWriter& w) {
        // Starts as an explicit array so that an empty list is saved as [] and not as null, which
        // the reader above would refuse.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& obj : t.*member) out.push_back(w.Store(obj.get()));
        return out;
      });
}

// Registers what the tutorial elements have in common and returns the builder, so a caller can
// chain its own settings, as TTButtonTypewriter does with its typewriter.
template <typename T>
engine::ClassBuilder<T> RegisterElement(const char* name) {
  auto c = engine::ClassRegistry::Instance().Register<T>(name);
  c.Field("isTrigger", &TTElementAbs::isTrigger)
      .Field("isEndHide", &TTElementAbs::isEndHide)
      .Field("targetObjName", &TTElementAbs::targetObjName)
      .Reference("rootObj", &TTElementAbs::rootObj);
  // The explicit <T> lets a pointer to an inherited member convert to T's; deducing T from both
  // arguments could conflict.
  ObjectListField<T>(c, "nextObjs", &T::nextObjs);
  c.Message("OnClick", &T::OnClick).Message("OnPress", &T::OnPress);
  return c;
}

}  // namespace

// Kept outside the unnamed namespace so that nlohmann finds the pair through the enum's own
// namespace.
void to_json(nlohmann::json& j, UILabelAnchor::ToPivot p) { j = ui::EnumName(p, kToPivotNames); }
void from_json(const nlohmann::json& j, UILabelAnchor::ToPivot& p) {
  p = ui::ParseEnum<UILabelAnchor::ToPivot>(j.get<std::string>(), kToPivotNames, "label anchor pivot");
}

void RegisterInteractionClasses() {
  auto& registry = engine::ClassRegistry::Instance();
  // Registered by name alone; the shared settings are added for each concrete element by
  // RegisterElement.
  registry.Register<TTElementAbs>("TTElementAbs");
  RegisterElement<TTButton>("TTButton");
  RegisterElement<TTButtonExecuteFirst>("TTButtonExecuteFirst");
  RegisterElement<TTButtonTypewriter>("TTButtonTypewriter").Reference("typewriter", &TTButtonTypewriter::typewriter);
  RegisterElement<TTUpdater>("TTUpdater").Field("checkDuration", &TTUpdater::checkDuration);
  // The handler checks enabled() itself, so the message does nothing on a disabled button. The
  // onClick list holds host callbacks and is left out of the scene data.
  registry.Register<IntButton>("IntButton").Field("number", &IntButton::number).Message("OnClick", &IntButton::OnClick);
  registry.Register<ThroughNameButton>("ThroughNameButton").Message("OnClick", &ThroughNameButton::OnClick);
  registry.Register<IntDragDropItem>("IntDragDropItem")
      .Field("pressAndHoldDelay", &IntDragDropItem::pressAndHoldDelay)
      .Field("scale", &IntDragDropItem::scale)
      .Field("number", &IntDragDropItem::number);
  registry.Register<UILabelAnchor>("UILabelAnchor")
      .Reference("target", &UILabelAnchor::target)
      .Field("toPivot", &UILabelAnchor::toPivot)
      .Field("relativePixel", &UILabelAnchor::relativePixel);
  // The builder needs a name here because ObjectListField takes it by non-const reference, which a
  // temporary cannot bind to.
  auto delay = registry.Register<ActiveDelay>("ActiveDelay");
  delay.Field("delay", &ActiveDelay::delay);
  ObjectListField<ActiveDelay>(delay, "objArray", &ActiveDelay::objArray);
  // Only the tuning values are stored. A DampTransform from a scene stays idle, as isDamping
  // starts false, and Damp overwrites all three of these when it starts the motion.
  registry.Register<DampTransform>("DampTransform")
      .Field("springForce", &DampTransform::springForce)
      .Field("resistance", &DampTransform::resistance)
      .Field("firstReachEdgeDelay", &DampTransform::firstReachEdgeDelay);
  registry.Register<RandomRotation>("RandomRotation")
      .Field("lockBetween", &RandomRotation::lockBetween)
      .Field("rangeFrom", &RandomRotation::rangeFrom)
      .Field("rangeTo", &RandomRotation::rangeTo);
  registry.Register<RotateTransform>("RotateTransform")
      .Field("speed", &RotateTransform::speed)
      .Field("isWorld", &RotateTransform::isWorld)
      .Field("ignoreTimeScale", &RotateTransform::ignoreTimeScale);
  registry.Register<TimeScaleAdjust>("TimeScaleAdjust").Field("timeScale", &TimeScaleAdjust::timeScale);
  // `target` is another object, so it is stored as a path, while `scale` is a plain value.
  registry.Register<MoveXWithTarget>("MoveXWithTarget")
      .Reference("target", &MoveXWithTarget::target)
      .Field("scale", &MoveXWithTarget::scale);
  registry.Register<NPCMovePath>("NPCMovePath").Field("points", &NPCMovePath::points).Field("eventNames", &NPCMovePath::eventNames);
}
