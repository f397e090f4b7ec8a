// NetEngine::utils::Result: the outcome of one HTTP attempt of AsynHttpRequest, handed to Lua as
// compact JSON with exactly two members, code then message: {"code":-3,"message":"..."}.
// code: 0 success; -1 the name lookup failed or the HTTP exchange failed (no connection, a time
// limit, an error status); -2 any other failure; -3 an answer with a status other than 200.
// OnHttpResponse gets that JSON and the response body as text ("{}" when there is none).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace NetEngine::utils {

class Result {
 public:
  int code = 0;
  std::optional<std::string> message;  // none on success; written as ""

  std::string ToJson() const;
};

using OnHttpResponse = std::function<void(const std::string& result, const std::string& contant)>;

}  // namespace NetEngine::utils
