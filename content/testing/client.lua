-- The client-facing globals of a test file, over the framework's: the engine log, the dev
-- servers and the session server, from the natives the test runner hands over.
--   require'd as: dofile(".../client.lua")(env, natives, run)
local here = debug.getinfo(1, "S").source:sub(2)

return function(env, natives, run)
  table.insert(run.hidden, here)
  local logMark = 0
  -- Each test sees the log from its own start.
  table.insert(run.root.before, function() logMark = natives.log_last() end)

  env.log = {}
  -- The engine log's lines since the test began: { {number=, level=, text=}, ... }.
  function env.log.lines() return natives.log_since(logMark) end

  -- Lets frames pass until a line of the engine log since the test began matches the Lua
  -- pattern `pattern`; returns that line's text. Fails after `timeout` game seconds (5).
  function env.wait_for_log(pattern, timeout)
    local seen = logMark
    return env.wait_for(function()
      for _, line in ipairs(natives.log_since(seen)) do
        seen = line.number
        if line.text:match(pattern) then return line.text end
      end
    end, timeout, "a log line matching " .. string.format("%q", pattern))
  end

  env.servers = {}
  -- A fault of `orbhost serve --fault` for the dev servers' answers from now on.
  function env.servers.fault(text) natives.fault(text) end

  env.client = {}
  -- Starts the client's boot again from its first scene, as a player restarting the game: with a
  -- fault set, the boot meets it.
  function env.client.restart() engine.SceneManager.LoadScene("Boot") end
  -- The loading screen's dialog while it is up: { text=, dialog= (the VersionUpdaterDialog) }.
  function env.client.dialog()
    local screen = engine.GameObject.Find("LoadingScreen")
    local updater = screen and screen:GetComponent("VersionUpdater")
    local dialog = updater and updater.dialog
    if dialog and dialog.gameObject.activeInHierarchy then
      return { text = dialog.textLabel and dialog.textLabel.text or "", dialog = dialog }
    end
  end
  -- Lets frames pass until the dialog is up; returns what client.dialog() gives.
  function env.client.wait_for_dialog(timeout)
    return env.wait_for(env.client.dialog, timeout or 20, "the loading screen's dialog")
  end

  env.session = {}
  -- The frames the client sent the session server, in order: { {type=, opcode=, message=, ...} }.
  function env.session.sent() return natives.session_sent() end
  -- What the server sent the client, in order: { {type="Response", index=, message=, ...} }.
  function env.session.received() return natives.session_received() end
  -- The requests (type "Request") the client sent with `opcode`.
  function env.session.requests(opcode)
    local out = {}
    for _, f in ipairs(natives.session_sent()) do
      if f.type == "Request" and (opcode == nil or f.opcode == opcode) then out[#out + 1] = f end
    end
    return out
  end
  -- Lets frames pass until the client has sent a request with `opcode`; returns its frame.
  function env.session.wait_for_request(opcode, timeout)
    return env.wait_for(function()
      local found = env.session.requests(opcode)
      return found[#found]
    end, timeout, "a session request " .. string.format("%q", opcode))
  end
  function env.session.answer(opcode, data) natives.session_answer(opcode, data) end
  function env.session.ignore(opcode) natives.session_ignore(opcode) end
  function env.session.push(opcode, message) return natives.session_push(opcode, message) end

  -- ---- the scene: queries, real input, pictures ----

  -- The one object `query` matches (a path "UIRoot/Login/Enter", or a table {name=, text=,
  -- text_contains=, component=, visible=}), waiting up to `timeout` game seconds (5) for it to
  -- appear. Fails naming the query and the nearest paths; several matches fail at once.
  function env.find(query, timeout)
    local deadline = run.now() + (timeout or 5)
    while true do
      local found, miss, matches = natives.find_one(query)
      if found then return found end
      if (matches or 0) > 1 or run.now() >= deadline then error("find: " .. miss, 2) end
      coroutine.yield()
    end
  end

  -- Every object `query` matches, once at least one does (waiting as find does).
  function env.find_all(query, timeout)
    local deadline = run.now() + (timeout or 5)
    while true do
      local all = natives.find_all(query)
      if #all > 0 then return all end
      if run.now() >= deadline then
        local _, miss = natives.find_one(query)
        error("find_all: " .. miss, 2)
      end
      coroutine.yield()
    end
  end

  -- Waits frame by frame until `action` (begun by a native) is over.
  local function perform(action)
    repeat
      coroutine.yield()
      local over, failure = natives.step(action)
      if failure then error(failure, 3) end
    until over
  end

  local function target(t)
    if type(t) == "string" or (type(t) == "table" and getmetatable(t) == nil) then return env.find(t) end
    return t
  end

  -- A finger's tap, through the event camera: on an object (or what a query finds) at the centre
  -- of what shows of it, or on a point of the screen (x, y in pixels from the top left).
  function env.tap(t, y)
    local ok, action = pcall(natives.tap, type(t) == "number" and t or target(t), y)
    if not ok then error(action, 2) end
    perform(action)
  end

  -- Press, move by (dx, dy) pixels over `steps` frames (5), release; on an object or from a point.
  function env.drag(t, a, b, c, d)
    local ok, action
    if type(t) == "number" then
      ok, action = pcall(natives.drag, t, a, b, c, d)
    else
      ok, action = pcall(natives.drag, target(t), a, b, c)
    end
    if not ok then error(action, 2) end
    perform(action)
  end

  -- Typed text: onto the on-screen keyboard when one is open, else as typed characters. (Named
  -- so that Lua's own `type` stays what it is in a test file.)
  function env.type_text(text)
    local ok, action = pcall(natives.type, text)
    if not ok then error(action, 2) end
    perform(action)
  end

  -- One key press by name ("Return", "Escape", "A", ...).
  function env.key(name)
    local ok, action = pcall(natives.key, name)
    if not ok then error(action, 2) end
    perform(action)
  end

  env.keyboard = {}
  function env.keyboard.done()
    local ok, action = pcall(natives.keyboard_done)
    if not ok then error(action, 2) end
    perform(action)
  end
  function env.keyboard.cancel()
    local ok, action = pcall(natives.keyboard_cancel)
    if not ok then error(action, 2) end
    perform(action)
  end

  -- The screen against the golden picture tests/__screenshots__/NAME.png; `options` may give
  -- threshold (a channel's difference that does not count, 0..255), max_pixels and max_ratio
  -- (the changed pixels allowed). On failure NAME.actual.png and NAME.diff.png are written beside it;
  -- `orbhost test --update-screenshots` writes the golden instead.
  function env.expect_screenshot(name, options)
    options = options or {}
    coroutine.yield()  -- the frame's drawing is up to date
    local passed, message = natives.screenshot(name, options.threshold, options.max_pixels, options.max_ratio)
    if not passed then
      if message:find("no golden picture", 1, true) then message = message .. " (orbhost test --update-screenshots)" end
      error("expect_screenshot: " .. message, 2)
    end
  end

  -- The widget tree as JSON text: paths, components, texts, rectangles, visibility.
  env.dump_tree = natives.dump_tree

  -- A failed test keeps the screen's picture and the tree dump of that moment.
  run.onFailure = function(result) result.artifacts = natives.save_failure(result.name) end
end
