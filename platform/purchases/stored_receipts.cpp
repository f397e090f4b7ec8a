#include "platform/purchases/stored_receipts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/debug.h"
#include "engine/format.h"
#include "engine/prefs.h"

namespace {

constexpr const char* kBytesMember = "base64";
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Receipts handed to Lua in this run, one entry per delivery of an equal text.
std::vector<std::string>& Delivered() {
  static std::vector<std::string> delivered;
  return delivered;
}

std::string Base64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::optional<std::string> FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::size_t pad = 0;  // '=' ends only the last group, at most two of them
    if (i + 4 == text.size()) pad = text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint32_t digit = 0;
      if (k < 4 - pad) {
        const char* at = text[i + k] ? std::strchr(kAlphabet, text[i + k]) : nullptr;
        if (!at) return std::nullopt;
        digit = static_cast<std::uint32_t>(at - kAlphabet);
      }
      v = (v << 6) | digit;
    }
    for (std::size_t k = 0; k < 3 - pad; ++k) out += static_cast<char>((v >> (16 - 8 * k)) & 0xff);
  }
  return out;
}

// One receipt as a list entry: its text when it is valid UTF-8, else its bytes in base64.
nlohmann::json Entry(const std::string& receipt) {
  nlohmann::json text = receipt;
  try {
    (void)text.dump();  // fails on bytes that are not UTF-8
    return text;
  } catch (const nlohmann::json::type_error&) {
    return {{kBytesMember, Base64(receipt)}};
  }
}

// The receipt an entry holds, or none with `why` set.
std::optional<std::string> FromEntry(const nlohmann::json& entry, std::string& why) {
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_object() && entry.size() == 1 && entry.contains(kBytesMember) && entry[kBytesMember].is_string()) {
    if (auto bytes = FromBase64(entry[kBytesMember].get<std::string>())) return bytes;
    why = "its base64 bytes are damaged";
    return std::nullopt;
  }
  why = "it is not a receipt";
  return std::nullopt;
}

// Where the entry that starts at `from` ends: the first ',' or ']' outside strings and nested
// brackets, or the end of `text`. Counts depth, so hostile nesting costs no stack.
std::size_t EntryEnd(const std::string& text, std::size_t from) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth == 0 && (c == ',' || c == ']')) {
      return i;
    }
  }
  return text.size();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads the list entry by entry, so one bad entry or a cut-off end loses only what is bad;
// `problems` says what could not be read, by entry number (from 1).
std::vector<std::string> ReadList(const std::string& stored, std::vector<std::string>& problems) {
  std::vector<std::string> receipts;
  std::size_t pos = 1;  // after '['
  for (std::size_t number = 1;; ++number) {
    while (pos < stored.size() && IsSpace(stored[pos])) ++pos;
    if (pos >= stored.size()) {
      problems.push_back(engine::Format("the list is cut off after entry {0}", number - 1));
      break;
    }
    if (stored[pos] == ']' && number == 1) break;  // an empty list
    std::size_t end = EntryEnd(stored, pos);
    std::string text = stored.substr(pos, end - pos);
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    auto entry = nlohmann::json::parse(text, nullptr, false);
    std::string why;
    if (entry.is_discarded()) why = text.empty() ? "it is empty" : "it is not readable JSON";
    else if (auto receipt = FromEntry(entry, why)) receipts.push_back(std::move(*receipt));
    if (!why.empty()) problems.push_back(engine::Format("entry {0} cannot be read: {1}", number, why));
    if (end >= stored.size()) {
      problems.push_back(engine::Format("the list is cut off after entry {0}", number));
      break;
    }
    pos = end + 1;
    if (stored[end] == ']') {
      while (pos < stored.size() && IsSpace(stored[pos])) ++pos;
      if (pos < stored.size()) problems.push_back("there is more text after the list's end");
      break;
    }
  }
  return receipts;
}

// Reports a damaged list once per run and keeps its whole text for recovery by hand.
void ReportDamage(const std::string& stored, std::size_t readable, const std::vector<std::string>& problems) {
  static std::string reported;
  if (reported == stored) return;
  reported = stored;
  std::string list;
  for (const auto& p : problems) list += (list.empty() ? "" : "; ") + p;
  std::string kept;
  try {
    if (engine::PlayerPrefs::GetString(StoredReceipts::kDamagedKey) != stored)
      engine::PlayerPrefs::SetString(StoredReceipts::kDamagedKey, stored);
    kept = engine::Format("its whole text is kept under \"{0}\"", StoredReceipts::kDamagedKey);
  } catch (const std::exception& e) {
    kept = std::string("its whole text could not be kept: ") + e.what();
  }
  engine::Debug::LogError(engine::Format(
      "the stored receipts under \"{0}\" are damaged ({1}); the {2} readable receipts are handed over, {3}",
      StoredReceipts::kKey, list, readable, kept));
}

}  // namespace

std::vector<std::string> StoredReceipts::All() {
  std::string stored = engine::PlayerPrefs::GetString(kKey);
  if (stored.empty()) return {};
  if (stored.front() != '[') return {stored};  // one receipt, as an earlier version kept it
  std::vector<std::string> problems;
  std::vector<std::string> receipts = ReadList(stored, problems);
  if (!problems.empty()) ReportDamage(stored, receipts.size(), problems);
  return receipts;
}

void StoredReceipts::Save(const std::vector<std::string>& receipts) {
  if (receipts.empty()) {
    engine::PlayerPrefs::SetString(kKey, std::string());
    return;
  }
  nlohmann::json list = nlohmann::json::array();
  for (const auto& receipt : receipts) list.push_back(Entry(receipt));
  engine::PlayerPrefs::SetString(kKey, list.dump());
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
