#include "network/io/exception_report.h"

#include <mutex>

#include "engine/debug.h"
#include "network/io/unity_thread_runner.h"

namespace NetEngine::io {
namespace {

std::mutex posterMutex;
ExceptionReportPoster& PosterSlot() {
  static ExceptionReportPoster poster;
  return poster;
}

}  // namespace

void SetExceptionReportPoster(ExceptionReportPoster poster) {
  std::lock_guard lock(posterMutex);
  PosterSlot() = std::move(poster);
}

void SendExceptionReport(std::string text) {
  UnityThreadRunner::Run([text = std::move(text)] {
    ExceptionReportPoster poster;
    {
      std::lock_guard lock(posterMutex);
      poster = PosterSlot();
    }
    if (poster)
      poster(text);
    else
      PostExceptionReport(text);
  });
}

void PostExceptionReport(const std::string& text) {
  engine::Debug::LogWarning("exception report: " + text);
}

}  // namespace NetEngine::io
