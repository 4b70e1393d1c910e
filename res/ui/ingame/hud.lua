-- The in-game head-up display: a bar with the zone's name, the chat window (its lines, a field with word
-- suggestions, the channel selector and the moderation answers), the speed-chat menu, the minimap, the
-- profile, pet-naming, backpack and passport panels, the movement hints and the notice of a mission's task
-- done. It reaches the program through "sendMessage" and "callService" and answers the program's messages and
-- the three key services. It shows only what the program hands it, never the names of the program's messages
-- or states.
movie = {width = 1280, height = 720, frameRate = 30}

local function call(method, name, args) return ExternalInterface.call(method, name, args or {}) end
local function send(name, args) return call("sendMessage", name, args) end
local function service(name, args) return call("callService", name, args) end

-- The HUD keeps out of the front end's screens and out of the world editor's view: while the client's state is
-- "front_end" every element of the movie is hidden, and while it is "quillmark" every element but the chat
-- window's, whose lines carry the editor's notes and whose field takes the slash commands ("/qmedit off"
-- among them). Leaving the state shows again what it hid, and what the game showed meanwhile.
local made = {}
local baseRect, baseText, baseImage = ui.rect, ui.text, ui.image
ui.rect = function(props) local e = baseRect(props) made[#made + 1] = e return e end
ui.text = function(props) local e = baseText(props) made[#made + 1] = e return e end
ui.image = function(props) local e = baseImage(props) made[#made + 1] = e return e end
local chatNames = {moderation = true, suggestion = true, caret = true, channel = true, channelText = true}
local function inChatWindow(e)
    local name = tostring(e.name or "")
    return chatNames[name] or string.find(name, "^chat") ~= nil or string.find(name, "^speedChat") ~= nil
end
-- The elements the state hid that were shown, by their place in the list made.
local keptOutOf, hidden = nil, {}
local function keepOut(state)
    local hiding = (state == "front_end" or state == "quillmark") and state or nil
    if hiding ~= keptOutOf then
        for i in pairs(hidden) do made[i].visible = true end
        hidden = {}
        keptOutOf = hiding
    end
    if hiding == nil then return end
    for i, e in ipairs(made) do
        if e.visible and (hiding == "front_end" or not inChatWindow(e)) then
            hidden[i] = true
            e.visible = false
        end
    end
end

-- The text without its last character (UTF-8 continuation bytes go with it).
local function dropLast(text)
    local cut = #text
    while cut > 0 and string.byte(text, cut) >= 0x80 and string.byte(text, cut) < 0xC0 do cut = cut - 1 end
    return string.sub(text, 1, math.max(0, cut - 1))
end

-- The bar with the zone's name. The game states the program pushes only decide whether the HUD shows.
ui.rect{name = "bar", x = 0, y = 0, width = 1280, height = 24, color = 0x203040, alpha = 0.6, hit = true}
local zoneName = ui.text{name = "zoneName", x = 8, y = 4, text = "", size = 14, color = 0xFFFFFF}
-- The player's coins, left of the bar's buttons: the game tells every change, and the count on entering.
local coins = ui.text{name = "coins", x = 960, y = 4, text = "", size = 14, color = 0xFFD060}
local states = {}
local localPlayer = ""
-- What the movie shows, for whoever looks at it from outside: the last moderation answer, the speed-chat
-- column's titles, the last chat line, how many lines the chat window is scrolled back, the coin counter,
-- the backpack's and the passport's lines, the minimap's dots (by object id: the place across the map, 0
-- to 1 from the left and from the top, and the heading) and the task notice.
shown = {moderation = "", menu = {}, line = "", scrolledBack = 0, coins = "", backpack = {}, passport = {},
         dots = {}, taskNotice = ""}

-- The chat window.
local chatX, chatY, chatW, lineCount = 8, 452, 480, 9
-- The window takes the pointer: over it the wheel scrolls its lines and a click stays off the world behind it.
local chatPanel = ui.rect{name = "chatPanel", x = chatX, y = chatY, width = chatW, height = 230,
                          color = 0x101820, alpha = 0.55, hit = true}
local chatLines = {}
for i = 1, lineCount do
    chatLines[i] = ui.text{name = "chatLine" .. i, x = chatX + 6, y = chatY + 4 + (i - 1) * 20, text = "",
                           size = 13, color = 0xFFFFFF}
end
local moderation = ui.text{name = "moderation", x = chatX + 6, y = chatY + 186, text = "", size = 12,
                           color = 0xFFD060}
local suggestion = ui.text{name = "suggestion", x = chatX + 110, y = 664, text = "", size = 12, color = 0xA0C8FF}
local field = ui.rect{name = "chatField", x = chatX + 104, y = 686, width = chatW - 104, height = 26,
                      color = 0x304050, alpha = 0.9, hit = true}
local fieldText = ui.text{name = "chatFieldText", x = chatX + 110, y = 690, text = "", size = 14,
                          color = 0xFFFFFF}
local caret = ui.rect{name = "caret", x = chatX + 110, y = 690, width = 2, height = 18, color = 0xFFFFFF,
                      visible = false}

local labels = {says = "says", whispers = "whispers", to = "to", team = "Team", guild = "Guild",
                errorval = "Error", systemval = "System", yells = "yells", property = "Property",
                guildannounce = "Guild announcement"}
local channelNames = {[4] = "Local", [8] = "Team", [7] = "Whisper", [9] = "Club"}
local channelOrder = {4, 8, 7, 9}
local channelIndex = 1
local chatMode = 2
local typed = ""
local focused = false
local recipient = ""
local history = {}
-- How many lines back from the newest the window's last row shows; 0 follows the newest line. A fine-grained
-- wheel scrolls fractions of a line, which add up until they make whole lines.
local scrolledBack = 0

local function showLines()
    scrolledBack = math.max(0, math.min(scrolledBack, #history - lineCount))
    local last = #history - math.floor(scrolledBack)
    for i = 1, lineCount do
        chatLines[i].text = history[last - lineCount + i] or ""
    end
    shown.scrolledBack = math.floor(scrolledBack)
end
local function addLine(text)
    shown.line = text
    history[#history + 1] = text
    -- A player reading back keeps the lines he reads while new ones come in below.
    if scrolledBack > 0 then scrolledBack = scrolledBack + 1 end
    if #history > 50 then table.remove(history, 1) end
    showLines()
end
local function clearChat()
    history = {}
    scrolledBack = 0
    shown.line = ""
    moderation.text = ""
    shown.moderation = ""
    showLines()
end
-- A line's tag names its channel; the program's own lines (channel 0, its notices and command answers, and 1,
-- the echoed commands) and local chat go untagged.
local function channelLabel(channel)
    if channel == 7 then return "[" .. labels.whispers .. "] " end
    if channel == 8 then return "[" .. labels.team .. "] " end
    if channel == 9 then return "[" .. labels.guild .. "] " end
    if channel == 12 or channel == 3 then return "[" .. labels.systemval .. "] " end
    return ""
end
-- A chat line someone said: who said it, then the line.
local function saidLine(channel, sender, text)
    if channel == 4 then return sender .. " " .. labels.says .. ": " .. text end
    return channelLabel(channel) .. sender .. ": " .. text
end

local channelButton = ui.rect{name = "channel", x = chatX, y = 686, width = 98, height = 26, color = 0x405878,
                              hit = true}
local channelText = ui.text{name = "channelText", x = chatX + 6, y = 690, text = "Local", size = 14,
                            color = 0xFFFFFF}

-- The key that opened the field with its own character (the slash) types that character once: its text,
-- which comes after the key, is not typed again.
local openingText = nil
local function setFocus(on, initial)
    focused = on
    caret.visible = on
    field.color = on and 0x506880 or 0x304050
    send("toggleKBFocus", {focus = on})
    openingText = on and initial or nil
    if on and initial then typed = initial end
    if on then
        fieldText.text = typed
    end
end

local function currentWord()
    return string.match(typed, "([^ ]*)$") or ""
end

local function updateSuggestion()
    local word = currentWord()
    suggestion.text = ""
    if word == "" then return end
    local reply = service("RequestWordSuggest", {ucChatMode = chatMode, ucNumToSuggest = 3, wsInputWord = word})
    if type(reply) == "table" and type(reply.arrOutputWords) == "table" and #reply.arrOutputWords > 0 then
        suggestion.text = table.concat(reply.arrOutputWords, "  ")
    end
end

-- The word check: each word of a plain line is asked about once (without the marks around it), and a line
-- goes out only when none of its words was refused; until the last answer is in, the line waits. The notice
-- names every refused word of the line, not only the last one asked about.
local verdicts = {}
local waitingLine = nil
local function bareWord(word)
    return string.match(word, "^[%p]*(.-)[%p]*$") or ""
end
local function lineWords(line)
    local words = {}
    for word in string.gmatch(line, "[^ ]+") do
        local bare = bareWord(word)
        if bare ~= "" then words[#words + 1] = bare end
    end
    return words
end
-- A command line is the slash commands' to answer, not said: the word check stays off it.
local function isCommand(line)
    return string.sub(line, 1, 1) == "/"
end
local function checkWord(word)
    if isCommand(typed) then return end
    word = bareWord(word)
    if word ~= "" and verdicts[word] == nil then
        verdicts[word] = "asked"
        service("RequestWordAcceptable", {ucChatMode = chatMode, wsWord = word})
    end
end
local function refusedWords(line)
    local refused = {}
    for _, word in ipairs(lineWords(line)) do
        if verdicts[word] == false then refused[#refused + 1] = word end
    end
    return refused
end
local function showRefused(line)
    local refused = isCommand(line) and {} or refusedWords(line)
    moderation.text = #refused > 0 and ("Not allowed: " .. table.concat(refused, ", ")) or ""
    shown.moderation = moderation.text
    return #refused > 0
end

local sendLine
local function submitLine()
    local line = typed
    if line ~= "" and not isCommand(line) then
        -- A refused line stays in the field to be mended; one whose words are still being checked waits.
        if showRefused(line) then return end
        local again = waitingLine == line
        for _, word in ipairs(lineWords(line)) do
            -- Enter on a line still waiting asks again about the words whose answer was lost.
            if again and verdicts[word] == "asked" then verdicts[word] = nil end
            if verdicts[word] ~= true then
                checkWord(word)
                waitingLine = line
            end
        end
        if waitingLine == line then return end
    end
    sendLine(line)
end
sendLine = function(line)
    waitingLine = nil
    typed = ""
    fieldText.text = ""
    suggestion.text = ""
    setFocus(false)
    if line == "" then return end
    local channel = channelOrder[channelIndex]
    if chatMode == 0 or chatMode == 1 then
        -- Restricted modes have the line checked first.
        service("RequestStringAcceptable", {ucChatMode = chatMode, ucChatChannel = channel, wsString = line,
                                         wsWhisperName = recipient})
    end
    if channel == 7 and recipient ~= "" and string.sub(line, 1, 1) ~= "/" then
        line = "/w " .. recipient .. " " .. line
    end
    send("ChatString_FlashToCPP", {chatField = line})
end

channelButton.onPress = function()
    channelIndex = channelIndex % #channelOrder + 1
    local channel = channelOrder[channelIndex]
    channelText.text = channelNames[channel]
    send("RequestMinimumChatMode", {ucChatChannel = channel, wsRecipient = recipient})
end
field.onPress = function() setFocus(true) end

-- The speed-chat menu: one column at a time, entries from the program.
local menuX, menuY = chatX, 220
local menuPanel = ui.rect{name = "speedChat", x = menuX, y = menuY, width = 220, height = 220, color = 0x183048,
                          alpha = 0.85, visible = false}
local menuTitle = ui.text{name = "speedChatTitle", x = menuX + 6, y = menuY + 4, text = "Speed chat", size = 13,
                          color = 0xFFE080, visible = false}
local menuOpen = false
local menuItems = {}
local menuElements = {}
local pendingColumn = nil

local function clearMenu()
    for _, element in ipairs(menuElements) do ui.remove(element) end
    menuElements = {}
end
local function closeMenu()
    clearMenu()
    shown.menu = {}
    menuOpen = false
    menuPanel.visible = false
    menuTitle.visible = false
    send("ToggleSpeedChat_FlashToCPP", {enabled = false, id = 0})
end
local function pickEntry(item)
    if item == nil then return end
    if item.type == 0 then
        send("ToggleSpeedChat_FlashToCPP", {enabled = true, id = item.menuID})
    else
        send("SC_play", {emoteID = item.menuID})
        closeMenu()
    end
end
local function showColumn()
    clearMenu()
    shown.menu = {}
    for i, item in ipairs(menuItems) do
        local y = menuY + 6 + i * 22
        local row = ui.rect{name = "speedChatRow" .. i, x = menuX + 4, y = y - 2, width = 212, height = 20,
                            color = 0x24486C, hit = true}
        local label = (i % 10) .. "  " .. tostring(item.title) .. (item.type == 0 and "  >" or "")
        local text = ui.text{name = "speedChatItem" .. i, x = menuX + 10, y = y, text = label, size = 13,
                             color = 0xFFFFFF}
        row.onPress = function() pickEntry(item) end
        shown.menu[i] = tostring(item.title)
        menuElements[#menuElements + 1] = row
        menuElements[#menuElements + 1] = text
    end
end
local function openMenu()
    menuOpen = true
    menuPanel.visible = true
    menuTitle.visible = true
    send("ToggleSpeedChat_FlashToCPP", {enabled = true, id = 0})
end
local scButton = ui.rect{name = "speedChatButton", x = chatX, y = 660, width = 98, height = 22, color = 0x405878,
                         hit = true}
ui.text{name = "speedChatButtonText", x = chatX + 6, y = 662, text = "Speed chat", size = 12, color = 0xFFFFFF}
scButton.onPress = function() if menuOpen then closeMenu() else openMenu() end end

-- The minimap: the zone's map (the picture "textures/ui/maps/<map file>.dds", x to the right and z
-- downwards, on the ground's colour where there is none) under the terrain's chunk grid, a dot for each object
-- that reports to the map and, for the local player, a short line of marks ahead of its dot the way it faces.
local mapX, mapY, mapSize = 1064, 32, 200
ui.rect{name = "minimapFrame", x = mapX - 2, y = mapY - 2, width = mapSize + 4, height = mapSize + 4,
        color = 0x101820, alpha = 0.85}
ui.rect{name = "minimap", x = mapX, y = mapY, width = mapSize, height = mapSize, color = 0x2E5A30}
local mapPicture = ui.image{name = "minimapPicture", x = mapX, y = mapY, width = mapSize, height = mapSize,
                            visible = false}
local mapGrid = {}
local dots = {}

local function clamp01(value)
    return math.max(0, math.min(1, tonumber(value) or 0.5))
end
local function drawDot(id, dot)
    if dot.across == nil then return end
    local cx = mapX + dot.across * mapSize
    local cy = mapY + dot.down * mapSize
    dot.body.x = cx - dot.size / 2
    dot.body.y = cy - dot.size / 2
    dot.body.visible = true
    if dot.rotation ~= nil then
        -- The heading turns the forward axis (+z, down the map) towards +x (to the right).
        local dx, dy = math.sin(dot.rotation), math.cos(dot.rotation)
        for i, mark in ipairs(dot.marks) do
            local distance = dot.size / 2 + 1 + i * 3.5
            mark.x = cx + dx * distance - 1.5
            mark.y = cy + dy * distance - 1.5
            mark.visible = true
        end
    end
    shown.dots[id] = {across = dot.across, down = dot.down, rotation = dot.rotation}
end
local function removeDot(id)
    local dot = dots[id]
    if dot == nil then return end
    ui.remove(dot.body)
    for _, mark in ipairs(dot.marks) do ui.remove(mark) end
    dots[id] = nil
    shown.dots[id] = nil
end
local function place(entry)
    local id = entry.id
    if id == nil then return end
    id = tostring(id)
    if entry.remove or entry.bRemove then
        removeDot(id)
        return
    end
    local dot = dots[id]
    if dot == nil then
        local isPlayer = id == localPlayer
        local colour = isPlayer and 0xFFFF40 or 0xFF6040
        dot = {size = isPlayer and 8 or 6, marks = {}}
        dot.body = ui.rect{name = "dot" .. id, x = mapX, y = mapY, width = dot.size, height = dot.size,
                           color = colour, visible = false}
        if isPlayer then
            for i = 1, 3 do
                dot.marks[i] = ui.rect{name = "dot" .. id .. "Heading" .. i, x = mapX, y = mapY, width = 3,
                                       height = 3, color = colour, visible = false}
            end
        end
        dots[id] = dot
    end
    if type(entry.position) == "table" then
        -- Across the terrain from its least x (left) and least z (top): the zone seen from above, x to the right
        -- and z downwards, as its right-handed axes lie.
        dot.across = clamp01(entry.position.x)
        dot.down = clamp01(entry.position.z)
    end
    if type(entry.rotation) == "number" then dot.rotation = entry.rotation end
    drawDot(id, dot)
end
local function drawGrid(across, down)
    for _, line in ipairs(mapGrid) do ui.remove(line) end
    mapGrid = {}
    for i = 1, across - 1 do
        mapGrid[#mapGrid + 1] = ui.rect{name = "minimapColumn" .. i, x = mapX + i * mapSize / across, y = mapY,
                                        width = 1, height = mapSize, color = 0x000000, alpha = 0.25}
    end
    for i = 1, down - 1 do
        mapGrid[#mapGrid + 1] = ui.rect{name = "minimapRow" .. i, x = mapX, y = mapY + i * mapSize / down,
                                        width = mapSize, height = 1, color = 0x000000, alpha = 0.25}
    end
end
local function loadMap()
    local data = service("GetMapData", {})
    if type(data) ~= "table" then return end
    zoneName.text = tostring(data.mapName or "")
    if type(data.mapFile) == "string" and data.mapFile ~= "" then
        mapPicture.image = "img://textures/ui/maps/" .. data.mapFile .. ".dds"
        mapPicture.visible = true
    end
    drawGrid(math.max(1, math.floor(tonumber(data.mapWidthInChunks) or 1)),
             math.max(1, math.floor(tonumber(data.mapHeightInChunks) or 1)))
    -- The dots stay above the grid.
    for id, _ in pairs(dots) do removeDot(id) end
    if type(data.objects) == "table" then
        for _, entry in ipairs(data.objects) do place(entry) end
    end
end

-- Panels the keys and buttons open.
local function panel(name, x, y, w, h, title)
    local back = ui.rect{name = name, x = x, y = y, width = w, height = h, color = 0x202838, alpha = 0.9,
                         visible = false}
    local head = ui.text{name = name .. "Title", x = x + 8, y = y + 6, text = title, size = 15, color = 0xFFE080,
                         visible = false}
    local body = ui.text{name = name .. "Text", x = x + 8, y = y + 30, text = "", size = 13, color = 0xFFFFFF,
                         visible = false}
    return {back = back, head = head, body = body,
            show = function(self, on) self.back.visible = on self.head.visible = on self.body.visible = on end,
            shown = function(self) return self.back.visible end}
end
-- Beside the avatar in the middle, clear of the map and the chat.
local backpack = panel("backpack", 780, 250, 260, 200, "Backpack")
local passport = panel("passport", 230, 32, 270, 190, "Passport")
local profile = panel("profile", 1028, 258, 244, 170, "Profile")
local petNaming = panel("petNaming", 480, 300, 320, 110, "Name your pet")
local petName = ""

local profileButton = ui.rect{name = "profileButton", x = 1190, y = 2, width = 84, height = 20, color = 0x405878,
                              hit = true}
ui.text{name = "profileButtonText", x = 1198, y = 4, text = "Profile", size = 12, color = 0xFFFFFF}
profileButton.onPress = function()
    if profile:shown() then profile:show(false) return end
    local data = service("GetProfile", {})
    if type(data) == "table" then
        profile.body.text = tostring(data.Name or "") .. "  " .. tostring(data.GuildName or "") ..
            "\nReputation " .. tostring(data.Reputation or "0") .. "   Coins " .. tostring(data.Currency or "0") ..
            "\nHealth " .. tostring(data.HealthCurrent or 0) .. " / " .. tostring(data.HealthMax or 0) ..
            "\nImagination " .. tostring(data.ImaginationCurrent or 0) .. " / " .. tostring(data.ImaginationMax or 0) ..
            "\nVotes " .. tostring(data.VotesLeftToday or 0) .. " of " .. tostring(data.TotalVotes or 0)
    end
    profile:show(true)
end

-- The friends window is a screen of its own: the button beside the profile's opens and closes it.
local friendsButton = ui.rect{name = "friendsButton", x = 1100, y = 2, width = 84, height = 20, color = 0x405878,
                              hit = true}
ui.text{name = "friendsButtonText", x = 1108, y = 4, text = "Friends", size = 12, color = 0xFFFFFF}
friendsButton.onPress = function() call("sendUIMessage", "ToggleFriendsWindow", {}) end

-- The program's hit test of this movie counts hidden elements that take hits, so the button takes them only
-- while it shows: hidden, it would take the clicks on the world behind the middle of the window.
local petOK = ui.rect{name = "petOK", x = 720, y = 376, width = 70, height = 24, color = 0x406840, hit = false,
                      visible = false}
local petOKText = ui.text{name = "petOKText", x = 738, y = 380, text = "OK", size = 13, color = 0xFFFFFF,
                          visible = false}
local function showPetNaming(on)
    petNaming:show(on)
    petOK.visible = on
    petOK.hit = on
    petOKText.visible = on
    if on then
        petName = ""
        petNaming.body.text = "_"
        setFocus(true)
    elseif focused then
        -- The name given, the keys go back to the game, not to the chat field.
        setFocus(false)
    end
end
petOK.onPress = function() send("NamePet", {sPetName = petName}) end

-- The backpack lists the player's items and bricks as the inventory hands them; a bag the server has not
-- sent yet is asked for again while the panel is open.
local backpackBags = {{invType = 0, title = "Items"}, {invType = 2, title = "Bricks"}}
local backpackWaiting = false
-- The windows the game holds shut, by the name of their button.
local closedWindows = {}
local backpackAskedAgo = 0
-- The bags' capacities as the inventory announces them ("SetBackpackSize" once the player is in the world,
-- "Set<panel>Size" on a change), shown while a bag's items are still on their way.
local bagSizes = {}
local function fillBackpack()
    local lines = {}
    backpackWaiting = false
    backpackAskedAgo = 0
    for _, bag in ipairs(backpackBags) do
        local reply = service("GetInventoryItems", {invType = bag.invType})
        if type(reply) ~= "table" or reply.ready ~= true then
            backpackWaiting = true
            local size = bagSizes[bag.invType]
            lines[#lines + 1] = bag.title .. (size and (" (" .. size .. " slots)") or "") .. ": on its way"
        else
            local items = type(reply.items) == "table" and reply.items or {}
            lines[#lines + 1] = bag.title .. " (" .. #items .. " of " .. tostring(reply.size or 0) .. ")"
            for _, item in ipairs(items) do
                if type(item) == "table" then
                    local name = item.name ~= nil and tostring(item.name) or ("Item " .. tostring(item.templateID))
                    lines[#lines + 1] = "   " .. name .. "  x" .. tostring(item.stackSize or 1)
                end
            end
            if #items == 0 then lines[#lines + 1] = "   nothing yet" end
        end
    end
    backpack.body.text = table.concat(lines, "\n")
    shown.backpack = lines
end

-- The passport: the player's name and the missions of each of its tabs with how far the player got.
local passportTabs = {{"Tutorial", "Combat"}, {"Battle", "Smashing"}, {"Building", "Quickbuilds"},
                      {"Activity", "Shooting Galleries"}, {"Activity", "Pet Ranch"}, {"General", "Test"}}
local function missionState(mission)
    if mission.isCompleted == true then return "done" end
    if mission.isLocked == true then return "locked" end
    if tonumber(mission.totalTasksRequired) ~= nil then
        return tostring(mission.totalTasksDone or 0) .. " of " .. tostring(mission.totalTasksRequired) .. " done"
    end
    return "under way"
end
local function fillPassport()
    local lines = {}
    local profileData = service("GetProfile", {})
    if type(profileData) == "table" and profileData.Name ~= nil and tostring(profileData.Name) ~= "" then
        lines[#lines + 1] = tostring(profileData.Name)
    end
    local listed = 0
    for _, tab in ipairs(passportTabs) do
        local reply = service("GetMissionsForPassport", {type = tab[1], subtype = tab[2]})
        local missions = type(reply) == "table" and type(reply.missions) == "table" and reply.missions or {}
        if #missions > 0 then
            lines[#lines + 1] = tab[1] .. ", " .. tab[2]
            for _, mission in ipairs(missions) do
                if type(mission) == "table" then
                    local title = tostring(mission.title or "")
                    if title == "" then title = "Mission " .. tostring(mission.id) end
                    lines[#lines + 1] = "   " .. title .. "  (" .. missionState(mission) .. ")"
                    listed = listed + 1
                end
            end
        end
    end
    if listed == 0 then lines[#lines + 1] = "No missions yet" end
    passport.body.text = table.concat(lines, "\n")
    shown.passport = lines
end

-- Movement hints: what the default settings bind each key to. The program reports Q and E as well, which
-- move nothing (E uses what is offered nearby): they get no hint.
local hint = ui.text{name = "hint", x = 520, y = 600, text = "", size = 18, color = 0xFFFFFF}
local hintTime = 0

-- A mission's task that moved on: its text and count for a few seconds above the avatar, from the full update
-- the program pushes after each task update ("UpdateMission" with the tasks). The update of a mission just
-- taken only sets the counts the later ones are compared with; a mission that ends forgets them.
local taskNotice = ui.text{name = "taskNotice", x = 340, y = 236, width = 600, align = "center", size = 20,
                           color = 0xFFE070, text = ""}
local taskNoticeTime = 0
-- A notice's time runs from the frame that first draws it: on a slow machine one frame can last longer than
-- the whole notice, which would otherwise end before it was ever seen.
local taskNoticeDrawn = false
local taskCounts = {}
local function noticeTasks(args)
    local id = tostring(args.id)
    if type(args.tasks) ~= "table" then
        if args.status ~= nil and args.status ~= "time_updated" and args.status ~= "sendingRewards" then
            taskCounts[id] = nil
        end
        return
    end
    local known = taskCounts[id]
    local counts = {}
    for i, task in ipairs(args.tasks) do
        local done = type(task) == "table" and math.floor(tonumber(task.numDone) or 0) or 0
        counts[i] = done
        if known ~= nil and done > (known[i] or 0) then
            taskNotice.text = string.format("%s  %d/%d", tostring(task.text or ""), done,
                                            math.floor(tonumber(task.numTotal) or 0))
            taskNoticeTime = 4
            taskNoticeDrawn = false
        end
    end
    taskCounts[id] = counts
    shown.taskNotice = taskNotice.text
end
local hintTexts = {W = "W walks forward", S = "S walks back", A = "A walks left", D = "D walks right",
                   Up = "Up walks forward", Down = "Down walks back", Left = "Left turns", Right = "Right turns"}

function onEnterFrame(seconds)
    if backpackWaiting and backpack:shown() then
        backpackAskedAgo = backpackAskedAgo + (seconds or 0)
        if backpackAskedAgo >= 1 then fillBackpack() end
    end
    if hintTime > 0 then
        hintTime = hintTime - (seconds or 0)
        if hintTime <= 0 then hint.text = "" end
    end
    if taskNoticeTime > 0 and not taskNoticeDrawn then
        taskNoticeDrawn = true
    elseif taskNoticeTime > 0 then
        taskNoticeTime = taskNoticeTime - (seconds or 0)
        if taskNoticeTime <= 0 then
            taskNotice.text = ""
            shown.taskNotice = ""
        end
    end
end

-- The program's messages; true for those the HUD shows.
function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    local handled = true
    if name == "pushGameState" then
        states[#states + 1] = tostring(args.state)
        -- Back in the front end the login is over: what was said in it goes, and the next login's window
        -- starts empty.
        if args.state == "front_end" then clearChat() end
    elseif name == "popGameState" then
        if #states > 0 then states[#states] = nil end
    elseif name == "SendCommonLocals_GametoUI" then
        for key, _ in pairs(labels) do
            if type(args[key]) == "string" then labels[key] = args[key] end
        end
    elseif name == "SendChat" or name == "SendChatString_GametoUI" then
        local channel = tonumber(args.chatChannel) or 0
        if type(args.wsSenderName) == "string" and args.wsSenderName ~= "" then
            addLine(saidLine(channel, args.wsSenderName, tostring(args.chatVal or "")))
        else
            addLine(channelLabel(channel) .. tostring(args.chatVal or ""))
        end
    elseif name == "SetCurrency" then
        if args.currency ~= nil then
            coins.text = "Coins " .. tostring(args.currency)
            shown.coins = coins.text
        end
    elseif name == "ClearChatbox" then
        clearChat()
    elseif name == "SendUserInfo_GametoUI" then
        -- The chat box tells the window it has started; the player's details come with the common locals.
    elseif name == "UpdateGameFocus" then
        -- Without the window's focus the field takes no keys, so its caret goes until the focus comes back.
        caret.visible = focused and args.bHasFocus ~= false
    elseif name == "OnGraphicsDeviceReset" then
        -- The movie's pictures are drawn afresh from its elements each frame: a reset leaves nothing to rebuild.
    elseif name == "AssignFocusToChatBoxTextField" then
        setFocus(true, type(args.stringVal) == "string" and args.stringVal or nil)
    elseif name == "MinimumChatModeResponse" then
        local mode = tonumber(args.ucChatMode) or chatMode
        -- Another mode answers for its words afresh.
        if mode ~= chatMode then verdicts = {} end
        chatMode = mode
        moderation.text = "Chat mode " .. chatMode .. " on " .. (channelNames[tonumber(args.ucChatChannel)] or
            tostring(args.ucChatChannel))
        shown.moderation = moderation.text
    elseif name == "WordAcceptableResponse" then
        verdicts[tostring(args.wsWord or "")] = args.bAcceptable == true
        local line = waitingLine or typed
        if not showRefused(line) and waitingLine ~= nil then
            local answered = true
            for _, word in ipairs(lineWords(waitingLine)) do
                if verdicts[word] ~= true then answered = false end
            end
            if answered then sendLine(waitingLine) end
        elseif waitingLine ~= nil then
            waitingLine = nil
        end
    elseif name == "StringAcceptableResponse" then
        local words = type(args.words) == "table" and table.concat(args.words, ", ") or ""
        moderation.text = (args.bAcceptable == true) and "Line accepted" or ("Not allowed: " .. words)
        shown.moderation = moderation.text
    elseif name == "ToggleSC" then
        if menuOpen then closeMenu() else openMenu() end
    elseif name == "startMenuColumn_GametoUI" then
        pendingColumn = {}
    elseif name == "addMenuItem_GametoUI" then
        if pendingColumn then
            pendingColumn[#pendingColumn + 1] = {title = args.title, image = args.image,
                                                 menuID = tonumber(args.menuID) or 0, type = tonumber(args.type) or 0}
        end
    elseif name == "endMenuColumn_GametoUI" then
        if pendingColumn then
            menuItems = pendingColumn
            pendingColumn = nil
            if menuOpen then showColumn() end
        end
    elseif name == "SCHotKeyPressed" then
        if menuOpen then pickEntry(menuItems[(tonumber(args.keyVal) or 0) + 1]) end
    elseif name == "PlayerAddedToWorld" then
        localPlayer = tostring(args.localPlayerID or "")
        for id, dot in pairs(dots) do ui.remove(dot) dots[id] = nil end
        loadMap()
    elseif name == "UpdateObjectMapInfo" then
        place(args)
    elseif name == "ControlInputPressed" then
        hint.text = hintTexts[tostring(args.key)] or ""
        hintTime = 4
    elseif name == "ToggleBackpack" then
        -- Asked to show or hide, it does so; asked nothing, it toggles.
        local open = not backpack:shown()
        if type(args.visible) == "boolean" then open = args.visible end
        if closedWindows.Backpack then open = false end
        if open then fillBackpack() end
        backpack:show(open)
    elseif name == "TogglePassport" then
        if not passport:shown() then fillPassport() end
        passport:show(not passport:shown())
    elseif name == "SetOpenDocButtonEnabled" then
        -- A window the game holds shut for a while (the backpack while a property is edited) does not open.
        closedWindows[tostring(args.buttonName)] = args.enabled == false or nil
    elseif string.match(name, "^Set%a+Size$") then
        -- The backpack's size comes alone; another bag's with its invType.
        local size = tonumber(args.size)
        local bag = name == "SetBackpackSize" and 0 or tonumber(args.invType)
        if size and bag then bagSizes[bag] = math.floor(size) end
        if backpack:shown() then fillBackpack() end
    elseif string.match(name, "^Update%a+Items?$") or
        name == "SetInventoryFilter" or name == "ItemEquipped" or name == "ItemUnequipped" then
        -- A bag's items, size, filter or equipped items changed.
        if backpack:shown() then fillBackpack() end
    elseif name == "UpdateMission" or name == "UpdateAchievement" then
        noticeTasks(args)
        if passport:shown() then fillPassport() end
    elseif name == "TogglePetNaming" then
        showPetNaming(args.bDisplay == true)
    else
        handled = false
    end
    keepOut(states[#states])
    return handled
end

-- Typing, while the program has given the movie the keyboard: Backspace here, the letters from the text the
-- window system typed (below), whole.
local function showTyped(naming)
    if naming then
        petNaming.body.text = petName .. "_"
    else
        fieldText.text = typed
        updateSuggestion()
    end
end
function onKeyDown(code, ascii, char, modifiers)
    openingText = nil
    if not focused or code ~= 8 then return end
    local naming = petNaming:shown()
    if naming then petName = dropLast(petName) else typed = dropLast(typed) end
    showTyped(naming)
end
function onText(text)
    if not focused then return end
    if openingText ~= nil and string.sub(text, 1, #openingText) == openingText then
        text = string.sub(text, #openingText + 1)
    end
    openingText = nil
    local naming = petNaming:shown()
    for letter in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        if string.byte(letter) >= 32 and letter ~= "\127" then
            if naming then
                petName = petName .. letter
            else
                if letter == " " then checkWord(currentWord()) end
                typed = typed .. letter
            end
        end
    end
    showTyped(naming)
end
-- A press outside the field while it has the keyboard gives the keys back to the game.
function onMouseDown(x, y, button)
    if focused and not petNaming:shown() and
        not (x >= field.x and x < field.x + field.width and y >= field.y and y < field.y + field.height) then
        setFocus(false)
    end
end

-- The wheel over the chat window scrolls its history: up (positive steps) goes back to older lines.
function onMouseWheel(steps, x, y)
    steps = tonumber(steps) or 0
    if x >= chatPanel.x and x < chatPanel.x + chatPanel.width and y >= chatPanel.y and
        y < chatPanel.y + chatPanel.height then
        scrolledBack = scrolledBack + steps
        showLines()
    end
end

-- The three key services.
function callService(name, args)
    if name == "EnterKeyPressed" then
        if petNaming:shown() then
            send("NamePet", {sPetName = petName})
        elseif focused then
            checkWord(currentWord())
            submitLine()
        else
            setFocus(true)
        end
        return {handled = true}
    elseif name == "EscapeKeyPressed" then
        if petNaming:shown() then showPetNaming(false) return {handled = 1} end
        if focused then
            -- Escape cancels the line, and the notice of its refused words with it: the next Enter opens an
            -- empty field.
            waitingLine = nil
            typed = ""
            showRefused(typed)
            fieldText.text = ""
            suggestion.text = ""
            setFocus(false)
            return {handled = true}
        end
        if menuOpen then closeMenu() return {handled = 1} end
        return {handled = 0}
    elseif name == "DeleteKeyPressed" then
        if focused then
            typed = ""
            fieldText.text = ""
            suggestion.text = ""
            return {handled = true}
        end
        return {handled = false}
    end
    return nil
end
