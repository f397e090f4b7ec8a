// Calls through the Lua bridge against the same operations hand-written with the plain Lua C API
// (the limit), timed alternately in the same run: a bound instance method, a static function, a
// property read and write (all called from a Lua loop), and a C++ -> Lua callback. Goals: <= 1.1
// for methods and statics, <= 1.5 for properties, <= 1.3 for callbacks, on LuaJIT and Lua 5.1.
// The limit is a best-effort plain side of the same class shape (one metatable whose __index
// finds methods in a table and the property by comparing the key, with a Lua front on LuaJIT):
// self checked by a tag in the userdata, the callback's error handler kept in the registry.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "bench/cpu_clock.h"
#include "bench/goal.h"
#include "luabridge/bridge.h"
#include "luabridge/debugger.h"

namespace {

constexpr const char* kLua = lua::kLuaJit ? "LuaJIT" : "Lua 5.1";

struct Counter {
  double total = 0;
  double Add(double x) { return total += x; }
  static double Twice(double x) { return 2 * x; }
  double value() const { return total; }
  void value(double v) { total = v; }
};

void ExportCounter(lua::Exports& e) {
  e.Class<Counter>("Bench.Counter")
      .Constructor<>()
      .Method<&Counter::Add>("Add")
      .Static<&Counter::Twice>("Twice")
      .Property<static_cast<double (Counter::*)() const>(&Counter::value),
                static_cast<void (Counter::*)(double)>(&Counter::value)>("value");
}

// ---- the hand-written side ----
constexpr std::uint32_t kRawTag = 0x52617743;
struct RawBox {
  std::uint32_t tag;
  Counter* counter;
};

Counter* CheckRaw(lua_State* L) {
  auto* box = static_cast<RawBox*>(lua_touserdata(L, 1));
  if (box == nullptr || lua_objlen(L, 1) != sizeof(RawBox) || box->tag != kRawTag) luaL_typerror(L, 1, "RawCounter");
  return box->counter;
}

int RawAdd(lua_State* L) {
  Counter* c = CheckRaw(L);
  lua_pushnumber(L, c->Add(luaL_checknumber(L, 2)));
  return 1;
}
int RawTwice(lua_State* L) {
  lua_pushnumber(L, Counter::Twice(luaL_checknumber(L, 1)));
  return 1;
}
// The property, by comparing the key.
int RawProperty(lua_State* L) {
  Counter* c = CheckRaw(L);
  const char* key = luaL_checkstring(L, 2);
  if (std::strcmp(key, "value") == 0) {
    lua_pushnumber(L, c->value());
    return 1;
  }
  return luaL_error(L, "no member '%s'", key);
}
// __index: the methods table (upvalue 1), then the property.
int RawIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  return RawProperty(L);
}
int RawNewIndex(lua_State* L) {
  Counter* c = CheckRaw(L);
  const char* key = luaL_checkstring(L, 2);
  if (std::strcmp(key, "value") == 0) {
    c->value(luaL_checknumber(L, 3));
    return 0;
  }
  return luaL_error(L, "no member '%s'", key);
}
int RawTraceback(lua_State* L) {
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  lua_pushvalue(L, 1);
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

void PushRawObject(lua_State* L, Counter* counter) {
  *static_cast<RawBox*>(lua_newuserdata(L, sizeof(RawBox))) = {kRawTag, counter};
  luaL_getmetatable(L, "RawCounter");
  lua_setmetatable(L, -2);
}

// On LuaJIT, __index is a Lua function in front of the C one, which the JIT compiles into the
// calling trace (a C __index stops it); on Lua 5.1 the C function is the faster.
const char* const kIndexFront = R"(
  local methods, index = ...
  return function(o, k)
    local m = methods[k]
    if m ~= nil then return m end
    return index(o, k)
  end)";

lua_State* MakeRawState(Counter* methodsObj, Counter* propObj) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_newmetatable(L, "RawCounter");
  lua_newtable(L);
  lua_pushcfunction(L, RawAdd);
  lua_setfield(L, -2, "Add");
  if (lua::kLuaJit) {
    if (luaL_loadstring(L, kIndexFront) != 0) throw engine::HostError(lua_tostring(L, -1));
    lua_pushvalue(L, -2);
    lua_pushcfunction(L, RawProperty);
    lua_call(L, 2, 1);
    lua_remove(L, -2);  // the methods table, now held by the front
  } else {
    lua_pushcclosure(L, RawIndex, 1);
  }
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, RawNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pop(L, 1);
  PushRawObject(L, methodsObj);
  lua_setglobal(L, "obj");
  PushRawObject(L, propObj);
  lua_setglobal(L, "prop");
  lua_newtable(L);
  lua_pushcfunction(L, RawTwice);
  lua_setfield(L, -2, "Twice");
  lua_setglobal(L, "Raw");
  return L;
}

