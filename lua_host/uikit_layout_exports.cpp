// The UI kit's layout and motion classes as Lua sees them, under "ui.": panels with their
// clipping enumeration, the UI root, scroll views, progress bars, sliders and scroll bars,
// spring panels and positions, the typewriter effect, the math helpers, grids and tables,
// anchors, button colours, centring on a child and the texture download example.
#include <string>

#include "lua_host/export_list.h"
#include "luabridge/math_types.h"
#include "uikit/anchor.h"
#include "uikit/button_color.h"
#include "uikit/center_on_child.h"
#include "uikit/download_texture.h"
#include "uikit/grid.h"
#include "uikit/math.h"
#include "uikit/panel.h"
#include "uikit/panel_fields.h"
#include "uikit/progress_bar.h"
#include "uikit/root.h"
#include "uikit/scroll_view.h"
#include "uikit/spring_panel.h"
#include "uikit/spring_position.h"
#include "uikit/typewriter_effect.h"

using namespace ui;

namespace {

void ExportPanels(lua::Exports& exports) {
  exports.Class<Panel::Clipping>("ui.Panel.Clipping")
      .Constant<Panel::Clipping::None>("None")
      .Constant<Panel::Clipping::SoftClip>("SoftClip")
      .Constant<Panel::Clipping::ConstrainButDontClip>("ConstrainButDontClip");
  exports.Class<Panel>("ui.Panel", "Draws the widgets below it, in depth order, and may clip them to a region.")
      .Base<RectBase>()
      .Fields(ui::kPanelProperties)
      .Property<&Panel::hasClipping>("hasClipping", "Whether the panel clips.")
      .Property<&Panel::finalClipRegion>("finalClipRegion", "The clip region with the offset applied.")
      .Method<&Panel::CalculateConstrainOffset>("CalculateConstrainOffset")
      .Static<&Panel::NextUnusedDepth>("NextUnusedDepth", "One more than the highest panel depth in use.");
  exports.Class<Root::Scaling>("ui.Root.Scaling")
      .Constant<Root::Scaling::PixelPerfect>("PixelPerfect")
      .Constant<Root::Scaling::FixedSize>("FixedSize")
      .Constant<Root::Scaling::FixedSizeOnMobiles>("FixedSizeOnMobiles");
  exports.Class<Root>("ui.Root")
      .Base<engine::MonoBehaviour>()
      .Field<&Root::scalingStyle>("scalingStyle")
      .Field<&Root::manualHeight>("manualHeight")
      .Field<&Root::minimumHeight>("minimumHeight")
      .Field<&Root::maximumHeight>("maximumHeight")
      .Property<&Root::activeHeight>("activeHeight")
      .Property<&Root::pixelSizeAdjustment>("pixelSizeAdjustment")
      .Static<&Root::GetPixelSizeAdjustment>("GetPixelSizeAdjustment");
}

// The bars come as a small hierarchy: ProgressBar holds the shared members, and Slider and
// ScrollBar name it as their base. ScrollView stands apart and refers to its bars through two
// fields.
void ExportScrolling(lua::Exports& exports) {
  // Custom is the value that goes with the customMovement field of the scroll view below; the
  // others name fixed directions.
  exports.Class<ScrollView::Movement>("ui.ScrollView.Movement")
      .Constant<ScrollView::Movement::Horizontal>("Horizontal")
      .Constant<ScrollView::Movement::Vertical>("Vertical")
      .Constant<ScrollView::Movement::Unrestricted>("Unrestricted")
      .Constant<ScrollView::Movement::Custom>("Custom");
  // Settings are fields and can be written; state such as bounds, isDragging and the canMove and
  // shouldMove group is exposed without setters. To move the content, a script calls methods such
  // as MoveRelative, SetDragAmount or ResetPosition. Press and Drag are exported as well, so a
  // script can feed input to the view itself.
  exports.Class<ScrollView>("ui.ScrollView")
      .Base<engine::MonoBehaviour>()
      .Field<&ScrollView::movement>("movement")
      .Field<&ScrollView::customMovement>("customMovement")
      .Field<&ScrollView::restrictWithinPanel>("restrictWithinPanel")
      .Field<&ScrollView::disableDragIfFits>("disableDragIfFits")
      .Field<&ScrollView::horizontalScrollBar>("horizontalScrollBar")
      .Field<&ScrollView::verticalScrollBar>("verticalScrollBar")
      .Field<&ScrollView::onDragStarted>("onDragStarted")
      .Field<&ScrollView::onDragFinished>("onDragFinished")
      .Property<&ScrollView::panel>("panel")
      .Property<&ScrollView::bounds>("bounds")
      .Property<&ScrollView::canMoveHorizontally>("canMoveHorizontally")
      .Property<&ScrollView::canMoveVertically>("canMoveVertically")
      .Property<&ScrollView::shouldMoveHorizontally>("shouldMoveHorizontally")
      .Property<&ScrollView::shouldMoveVertically>("shouldMoveVertically")
      .Property<&ScrollView::shouldMove>("shouldMove")
      .Property<&ScrollView::isDragging>("isDragging")
      .Method<&ScrollView::DisableSpring>("DisableSpring")
      .Method<&ScrollView::MoveRelative>("MoveRelative")
      .Method<&ScrollView::RestrictWithinBounds>("RestrictWithinBounds")
      .Method<&ScrollView::SetDragAmount>("SetDragAmount")
      .Method<&ScrollView::ResetPosition>("ResetPosition")
      .Method<&ScrollView::UpdateScrollbars>("UpdateScrollbars")
      .Method<&ScrollView::Press>("Press")
      .Method<&ScrollView::Drag>("Drag");

  using Fill = ProgressBar::FillDirection;
  // The Lua path is under ui.ProgressBar only. Scripts setting fillDirection on a slider or scroll
  // bar use these same constants, as no copy is registered under those classes.
  exports.Class<Fill>("ui.ProgressBar.FillDirection")
      .Constant<Fill::LeftToRight>("LeftToRight")
      .Constant<Fill::RightToLeft>("RightToLeft")
      .Constant<Fill::BottomToTop>("BottomToTop")
      .Constant<Fill::TopToBottom>("TopToBottom");
  // value goes through a getter and setter pair, so assigning it from Lua runs the bar's own code,
  // whereas fillDirection and numberOfSteps are written as bare data. isHorizontal and isInverted
  // have no setter; the field to change is fillDirection.
  exports.Class<ProgressBar>("ui.ProgressBar")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&ProgressBar::current>("current")
      .Field<&ProgressBar::foregroundWidget>("foregroundWidget")
      .Field<&ProgressBar::backgroundWidget>("backgroundWidget")
      .Field<&ProgressBar::thumb>("thumb")
      .Field<&ProgressBar::fillDirection>("fillDirection")
      .Field<&ProgressBar::numberOfSteps>("numberOfSteps")
      .Field<&ProgressBar::onChange>("onChange")
      .Property<static_cast<double (ProgressBar::*)() const>(&ProgressBar::value),
                static_cast<void (ProgressBar::*)(double)>(&ProgressBar::value)>("value")
      .Property<&ProgressBar::isHorizontal>("isHorizontal")
      .Property<&ProgressBar::isInverted>("isInverted")
      .Method<&ProgressBar::ForceUpdate>("ForceUpdate");
  // Adds no members, but gives Lua a distinct class for sliders; everything usable on one comes
  // from ProgressBar.
  exports.Class<Slider>("ui.Slider").Base<ProgressBar>();
  // Needs only barSize on top of the progress bar; value, thumb and onChange are inherited.
  exports.Class<ScrollBar>("ui.ScrollBar")
      .Base<ProgressBar>()
      .Property<static_cast<double (ScrollBar::*)() const>(&ScrollBar::barSize),
                static_cast<void (ScrollBar::*)(double)>(&ScrollBar::barSize)>("barSize");
}

// Groups the classes that change something over time with the math helpers. SpringPanel and
// SpringPosition are both started through a static Begin and register no constructor.
void ExportMotion(lua::Exports& exports) {
  exports.Class<SpringPanel>("ui.SpringPanel")
      .Base<engine::MonoBehaviour>()
      .Field<&SpringPanel::target>("target")
      .Field<&SpringPanel::strength>("strength")
      .Field<&SpringPanel::onFinished>("onFinished")
      .Static<&SpringPanel::Begin>("Begin");
  // Has two switches that SpringPanel's registration lacks, worldSpace and ignoreTimeScale. Both
  // are instance fields, so a script can set them on the component once it has one.
  exports.Class<SpringPosition>("ui.SpringPosition")
      .Base<engine::MonoBehaviour>()
      .Field<&SpringPosition::target>("target")
      .Field<&SpringPosition::strength>("strength")
      .Field<&SpringPosition::worldSpace>("worldSpace")
      .Field<&SpringPosition::ignoreTimeScale>("ignoreTimeScale")
      .Field<&SpringPosition::onFinished>("onFinished")
      .Static<&SpringPosition::Begin>("Begin");
  // isActive can be read but not set; Finish and ResetToBeginning are the calls a script has for
  // changing the effect's progress.
  exports.Class<TypewriterEffect>("ui.TypewriterEffect")
      .Base<engine::MonoBehaviour>()
      .Field<&TypewriterEffect::charsPerSecond>("charsPerSecond")
      .Field<&TypewriterEffect::onFinished>("onFinished")
      .Property<&TypewriterEffect::isActive>("isActive")
      .Method<&TypewriterEffect::Finish>("Finish")
      .Method<&TypewriterEffect::ResetToBeginning>("ResetToBeginning");
  // Static functions only: no base and no constructor, so Lua uses the class as a namespace. The
  // addresses are taken without casts, which works only while each name has a single function.
  // Adding an overload of Lerp, for instance, would make &Math::Lerp ambiguous and need a cast
  // here.
  exports.Class<Math>("ui.Math")
      .Static<&Math::Lerp>("Lerp")
      .Static<&Math::ClampIndex>("ClampIndex")
      .Static<&Math::RepeatIndex>("RepeatIndex")
      .Static<&Math::WrapAngle>("WrapAngle")
      .Static<&Math::SpringLerp>("SpringLerp")
      .Static<&Math::CalculateAbsoluteWidgetBounds>("CalculateAbsoluteWidgetBounds")
      .Static<&Math::CalculateRelativeWidgetBounds>("CalculateRelativeWidgetBounds");
}

// Each nested enumeration is registered just before the component whose field uses it: Arrangement
// for Grid, Direction for Table, Side for Anchor.
void ExportLayout(lua::Exports& exports) {
  exports.Class<Grid::Arrangement>("ui.Grid.Arrangement")
      .Constant<Grid::Arrangement::Horizontal>("Horizontal")
      .Constant<Grid::Arrangement::Vertical>("Vertical");
  // repositionNow is a data member and Reposition a method, so a script can either set the flag or
  // make the call itself. Method addresses are taken without casts, so an added overload of
  // GetChildList or Reposition would have to be selected explicitly here.
  exports.Class<Grid>("ui.Grid")
      .Base<engine::MonoBehaviour>()
      .Field<&Grid::arrangement>("arrangement")
      .Field<&Grid::cellWidth>("cellWidth")
      .Field<&Grid::cellHeight>("cellHeight")
      .Field<&Grid::maxPerLine>("maxPerLine")
      .Field<&Grid::hideInactive>("hideInactive")
      .Field<&Grid::sorted>("sorted")
      .Field<&Grid::repositionNow>("repositionNow")
      .Field<&Grid::onReposition>("onReposition")
      .Method<&Grid::GetChildList>("GetChildList")
      .Method<&Grid::GetChildListNum>("GetChildListNum")
      .Method<&Grid::Reposition>("Reposition");
  exports.Class<Table::Direction>("ui.Table.Direction").Constant<Table::Direction::Down>("Down").Constant<Table::Direction::Up>("Up");
  // Close to Grid but not interchangeable with it: a table has columns, direction and padding in
  // place of arrangement, cell size and maxPerLine, and GetChildListNum is registered for grids
  // only. The capital letter keeps ui.Table distinct from Lua's own table library.
  exports.Class<Table>("ui.Table")
      .Base<engine::MonoBehaviour>()
      .Field<&Table::columns>("columns")
      .Field<&Table::direction>("direction")
      .Field<&Table::padding>("padding")
      .Field<&Table::hideInactive>("hideInactive")
      .Field<&Table::sorted>("sorted")
      .Field<&Table::repositionNow>("repositionNow")
      .Field<&Table::onReposition>("onReposition")
      .Method<&Table::GetChildList>("GetChildList")
      .Method<&Table::Reposition>("Reposition");
  using Side = Anchor::Side;
  // These nine names also occur in ui.Pivot, but the enumerations are separate C++ types. The
  // order of the calls sets no numbers; each value comes from its own enumerator, so a script
  // should not pass ui.Pivot.Left where ui.Anchor.Side.Left is meant.
  exports.Class<Side>("ui.Anchor.Side")
      .Constant<Side::BottomLeft>("BottomLeft").Constant<Side::Left>("Left").Constant<Side::TopLeft>("TopLeft")
      .Constant<Side::Top>("Top").Constant<Side::TopRight>("TopRight").Constant<Side::Right>("Right")
      .Constant<Side::BottomRight>("BottomRight").Constant<Side::Bottom>("Bottom").Constant<Side::Center>("Center");
  // All settings are bare fields, so changing side or pixelOffset runs no setter; Apply is the
  // method offered for applying the anchor from a script.
  exports.Class<Anchor>("ui.Anchor")
      .Base<engine::MonoBehaviour>()
      .Field<&Anchor::side>("side")
      .Field<&Anchor::container>("container")
      .Field<&Anchor::relativeOffset>("relativeOffset")
      .Field<&Anchor::pixelOffset>("pixelOffset")
      .Field<&Anchor::runOnlyOnce>("runOnlyOnce")
      .Method<&Anchor::Apply>("Apply");
  // hover, pressed and disabledColor are plain fields, but defaultColor and isEnabled are function
  // pairs, so writing those two runs code in the class. The cast for the colour getter names a
  // const reference because that is what the member returns.
  exports.Class<ButtonColor>("ui.ButtonColor")
      .Base<engine::MonoBehaviour>()
      .Field<&ButtonColor::tweenTarget>("tweenTarget")
      .Field<&ButtonColor::hover>("hover")
      .Field<&ButtonColor::pressed>("pressed")
      .Field<&ButtonColor::disabledColor>("disabledColor")
      .Property<static_cast<const engine::Color& (ButtonColor::*)() const>(&ButtonColor::defaultColor),
                static_cast<void (ButtonColor::*)(const engine::Color&)>(&ButtonColor::defaultColor)>("defaultColor")
      .Property<static_cast<bool (ButtonColor::*)() const>(&ButtonColor::isEnabled),
                static_cast<void (ButtonColor::*)(bool)>(&ButtonColor::isEnabled)>("isEnabled");
  // centeredObject and scrollView are exposed without setters, so a script picks a child by
  // calling CenterOn and not by assigning. Recenter is the other method offered for this.
  exports.Class<CenterOnChild>("ui.CenterOnChild")
      .Base<engine::MonoBehaviour>()
      .Field<&CenterOnChild::springStrength>("springStrength")
      .Field<&CenterOnChild::onFinished>("onFinished")
      .Property<&CenterOnChild::centeredObject>("centeredObject")
      .Property<&CenterOnChild::scrollView>("scrollView")
      .Method<&CenterOnChild::Recenter>("Recenter")
      .Method<&CenterOnChild::CenterOn>("CenterOn");
  // isDone has no setter and no callback is registered beside it, so a script that waits for the
  // picture has to poll this property.
  exports.Class<DownloadTexture>("ui.DownloadTexture")
      .Base<engine::MonoBehaviour>()
      .Field<&DownloadTexture::url>("url")
      .Field<&DownloadTexture::pixelPerfect>("pixelPerfect")
      .Property<&DownloadTexture::isDone>("isDone");
}

}  // namespace

// Panel's base RectBase is registered by ExportUiKitClasses and not by this function, so a Lua
// state that should offer localCorners and worldCorners on panels needs both. The four helpers
// depend on each other through nothing but the exports object.
void ExportUiKitLayoutClasses(lua::Exports& exports) {
  ExportPanels(exports);
  ExportScrolling(exports);
  ExportMotion(exports);
  ExportLayout(exports);
}
