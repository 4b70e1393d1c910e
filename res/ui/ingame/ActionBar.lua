-- The action bar along the bottom of the screen: a slot per skill of the player in the order they came
-- ("AddSkill", "RemoveSkill", or the whole list of "GetActionBarSkills" once the game plays), the active one
-- framed ("SetActiveSkill"), a flash when it is cast ("CastActiveSkill"), and over each skill cooling down a
-- shade that shrinks with the time left and the seconds ("StartSkillCooldown", "UpdateSkillCooldown"; the
-- global cooldown shades every other slot). A cast without the imagination for it shows a line above the
-- bar for a while ("NotEnoughImagination"). A click on a slot makes its skill the active one
-- ("SelectActiveSkill").
movie = {width = 1280, height = 720, frameRate = 30}

local kSlots = 8
local kSlotSize = 64
local kGap = 8
-- Right of the chat window, which takes the bottom left.
local kLeft = 500
local kTop = 720 - kSlotSize - 16
local kFlashSeconds = 0.25
local kNoticeSeconds = 2.5

local function textOf(value) return type(value) == "string" and value or "" end

-- The skills in slot order: {id, name, cooldown = seconds left, total = seconds it began with}.
local skills = {}
local activeID = nil
local globalLeft, globalTotal = 0, 0
local flashLeft = 0

local slots = {}
for i = 1, kSlots do
    local x = kLeft + (i - 1) * (kSlotSize + kGap)
    local slot = {}
    slot.frame = ui.rect{name = "skillFrame" .. i, x = x - 3, y = kTop - 3, width = kSlotSize + 6,
                         height = kSlotSize + 6, color = 0xFFD040, visible = false}
    slot.back = ui.rect{name = "skillSlot" .. i, x = x, y = kTop, width = kSlotSize, height = kSlotSize,
                        color = 0x2A3A4A, alpha = 0.85, hit = true, visible = false,
                        onPress = function()
                            local skill = skills[i]
                            if skill ~= nil then
                                ExternalInterface.call("sendMessage", "SelectActiveSkill", {skillID = skill.id})
                            end
                        end}
    slot.name = ui.text{name = "skillName" .. i, x = x + 2, y = kTop + 6, width = kSlotSize - 4, align = "center",
                        size = 11, color = 0xFFFFFF, text = "", visible = false}
    slot.shade = ui.rect{name = "skillShade" .. i, x = x, y = kTop, width = kSlotSize, height = 0,
                         color = 0x000000, alpha = 0.6, visible = false}
    slot.seconds = ui.text{name = "skillCooldown" .. i, x = x, y = kTop + 36, width = kSlotSize, align = "center",
                           size = 16, color = 0xFFFFFF, text = "", visible = false}
    slots[i] = slot
end
local notice = ui.text{name = "skillNotice", x = 340, y = kTop - 40, width = 600, align = "center", size = 18,
                       color = 0x60A0FF, text = "%[SKILL_NOT_ENOUGH_IMAGINATION]", visible = false}
local noticeLeft = 0

local function indexOf(id)
    for i, skill in ipairs(skills) do
        if skill.id == id then return i end
    end
    return nil
end

-- The bar keeps out of the world editor's view: while the client's state is "quillmark" no slot shows.
local editing = false

-- The slots as the skills stand.
local function draw()
    for i = 1, kSlots do
        local slot, skill = slots[i], skills[i]
        local used = skill ~= nil and not editing
        slot.back.visible = used
        slot.name.visible = used
        slot.name.text = used and skill.name or ""
        slot.frame.visible = used and skill.id == activeID
        slot.frame.color = (used and skill.id == activeID and flashLeft > 0) and 0xFFFFFF or 0xFFD040
        local left, total = 0, 0
        if used then
            left, total = skill.cooldown, skill.total
            if skill.id ~= activeID and globalLeft > left then left, total = globalLeft, globalTotal end
        end
        local cooling = used and left > 0 and total > 0
        slot.shade.visible = cooling
        slot.seconds.visible = cooling
        if cooling then
            local height = math.floor(kSlotSize * math.min(1, left / total))
            slot.shade.y = kTop + kSlotSize - height
            slot.shade.height = height
            slot.seconds.text = tostring(math.ceil(left))
        else
            slot.seconds.text = ""
        end
    end
end

local function addSkill(entry)
    if type(entry) ~= "table" then return end
    local id = tonumber(entry.skillID)
    if id == nil then return end
    local name = textOf(entry.name)
    if name == "" then name = tostring(math.floor(id)) end
    local at = indexOf(id)
    if at ~= nil then
        skills[at].name = name
    else
        skills[#skills + 1] = {id = id, name = name, cooldown = 0, total = 0}
    end
    if entry.bIsActive == true then activeID = id end
end

local function setCooldown(args)
    local at = indexOf(tonumber(args.skillID))
    if at ~= nil then
        local seconds = (tonumber(args.cooldownTime) or 0) / 1000
        skills[at].cooldown = seconds
        skills[at].total = seconds
    end
    local global = (tonumber(args.globalCooldown) or 0) / 1000
    if global > 0 then globalLeft, globalTotal = global, global end
end

function onEnterFrame(seconds)
    local step = seconds or 0
    for _, skill in ipairs(skills) do
        if skill.cooldown > 0 then skill.cooldown = math.max(0, skill.cooldown - step) end
    end
    if globalLeft > 0 then globalLeft = math.max(0, globalLeft - step) end
    if flashLeft > 0 then flashLeft = math.max(0, flashLeft - step) end
    if noticeLeft > 0 then
        noticeLeft = noticeLeft - step
        notice.visible = noticeLeft > 0 and not editing
    end
    draw()
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "AddSkill" then
        addSkill(args.skill)
    elseif name == "RemoveSkill" then
        local at = indexOf(tonumber(args.skillID))
        if at ~= nil then table.remove(skills, at) end
    elseif name == "SetActiveSkill" then
        activeID = tonumber(args.skillID)
    elseif name == "CastActiveSkill" then
        if tonumber(args.skillID) ~= nil then activeID = tonumber(args.skillID) end
        flashLeft = kFlashSeconds
    elseif name == "StartSkillCooldown" or name == "UpdateSkillCooldown" then
        setCooldown(args)
    elseif name == "NotEnoughImagination" then
        noticeLeft = kNoticeSeconds
        notice.visible = not editing
    elseif name == "pushGameState" or name == "popGameState" then
        if args.state == "quillmark" then
            editing = name == "pushGameState"
            notice.visible = noticeLeft > 0 and not editing
            draw()
        end
        -- Back in the front end the character's skills go with it: the next one played brings its own.
        if name == "pushGameState" and args.state == "front_end" then
            skills, activeID = {}, nil
            globalLeft, globalTotal, flashLeft, noticeLeft = 0, 0, 0, 0
            notice.visible = false
            draw()
        end
        -- Entering play: the whole list as the player's skills stand.
        if name == "pushGameState" and args.state == "gameplay" then
            local list = ExternalInterface.call("callService", "GetActionBarSkills", {})
            if type(list) == "table" and #list > 0 then
                skills = {}
                for _, entry in ipairs(list) do addSkill(entry) end
            end
            draw()
        end
        return false
    else
        return false
    end
    draw()
    return true
end
function onEndOfSequence(name) end
