// NetEngine::io::SendExceptionReport: how the channel worker reports a broken read or a response
// for another user to the server's exception endpoint. Any thread: the text is handed to the
// main thread (UnityThreadRunner::Run) and posted there as one attempt; the caller never waits
// and the outcome is ignored.
//
// The poster is the one place that knows how a report travels; tests replace it to record the
// reports (SetExceptionReportPoster), and restore the default with an empty function.
#pragma once

#include <functional>
#include <string>

namespace NetEngine::io {

void SendExceptionReport(std::string text);

// Runs on the main thread with the report text.
using ExceptionReportPoster = std::function<void(const std::string& text)>;
void SetExceptionReportPoster(ExceptionReportPoster poster);

// The default poster: the text as the data of a web text request to the exception endpoint.
void PostExceptionReport(const std::string& text);

}  // namespace NetEngine::io
