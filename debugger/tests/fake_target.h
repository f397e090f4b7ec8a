// A scripted program for the server's tests: a fixed stack of three frames, scopes and
// variables, with every call the server makes recorded. Its stops run on the host thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "debugger/server.h"

namespace debugger_test {

// Stands in for a debugged program. The host thread enters through Stop, and the server then calls
// back here for frames, values and resumes. Meanwhile the test thread reads the records, so m_
// guards them and locals_, while the two pause fields are atomics.
class FakeTarget : public debugger::Target {
 public:
  // Must be set before the first Stop, which dereferences it. Tests that build a server without
  // Fixture leave it null and make no stops.
  debugger::Server* server = nullptr;

  // A stop the program makes (on the host thread); returns once the editor resumed it.
  void Stop(lua::StopReason reason, const std::string& description = "", const std::vector<int>& breakpoints = {}) {
    // m_ is not held here: the server's callbacks during the stop lock it on this same thread, and
    // a std::mutex cannot be locked twice.
    server->ServeWhileStopped(reason, description, breakpoints);
  }

  std::vector<lua::BreakpointState> SetBreakpoints(const std::string& source,
                                                   const std::vector<lua::SourceBreakpoint>& breakpoints) override {
    std::lock_guard<std::mutex> lock(m_);
    breakpointCalls_.emplace_back(source, breakpoints);
    std::vector<lua::BreakpointState> out;
    for (const auto& b : breakpoints) {
      lua::BreakpointState s;
      // Ids run on across calls instead of starting again at 1 for each source, so two files never
      // share an id.
      s.id = nextId_++;
      s.verified = b.line != 999;
      s.line = b.line == 5 ? 6 : b.line;  // line 5 has no code: moved to the next
      if (!s.verified) s.message = "no code on line 999";
      out.push_back(s);
    }
    return out;
  }
  void SetExceptionBreakpoints(bool all, bool uncaught) override {
    std::lock_guard<std::mutex> lock(m_);
    exceptions_.emplace_back(all, uncaught);
  }
  void Pause() override {
    pauses_.fetch_add(1);
    pending_.store(true);
  }
  bool pausePending() const override { return pending_.load(); }
  void StopOutsideLua(lua::StopReason reason) override {
    // Cleared before the stop, since Stop blocks until the editor resumes and pausePending() would
    // otherwise stay true throughout.
    pending_.store(false);
    Stop(reason);
  }

