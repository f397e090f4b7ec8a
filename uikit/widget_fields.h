// The widget's properties that scenes set and Lua reads and writes, declared once: classes.cpp
// gives them to the class registry for every widget class, lua_host's uikit exports to Lua.
#pragma once

#include "engine/field_list.h"
#include "uikit/widget.h"

namespace ui {

// Getter and setter share one name, so each cast picks the overload; a bare &Widget::width would
// be ambiguous. The cast must match the signature exactly, which is why the colour getter names a
// const reference. Writes made through these entries run the setters, keeping their rules: a width
// of -5 is stored as 0, an alpha of 1.5 as 1, and a real change sets the changed mark. Being
// inline, the list is one object shared by all the sources that include it.
inline constexpr engine::FieldList kWidgetProperties{
    engine::NamedProperty<static_cast<int (Widget::*)() const>(&Widget::depth), static_cast<void (Widget::*)(int)>(&Widget::depth)>{
        "depth", "The drawing order within its panel: higher draws on top."},
    engine::NamedProperty<static_cast<int (Widget::*)() const>(&Widget::width), static_cast<void (Widget::*)(int)>(&Widget::width)>{
        "width", "The width in pixels."},
    engine::NamedProperty<static_cast<int (Widget::*)() const>(&Widget::height), static_cast<void (Widget::*)(int)>(&Widget::height)>{
        "height", "The height in pixels."},
    engine::NamedProperty<static_cast<Pivot (Widget::*)() const>(&Widget::pivot), static_cast<void (Widget::*)(Pivot)>(&Widget::pivot)>{
        "pivot", "The point of the widget that sits on its position."},
    engine::NamedProperty<static_cast<const engine::Color& (Widget::*)() const>(&Widget::color),
                          static_cast<void (Widget::*)(const engine::Color&)>(&Widget::color)>{
        "color", "The tint; its alpha is the widget's alpha."},
    engine::NamedProperty<static_cast<double (Widget::*)() const>(&Widget::alpha), static_cast<void (Widget::*)(double)>(&Widget::alpha)>{
        "alpha", "The opacity, 0 to 1."},
    engine::NamedProperty<static_cast<bool (Widget::*)() const>(&Widget::autoResizeBoxCollider),
                          static_cast<void (Widget::*)(bool)>(&Widget::autoResizeBoxCollider)>{
        "autoResizeBoxCollider", "On: a box collider covers the widget and follows its size, so taps find it."},
};

}  // namespace ui
