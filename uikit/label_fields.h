// The label's properties that scenes set and Lua reads and writes, declared once (as
// widget_fields.h does for every widget).
#pragma once

#include <string>

#include "engine/field_list.h"
#include "uikit/label.h"

namespace ui {

// Binds quoted names and their descriptions to getter and setter pairs of Label, as a compile-time
// table that holds no label state itself. Getter and setter share one overloaded name, so each
// static_cast picks one by its exact signature: for `text`, the const overload returning a const
// std::string& reads, and the one taking a std::string by value writes. Changing such a signature
// in Label, say the int of `fontSize` to double, stops this table compiling until its cast changes
// too. The quoted name is separate from the method's, so renaming a method leaves the name listed
// here unchanged.
inline constexpr engine::FieldList kLabelProperties{
    engine::NamedProperty<static_cast<const std::string& (Label::*)() const>(&Label::text),
                          static_cast<void (Label::*)(std::string)>(&Label::text)>{
        "text", "The text; with `supportEncoding` on it may hold markup tags."},
    engine::NamedProperty<static_cast<const std::string& (Label::*)() const>(&Label::font),
                          static_cast<void (Label::*)(std::string)>(&Label::font)>{
        "font", "The font by name: \"\" is the default font, \"Fixed\" the fixed-advance one."},
    engine::NamedProperty<static_cast<int (Label::*)() const>(&Label::fontSize), static_cast<void (Label::*)(int)>(&Label::fontSize)>{
        "fontSize", "The font size in pixels."},
    engine::NamedProperty<static_cast<int (Label::*)() const>(&Label::spacingX), static_cast<void (Label::*)(int)>(&Label::spacingX)>{
        "spacingX", "Extra pixels between characters."},
    engine::NamedProperty<static_cast<int (Label::*)() const>(&Label::spacingY), static_cast<void (Label::*)(int)>(&Label::spacingY)>{
        "spacingY", "Extra pixels between lines."},
    engine::NamedProperty<static_cast<int (Label::*)() const>(&Label::maxLineCount),
                          static_cast<void (Label::*)(int)>(&Label::maxLineCount)>{"maxLineCount",
                                                                                 "The most lines printed; 0 for no limit."},
    engine::NamedProperty<static_cast<bool (Label::*)() const>(&Label::supportEncoding),
                          static_cast<void (Label::*)(bool)>(&Label::supportEncoding)>{
        "supportEncoding", "Whether markup tags in the text are read (colours, bold, ...)."},
};

}  // namespace ui
