// engine::NearestNames: the names a mistyped one was most likely meant to be, for "did you mean"
// hints on a miss (an asset path, a bundle name, a class name). Letter case is ignored; a name
// counts as near when its edit distance (an adjacent swap counts as one edit) is at most a third
// of its length, and at most three, or when the asked name is the candidate without its leading folder or namespace
// ("Label" for "ui.Label", "hello.txt" for "Text/hello.txt").
// engine::FirstMiss: whether a miss is new to this process, so a lookup that fails every frame
// warns once, not per call. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The edit distance of `a` and `b`, ignoring ASCII letter case (insert, delete, replace, or swap
// of two neighbours, each one edit).
std::size_t NameDistance(std::string_view a, std::string_view b);

// Up to `limit` of `names` near `asked`, nearest first (ties in name order), leaving out those more
// than one edit worse than the nearest; none when nothing is near. For a miss: a name equal to
// `asked` is offered like any other (at distance 0).
std::vector<std::string> NearestNames(std::string_view asked, const std::vector<std::string>& names,
                                      std::size_t limit = 3);

// "did you mean 'a'?", "did you mean 'a' or 'b'?", "did you mean 'a', 'b' or 'c'?"; empty for none.
std::string DidYouMean(const std::vector<std::string>& nearest);

// True the first time `kind` and `name` are given together in this process, false after.
bool FirstMiss(std::string_view kind, std::string_view name);
// Forgets every miss seen (tests start each from a fresh process's state).
void ResetMissesForTests();

}  // namespace engine
