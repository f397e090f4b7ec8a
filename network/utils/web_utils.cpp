/*
 * Sends HTTP POSTs to a host's addresses in turn and keeps each outcome in `result`. The caller
 * has to put addresses into ipAddresses first, because getRandomList only returns its list.
 * postRequestData calls postRequest, which takes its address from getURL; that moves idx on before
 * the exchange starts, so a retry after a failure goes to the next address. The returned optional
 * alone does not tell success: an error status still brings a body, so callers have to read
 * `result` too.
 */
#include "network/utils/web_utils.h"

#include <curl/curl.h>

#include <chrono>
#include <random>

#include "engine/error.h"
#include "engine/web/curl_handle.h"
#include "network/log_utils.h"

namespace NetEngine {
namespace {

// Gives nullptr for a status it does not list, so callers must test the pointer before using it as
// text.
const char* ReasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request Uri Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Requested Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "Http Version Not Supported";
    default: return nullptr;
  }
}

}  // namespace

ILogger& WebUtils::logger() { return LoggerOf<WebUtils>(); }

// Does no lookup: ipAddresses starts empty, and postRequest returns none until it is filled.
WebUtils::WebUtils(std::string url, int port) : port(port), url(std::move(url)) {}

// Copies the phrase without its spaces: 404 gives "NotFound", while 418, which has no phrase here,
// gives "418".
std::string WebUtils::StatusName(int status) {
  const char* phrase = ReasonPhrase(status);
  if (!phrase) return std::to_string(status);
  std::string name;
  for (const char* c = phrase; *c; ++c)
    if (*c != ' ') name += *c;
  return name;
}

std::vector<io::SocketAddress> WebUtils::getRandomList(const std::string& hostName) {
  std::vector<io::SocketAddress> found;
  try {
    found = io::LookupHost(hostName);
  } catch (const std::exception& e) {
    // A failed lookup is only logged; `result` keeps its earlier value.
    logger().error("exception while lookup dns:{0}, exception:{1}", hostName, engine::DescribeException(e));
    return {};
  }
  // Draw an index at random; take the address unless it was taken already; until all are taken.
  std::mt19937 random(std::random_device{}());
  // With no addresses, size() - 1 wraps to the largest size_t, still a valid range, and the loop
  // below never draws.
  std::uniform_int_distribution<std::size_t> draw(0, found.size() - 1);
  std::vector<bool> taken(found.size(), false);
  std::vector<io::SocketAddress> out;
  while (out.size() < found.size()) {
    std::size_t i = draw(random);
    // Repeats are redrawn, which keeps every order equally likely. The cost stays small for short
    // lists: four addresses take about 8.3 draws on average (4 + 4/3 + 2 + 1). Tracking by index
    // also keeps two equal addresses as two entries.
    if (taken[i]) continue;
    taken[i] = true;
    out.push_back(found[i]);
  }
  return out;
}

std::optional<std::string> WebUtils::getURL() {
  if (ipAddresses.empty()) return std::nullopt;
  // Wraps here rather than after the increment, so idx is also brought back into range when
  // ipAddresses was replaced by a shorter list. With three addresses the calls use 0, 1, 2, then 0
  // again.
  if (idx >= static_cast<int>(ipAddresses.size())) idx = 0;
  std::string text = "http://" + ipAddresses[static_cast<std::size_t>(idx)].ToString(port);
  ++idx;
  return text;
}

