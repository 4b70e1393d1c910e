-- What a pico object's movie asked to hear of ("PicoEventOccurred": an object finished the animation the movie
-- had it play): the last few events, each the event's name and the object's id, shown for a few seconds at the
-- top of the screen.
movie = {width = 1280, height = 720, frameRate = 30}

local kShownSeconds, kRows = 6, 4
local rows = {}
for i = 1, kRows do
    rows[i] = ui.text{name = "picoEvent" .. i, x = 440, y = 56 + (i - 1) * 20, width = 400, align = "center",
                      size = 13, color = 0xFFF0A0, text = "", visible = false}
end
local events = {}

local function show()
    for i = 1, kRows do
        local event = events[#events - kRows + i]
        rows[i].visible = event ~= nil
        rows[i].text = event and event.text or ""
    end
end

function sendMessage(name, args)
    if name ~= "PicoEventOccurred" then return false end
    if type(args) ~= "table" then args = {} end
    local text = tostring(args.EventName or "") .. "  (" .. tostring(args.objectID or "") .. ")"
    events[#events + 1] = {text = text, left = kShownSeconds}
    if #events > kRows then table.remove(events, 1) end
    show()
    return true
end

function onEnterFrame(seconds)
    local kept = {}
    for _, event in ipairs(events) do
        event.left = event.left - (tonumber(seconds) or 0)
        if event.left > 0 then kept[#kept + 1] = event end
    end
    if #kept ~= #events then
        events = kept
        show()
    end
end
function onEndOfSequence(name) end