  std::vector<lua::StackFrame> StackTrace() const override {
    return {{1, "answer", "plug://game/main.lua", 12}, {2, "helper", "plug://game/util.lua", 3}, {3, "?", "", 0}};
  }
  std::vector<lua::Scope> Scopes(int frameId) const override {
    if (frameId == 1) return {{"Locals", 10, false}, {"Upvalues", 11, false}, {"Globals", 12, true}};
    if (frameId == 2) return {{"Locals", 13, false}};
    return {};
  }
  std::vector<lua::Variable> Variables(int ref, int start, int count) const override {
    std::lock_guard<std::mutex> lock(m_);
    if (ref == 10) {
      std::vector<lua::Variable> out;
      // The map yields names in sorted order, and "t" is appended after them, so "reply" is at
      // index 0 and "t" at index 1.
      for (const auto& [name, value] : locals_) out.push_back({name, value, "string", 0, 0, 0});
      out.push_back({"t", "{3 items}", "table", 20, 0, 3});
      return out;
    }
    if (ref == 20) {
      std::vector<lua::Variable> all = {{"[1]", "10", "number"}, {"[2]", "20", "number"}, {"[3]", "30", "number"}};
      // Clamping keeps the range inside the list: start 1 with count 1 gives from 1 and to 2, so
      // just "[2]". A start past the end gives an empty list, and count 0 means up to the end.
      std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(start), all.size());
      std::size_t to = count == 0 ? all.size() : std::min(all.size(), from + static_cast<std::size_t>(count));
      return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)};
    }
    return {};
  }
  std::optional<lua::Variable> SetVariable(int ref, const std::string& name, const std::string& value,
                                           std::string& error) override {
    std::lock_guard<std::mutex> lock(m_);
    // "t" is listed by Variables but is not in locals_, so setting it fails like an unknown name.
    if (ref != 10 || !locals_.count(name)) {
      error = "no local '" + name + "' in this scope";
      return std::nullopt;
    }
    // The text is stored as given, quotes included, without being evaluated.
    locals_[name] = value;
    return lua::Variable{name, value, "string", 0, 0, 0};
  }
  lua::Evaluation Evaluate(const std::string& expression, int frameId) override {
    std::lock_guard<std::mutex> lock(m_);
    // Recorded before the lookup, so expressions that fail are in the list too.
    evaluated_.emplace_back(expression, frameId);
    if (locals_.count(expression) && frameId == 1) return {true, locals_[expression], "string", 0};
    if (expression == "t" && frameId == 1) return {true, "{3 items}", "table", 20};
    return {false, "[string \"" + expression + "\"]:1: attempt to call a nil value", "", 0};
  }
  void Continue() override { Resumed("continue"); }
  void Next() override { Resumed("next"); }
  void StepIn() override { Resumed("stepIn"); }
  void StepOut() override { Resumed("stepOut"); }
  std::optional<std::string> SourceText(const std::string& source) const override {
    if (source == "plug://game/util.lua") return std::string("local M = {}\nreturn M\n");
    return std::nullopt;
  }

  // Waits until the program was resumed `n` times in all; the ways, in order.
  std::vector<std::string> WaitResumes(std::size_t n) {
    std::unique_lock<std::mutex> lock(m_);
    // The predicate is checked under the lock before waiting, so a resume that came earlier still
    // counts. The count covers the target's whole life: after one step, the next wait must ask for
    // 2.
    if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return resumes_.size() >= n; })) {
      throw std::runtime_error("the program was not resumed in time");
    }
    return resumes_;
  }
  auto breakpointCalls() const {
    std::lock_guard<std::mutex> lock(m_);
    return breakpointCalls_;
  }
  auto exceptions() const {
    std::lock_guard<std::mutex> lock(m_);
    return exceptions_;
  }
  auto evaluated() const {
    std::lock_guard<std::mutex> lock(m_);
    return evaluated_;
  }
  std::string local(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_);
    return locals_.at(name);
  }
  int pauses() const { return pauses_.load(); }

 private:
  void Resumed(const char* how) {
    std::lock_guard<std::mutex> lock(m_);
    // This just records the resume; Stop returns when ServeWhileStopped does.
    resumes_.push_back(how);
    changed_.notify_all();
  }

  mutable std::mutex m_;
  std::condition_variable changed_;
  int nextId_ = 1;
  std::map<std::string, std::string> locals_ = {{"reply", "\"ok\""}};
  std::vector<std::pair<std::string, std::vector<lua::SourceBreakpoint>>> breakpointCalls_;
  std::vector<std::pair<bool, bool>> exceptions_;
  std::vector<std::pair<std::string, int>> evaluated_;
  std::vector<std::string> resumes_;
  std::atomic<bool> pending_{false};
  std::atomic<int> pauses_{0};
};

// The host's main thread: serves the server once per "frame" and runs what a test posts there
// (a stop of the program, a logpoint), as the client's frame loop would.
class HostThread {
 public:
  // The thread starts inside the initializer list, so thread_ is declared last: the mutex, the
  // queue and quit_ must exist before Loop touches them.
  explicit HostThread(debugger::Server& server) : server_(server), thread_([this] { Loop(); }) {}
  ~HostThread() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    changed_.notify_all();
    // Waits for a running task, so a stop that nobody resumes would block here. Tasks still queued
    // when Loop sees quit_ are dropped.
    thread_.join();
  }
  // Returns before the task has run, so whatever the task captures by reference must outlive it.
  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(m_);
      tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(m_);
    while (!quit_) {
      while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.erase(tasks_.begin());
        // Tasks run unlocked because a stop can last long, and Post must not block meanwhile.
        lock.unlock();
        task();
        lock.lock();
      }
      lock.unlock();
      server_.Poll();
      lock.lock();
      // A frame's pace; nothing waits on it, requests are served on the next frame.
      changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return quit_ || !tasks_.empty(); });
    }
  }

  debugger::Server& server_;
  std::mutex m_;
  std::condition_variable changed_;
  std::vector<std::function<void()>> tasks_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace debugger_test
