#include "boot/web_text_request.h"

#include "engine/debug.h"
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
  requestStartTime = engine::Time::realtimeSinceStartup();
  return StartCoroutine(RequestRoutine(++_attempt));
}

void WebTextRequest::OnApplicationPause(bool paused) {
  if (!paused && !_ended) remainTimes += 1;
}

engine::Routine WebTextRequest::RequestRoutine(int attempt) {
  auto request = data.empty() ? engine::WebRequest::Get(url)
                              : engine::WebRequest::Post(url, data, "text/plain; charset=utf-8");
  request.Send();
  while (!request.isDone() && attempt == _attempt) {
    if (engine::Time::realtimeSinceStartup() - requestStartTime >= timeoutCurrent) break;
    co_await engine::NextFrame{};
  }
  if (attempt != _attempt || _ended) co_return;  // a newer attempt took over; `request` aborts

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

  _ended = true;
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
  engine::Destroy(gameObject(), 2);
  RemoveFromObjects();
}
