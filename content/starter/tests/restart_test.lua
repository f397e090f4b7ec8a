-- A failure path of the boot, walked from a test: the account server goes into maintenance and
-- the player restarts the game, which stops on the maintenance dialog.
describe("a restart during maintenance", function()
  it("stops on the dialog with the server's message", function()
    servers.fault("maintenance")
    client.restart()
    local dialog = client.wait_for_dialog()
    expect(dialog.text).to_contain("down for maintenance")
  end)
end)
