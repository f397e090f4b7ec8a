/*
 * Writes one text to one file, replacing old content, and turns a failed open, write or close into
 * a HostError.
 */
#include "network/log_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/application.h"
#include "engine/error.h"

namespace NetEngine {

void LogOutput::Log(const std::string& text, const std::string& fileName) {
  // Resolved by name, so the data folder itself need not exist.
  const std::string path =
      std::filesystem::path(engine::Application::dataPath() + "/../" + fileName).lexically_normal().string();
  // The result is ignored because a missing file is the normal first case.
  std::remove(path.c_str());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    throw engine::HostError("cannot write log file '" + path + "': " + std::strerror(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closed even after a short write, so the handle is released; buffered data may fail only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed)
    throw engine::HostError("cannot write log file '" + path + "': " + std::strerror(errno));
}

}  // namespace NetEngine
