// WebTextRequest: one HTTP request whose answer is text: a GET, or a POST of `data` (UTF-8)
// when `data` is not empty. Each attempt has a time limit of real time; a time-out with
// retries left starts a new attempt whose limit is `timeoutAdd` longer (the timed-out web
// request is aborted and freed); an answer with an error text ends the request at once. Then
// at most one callback runs (`successAction` with `text` set, or `failedAction` with `error`
// set), and the request's scene object is destroyed 2 s later. Each resume of the app while a
// request is attempting adds one retry.
//
// The object is named "WebTextRequest:" + url, survives scene loads and is listed in
// DontDestroyObject::objects until the request ends. Main thread only; callbacks run from the
// request's frame routine, and a callback may destroy anything, this request included.
// StartRequest() called from a callback runs the request again (text and error cleared; the
// object stays until that run ends); called after the request has ended it fails (HostError).
#pragma once

#include <functional>
#include <string>

#include "engine/routine.h"
#include "ui/dont_destroy_object.h"

class WebTextRequest : public DontDestroyObject {
 public:
  using Action = std::function<void(WebTextRequest&)>;

  // Shared settings: the first attempt's limit, and what each retry adds (seconds).
  static double timeout;
  static double timeoutAdd;

  std::string text;   // the answer, on success
  std::string error;  // the error text, on failure
  std::string url;
  std::string data;   // the body; empty means a GET
  Action successAction;
  Action failedAction;
  int remainTimes = 0;            // retries left
  double requestStartTime = 0;    // real time since start when the current attempt began
  double timeoutCurrent = 5;      // the current attempt's limit; set from `timeout` per request

  // A new request object; `repeatTimes` is the number of attempts (1 or less: one). Either
  // action may be empty. Returns the first attempt's routine handle.
  static engine::Coroutine Request(std::string url, Action successAction, Action failedAction, int repeatTimes);
  static engine::Coroutine RequestWithData(std::string url, std::string data, Action successAction,
                                           Action failedAction, int repeatTimes);

  // Begins an attempt now. The handle ends with this attempt (a retry starts a new one).
  // Fails with a HostError once the request has ended and its callback has returned.
  engine::Coroutine StartRequest();

  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine RequestRoutine(int attempt);
  enum class Phase { Attempting, CallingBack, Ended };
  int _attempt = 0;  // the latest attempt; an older routine that wakes up just ends
  Phase _phase = Phase::Attempting;
};
