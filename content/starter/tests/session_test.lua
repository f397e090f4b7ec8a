-- Tests of what the game did over its session, run by `orbhost test <this folder>`. The session
-- server is the dev server `orbhost demo --content` runs: `session.sent()` lists what the client
-- sent it, `session.answer`/`ignore`/`push` script it, `servers.fault` changes the account
-- server's answers from now on, and `wait_for_log` waits for a line of the engine log.
describe("the session", function()
  it("carried the bundle's text to the server", function()
    local request = session.wait_for_request("game.hello")
    expect(request.message).to_contain("Hello from a new game.")
    local answers = {}
    for _, frame in ipairs(session.received()) do
      if frame.type == "Response" and frame.index == request.index then answers[#answers + 1] = frame.message end
    end
    expect(answers).to_equal({ request.message })  -- the dev server echoes it, once
  end)

  it("logs what the plugin says", function()
    engine.Debug.Log("game: checking the log")
    expect(wait_for_log("^game: checking")).to_be("game: checking the log")
  end)

  it("takes requests the server pushes", function()
    expect(session.push("game.news", "a new level")).to_be_truthy()
  end)
end)
