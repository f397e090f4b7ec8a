/*
 * Keeps unsettled receipts as one text in the preferences; each change loads the whole list,
 * alters it and writes it back. A second list, in memory only, notes what was delivered, and
 * removal without a given receipt needs both.
 */
#include "platform/purchases/stored_receipts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/debug.h"
#include "engine/prefs.h"

namespace {

// Receipts handed to Lua in this run, one entry per delivery of an equal text.
std::vector<std::string>& Delivered() {
  static std::vector<std::string> delivered;
  return delivered;
}

}  // namespace

std::vector<std::string> StoredReceipts::All() {
  std::string stored = engine::PlayerPrefs::GetString(kKey);
  if (stored.empty()) return {};
  if (stored.front() != '[') return {stored};  // one receipt, as an earlier version kept it
  // With exceptions off, broken text gives a value that is not an array, so the result is empty.
  auto parsed = nlohmann::json::parse(stored, nullptr, false);
  std::vector<std::string> receipts;
  if (parsed.is_array())
    for (const auto& entry : parsed)
      if (entry.is_string()) receipts.push_back(entry.get<std::string>());
  // For ["A",5] one of two entries is text: "A" is returned and the warning logged. The stored
  // text stays as it is until the next Save.
  if (!parsed.is_array() || receipts.size() != parsed.size())
    engine::Debug::LogWarning("the stored receipts under \"Previous_Receipt\" are damaged; only readable ones are kept");
  return receipts;
}

void StoredReceipts::Save(const std::vector<std::string>& receipts) {
  engine::PlayerPrefs::SetString(kKey, receipts.empty() ? std::string() : nlohmann::json(receipts).dump());
}

void StoredReceipts::Add(const std::string& receipt) {
  auto receipts = All();
  // Equal texts are kept as separate entries.
  receipts.push_back(receipt);
  Save(receipts);
}

void StoredReceipts::MarkDelivered(const std::string& receipt) { Delivered().push_back(receipt); }

bool StoredReceipts::Remove(const std::string& receipt) {
  auto receipts = All();
  auto it = std::find(receipts.begin(), receipts.end(), receipt);
  if (it == receipts.end()) return false;
  receipts.erase(it);
  Save(receipts);
  auto& delivered = Delivered();
  // Drops one note only, as an equal receipt may still be stored and delivered.
  if (auto d = std::find(delivered.begin(), delivered.end(), receipt); d != delivered.end()) delivered.erase(d);
  return true;
}

bool StoredReceipts::RemoveOldestDelivered() {
  auto receipts = All();
  // Searches in stored order, so the oldest payment wins, whatever the order of delivery.
  for (const auto& receipt : receipts)
    if (std::find(Delivered().begin(), Delivered().end(), receipt) != Delivered().end()) return Remove(receipt);
  return false;
}
