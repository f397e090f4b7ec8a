// Screen adaptation and interaction helpers as Lua sees them: GetRatio, GetMoveLength and the
// settings of the four adaptation components Lua reaches (with their sides under
// AdaptPositionByRatio.Side); the tutorial elements, number, name and drag buttons (their click
// entries as IntButton.ClickEntry), centring, damping, batch copies and the path holder.
#include <string>
#include <vector>

#include "luabridge/exports.h"
#include "luabridge/math_types.h"
#include "ui/adapt_transform.h"
#include "ui/damp_transform.h"
#include "ui/instantiate_batcher.h"
#include "ui/int_button.h"
#include "ui/int_drag_drop_item.h"
#include "ui/npc_move_path.h"
#include "ui/scroll_view_to_center.h"
#include "ui/tt_element.h"

namespace {

// Every setting is bound as a field, so a script's write only stores the number; nothing in this
// registration makes a component apply itself again.
void ExportAdaptation(lua::Exports& exports) {
  using Side = AdaptPositionByRatio::Side;
  // Registered before the class its dotted path belongs to, the reverse of UIChatInput, whose
  // enumerations follow it.
  exports.Class<Side>("AdaptPositionByRatio.Side")
      .Constant<Side::Right>("Right")
      .Constant<Side::Center>("Center")
      .Constant<Side::Left>("Left");
  // GetRatio is static and takes no component, so a script can ask for the correction without
  // having an AdaptByRatio on any object. The same holds for GetMoveLength below.
  exports.Class<AdaptByRatio>("AdaptByRatio")
      .Base<engine::MonoBehaviour>()
      .Field<&AdaptByRatio::originScale>("originScale")
      .Field<&AdaptByRatio::originPosition>("originPosition")
      .Static<&AdaptByRatio::GetRatio>("GetRatio");
  exports.Class<AdaptPositionByRatio>("AdaptPositionByRatio")
      .Base<engine::MonoBehaviour>()
      .Field<&AdaptPositionByRatio::side>("side")
      .Field<&AdaptPositionByRatio::percent>("percent")
      .Static<&AdaptPositionByRatio::GetMoveLength>("GetMoveLength");
  exports.Class<AdaptUISpriteByWidth>("AdaptUISpriteByWidth")
      .Base<engine::MonoBehaviour>()
      .Field<&AdaptUISpriteByWidth::originScale>("originScale")
      .Field<&AdaptUISpriteByWidth::percent>("percent");
  exports.Class<AdaptUpByRatio>("AdaptUpByRatio")
      .Base<engine::MonoBehaviour>()
      .Field<&AdaptUpByRatio::originScale>("originScale")
      .Field<&AdaptUpByRatio::factor>("factor");
}

// The registrations run from base to derived: TTElementAbs first, then TTButton, then
// TTButtonExecuteFirst, which names TTButton as its base. Keep a new element below the class it
// derives from.
void ExportTutorial(lua::Exports& exports) {
  // _targetObj is the stored member itself, while targetObj goes through an accessor function, so
  // the two names reach the target by different routes. rayStartOffset is static: a script that
  // changes it changes it for all elements at once.
  exports.Class<TTElementAbs>("TTElementAbs")
      .Base<engine::MonoBehaviour>()
      .Field<&TTElementAbs::isTrigger>("isTrigger")
      .Field<&TTElementAbs::isEndHide>("isEndHide")
      .Field<&TTElementAbs::endAction>("endAction")
      .Field<&TTElementAbs::targetObjName>("targetObjName")
      .Field<&TTElementAbs::rootObj>("rootObj")
      .Field<&TTElementAbs::nextObjs>("nextObjs")
      .Field<&TTElementAbs::_targetObj>("_targetObj")
      .Property<&TTElementAbs::targetObj>("targetObj")
      .StaticField<&TTElementAbs::rayStartOffset>("rayStartOffset");
  // Neither button adds members of its own here; the registration gives Lua the type and its place
  // in the hierarchy.
  exports.Class<TTButton>("TTButton").Base<TTElementAbs>();
  exports.Class<TTButtonExecuteFirst>("TTButtonExecuteFirst").Base<TTButton>();
  exports.Class<TTButtonTypewriter>("TTButtonTypewriter")
      .Base<TTElementAbs>()
      .Field<&TTButtonTypewriter::typewriter>("typewriter");
  exports.Class<TTUpdater>("TTUpdater")
      .Base<TTElementAbs>()
      .Field<&TTUpdater::checkDuration>("checkDuration")
      .Field<&TTUpdater::lastCheckTime>("lastCheckTime");
}

// Registers the four click methods that both button classes have under the same names. B must
// provide SetOnClick, AddOnClick, RemoveOnClick and OnClick, and none may be overloaded, since a
// plain member pointer could not choose between overloads. The registration is returned so that
// the caller can chain further members.
template <typename B>
lua::ExportedClass<B> ExportClickButton(lua::Exports& exports, const char* path) {
  // The type of exports.Class<B> depends on B, so each chained member template needs the template
  // keyword; without it the following angle bracket would be parsed as less-than.
  return exports.Class<B>(path)
      .template Base<engine::MonoBehaviour>()
      .template Method<&B::SetOnClick>("SetOnClick")
      .template Method<&B::AddOnClick>("AddOnClick")
      .template Method<&B::RemoveOnClick>("RemoveOnClick")
      .template Method<&B::OnClick>("OnClick");
}

void ExportButtons(lua::Exports& exports) {
  // Registered with no members, so this gives Lua the type but none of its contents. ClickEntry
  // stands outside IntButton in C++; only the Lua path nests it.
  exports.Class<ClickEntry>("IntButton.ClickEntry");
  // number is chained onto the returned registration because IntButton has it in addition to the
  // shared click methods.
  ExportClickButton<IntButton>(exports, "IntButton").Field<&IntButton::number>("number");
  ExportClickButton<ThroughNameButton>(exports, "ThroughNameButton");
  // isDragging has only an accessor, with no setter given; scripts change the state through
  // StartDragging and StopDragging.
  exports.Class<IntDragDropItem>("IntDragDropItem")
      .Base<engine::MonoBehaviour>()
      .Field<&IntDragDropItem::pressAndHoldDelay>("pressAndHoldDelay")
      .Field<&IntDragDropItem::scale>("scale")
      .Field<&IntDragDropItem::number>("number")
      .Field<&IntDragDropItem::onDragEnd>("onDragEnd")
      .Property<&IntDragDropItem::isDragging>("isDragging")
      .Method<&IntDragDropItem::StartDragging>("StartDragging")
      .Method<&IntDragDropItem::StopDragging>("StopDragging");
}

// ScrollViewToCenter and InstantiateBatcher are registered with statics alone and no base, so
// scripts use them as function tables. DampTransform and NPCMovePath are components with fields.
void ExportHelpers(lua::Exports& exports) {
  exports.Class<ScrollViewToCenter>("ScrollViewToCenter")
      .Static<&ScrollViewToCenter::Center>("Center")
      .Static<&ScrollViewToCenter::CenterInstant>("CenterInstant");
  exports.Class<DampTransform>("DampTransform")
      .Base<engine::MonoBehaviour>()
      .Field<&DampTransform::isDamping>("isDamping")
      .Field<&DampTransform::delay>("delay")
      .Field<&DampTransform::speed>("speed")
      .Field<&DampTransform::springForce>("springForce")
      .Field<&DampTransform::resistance>("resistance")
      .Field<&DampTransform::reachEdgeTimes>("reachEdgeTimes")
      .Field<&DampTransform::firstReachEdgeDelay>("firstReachEdgeDelay")
      .Static<&DampTransform::Damp>("Damp")
      .Static<&DampTransform::Stop>("Stop");
  exports.Class<InstantiateBatcher>("InstantiateBatcher")
      .Static<&InstantiateBatcher::CreateTransform>("CreateTransform")
      .Static<&InstantiateBatcher::CreateType>("CreateType");
  exports.Class<NPCMovePath>("NPCMovePath")
      .Base<engine::MonoBehaviour>()
      .Field<&NPCMovePath::points>("points")
      .Field<&NPCMovePath::eventNames>("eventNames");
}

}  // namespace

// The four groups name no classes of one another, so a new class belongs in the group it fits,
// with its base registered ahead of it.
void ExportScreenClasses(lua::Exports& exports) {
  ExportAdaptation(exports);
  ExportTutorial(exports);
  ExportButtons(exports);
  ExportHelpers(exports);
}
