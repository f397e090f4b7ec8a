/*
 * Keeps the player's id and account name in the preferences and the password in the secure store,
 * and forwards game-service sign-in to the iPhone or Android half. Names are scrambled by Tools on
 * 16-bit units and stored as hex, while reading also accepts the older form. A password left in
 * the preferences is moved on the next read, so code that sets or clears the password must also
 * remove that old key.
 */
#include "platform/identity/player_util.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <optional>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/prefs.h"
#include "engine/secure_store.h"
#include "engine/utf16.h"
#include "platform/identity/player_util_android.h"
#include "platform/identity/player_util_ios.h"
#include "platform/identity/tools.h"

namespace {

// The saved name's form: this prefix, then each scrambled 16-bit unit as 4 hex digits. A
// shifted text may hold lone surrogates, which UTF-8 text (the preferences' values) cannot.
constexpr std::string_view kUnitsPrefix = "u16:";

bool OnIPhone() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

// A unit 0x0041 becomes "0041", so one such unit is stored as "u16:0041". The fixed width lets
// TextToUnits cut the text without separators.
std::string UnitsToText(const std::u16string& units) {
  std::string out(kUnitsPrefix);
  // Four digits and the closing zero; a 16-bit unit never needs more than four.
  char hex[5];
  for (char16_t unit : units) {
    std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(unit));
    out += hex;
  }
  return out;
}

std::optional<std::u16string> TextToUnits(std::string_view text) {
  // The prefix alone is valid and gives no units, while "u16:004" is refused because three digits
  // are left over.
  if (!text.starts_with(kUnitsPrefix) || (text.size() - kUnitsPrefix.size()) % 4 != 0) return std::nullopt;
  std::u16string units;
  for (size_t i = kUnitsPrefix.size(); i < text.size(); i += 4) {
    unsigned value = 0;
    for (size_t k = i; k < i + 4; ++k) {
      char c = text[k];
      // Upper-case hex is refused too, since UnitsToText writes only lower case. For "0041" the
      // value runs 0, 0, 4, 65.
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    units.push_back(static_cast<char16_t>(value));
  }
  return units;
}

// A scrambled value as an earlier version stored it: the shifted text itself, as UTF-8.
std::optional<std::string> DecodeLegacy(const std::string& stored) {
  auto units = engine::Utf8ToUtf16(stored);
  if (!units) return std::nullopt;
  return engine::Utf16ToUtf8(Tools::DecodeString(*units));
}

// Moves a password an earlier version kept in the preferences into the secure store: written,
// read back, and only then is the old key deleted, so a failure on the way loses nothing.
void MoveLegacyPassword() {
  if (!engine::PlayerPrefs::HasKey(PlayerUtil::kPasswordName)) return;
  auto password = DecodeLegacy(engine::PlayerPrefs::GetString(PlayerUtil::kPasswordName));
  if (!password) {
    engine::Debug::LogWarning("the password saved by an earlier version is not readable text; it stays where it is");
    return;
  }
  engine::SecureStore::Set(PlayerUtil::kPasswordName, *password);
  // A missing value also counts as different, since an empty optional never equals the password.
  if (engine::SecureStore::Get(PlayerUtil::kPasswordName) != password) {
    engine::Debug::LogWarning("the secure store did not keep the password moved from the preferences; moving it again next time");
    return;
  }
  engine::PlayerPrefs::DeleteKey(PlayerUtil::kPasswordName);
}

}  // namespace

std::string PlayerUtil::NewUuid() {
  // sodium_init returns 0 the first time and 1 when already done, so only a negative result is an
  // error and repeated calls are fine.
  if (sodium_init() < 0) throw engine::HostError("cannot make a player id: libsodium failed to initialise");
  std::array<unsigned char, 16> b;
  randombytes_buf(b.data(), b.size());
  // The low four bits stay random: 0xa7 becomes 0x47, so the third group starts with "4".
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  // The low six bits stay random: 0xff becomes 0xbf, so the fourth group starts with 8, 9, a or b.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  // 32 hex digits, 4 hyphens and the closing zero.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::string PlayerUtil::uuid() {
  std::string stored = engine::PlayerPrefs::GetString(kUuidKey, "0");
  // A missing key reads as "0", which is too short and leads to a new id. The id is stored before
  // it is returned, so later calls give the same one.
  if (stored.size() > 9) return stored;
  std::string fresh = NewUuid();
  engine::PlayerPrefs::SetString(kUuidKey, fresh);
  return fresh;
}

std::vector<std::string> PlayerUtil::getAccountID() {
  std::string name = getNameID();
  if (name.empty()) return {uuid(), "uuid"};
  return {name, "name"};
}

std::string PlayerUtil::getNameID() {
  std::string stored = engine::PlayerPrefs::GetString(kNameKey);
  if (stored.empty()) return {};
  std::optional<std::string> name;
  // Text that TextToUnits refuses is tried as the older form, so names saved that way still load.
  // They are not rewritten here; the next setNameID stores the new form.
  if (auto units = TextToUnits(stored)) name = engine::Utf16ToUtf8(Tools::DecodeString(*units));
  else name = DecodeLegacy(stored);
  if (!name) {
    engine::Debug::LogWarning("the saved account name is damaged; it reads as empty");
    return {};
  }
  return *name;
}

void PlayerUtil::setNameID(const std::string& id) {
  auto units = engine::Utf8ToUtf16(id);
  if (!units) throw engine::HostError("cannot save the account name: it is not UTF-8 text");
  // An empty name is stored as an empty text without the prefix, which getNameID takes as "no
  // name".
  engine::PlayerPrefs::SetString(kNameKey, units->empty() ? std::string() : UnitsToText(Tools::EncodeString(*units)));
}

std::string PlayerUtil::getPwd() {
  // The move comes first so that a password still in the preferences is found by the read below.
  MoveLegacyPassword();
  return engine::SecureStore::Get(kPasswordName).value_or("");
}

void PlayerUtil::setPwd(const std::string& pwd) {
  // The new password is stored before the old key goes. If the old key stayed, the next getPwd
  // would move its value over the new password.
  engine::SecureStore::Set(kPasswordName, pwd);
  engine::PlayerPrefs::DeleteKey(kPasswordName);
}

void PlayerUtil::RegenerateUUID() {
  setNameID("");
  engine::SecureStore::Delete(kPasswordName);
  // Without this, getPwd would bring a password left in the preferences back after the reset.
  engine::PlayerPrefs::DeleteKey(kPasswordName);
  engine::PlayerPrefs::SetString(kUuidKey, NewUuid());
}

void PlayerUtil::RegisterLocalGameService(Action successAction, Action failedAction) {
  if (OnIPhone()) PlayerUtilIOS::RegisterGameCenter(std::move(successAction), std::move(failedAction));
  else PlayerUtilAndroid::RegisterPlayGameService(std::move(successAction), std::move(failedAction));
}

bool PlayerUtil::localGameServiceAuthencated() {
  return OnIPhone() ? PlayerUtilIOS::gameCenterAuthenticated() : PlayerUtilAndroid::IsSignedIn();
}

std::string PlayerUtil::localGameServiceID() {
  return OnIPhone() ? PlayerUtilIOS::gameCenterID() : PlayerUtilAndroid::GoogleID();
}

std::string PlayerUtil::localGameServiceUserName() {
  return OnIPhone() ? PlayerUtilIOS::gameCenterUserName() : PlayerUtilAndroid::GoogleName();
}
