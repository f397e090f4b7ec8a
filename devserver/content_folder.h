// devserver::ServeFolder: puts every file under a folder on an HttpServer as a GET route at its
// path relative to the folder, with a content type from its extension. The files are read once,
// when this is called. Used by `orbhost serve` and the demo's content server.
#pragma once

#include <filesystem>

#include "devserver/http/http_server.h"

namespace devserver {

// Returns the number of files served; fails with a std::filesystem error when the folder
// cannot be read.
int ServeFolder(HttpServer& http, const std::filesystem::path& folder);

}  // namespace devserver
