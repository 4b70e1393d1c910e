-- The zone summary: the zone's name, whether the player arrives or leaves, what the player did there (the
-- stats, name by number) and how many of its missions there are ("ToggleZoneSummary"), with a Close button.
-- Closed, it tells the object that showed it (triggerObjectID) that the player (playerID) dismissed it
-- ("ZoneSummaryDismissed"): a launch pad waits for that before it asks for the zone.
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 420, 140, 440, 360

local function tr(key) return "%[" .. key .. "]" end
local function textOf(value) return type(value) == "string" and value or "" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end

add("rect", {name = "zonePanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xF0ECE0, hit = true})
add("rect", {name = "zoneBand", x = kLeft, y = kTop, width = kWidth, height = 36, color = 0x5A3A8A})
local title = add("text", {name = "zoneName", x = kLeft + 14, y = kTop + 8, size = 18, color = 0xFFFFFF, text = ""})
local arrival = add("text", {name = "zoneArrival", x = kLeft + 14, y = kTop + 46, size = 14, color = 0x5A3A8A, text = ""})
local stats = add("text", {name = "zoneStats", x = kLeft + 14, y = kTop + 74, size = 14, color = 0x202020, text = ""})
local missions = add("text", {name = "zoneMissions", x = kLeft + 14, y = kTop + kHeight - 80, size = 14,
                              color = 0x202020, text = ""})
local shownFor = nil
local function dismiss()
    show(false)
    local summary = shownFor
    shownFor = nil
    if summary ~= nil then
        ExternalInterface.call("sendGameObjectMessage", summary.trigger, "ZoneSummaryDismissed",
                               {playerID = summary.player})
    end
end
add("rect", {name = "zoneClose", x = kLeft + kWidth - 124, y = kTop + kHeight - 42, width = 110, height = 30,
             color = 0x5A3A8A, hit = true, onPress = dismiss})
add("text", {name = "zoneCloseLabel", x = kLeft + kWidth - 124, y = kTop + kHeight - 36, width = 110,
             align = "center", size = 14, color = 0xFFFFFF, text = tr("UI_CLOSE")})

function sendMessage(name, args)
    if name ~= "ToggleZoneSummary" then return false end
    if type(args) ~= "table" then args = {} end
    show(true)
    local trigger = textOf(args.triggerObjectID)
    shownFor = (trigger ~= "" and trigger ~= "0") and {trigger = trigger, player = textOf(args.playerID)} or nil
    title.text = textOf(args.zoneName)
    arrival.text = tr(args.zoneStart == true and "ZONE_SUMMARY_WELCOME" or "ZONE_SUMMARY_LEAVING")
    local names = {}
    for key, value in pairs(type(args.stats) == "table" and args.stats or {}) do
        if type(key) == "string" and string.sub(key, 1, 5) ~= "__UI_" then
            names[#names + 1] = key .. ": " .. tostring(math.floor(tonumber(value) or 0))
        end
    end
    table.sort(names)
    stats.text = table.concat(names, "\n")
    local normal = type(args.normalMissions) == "table" and #args.normalMissions or 0
    local special = type(args.specialMissions) == "table" and #args.specialMissions or 0
    missions.text = tr("ZONE_SUMMARY_MISSIONS") .. " " .. normal .. "   " .. tr("ZONE_SUMMARY_SPECIAL") .. " " .. special
    return true
end
function onEndOfSequence(name) end
