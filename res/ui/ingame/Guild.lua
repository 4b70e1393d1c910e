-- The guild window: the guild's name and dates, then a row per member in the order the program adds them
-- (name, online or offline, zone), and the creation box the program opens. It shows nothing until the program
-- first calls into it. "calls" keeps every call the program made, "name arg1 arg2 ...".
movie = {width = 260, height = 220, frameRate = 30, background = 0x405080}

local kRows = 8
calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local function tr(key) return "%[" .. key .. "]" end
local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function reveal() for _, element in ipairs(elements) do element.visible = true end end

add("rect", {name = "panel", x = 0, y = 0, width = 260, height = 220, color = 0x405080})
local title = add("text", {name = "guildName", x = 8, y = 4, size = 14, color = 0xFFFFFF, text = ""})
local dates = add("text", {name = "guildDates", x = 8, y = 22, size = 9, color = 0xFFFFFF, text = ""})
local rows = {}
for i = 1, kRows do
    rows[i] = add("text", {name = "guildmate" .. i, x = 8, y = 40 + (i - 1) * 18, size = 11, color = 0xFFFFFF,
                           text = ""})
end
local createBox = add("text", {name = "guildCreate", x = 8, y = 196, size = 11, color = 0xFFFF80, text = ""})

local mates = {}
local creating = false
local function draw()
    for i = 1, kRows do
        local mate = mates[i]
        rows[i].text = mate ~= nil and (mate.name .. "  " .. (mate.online and tr("GUILD_ONLINE") or tr("GUILD_OFFLINE"))
                                        .. "  " .. mate.zone) or ""
    end
    createBox.visible = creating
    createBox.text = creating and tr("GUILD_CREATE") or ""
end

function clearGuildList(...)
    reveal()
    record("clearGuildList", ...)
    mates = {}
    title.text, dates.text = "", ""
    draw()
end
function setGuildInfo(name, founded, joined)
    reveal()
    record("setGuildInfo", name, founded, joined)
    title.text = tostring(name or "")
    dates.text = tostring(founded or "") .. "  " .. tostring(joined or "")
    draw()
end
function addGuildmate(name, online, zone)
    reveal()
    record("addGuildmate", name, online, zone)
    mates[#mates + 1] = {name = tostring(name or ""), online = online == true, zone = tostring(zone or "")}
    draw()
end
function showGuildCreate(show)
    reveal()
    record("showGuildCreate", show)
    creating = show == true
    draw()
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
