#include "network/utils/result.h"

#include <nlohmann/json.hpp>

namespace NetEngine::utils {

std::string Result::ToJson() const {
  nlohmann::ordered_json json;
  json["code"] = code;
  json["message"] = message.value_or("");
  // Byte strings that are not UTF-8 (a server's error text) are written with replacements.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace NetEngine::utils