std::optional<WebUtils::Response> WebUtils::postRequest(const std::string& uri, const std::optional<Bytes>& data) {
  std::optional<std::string> base = getURL();
  // Without an address nothing is sent and `result` is left as it was, so it may still describe an
  // earlier attempt.
  if (!base) return std::nullopt;
  const std::string target = *base + "/" + uri;
  Response response;
  engine::web::TransferPolicy policy;
  policy.bodyLimit = MAX_RESPONSE_BYTES;
  // A present but empty body still counts as a body: it gets timeoutMsec (15000 at first), and
  // only an absent one gets 100000.
  policy.deadline = std::chrono::milliseconds(data ? timeoutMsec : DEFAULT_TIMEOUT_MSEC);
  // The callback appends each piece to `response` by reference, so `response` is declared before
  // the handle and outlives it.
  engine::web::CurlHandle curl(target, policy, [&response](std::string_view piece) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.data());
    response.body.insert(response.body.end(), bytes, bytes + piece.size());
  });
  if (curl.get() == nullptr) {
    result.code = -2;
    result.message = "cannot start an HTTP request to " + target + ": " + curl.FailureText(CURLE_FAILED_INIT);
    logger().error("exception:{0}", *result.message);
    return std::nullopt;
  }
  curl_slist* headers = nullptr;
  // A header name with nothing after the colon tells libcurl to leave out the header it would add
  // itself: here the "Expect: 100-continue" wait and the default form content type.
  headers = curl_slist_append(headers, "Expect:");
  headers = curl_slist_append(headers, "Content-Type:");
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
  static const char empty[] = "";
  const bool hasBytes = data && !data->empty();
  // The explicit size lets the body contain zero bytes; libcurl would otherwise measure it with
  // strlen. The cast matters because curl_easy_setopt is variadic and reads a curl_off_t.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hasBytes ? data->size() : 0));
  // libcurl does not copy this buffer, so `data` must stay unchanged until the transfer ends. An
  // empty body needs a non-null pointer, since a null one makes libcurl ask a read callback for
  // the data.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, hasBytes ? reinterpret_cast<const char*>(data->data()) : empty);
  const CURLcode rc = curl_easy_perform(curl.get());
  const long status = curl.responseCode();
  // The handle uses the list during the transfer, so it may be freed only after curl_easy_perform.
  curl_slist_free_all(headers);
  response.statusCode = static_cast<int>(status);

  // Tested before the general check of rc, which would report the same failure as -1 instead of
  // -2.
  if (curl.RefusedBody(rc)) {
    // Not the web's failure but ours: the answer was too large to take.
    result.code = -2;
    result.message = "POST " + target + " failed: " + curl.FailureText(rc);
    logger().error("exception:{0}", *result.message);
    return std::nullopt;
  }
  if (rc != CURLE_OK) {
    result.code = -1;
    result.message = "POST " + target + " failed: " + curl.FailureText(rc);
    logger().error("postRequest() exception:{0}", *result.message);
    return std::nullopt;
  }
  if (status >= 400) {
    // An error status is a failed exchange; the server's answer still comes with it.
    const char* phrase = ReasonPhrase(response.statusCode);
    result.code = -1;
    result.message = "POST " + target + " failed: the server answered " + std::to_string(status) +
                     (phrase ? std::string(" ") + phrase : std::string());
    logger().error("postRequest() exception:{0}", *result.message);
    return response;
  }
  // Only a request with a body insists on 200. A 204 then gives code -3,
  // "HttpStatusCode:NoContent" and no response; without a body the same 204 ends in code 0 and is
  // returned.
  if (data) {
    if (status != 200) {
      result.code = -3;
      result.message = "HttpStatusCode:" + StatusName(response.statusCode);
      return std::nullopt;
    }
  } else {
    logger().debug("get response:{0}", engine::Format("{0} {1}", status, StatusName(response.statusCode)));
  }
  // `result` is reused between attempts, so the message of an earlier failure has to be cleared.
  result.code = 0;
  result.message.reset();
  return response;
}

// For a status of 400 or more this returns the server's error body while result.code is -1.
std::optional<Bytes> WebUtils::postRequestData(const std::string& uri, const std::optional<Bytes>& data) {
  std::optional<Response> response = postRequest(uri, data);
  if (!response) {
    logger().error("postRequestData get null response");
    return std::nullopt;
  }
  logger().debug("get web response");
  return std::move(response->body);
}

}  // namespace NetEngine
