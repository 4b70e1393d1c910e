-- The mission window: what a mission giver offers, or what the player has done of a mission the giver is
-- asked about again. It opens on "ToggleMissionWindow" with the mission's data in the message (its text, the
-- tasks with how far each got, the rewards with the coins, reputation and score, a time limit) and closes when
-- the program says so. An offered mission is accepted ("MissionWindowOK") or declined ("MissionWindowCancel"),
-- a finished one handed in ("MissionWindowOK", with the reward the player picked when the mission gives a
-- choice, "iItemID"); a mission under way or done only closes the window, which then tells the program that
-- its closing animation ended ("MissionAnimationDone").
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 380, 120, 520, 440
local kMargin = 16
local kLineCharacters = 62
local kCloseSeconds = 0.3

local function tr(key) return "%[" .. key .. "]" end
local function send(name, args) return ExternalInterface.call("sendMessage", name, args) end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end

add("rect", {name = "missionPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xF2EEDC,
             hit = true})
add("rect", {name = "missionBand", x = kLeft, y = kTop, width = kWidth, height = 36, color = 0x3A6EA5})
local heading = add("text", {name = "missionHeading", x = kLeft + kMargin, y = kTop + 8, size = 18,
                             color = 0xFFFFFF, text = ""})
local timing = add("text", {name = "missionTime", x = kLeft + kWidth - 170, y = kTop + 10, width = 154,
                            align = "right", size = 14, color = 0xFFFFFF, text = ""})
local story = add("text", {name = "missionText", x = kLeft + kMargin, y = kTop + 48, size = 14, color = 0x202020,
                           text = ""})
local tasksTitle = add("text", {name = "missionTasksTitle", x = kLeft + kMargin, y = kTop + 170, size = 15,
                                color = 0x3A6EA5, text = tr("MISSION_WINDOW_TASKS")})
local tasks = add("text", {name = "missionTasks", x = kLeft + kMargin + 8, y = kTop + 192, size = 14,
                           color = 0x202020, text = ""})
local rewardsTitle = add("text", {name = "missionRewardsTitle", x = kLeft + kMargin, y = kTop + 290, size = 15,
                                  color = 0x3A6EA5, text = tr("MISSION_WINDOW_REWARDS")})
local rewards = add("text", {name = "missionRewards", x = kLeft + kMargin + 8, y = kTop + 312, size = 14,
                             color = 0x202020, text = ""})
-- A choice of rewards: one row per item, the one picked framed; handing in sends the pick.
local drawChoices
local kChoices = 4
local choices = {}
local picked = nil
for i = 1, kChoices do
    local choice = {}
    choice.back = add("rect", {name = "missionChoice" .. i, x = kLeft + kMargin, y = kTop + 310 + (i - 1) * 20,
                               width = kWidth - 2 * kMargin, height = 19, color = 0xE4DDC4, hit = true,
                               onPress = function()
                                   if choice.reward ~= nil then
                                       picked = choice.reward
                                       drawChoices()
                                   end
                               end})
    choice.text = add("text", {name = "missionChoiceText" .. i, x = kLeft + kMargin + 8, y = kTop + 312 + (i - 1) * 20,
                               size = 14, color = 0x202020, text = ""})
    choices[i] = choice
end
-- The coins, reputation and score a mission gives besides its items.
local extras = add("text", {name = "missionRewardExtras", x = kLeft + kMargin + 8, y = kTop + 392, size = 14,
                            color = 0x202020, text = ""})

-- The two buttons along the bottom; which ones show and what they say follows the mission's state.
local buttons = {}
local function button(name, x, onPress)
    local back = add("rect", {name = name, x = x, y = kTop + kHeight - 48, width = 150, height = 32,
                              color = 0x3A6EA5, hit = true, onPress = onPress})
    local label = add("text", {name = name .. "Label", x = x, y = kTop + kHeight - 41, width = 150,
                               align = "center", size = 15, color = 0xFFFFFF, text = ""})
    buttons[name] = {back = back, label = label}
    return buttons[name]
end

-- What the window shows now, as the program sent it.
local shown = nil
local closing = nil

local function show(visible)
    for _, element in ipairs(elements) do
        element.visible = visible
        element.alpha = 1
    end
end

local function setButton(entry, labelKey)
    entry.back.visible = labelKey ~= nil
    entry.label.visible = labelKey ~= nil
    entry.label.text = labelKey ~= nil and tr(labelKey) or ""
end

-- The number of characters of a UTF-8 text.
local function length(text)
    local count = 0
    for _ in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do count = count + 1 end
    return count
end

