#include "network/io/exception_report.h"


#include "boot/web_text_request.h"
#include "boot/web_url_util.h"
#include "engine/mutex.h"
#include "network/io/unity_thread_runner.h"

namespace NetEngine::io {
namespace {

// Never destroyed: reports may still be posted while the process exits.
struct PosterSlot {
  engine::Mutex mutex;
  ExceptionReportPoster poster ORB_GUARDED_BY(mutex);
};
PosterSlot& Slot() {
  static PosterSlot* slot = new PosterSlot;
  return *slot;
}

}  // namespace

void SetExceptionReportPoster(ExceptionReportPoster poster) {
  PosterSlot& slot = Slot();
  engine::MutexLock lock(slot.mutex);
  slot.poster = std::move(poster);
}

void SendExceptionReport(std::string text) {
  UnityThreadRunner::Run([text = std::move(text)] {
    ExceptionReportPoster poster;
    {
      PosterSlot& slot = Slot();
      engine::MutexLock lock(slot.mutex);
      poster = slot.poster;
    }
    if (poster)
      poster(text);
    else
      PostExceptionReport(text);
  });
}

void PostExceptionReport(const std::string& text) {
  // One attempt, no callbacks: the outcome is ignored.
  WebTextRequest::RequestWithData(WebURLUtil::exceptionReportURL(), text, {}, {}, 0);
}

}  // namespace NetEngine::io
