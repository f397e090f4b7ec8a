-- The test framework of `orbhost test`: describe/it/before_each/after_each, expect with matchers
-- whose messages show the values, spies, and waits that let the game run. A test file runs in
-- the test runner's own Lua state, beside the game's; each test body runs in a coroutine that
-- the host resumes once per frame, so `wait` and everything that waits yield to the game's frames
-- (no yield crosses a pcall: both Lua builds allow that).
--
--   local framework = dofile(".../framework.lua")
--   local run = framework.new{ now = function() return engine.Time.time end, limit = 30 }
--   run:load(chunk, "tests/login_test.lua")   -- the file's top level: describe/it calls
--   while run:step() do <one frame> end      -- the host's frame loop
--   run.results  -- { {name=, status="passed"|"failed"|"skipped", seconds=, message=, traceback=, locals=} }
local framework = {}

local unpack = table.unpack or unpack

-- A value as a failure message shows it: strings quoted, tables by a few entries, bounded.
local escapes = { ["\n"] = "\\n", ["\r"] = "\\r", ["\t"] = "\\t", ['"'] = '\\"', ["\\"] = "\\\\" }
local function quote(text)
  return '"' .. text:gsub('[%c"\\]', function(c) return escapes[c] or string.format("\\%03d", c:byte()) end) .. '"'
end

