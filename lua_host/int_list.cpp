/*
 * Keeps the values in a vector and guards access by position. Get, Set, Insert and RemoveAt send
 * their index through Checked first, which throws before anything changes. Remove and IndexOf
 * search by value from the front and report a miss in their result.
 */
#include "lua_host/int_list.h"

#include <algorithm>
#include <string>

#include "engine/error.h"

namespace luahost {

std::size_t IntList::Checked(int index, std::size_t limit) const {
  if (index < 0 || static_cast<std::size_t>(index) >= limit)
    throw engine::HostError("index " + std::to_string(index) + " is out of range: the list holds " +
                            std::to_string(items_.size()) + " values (indexes from 0)");
  return static_cast<std::size_t>(index);
}

std::int32_t IntList::Get(int index) const { return items_[Checked(index, items_.size())]; }
void IntList::Set(int index, std::int32_t value) { items_[Checked(index, items_.size())] = value; }
void IntList::Insert(int index, std::int32_t value) {
  // The limit is one higher than elsewhere because inserting at the end is allowed: with 3 values,
  // index 3 passes and appends, while Get accepts only 0 to 2.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index, items_.size() + 1)), value);
}
void IntList::RemoveAt(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index, items_.size()))); }

bool IntList::Remove(std::int32_t value) {
  auto it = std::find(items_.begin(), items_.end(), value);
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

bool IntList::Contains(std::int32_t value) const { return IndexOf(value) >= 0; }
int IntList::IndexOf(std::int32_t value) const {
  auto it = std::find(items_.begin(), items_.end(), value);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

}  // namespace luahost
