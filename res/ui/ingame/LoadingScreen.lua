-- The loading screen: over the whole screen while a zone loads, from the moment the client starts loading
-- (the game state "loading", or "ToggleLoadingScreen" with visible) until the program takes it away
-- ("ToggleLoadingScreen" without it) or play begins.
movie = {width = 1280, height = 720, frameRate = 30}

local back = ui.rect{name = "loadingBack", x = 0, y = 0, width = 1280, height = 720, color = 0x14202C,
                     hit = true, visible = false}
local title = ui.text{name = "loadingText", x = 0, y = 330, width = 1280, align = "center", size = 28,
                      color = 0xFFFFFF, text = "%[UI_LOADING_ZONE]", visible = false}
local bar = ui.rect{name = "loadingBar", x = 440, y = 390, width = 0, height = 8, color = 0x4A90D0, visible = false}
local kBarWidth = 400
local shownFor = 0

local function show(visible)
    back.visible = visible
    title.visible = visible
    bar.visible = visible
    shownFor = 0
    bar.width = 0
end

-- The bar runs while the screen shows, to say the client is at work.
function onEnterFrame(seconds)
    if not back.visible then return end
    shownFor = shownFor + (seconds or 0)
    bar.width = math.floor(kBarWidth * ((shownFor % 2) / 2))
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleLoadingScreen" then
        show(args.visible == true)
        return true
    elseif name == "pushGameState" then
        -- The front end's screens are not a zone's load: the state the client passes through on its way
        -- out of the world (no state at all, which reads "loading") leaves no bar over them.
        if args.state == "loading" then
            show(true)
        elseif args.state == "gameplay" or args.state == "front_end" then
            show(false)
        end
    end
    return false
end
function onEndOfSequence(name) end
