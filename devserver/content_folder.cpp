#include "devserver/content_folder.h"

#include <fstream>
#include <sstream>
#include <string>

namespace devserver {
namespace {

std::string ContentType(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".txt" || ext == ".lua" || ext == ".csv") return "text/plain";
  if (ext == ".png") return "image/png";
  return "application/octet-stream";
}

}  // namespace

int ServeFolder(HttpServer& http, const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    HttpReply reply;
    reply.body = bytes.str();
    reply.contentType = ContentType(entry.path());
    http.Route("GET", "/" + std::filesystem::relative(entry.path(), folder).generic_string(), reply);
    ++count;
  }
  return count;
}

}  // namespace devserver
