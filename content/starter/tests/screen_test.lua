-- Tests of the first screen, run by `orbhost test <this folder>`: each file of tests/ runs in a
-- client of its own, booted against the dev servers with this folder's content; its tests run
-- after the boot, in order, on the client's clock. The framework's globals (describe, it,
-- expect, wait, wait_for, spy, ...) are listed in orbhost's README; the host's classes are
-- those of docs/lua-api.md.
local function label(name)
  local go = engine.GameObject.Find(name)
  expect(go).never.to_be_nil()
  return go:GetComponent("ui.Label")
end

describe("the first screen", function()
  it("shows the bundle's text as its title", function()
    expect(label("Title").text).to_contain("Hello from a new game.")
  end)

  it("localises its lines by id", function()
    expect(label("Welcome").text).to_match("^Welcome!")
    expect(label("Text").text).to_be("Play")
  end)

  it("fades in", function()
    local panel = engine.GameObject.Find("Screen"):GetComponent("ui.Panel")
    wait_for(function() return panel.alpha == 1 end, 2, "the screen's fade-in")
  end)

  it("plays its sound when the button is pressed", function()
    engine.GameObject.Find("PlayButton"):GetComponent("ui.Button"):OnClick()
    expect(AudioManager.lastPlayName).to_be("chime")
  end)
end)