constexpr int kCalls = 20'000;

const char* const kLoops = R"(
  local n = ...
  return {
    method = function() local o = obj local s = 0 for i = 1, n do s = s + o:Add(1) end return s end,
    static = function() local t = Static local s = 0 for i = 1, n do s = s + t.Twice(i) end return s end,
    read = function() local o = prop local s = 0 for i = 1, n do s = s + o.value end return s end,
    write = function() local o = prop for i = 1, n do o.value = i end end,
    callback = function(x) return x + 1 end,
  }
)";

// Loads the loop functions into L and keeps them in a registry table.
int LoadLoops(lua_State* L) {
  if (luaL_loadstring(L, kLoops) != 0) throw engine::HostError(lua_tostring(L, -1));
  lua_pushinteger(L, kCalls);
  lua_call(L, 1, 1);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

void RunLoop(lua_State* L, int loops, const char* name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, loops);
  lua_getfield(L, -1, name);
  if (lua_pcall(L, 0, 0, 0) != 0) throw engine::HostError(lua_tostring(L, -1));
  lua_pop(L, 1);
}

struct Sides {
  Counter rawMethods, rawProp;
  lua::Runtime runtime;
  lua_State* raw = nullptr;
  int bridgeLoops = 0, rawLoops = 0;
  std::function<double(double)> bridgeCallback;
  int rawCallback = LUA_NOREF;
  int rawHandler = LUA_NOREF;

  Sides() {
    runtime.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {ExportCounter}});
    runtime.DoString("obj = Bench.Counter() prop = Bench.Counter() Static = Bench.Counter", "bench");
    bridgeLoops = LoadLoops(runtime.L());
    raw = MakeRawState(&rawMethods, &rawProp);
    lua_getglobal(raw, "Raw");
    lua_setglobal(raw, "Static");
    rawLoops = LoadLoops(raw);

    lua_rawgeti(runtime.L(), LUA_REGISTRYINDEX, bridgeLoops);
    lua_getfield(runtime.L(), -1, "callback");
    bridgeCallback = lua::Stack<std::function<double(double)>>::Get(runtime.L(), -1);
    lua_pop(runtime.L(), 2);
    lua_rawgeti(raw, LUA_REGISTRYINDEX, rawLoops);
    lua_getfield(raw, -1, "callback");
    rawCallback = luaL_ref(raw, LUA_REGISTRYINDEX);
    lua_pop(raw, 1);
    lua_pushcfunction(raw, RawTraceback);
    rawHandler = luaL_ref(raw, LUA_REGISTRYINDEX);
  }
  ~Sides() { lua_close(raw); }
};

Sides& Get() {
  static Sides* sides = new Sides();
  return *sides;
}

double RawCall(lua_State* L, int handlerRef, int ref, double x) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
  int handler = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_pushnumber(L, x);
  if (lua_pcall(L, 1, 1, handler) != 0) {
    lua_settop(L, handler - 1);
    return 0;
  }
  double r = lua_tonumber(L, -1);
  lua_settop(L, handler - 1);
  return r;
}

using Clock = bench::ThreadCpuClock;  // single-threaded: CPU time

void Report(benchmark::State& state, Clock::duration bridge, Clock::duration raw, double calls, double goal) {
  double b = std::chrono::duration<double, std::nano>(bridge).count() / calls;
  double r = std::chrono::duration<double, std::nano>(raw).count() / calls;
  state.counters["bridge_ns"] = b;
  state.counters["limit_ns"] = r;
  bench::AtMost(state, std::string(kLua) + " bridge / plain API", b / r, goal);
}

void CompareLoop(benchmark::State& state, const char* loop, double goal) {
  Sides& s = Get();
  Clock::duration bridge{}, raw{};
  double calls = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    RunLoop(s.runtime.L(), s.bridgeLoops, loop);
    auto b = Clock::now();
    RunLoop(s.raw, s.rawLoops, loop);
    auto c = Clock::now();
    bridge += b - a;
    raw += c - b;
    calls += kCalls;
  }
  Report(state, bridge, raw, calls, goal);
}

