// luahost::IntList: the language library's list of 32-bit integers as scripts use it: indexes
// count from 0, an index outside 0..Count-1 fails with a HostError (a Lua error to scripts).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace luahost {

class IntList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  void Add(std::int32_t value) { items_.push_back(value); }
  std::int32_t Get(int index) const;
  void Set(int index, std::int32_t value);
  void Insert(int index, std::int32_t value);  // 0..Count
  // Removes the first equal value; false when there is none.
  bool Remove(std::int32_t value);
  void RemoveAt(int index);
  bool Contains(std::int32_t value) const;
  int IndexOf(std::int32_t value) const;  // -1 when absent
  void Clear() { items_.clear(); }

 private:
  // The index checked against 0..limit-1.
  std::size_t Checked(int index, std::size_t limit) const;

  std::vector<std::int32_t> items_;
};

}  // namespace luahost
