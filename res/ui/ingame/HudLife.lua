-- The team's hearts: a row per teammate at the place the program gives (its name, hearts and armour, a star
-- for the leader), a Kick and a Lead button per row, the loot option and Leave. It shows nothing until the
-- program first calls into it. "calls" keeps every call the program made, "name arg1 arg2 ...".
movie = {width = 240, height = 120, frameRate = 30, background = 0xE05080}

local kRows = 3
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

add("rect", {name = "panel", x = 0, y = 0, width = 240, height = 120, color = 0xE05080})
local leaderMark = add("text", {name = "selfLeader", x = 8, y = 4, size = 11, color = 0xFFFFFF, text = ""})
-- Teammates by their place in the team.
local members = {}
local rows = {}
for i = 1, kRows do
    local y = 26 + (i - 1) * 22
    local row = {}
    row.name = add("text", {name = "member" .. i, x = 8, y = y, size = 14, color = 0xFFFFFF, text = ""})
    row.life = add("text", {name = "memberLife" .. i, x = 96, y = y, size = 14, color = 0xFFFFFF, text = ""})
    row.kick = add("rect", {name = "memberKick" .. i, x = 170, y = y, width = 30, height = 16, color = 0x802040,
                            hit = true, onPress = function()
                                if row.member ~= nil then fscommand("teki", row.member.name) end
                            end})
    row.kickLabel = add("text", {name = "memberKickLabel" .. i, x = 172, y = y + 2, size = 9, color = 0xFFFFFF,
                                 text = tr("TEAM_KICK")})
    row.lead = add("rect", {name = "memberLead" .. i, x = 204, y = y, width = 30, height = 16, color = 0x802040,
                            hit = true, onPress = function()
                                if row.member ~= nil then fscommand("tele", row.member.name) end
                            end})
    row.leadLabel = add("text", {name = "memberLeadLabel" .. i, x = 206, y = y + 2, size = 9, color = 0xFFFFFF,
                                 text = tr("TEAM_LEAD")})
    rows[i] = row
end
local function button(name, x, width, labelKey, code, argument)
    add("rect", {name = name, x = x, y = 96, width = width, height = 20, color = 0x802040, hit = true,
                 onPress = function() fscommand(code, argument or "") end})
    add("text", {name = name .. "Label", x = x + 4, y = 99, size = 11, color = 0xFFFFFF, text = tr(labelKey)})
end
button("teamLoot", 4, 110, "TEAM_SHARE_LOOT", "teop", "1")
button("teamLeave", 118, 60, "TEAM_LEAVE", "leav")
button("teamQuit", 182, 54, "UI_QUIT", "quit")

local leader = nil
local function draw()
    local order = {}
    for position, member in pairs(members) do order[#order + 1] = position end
    table.sort(order)
    for i = 1, kRows do
        local position = order[i]
        local member = position ~= nil and members[position] or nil
        rows[i].member = member
        -- A row without a teammate shows no buttons.
        for _, control in ipairs({rows[i].kick, rows[i].kickLabel, rows[i].lead, rows[i].leadLabel}) do
            control.visible = member ~= nil
        end
        rows[i].name.text = member ~= nil and ((leader == position and "* " or "") .. member.name) or ""
        rows[i].life.text = member ~= nil and
                                (math.floor(member.hearts) .. "/" .. math.floor(member.maxHearts) .. "  " ..
                                 math.floor(member.armor) .. "/" .. math.floor(member.maxArmor)) or ""
    end
    leaderMark.text = leader == -1 and tr("TEAM_YOU_LEAD") or ""
end

function disbandTeam(...)
    reveal()
    record("disbandTeam", ...)
    members = {}
    leader = nil
    draw()
end
function addTeammate(position, name)
    reveal()
    record("addTeammate", position, name)
    members[tonumber(position) or 0] = {name = tostring(name or ""), hearts = 0, maxHearts = 0, armor = 0, maxArmor = 0}
    draw()
end
function setTeamLeader(position)
    reveal()
    record("setTeamLeader", position)
    leader = tonumber(position)
    draw()
end
function setTeammateHearts(position, hearts, maxHearts)
    reveal()
    record("setTeammateHearts", position, hearts, maxHearts)
    local member = members[tonumber(position) or 0]
    if member ~= nil then member.hearts, member.maxHearts = tonumber(hearts) or 0, tonumber(maxHearts) or 0 end
    draw()
end
function setTeammateArmor(position, armor, maxArmor)
    reveal()
    record("setTeammateArmor", position, armor, maxArmor)
    local member = members[tonumber(position) or 0]
    if member ~= nil then member.armor, member.maxArmor = tonumber(armor) or 0, tonumber(maxArmor) or 0 end
    draw()
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
