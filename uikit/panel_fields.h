// The panel's settings that scenes set and Lua reads and writes, declared once (as
// widget_fields.h does for widgets).
#pragma once

#include "engine/field_list.h"
#include "uikit/panel.h"

namespace ui {

// Ties each panel setting's name to its accessors and a description. Getter and setter share one
// name, so each cast picks the overload by its exact signature; changing an accessor's type means
// changing its cast here too. The NamedProperty entries are given the setters, which is where
// alpha is clamped and negative sizes and softness become 0. `clipping` has no setter and is bound
// as a plain field, so nothing in Panel runs when it is written.
inline constexpr engine::FieldList kPanelProperties{
    engine::NamedProperty<static_cast<int (Panel::*)() const>(&Panel::depth), static_cast<void (Panel::*)(int)>(&Panel::depth)>{
        "depth", "The drawing order among panels: higher draws on top."},
    engine::NamedField<&Panel::clipping>{"clipping", "Whether and how the panel clips what it holds."},
    engine::NamedProperty<static_cast<double (Panel::*)() const>(&Panel::alpha), static_cast<void (Panel::*)(double)>(&Panel::alpha)>{
        "alpha", "The opacity of everything the panel holds, 0 to 1."},
    engine::NamedProperty<static_cast<engine::Vector4 (Panel::*)() const>(&Panel::baseClipRegion),
                          static_cast<void (Panel::*)(const engine::Vector4&)>(&Panel::baseClipRegion)>{
        "baseClipRegion", "The clip region: centre x, y, width, height."},
    engine::NamedProperty<static_cast<engine::Vector2 (Panel::*)() const>(&Panel::clipOffset),
                          static_cast<void (Panel::*)(const engine::Vector2&)>(&Panel::clipOffset)>{
        "clipOffset", "Moves the clip region (scroll views move it)."},
    engine::NamedProperty<static_cast<engine::Vector2 (Panel::*)() const>(&Panel::clipSoftness),
                          static_cast<void (Panel::*)(const engine::Vector2&)>(&Panel::clipSoftness)>{
        "clipSoftness", "The width of the soft edge of the clip region, in pixels."},
};

}  // namespace ui
