-- The activity summary: the score of the round with its waves, shots, kills and best streak ("setText"),
-- the rewards ("setRewards": coins and up to two items), the player's rank against the best score
-- ("setLeaderboard"), shown by "Display", with an OK button that sends "asco". "calls" keeps every call the
-- program made.
movie = {width = 240, height = 120, frameRate = 30, background = 0x60A020}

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
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end
local function whole(value) return tostring(math.floor(tonumber(value) or 0)) end

add("rect", {name = "panel", x = 0, y = 0, width = 240, height = 120, color = 0x60A020})
add("text", {name = "scoreLabel", x = 8, y = 4, size = 12, color = 0xFFFFFF, text = tr("SUMMARY_SCORE")})
local score = add("text", {name = "score", x = 120, y = 2, size = 16, color = 0xFFFFFF, text = ""})
local waves = add("text", {name = "waves", x = 8, y = 24, size = 11, color = 0xF0FFE0, text = ""})
local shots = add("text", {name = "shots", x = 8, y = 40, size = 11, color = 0xF0FFE0, text = ""})
local rewards = add("text", {name = "rewards", x = 8, y = 56, size = 11, color = 0xF0FFE0, text = ""})
local rank = add("text", {name = "rank", x = 8, y = 72, size = 11, color = 0xF0FFE0, text = ""})
add("rect", {name = "summaryOK", x = 160, y = 94, width = 72, height = 22, color = 0x306010, hit = true,
             onPress = function() fscommand("asco", "") end})
add("text", {name = "summaryOKLabel", x = 160, y = 97, width = 72, align = "center", size = 12, color = 0xFFFFFF,
             text = tr("UI_OK")})

function setText(total, wave1, wave2, wave3, wave4, numShots, numKills, streak)
    record("setText", total, wave1, wave2, wave3, wave4, numShots, numKills, streak)
    score.text = whole(total)
    waves.text = whole(wave1) .. "  " .. whole(wave2) .. "  " .. whole(wave3) .. "  " .. whole(wave4)
    shots.text = whole(numShots) .. " / " .. whole(numKills) .. " / " .. whole(streak)
end
function setRewards(money, name1, image1, count1, name2, image2, count2)
    record("setRewards", money, name1, image1, count1, name2, image2, count2)
    local parts = {whole(money)}
    if type(name1) == "string" and name1 ~= "" then parts[#parts + 1] = name1 .. " x" .. whole(count1) end
    if type(name2) == "string" and name2 ~= "" then parts[#parts + 1] = name2 .. " x" .. whole(count2) end
    rewards.text = table.concat(parts, ", ")
end
function setLeaderboard(position, topScore, ownScore)
    record("setLeaderboard", position, topScore, ownScore)
    rank.text = "#" .. whole(position) .. "   " .. whole(ownScore) .. " / " .. whole(topScore)
end
function Display(visible) record("Display", visible) show(visible == true) end
function sendMessage(name, args) end
function onEndOfSequence(name) end
