-- Tests of the first screen, run by `orbhost test <this folder>`: each file of tests/ runs in a
-- client of its own, booted against the dev servers with this folder's content; its tests run
-- after the boot, in order, on the client's clock, in the game's Lua state. `find` waits for an
-- object by path or by {name=, text=, component=, visible=}; `tap` is a finger's tap through the
-- event camera; `expect_screenshot` compares the screen with tests/__screenshots__/NAME.png
-- (`orbhost test --update-screenshots` writes it). The rest of the API is in orbhost's README.
local function label(query) return find(query):GetComponent("ui.Label") end

describe("the first screen", function()
  it("shows the bundle's text as its title", function()
    expect(label("Screen/Title").text).to_contain("Hello from a new game.")
  end)

  it("localises its lines by id", function()
    expect(label("Screen/Welcome").text).to_match("^Welcome!")
    expect(label("Screen/PlayButton/Text").text).to_be("Play")
  end)

  it("fades in and looks as it should", function()
    local panel = find("Screen"):GetComponent("ui.Panel")
    wait_for(function() return panel.alpha == 1 end, 2, "the screen's fade-in")
    expect_screenshot("first-screen", { threshold = 16, max_ratio = 0.002 })
  end)

  it("plays its sound and counts a tap on the button", function()
    tap("Screen/PlayButton")
    expect(AudioManager.lastPlayName).to_be("chime")
    expect(label("Screen/Title").text).to_be("Pressed 1 time")
    tap{ text = "Play" }  -- the caption: the tap goes through it to the button
    expect(label("Screen/Title").text).to_be("Pressed 2 times")
  end)
end)
