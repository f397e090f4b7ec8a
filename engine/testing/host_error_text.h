// engine::testing::HostErrorText: what `f` throws as a HostError, or "no failure" when it
// returns; other exceptions pass through. For tables of refusals that compare messages.
#pragma once

#include <functional>
#include <string>

namespace engine::testing {

std::string HostErrorText(const std::function<void()>& f);

}  // namespace engine::testing
