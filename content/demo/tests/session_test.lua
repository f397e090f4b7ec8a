-- Tests of the demo game, run by `orbhost test content/demo` (scripts/test runs them). A test
-- runs in the game's Lua state: it reads the plugin's globals (DemoSteps) as the game left them.
describe("the demo", function()
  it("logged on to the session server and had its request answered", function()
    expect(DemoFinished).to_be(true)
    expect(DemoSteps).to_contain("connected to the session server")
    expect(DemoSteps[#DemoSteps]).to_match('^request #%d+ answered: ')
  end)

  it("keeps running after the boot", function()
    local start = engine.Time.frameCount
    wait(0.5)
    expect(engine.Time.frameCount > start).to_be(true)
  end)
end)