local function show(value, depth)
  depth = depth or 0
  local kind = type(value)
  if kind == "string" then
    if #value > 200 then return quote(value:sub(1, 200)) .. "... (" .. #value .. " bytes)" end
    return quote(value)
  elseif kind ~= "table" then
    return tostring(value)
  elseif depth >= 2 then
    return "{...}"
  end
  -- The list part in order, then the other keys sorted, so a message reads the same every run.
  local parts, keys = {}, {}
  for i = 1, #value do parts[#parts + 1] = show(value[i], depth + 1) end
  for k in pairs(value) do
    if not (type(k) == "number" and k >= 1 and k <= #value and k % 1 == 0) then keys[#keys + 1] = k end
  end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  for _, k in ipairs(keys) do
    local key = type(k) == "string" and k:match("^[%a_][%w_]*$") and k or "[" .. show(k, depth + 1) .. "]"
    parts[#parts + 1] = key .. " = " .. show(value[k], depth + 1)
  end
  if #parts > 8 then
    local total = #parts
    for i = #parts, 9, -1 do parts[i] = nil end
    parts[9] = "... (" .. total .. " entries)"
  end
  return "{" .. table.concat(parts, ", ") .. "}"
end
framework.show = show

local function deepEqual(a, b, seen)
  if a == b then return true end
  if type(a) ~= "table" or type(b) ~= "table" then return false end
  seen = seen or {}
  if seen[a] == b then return true end
  seen[a] = b
  for k, v in pairs(a) do
    if not deepEqual(v, b[k], seen) then return false end
  end
  for k in pairs(b) do
    if a[k] == nil then return false end
  end
  return true
end

-- The error of a failed expectation, pointing at the test's line (`level` frames up).
local function fail(message, level)
  error(message, (level or 1) + 2)
end

-- ---- spies ----

local Spy = {}
Spy.__index = Spy
Spy.__call = function(self, ...)
  local args = { n = select("#", ...), ... }
  self.calls[#self.calls + 1] = args
  if self.fn then return self.fn(...) end
end

-- A callable that records its calls (`calls`, a list of argument lists) and calls `fn` if given.
function framework.spy(fn)
  return setmetatable({ calls = {}, fn = fn, isSpy = true }, Spy)
end

-- Replaces `object[key]` with a spy that calls the original; `spy:restore()` puts it back.
function framework.spyOn(object, key)
  local original = object[key]
  local s = framework.spy(original)
  function s.restore()
    object[key] = original
  end
  object[key] = s
  return s
end

-- ---- expect ----
-- expect(value).to_be(x) and expect(value).never.to_be(x): matchers are called with a dot.

local matchers = {}

local function check(state, ok, says)
  if state.negated then ok = not ok end
  if not ok then fail("expected " .. show(state.value) .. (state.negated and " not " or " ") .. says, 3) end
end

local function needSpy(state)
  local s = state.value
  if type(s) ~= "table" or not s.isSpy then fail("expected a spy, got " .. show(s), 3) end
  return s
end

function matchers.to_be(state, expected) check(state, state.value == expected, "to be " .. show(expected)) end
function matchers.to_equal(state, expected) check(state, deepEqual(state.value, expected), "to equal " .. show(expected)) end
function matchers.to_be_truthy(state) check(state, state.value and true or false, "to be truthy") end
function matchers.to_be_falsy(state) check(state, not state.value, "to be falsy") end
function matchers.to_be_nil(state) check(state, state.value == nil, "to be nil") end

function matchers.to_be_close_to(state, expected, within)
  within = within or 1e-6
  local ok = type(state.value) == "number" and math.abs(state.value - expected) <= within
  check(state, ok, "to be within " .. show(within) .. " of " .. show(expected))
end

function matchers.to_contain(state, part)
  local ok, value = false, state.value
  if type(value) == "string" then
    ok = value:find(part, 1, true) ~= nil
  elseif type(value) == "table" then
    for _, v in pairs(value) do
      if deepEqual(v, part) then ok = true break end
    end
  end
  check(state, ok, "to contain " .. show(part))
end

function matchers.to_match(state, pattern)
  check(state, type(state.value) == "string" and state.value:match(pattern) ~= nil, "to match " .. show(pattern))
end

-- The value is a function that raises; with `pattern`, one whose message matches it.
function matchers.to_fail(state, pattern)
  if type(state.value) ~= "function" then fail("expect(...).to_fail needs a function, got " .. show(state.value), 2) end
  local ok, message = pcall(state.value)
  local raised = not ok and (pattern == nil or tostring(message):match(pattern) ~= nil)
  local says = pattern and ("to fail with a message matching " .. show(pattern) .. (ok and "" or ", got " .. show(tostring(message))))
    or "to fail"
  check(state, raised, says)
end

function matchers.to_have_been_called(state, times)
  local count = #needSpy(state).calls
  if times == nil then return check(state, count > 0, "to have been called (it was not)") end
  check(state, count == times, "to have been called " .. times .. " times (it was called " .. count .. " times)")
end

function matchers.to_have_been_called_with(state, ...)
  local wanted = { n = select("#", ...), ... }
  local ok = false
  for _, call in ipairs(needSpy(state).calls) do
    if deepEqual(call, wanted) then ok = true break end
  end
  check(state, ok, "to have been called with " .. show(wanted) .. " (calls: " .. show(state.value.calls) .. ")")
end

local function expectation(state)
  local e = {}
  for name, matcher in pairs(matchers) do
    e[name] = function(...)
      matcher(state, ...)
      return e
    end
  end
  return e
end

function framework.expect(value)
  local e = expectation({ value = value })
  e.never = expectation({ value = value, negated = true })
  return e
end

-- ---- the runner ----

local Run = {}
Run.__index = Run

-- `options.now()` gives the game's time in seconds; `options.limit` the game seconds a test may
-- take (30 by default).
function framework.new(options)
  local run = setmetatable({ now = options.now, limit = options.limit or 30, results = {}, tests = {} }, Run)
  -- Files whose frames tracebacks leave out (the framework's and the files built on it).
  run.hidden = { debug.getinfo(1, "S").source:sub(2) }
  run.root = { name = nil, before = {}, after = {}, parent = nil }
  run.suite = run.root
  return run
end

-- The globals a test file sees, bound to this run.
function Run:globals()
  local run = self
  local g = {}
  function g.describe(name, body)
    local suite = { name = name, before = {}, after = {}, parent = run.suite }
    run.suite = suite
    body()
    run.suite = suite.parent
  end
  function g.it(name, body)
    local names, s = { name }, run.suite
    while s and s.name do
      table.insert(names, 1, s.name)
      s = s.parent
    end
    run.tests[#run.tests + 1] = { name = table.concat(names, " "), body = body, suite = run.suite }
  end
  function g.before_each(fn) table.insert(run.suite.before, fn) end
  function g.after_each(fn) table.insert(run.suite.after, fn) end
  g.expect = framework.expect
  g.spy = framework.spy
  g.spy_on = framework.spyOn
  -- Lets `seconds` of game time pass (at least one frame).
  function g.wait(seconds)
    local untilTime = run.now() + (seconds or 0)
    repeat coroutine.yield() until run.now() >= untilTime
  end
  -- Lets frames pass until `fn()` gives a true value, which it returns; fails after `timeout` game
  -- seconds (5 by default) naming `what`.
  function g.wait_for(fn, timeout, what)
    local deadline = run.now() + (timeout or 5)
    while true do
      local value = fn()
      if value then return value end
      if run.now() >= deadline then
        fail("wait_for: " .. (what or "the condition") .. " was not met within " .. (timeout or 5) .. " game seconds", 1)
      end
      coroutine.yield()
    end
  end
  return g
end

-- Runs the file's top level (its describe and it calls); `name` is its chunk name, used to find
-- the test's own frame in a traceback.
function Run:load(chunk, name)
  self.chunkName = name
  chunk()
  self.next = 1
end

-- The locals of the deepest frame of `co` that runs the test file's code, as "name = value" lines.
function Run:localsOf(co)
  for level = 0, 50 do
    local info = debug.getinfo(co, level, "S")
    if not info then break end
    if info.source == "@" .. self.chunkName or info.source == self.chunkName or info.short_src == self.chunkName then
      local lines = {}
      for i = 1, 200 do
        local name, value = debug.getlocal(co, level, i)
        if not name then break end
        if name:sub(1, 1) ~= "(" then lines[#lines + 1] = name .. " = " .. show(value) end
      end
      return table.concat(lines, "\n")
    end
  end
  return ""
end

local function chain(suite, key, outerFirst)
  local list = {}
  while suite do
    for i = #suite[key], 1, -1 do table.insert(list, 1, suite[key][i]) end
    suite = suite.parent
  end
  if outerFirst then return list end
  local reversed = {}
  for i = #list, 1, -1 do reversed[#reversed + 1] = list[i] end
  return reversed
end

local function phase(fns)
  return coroutine.create(function()
    for _, fn in ipairs(fns) do fn() end
  end)
end

function Run:start(test)
  local before = chain(test.suite, "before", true)
  before[#before + 1] = test.body
  self.current = {
    test = test,
    started = self.now(),
    co = phase(before),
    teardown = chain(test.suite, "after", false),
    result = { name = test.name, status = "passed" },
  }
end

-- The traceback of `co` without the frames of the framework's own files (`hidden`).
local function traceback(co, hidden)
  local lines = {}
  for line in debug.traceback(co, "", 0):gmatch("[^\n]+") do
    local ours = line:find("in function 'error'", 1, true)
    for _, file in ipairs(hidden) do ours = ours or line:find(file, 1, true) end
    if not ours then lines[#lines + 1] = line end
  end
  return table.concat(lines, "\n")
end

function Run:failWith(current, co, message)
  local r = current.result
  if r.status == "failed" then return end
  r.status = "failed"
  r.message = tostring(message)
  r.traceback = traceback(co, self.hidden)
  r.locals = self:localsOf(co)
  if self.onFailure then
    local ok, problem = pcall(self.onFailure, r)
    if not ok then r.message = r.message .. "\n(keeping its picture and tree failed: " .. tostring(problem) .. ")" end
  end
end

function Run:finish()
  local current = self.current
  current.result.seconds = self.now() - current.started
  self.results[#self.results + 1] = current.result
  self.current = nil
end

-- Ends the run from outside (the game raised a Lua error, so its state cannot be trusted): the
-- current test fails with `message`, the tests not yet run are skipped.
function Run:abort(message)
  local current = self.current
  if current then
    current.result.status = "failed"
    current.result.message = message
    current.result.traceback = ""
    self:finish()
  end
  for i = self.next or 1, #self.tests do
    self.results[#self.results + 1] = { name = self.tests[i].name, status = "skipped", seconds = 0,
      message = "not run: the game raised a Lua error in an earlier test" }
  end
  self.next = #self.tests + 1
end

-- Advances the run by one frame's worth: resumes the current test until it yields (waiting for
-- a frame) or ends, starting the next test when one ends. False once every test has run.
function Run:step()
  while true do
    local current = self.current
    if not current then
      local test = self.tests[self.next]
      if not test then return false end
      self.next = self.next + 1
      self:start(test)
      current = self.current
    end
    local co = current.co
    local ok, message = coroutine.resume(co)
    if not ok then
      self:failWith(current, co, message)
    elseif coroutine.status(co) == "suspended" then
      if self.now() - current.started <= self.limit then return true end
      self:failWith(current, co, "the test ran past its limit of " .. self.limit .. " game seconds")
    end
    -- The phase ended (done, failed or abandoned): teardown next, then the test is over.
    if current.teardown then
      current.co = phase(current.teardown)
      current.teardown = nil
    else
      self:finish()
    end
  end
end

return framework
