// StoredReceipts: the successful payments Lua has not settled yet, oldest first, kept in the
// preferences store under "Previous_Receipt": a JSON array whose entries are the receipt texts,
// or {"base64": "..."} for a receipt that is not valid UTF-8 (the store's bytes, kept and handed
// back exactly as they came); "" when there are none; a plain text an earlier version stored
// there counts as one receipt. Every change is committed before it returns, so a receipt is on
// disk before it is delivered. A damaged list (cut off, or an entry that cannot be read) still
// gives every entry that reads; the unreadable ones are reported (an error naming their place
// and why) and the whole damaged text is kept under "Previous_Receipt.damaged" before the list is
// rewritten. Which receipts have been handed to Lua is known for this run only. Main thread only.
#pragma once

#include <string>
#include <vector>

class StoredReceipts {
 public:
  static constexpr const char* kKey = "Previous_Receipt";
  static constexpr const char* kDamagedKey = "Previous_Receipt.damaged";

  static std::vector<std::string> All();
  static void Add(const std::string& receipt);
  // Notes that Lua has been handed `receipt`.
  static void MarkDelivered(const std::string& receipt);
  // Removes the oldest entry equal to `receipt`; false when there is none.
  static bool Remove(const std::string& receipt);
  // Removes the oldest receipt handed to Lua in this run; false when there is none.
  static bool RemoveOldestDelivered();

 private:
  static void Save(const std::vector<std::string>& receipts);
};