-- The text's words in lines of at most kLineCharacters characters, at most maxLines of them.
local function wrap(text, maxLines)
    local lines, current = {}, ""
    for word in string.gmatch(text, "%S+") do
        local joined = current == "" and word or current .. " " .. word
        if current ~= "" and length(joined) > kLineCharacters then
            lines[#lines + 1] = current
            current = word
        else
            current = joined
        end
    end
    if current ~= "" then lines[#lines + 1] = current end
    while #lines > maxLines do lines[#lines] = nil end
    return table.concat(lines, "\n")
end

local function textOf(value) return type(value) == "string" and value or "" end

local function taskLines(list)
    local lines = {}
    for _, task in ipairs(type(list) == "table" and list or {}) do
        if type(task) == "table" then
            local done, total = tonumber(task.numDone) or 0, tonumber(task.numTotal) or 0
            lines[#lines + 1] = textOf(task.text) .. "   " .. math.floor(done) .. "/" .. math.floor(total)
        end
    end
    return table.concat(lines, "\n")
end

local function rewardText(reward)
    local count = tonumber(reward.stackSize) or 1
    local name = textOf(reward.name)
    if name == "" then name = tostring(reward.id or "") end
    return name .. (count > 1 and ("  x" .. math.floor(count)) or "")
end

local function rewardLines(list)
    local lines = {}
    for _, reward in ipairs(type(list) == "table" and list or {}) do
        if type(reward) == "table" then lines[#lines + 1] = rewardText(reward) end
    end
    return table.concat(lines, "\n")
end

local function extraLines(args)
    local parts = {}
    local function part(key, value)
        local amount = tonumber(value) or 0
        if amount > 0 then parts[#parts + 1] = tr(key) .. " " .. math.floor(amount) end
    end
    part("MISSION_WINDOW_COINS", args.money)
    part("MISSION_WINDOW_REPUTATION", args.reputation)
    part("MISSION_WINDOW_SCORE", args.brikScore)
    return table.concat(parts, "   ")
end

-- The rows of a choice, filled from the rewards while the window shows a choice, hidden otherwise.
local choosing = false
drawChoices = function()
    for _, choice in ipairs(choices) do
        local used = choosing and choice.reward ~= nil
        choice.back.visible = used
        choice.text.visible = used
        choice.back.color = (used and choice.reward == picked) and 0xFFD878 or 0xE4DDC4
    end
end
local function fillChoices(list)
    local count = 0
    for _, choice in ipairs(choices) do choice.reward = nil choice.text.text = "" end
    for _, reward in ipairs(type(list) == "table" and list or {}) do
        if type(reward) == "table" and count < kChoices then
            count = count + 1
            choices[count].reward = reward
            choices[count].text.text = rewardText(reward)
        end
    end
    picked = choices[1].reward
end

local function stateKey(args)
    if tonumber(args.offerStatus) == 1 then return "MISSION_WINDOW_OFFERED" end
    if args.status == "readyToComplete" then return "MISSION_WINDOW_READY" end
    if args.status == "completed" then return "MISSION_WINDOW_COMPLETED" end
    return "MISSION_WINDOW_ACTIVE"
end

local function open(args)
    shown = args
    closing = nil
    show(true)
    heading.text = tr(stateKey(args))
    local text = textOf(args.missionText)
    if text == "" then text = textOf(args.description) end
    if args.status == "readyToComplete" and textOf(args.succeedText) ~= "" then
        text = text .. " " .. textOf(args.succeedText)
    end
    story.text = wrap(text, 7)
    tasks.text = taskLines(args.tasks)
    tasksTitle.visible = tasks.text ~= ""
    choosing = args.isChoice == true
    fillChoices(args.rewards)
    rewards.text = choosing and "" or rewardLines(args.rewards)
    rewards.visible = not choosing
    extras.text = extraLines(args)
    rewardsTitle.text = tr(choosing and "MISSION_WINDOW_PICK_REWARD" or "MISSION_WINDOW_REWARDS")
    rewardsTitle.visible = rewards.text ~= "" or extras.text ~= "" or choosing
    drawChoices()
    local time = type(args.timing) == "table" and args.timing or nil
    timing.text = (args.isTimed == true and time ~= nil) and
                      string.format("%d:%02d", tonumber(time.minutes) or 0, tonumber(time.seconds) or 0) or ""
    if tonumber(args.offerStatus) == 1 then
        setButton(buttons.missionAccept, "MISSION_WINDOW_ACCEPT")
        setButton(buttons.missionCancel, "MISSION_WINDOW_DECLINE")
    elseif args.status == "readyToComplete" then
        setButton(buttons.missionAccept, "MISSION_WINDOW_COMPLETE")
        setButton(buttons.missionCancel, "MISSION_WINDOW_CANCEL")
    else
        setButton(buttons.missionAccept, "MISSION_WINDOW_OK")
        setButton(buttons.missionCancel, nil)
    end
end

local function close()
    shown = nil
    closing = nil
    show(false)
end

local function answer()
    local reply = {iMissionID = tonumber(shown.iMissionID) or 0, MissionGiverID = textOf(shown.MissionGiverID)}
    if choosing and picked ~= nil and shown.status == "readyToComplete" then reply.iItemID = tonumber(picked.id) end
    return reply
end

button("missionAccept", kLeft + kMargin, function()
    if shown == nil or closing ~= nil then return end
    if tonumber(shown.offerStatus) == 1 or shown.status == "readyToComplete" then
        local reply = answer()
        close()
        send("MissionWindowOK", reply)
    else
        closing = kCloseSeconds
    end
end)
button("missionCancel", kLeft + kWidth - kMargin - 150, function()
    if shown == nil or closing ~= nil then return end
    local reply = answer()
    close()
    send("MissionWindowCancel", reply)
end)

-- The closing animation: the window fades, then the program hears that it ended.
function onEnterFrame(seconds)
    if closing == nil then return end
    closing = closing - (seconds or 0)
    for _, element in ipairs(elements) do element.alpha = math.max(0, closing / kCloseSeconds) end
    if closing <= 0 then
        local reply = answer()
        close()
        send("MissionAnimationDone", reply)
    end
end

function sendMessage(name, args)
    if name ~= "ToggleMissionWindow" then return false end
    if type(args) == "table" and args.bShow == true then open(args) else close() end
    return true
end
function onEndOfSequence(name) end