void BM_InstanceMethod(benchmark::State& state) { CompareLoop(state, "method", 1.1); }
void BM_StaticFunction(benchmark::State& state) { CompareLoop(state, "static", 1.1); }
void BM_PropertyRead(benchmark::State& state) { CompareLoop(state, "read", 1.5); }
void BM_PropertyWrite(benchmark::State& state) { CompareLoop(state, "write", 1.5); }

void BM_CallbackIntoLua(benchmark::State& state) {
  Sides& s = Get();
  Clock::duration bridge{}, raw{};
  double calls = 0, sink = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    for (int i = 0; i < kCalls; ++i) sink += s.bridgeCallback(i);
    auto b = Clock::now();
    for (int i = 0; i < kCalls; ++i) sink += RawCall(s.raw, s.rawHandler, s.rawCallback, i);
    auto c = Clock::now();
    bridge += b - a;
    raw += c - b;
    calls += kCalls;
  }
  benchmark::DoNotOptimize(sink);
  Report(state, bridge, raw, calls, 1.3);
}

// A frame of Lua components (each Update a dozen lines with a host call) run with a debugger
// attached and nothing set, and with a breakpoint in another plugin's chunk, against the same
// frame with no debugger, alternating frame by frame in one state.
const char* const kFrameScript = R"(
  local updates = {}
  for i = 1, 200 do
    local state = {x = i, hp = 100}
    updates[i] = function(dt)
      local vx = math.sin(state.x) * dt
      state.x = state.x + vx + 1
      if state.hp > 0 then
        state.hp = state.hp - 1
      else
        state.hp = 100
      end
      local s = 0
      for k = 1, 8 do
        s = s + k * dt
      end
      return s + counter:Add(1)
    end
  end
  return updates
)";
const char* const kOtherScript = "local M = {}\nfunction M.hit()\n  return 1\nend\nreturn M\n";

struct Frames {
  lua::Runtime runtime;
  std::vector<std::function<double(double)>> updates;
  Frames() {
    lua::Runtime::SetLoader([](const std::string& name) -> std::optional<std::string> {
      if (name == "plug://game/main.lua") return std::string(kFrameScript);
      if (name == "plug://other/main.lua") return std::string(kOtherScript);
      return std::nullopt;
    });
    runtime.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {ExportCounter}});
    runtime.DoString("counter = Bench.Counter()", "bench");
    runtime.DoFile("plug://other/main.lua");
    std::optional<lua::Value> list = runtime.DoFile("plug://game/main.lua");
    if (!list) throw engine::HostError("the frame script did not load");
    list->ForEach([&](const lua::Value&, const lua::Value& f) { updates.push_back(f.As<std::function<double(double)>>()); });
  }
  double Frame() {
    double sum = 0;
    for (auto& update : updates) sum += update(0.016);
    return sum;
  }
};

void BM_FrameWithDebugger(benchmark::State& state) {
  static Frames* frames = new Frames();
  Clock::duration plain{}, attached{}, elsewhere{};
  double sink = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    sink += frames->Frame();
    auto b = Clock::now();
    {
      lua::Debugger debugger(frames->runtime.L());
      auto c = Clock::now();
      sink += frames->Frame();
      auto d = Clock::now();
      debugger.SetBreakpoints("plug://other/main.lua", {{.line = 3}});
      auto e = Clock::now();
      sink += frames->Frame();
      auto f = Clock::now();
      attached += d - c;
      elsewhere += f - e;
    }
    plain += b - a;
  }
  benchmark::DoNotOptimize(sink);
  const double p = std::chrono::duration<double>(plain).count();
  bench::AtMost(state, std::string(kLua) + " frame with a debugger attached / without", std::chrono::duration<double>(attached).count() / p, 1.05);
  bench::AtMost(state, std::string(kLua) + " frame with a breakpoint in another chunk / without", std::chrono::duration<double>(elsewhere).count() / p, 1.5);
}

BENCHMARK(BM_InstanceMethod);
BENCHMARK(BM_StaticFunction);
BENCHMARK(BM_PropertyRead);
BENCHMARK(BM_PropertyWrite);
BENCHMARK(BM_CallbackIntoLua);
BENCHMARK(BM_FrameWithDebugger);

}  // namespace

BENCHMARK_MAIN();
