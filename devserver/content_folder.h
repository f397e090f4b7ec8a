// devserver::ReadFolder and ServeFolder: every file under a folder as a GET route at its path
// relative to the folder, with a content type from its extension. The files are read once,
// when this is called. Used by the content server and the demo.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "devserver/http/http_server.h"

namespace devserver {

struct FolderFile {
  std::string path;  // "/" followed by the path relative to the folder
  HttpReply reply;   // status 200, the file's bytes and content type
};

// Fails with a std::filesystem error when the folder cannot be read.
std::vector<FolderFile> ReadFolder(const std::filesystem::path& folder);

// Routes every file of ReadFolder on `http`; returns the number of files.
int ServeFolder(HttpServer& http, const std::filesystem::path& folder);

}  // namespace devserver
