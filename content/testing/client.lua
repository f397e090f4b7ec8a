-- The client-facing globals of a test file, over the framework's: the engine log, the dev
-- servers and the session server, from the natives the test runner hands over.
--   require'd as: dofile(".../client.lua")(env, natives, run)
return function(env, natives, run)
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
end
