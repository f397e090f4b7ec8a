// automation::KeyName and ParseKey: keys by the names scripts and input files use, which are the
// engine::KeyCode names ("Return", "Escape", "A", "Alpha1", "KeypadEnter"). Letter case is
// ignored when parsing; a name that is no key fails with a HostError naming it and the nearest
// key names. Pure, any thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/input.h"

namespace automation {

std::string KeyName(engine::KeyCode key);
engine::KeyCode ParseKey(std::string_view name);

}  // namespace automation
