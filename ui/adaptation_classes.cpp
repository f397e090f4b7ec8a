// The adaptation components in the class registry, for scenes and templates: their settings,
// sides stored by name ("Right", "Center", "Left"; "Bottom", "Center", "Top") and widget
// references as paths.
#include "engine/registry.h"
#include "engine/vector_json.h"
#include "ui/adapt_panel.h"
#include "ui/adapt_transform.h"
#include "ui/camera_view_adjust.h"
#include "ui/classes.h"
#include "ui/match_size.h"
#include "ui/scale_by_ui_ratio.h"
#include "uikit/enum_names.h"

namespace {

// EnumName and ParseEnum get only this list, so a name belongs to an enumerator by position:
// Side::Right is 0 and pairs with "Right". Keep the order the same as in the Side enums that use
// it.
constexpr const char* kHorizontalSides[] = {"Right", "Center", "Left"};
// Follows the order of ScaleUIPanelHeightByRatio::Side in the same way, with "Bottom" for value 0.
constexpr const char* kVerticalSides[] = {"Bottom", "Center", "Top"};

}  // namespace

// Defines the pair of functions through which nlohmann converts one enum. They stand outside the
// unnamed namespace because nlohmann finds them by looking in the namespace of the enum's class,
// here the global one.
#define ORB_SIDE_JSON(E, names)                                                                  \
  void to_json(nlohmann::json& j, E side) { j = ui::EnumName(side, names); }                      \
  void from_json(const nlohmann::json& j, E& side) { side = ui::ParseEnum<E>(j.get<std::string>(), names, "side"); }
// Without its own pair an enum would be stored as its integer value, so a further side enum needs
// a line here as well as its Field.
ORB_SIDE_JSON(AdaptPositionByRatio::Side, kHorizontalSides)
ORB_SIDE_JSON(AdaptSpecialPosition::Side, kHorizontalSides)
ORB_SIDE_JSON(ScaleUIPanelWidthByRatio::Side, kHorizontalSides)
ORB_SIDE_JSON(ScaleUIPanelHeightByRatio::Side, kVerticalSides)
#undef ORB_SIDE_JSON

void RegisterAdaptationClasses() {
  auto& registry = engine::ClassRegistry::Instance();
  registry.Register<AdaptByRatio>("AdaptByRatio")
      .Field("originScale", &AdaptByRatio::originScale)
      .Field("originPosition", &AdaptByRatio::originPosition);
  // `side` passes through the converters above, so a scene holds "Left" and not 2.
  registry.Register<AdaptPositionByRatio>("AdaptPositionByRatio")
      .Field("side", &AdaptPositionByRatio::side)
      .Field("percent", &AdaptPositionByRatio::percent);
  registry.Register<AdaptSpecialPosition>("AdaptSpecialPosition")
      .Field("side", &AdaptSpecialPosition::side)
      .Field("percent", &AdaptSpecialPosition::percent);
  registry.Register<AdaptUISpriteByWidth>("AdaptUISpriteByWidth")
      .Field("originScale", &AdaptUISpriteByWidth::originScale)
      .Field("percent", &AdaptUISpriteByWidth::percent);
  registry.Register<AdaptUpByRatio>("AdaptUpByRatio")
      .Field("originScale", &AdaptUpByRatio::originScale)
      .Field("factor", &AdaptUpByRatio::factor);
  // Only `rate` is set per object; `maxRatio` is static, shared by all instances, and so is not
  // offered to scenes.
  registry.Register<PositionUIHeightByRatio>("PositionUIHeightByRatio").Field("rate", &PositionUIHeightByRatio::rate);
  registry.Register<ScaleUIPanelHeightByRatio>("ScaleUIPanelHeightByRatio").Field("side", &ScaleUIPanelHeightByRatio::side);
  registry.Register<ScaleUIPanelSizeByRatio>("ScaleUIPanelSizeByRatio")
      .Field("originalUIWidth", &ScaleUIPanelSizeByRatio::originalUIWidth)
      .Field("originalUIHeight", &ScaleUIPanelSizeByRatio::originalUIHeight)
      .Field("fitWidth", &ScaleUIPanelSizeByRatio::fitWidth)
      .Field("fitHeight", &ScaleUIPanelSizeByRatio::fitHeight);
  registry.Register<ScaleUIPanelWidthByRatio>("ScaleUIPanelWidthByRatio").Field("side", &ScaleUIPanelWidthByRatio::side);
  // This class and CameraViewAdjust register no settings, but they still need an entry so that
  // scenes can create them by name.
  registry.Register<ScaleUISpriteHeightByRatio>("ScaleUISpriteHeightByRatio");
  registry.Register<CameraViewAdjust>("CameraViewAdjust");
  // The keys repeat the member names exactly, capitals included; changing one here would part it
  // from the scenes that already store it.
  registry.Register<ScaleByUIRatio>("ScaleByUIRatio")
      .Field("IsScaleX", &ScaleByUIRatio::IsScaleX)
      .Field("IsScaleY", &ScaleByUIRatio::IsScaleY)
      .Field("scaleX", &ScaleByUIRatio::scaleX)
      .Field("scaleY", &ScaleByUIRatio::scaleY)
      .Field("Inverse", &ScaleByUIRatio::Inverse)
      .Field("pow", &ScaleByUIRatio::pow);
  // The two widgets are other objects, stored as paths and so registered with Reference; the two
  // added sizes are plain values and use Field.
  registry.Register<MatchLabelSize>("MatchLabelSize")
      .Reference("selfWidget", &MatchLabelSize::selfWidget)
      .Reference("targetLabel", &MatchLabelSize::targetLabel)
      .Field("sizeXAdd", &MatchLabelSize::sizeXAdd)
      .Field("sizeYAdd", &MatchLabelSize::sizeYAdd);
  registry.Register<MatchWidgetSize>("MatchWidgetSize")
      .Reference("selfWidget", &MatchWidgetSize::selfWidget)
      .Reference("targetWidget", &MatchWidgetSize::targetWidget)
      .Field("sizeXAdd", &MatchWidgetSize::sizeXAdd)
      .Field("sizeYAdd", &MatchWidgetSize::sizeYAdd);
}
