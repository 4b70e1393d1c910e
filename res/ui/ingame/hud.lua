-- A stand-in of the in-game head-up display until its screen is built: a bar across the top that shows the
-- game state the program pushes, the last UI message it was sent, and answers service calls with nothing.
movie = {width = 1280, height = 720, frameRate = 30}

ui.rect{name = "bar", x = 0, y = 0, width = 1280, height = 24, color = 0x203040, alpha = 0.6, hit = true}
ui.text{name = "title", x = 8, y = 4, text = "HUD", size = 14, color = 0xFFFFFF}
local state = ui.text{name = "state", x = 64, y = 4, text = "", size = 14, color = 0xFFFFFF}
local status = ui.text{name = "status", x = 320, y = 4, text = "", size = 14, color = 0xFFFFFF}

local states = {}

function sendMessage(name, args)
    if name == "pushGameState" and type(args) == "table" then
        states[#states + 1] = tostring(args.state)
    elseif name == "popGameState" and #states > 0 then
        states[#states] = nil
    else
        status.text = tostring(name)
    end
    state.text = states[#states] or ""
end

function callService(name, args) return nil end
