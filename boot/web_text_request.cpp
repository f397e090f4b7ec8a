#include "boot/web_text_request.h"

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/web/web_request.h"

double WebTextRequest::timeout = 3;
double WebTextRequest::timeoutAdd = 1;

engine::Coroutine WebTextRequest::Request(std::string url, Action successAction, Action failedAction,
                                          int repeatTimes) {
  return RequestWithData(std::move(url), std::string(), std::move(successAction), std::move(failedAction),
                         repeatTimes);
}

engine::Coroutine WebTextRequest::RequestWithData(std::string url, std::string data, Action successAction,
                                                  Action failedAction, int repeatTimes) {
  auto* object = engine::GameObject::Create("WebTextRequest:" + url);
  auto* request = object->AddComponent<WebTextRequest>();
  request->url = std::move(url);
  request->data = std::move(data);
  request->successAction = std::move(successAction);
  request->failedAction = std::move(failedAction);
  request->remainTimes = repeatTimes - 1;
  request->timeoutCurrent = timeout;
  return request->StartRequest();
}

engine::Coroutine WebTextRequest::StartRequest() {
  if (_phase == Phase::Ended) throw engine::HostError("WebTextRequest to " + url + " has ended: make a new request");
  if (_phase == Phase::CallingBack) {  // from the callback: the request runs again
    _phase = Phase::Attempting;
    text.clear();
    error.clear();
  }
  requestStartTime = engine::Time::realtimeSinceStartup();
  return StartCoroutine(RequestRoutine(++_attempt));
}

void WebTextRequest::OnApplicationPause(bool paused) {
  if (!paused && _phase == Phase::Attempting) remainTimes += 1;
}

engine::Routine WebTextRequest::RequestRoutine(int attempt) {
  // A POST carries no Content-Type of its own: the body goes as it is.
  auto request = data.empty() ? engine::WebRequest::Get(url) : engine::WebRequest::Post(url, data, "");
  request.Send();
  while (!request.isDone() && attempt == _attempt) {
    if (engine::Time::realtimeSinceStartup() - requestStartTime >= timeoutCurrent) break;
    co_await engine::NextFrame{};
  }
  // A newer attempt took over, or the request ended meanwhile; `request` aborts.
  if (attempt != _attempt || _phase != Phase::Attempting) co_return;

  Action callback;
  if (request.isDone()) {
    if (request.error().empty()) {
      text = request.downloadHandler().text();
      callback = successAction;
    } else {
      error = request.error();
      callback = failedAction;
    }
  } else if (remainTimes > 0) {
    remainTimes -= 1;
    timeoutCurrent += timeoutAdd;
    request.Dispose();  // the timed-out attempt: aborted and freed before the next begins
    StartRequest();
    co_return;
  } else {
    error = "Timeout Response";
    callback = failedAction;
  }

  _phase = Phase::CallingBack;
  request.Dispose();
  engine::Ref<WebTextRequest> self(this);
  if (callback) {
    try {
      callback(*this);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);  // the request still cleans up
    }
  }
  if (!self) co_return;  // the callback destroyed this request
  if (_phase == Phase::Attempting) co_return;  // the callback started it again: that run goes on
  _phase = Phase::Ended;
  engine::Destroy(gameObject(), 2);
  RemoveFromObjects();
}
