/*
 * Walks a directory tree and turns each regular file into an in-memory reply keyed by its URL
 * path; ServeFolder routes those replies unchanged, and other callers can wrap them in their own
 * handlers.
 */
#include "devserver/content_folder.h"

#include <fstream>
#include <sstream>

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

std::vector<FolderFile> ReadFolder(const std::filesystem::path& folder) {
  std::vector<FolderFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    FolderFile file;
    // generic_string writes forward slashes, as a URL path needs: root/lua/a.lua read from root
    // becomes "/lua/a.lua".
    file.path = "/" + std::filesystem::relative(entry.path(), folder).generic_string();
    file.reply.body = bytes.str();
    file.reply.contentType = ContentType(entry.path());
    files.push_back(std::move(file));
  }
  return files;
}

int ServeFolder(HttpServer& http, const std::filesystem::path& folder) {
  auto files = ReadFolder(folder);
  // Only the reply is moved out, so files keeps its size for the count returned below.
  for (auto& file : files) http.Route("GET", file.path, std::move(file.reply));
  return static_cast<int>(files.size());
}

}  // namespace devserver
