-- The in-game head-up display: a bar with the game state, the chat window (its lines, a field with word
-- suggestions, the channel selector and the moderation answers), the speed-chat menu, the minimap, the
-- profile, pet-naming, backpack and passport panels and the movement hints. It reaches the program through
-- "sendMessage" and "callService" and answers the program's messages and the three key services.
movie = {width = 1280, height = 720, frameRate = 30}

local function call(method, name, args) return ExternalInterface.call(method, name, args or {}) end
local function send(name, args) return call("sendMessage", name, args) end
local function service(name, args) return call("callService", name, args) end

-- The HUD keeps out of the front end's screens: while the client's state is "front_end" every element of the
-- movie is hidden, and leaving that state shows again what was shown when it began.
local made = {}
local baseRect, baseText = ui.rect, ui.text
ui.rect = function(props) local e = baseRect(props) made[#made + 1] = e return e end
ui.text = function(props) local e = baseText(props) made[#made + 1] = e return e end
local shownBeforeFrontEnd = nil
local function keepOutOfFrontEnd(inFrontEnd)
    if inFrontEnd and shownBeforeFrontEnd == nil then
        shownBeforeFrontEnd = {}
        for i, e in ipairs(made) do
            shownBeforeFrontEnd[i] = e.visible
            e.visible = false
        end
    elseif not inFrontEnd and shownBeforeFrontEnd ~= nil then
        for i, e in ipairs(made) do
            if shownBeforeFrontEnd[i] ~= nil then e.visible = shownBeforeFrontEnd[i] end
        end
        shownBeforeFrontEnd = nil
    end
end

-- The text without its last character (UTF-8 continuation bytes go with it).
local function dropLast(text)
    local cut = #text
    while cut > 0 and string.byte(text, cut) >= 0x80 and string.byte(text, cut) < 0xC0 do cut = cut - 1 end
    return string.sub(text, 1, math.max(0, cut - 1))
end

-- The bar and the game state.
ui.rect{name = "bar", x = 0, y = 0, width = 1280, height = 24, color = 0x203040, alpha = 0.6, hit = true}
ui.text{name = "title", x = 8, y = 4, text = "HUD", size = 14, color = 0xFFFFFF}
local state = ui.text{name = "state", x = 64, y = 4, text = "", size = 14, color = 0xFFFFFF}
local status = ui.text{name = "status", x = 320, y = 4, text = "", size = 14, color = 0xFFFFFF}
local states = {}
local localPlayer = ""
-- What the movie shows, for whoever looks at it from outside: the last moderation answer, the speed-chat
-- column's titles and the last chat line.
shown = {moderation = "", menu = {}, line = ""}

-- The chat window.
local chatX, chatY, chatW, lineCount = 8, 452, 480, 9
ui.rect{name = "chatPanel", x = chatX, y = chatY, width = chatW, height = 230, color = 0x101820, alpha = 0.55}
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

local function showLines()
    for i = 1, lineCount do
        chatLines[i].text = history[#history - lineCount + i] or ""
    end
end
local function addLine(text)
    shown.line = text
    history[#history + 1] = text
    if #history > 50 then table.remove(history, 1) end
    showLines()
end
local function channelLabel(channel)
    if channel == 7 then return "[" .. labels.whispers .. "] " end
    if channel == 8 then return "[" .. labels.team .. "] " end
    if channel == 9 then return "[" .. labels.guild .. "] " end
    if channel == 12 or channel == 3 then return "[" .. labels.systemval .. "] " end
    if channel == 0 then return "[" .. labels.errorval .. "] " end
    return ""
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

local function checkWord(word)
    if word ~= "" then
        service("RequestWordAcceptable", {ucChatMode = chatMode, wsWord = word})
    end
end

local function submitLine()
    local line = typed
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

-- The minimap.
local mapX, mapY, mapSize = 1064, 32, 200
ui.rect{name = "minimap", x = mapX, y = mapY, width = mapSize, height = mapSize, color = 0x2E5A30, alpha = 0.8}
local mapName = ui.text{name = "mapName", x = mapX, y = mapY + mapSize + 4, text = "", size = 12,
                        color = 0xFFFFFF}
local dots = {}
local function place(entry)
    local id = entry.id
    if id == nil then return end
    if entry.remove or entry.bRemove then
        if dots[id] then ui.remove(dots[id]) dots[id] = nil end
        return
    end
    local dot = dots[id]
    if dot == nil then
        local isPlayer = id == localPlayer
        dot = ui.rect{name = "dot" .. id, x = mapX, y = mapY, width = 6, height = 6,
                      color = isPlayer and 0xFFFF40 or 0xFF6040, visible = false}
        dots[id] = dot
    end
    if type(entry.position) == "table" then
        local x = tonumber(entry.position.x) or 0.5
        local z = tonumber(entry.position.z) or 0.5
        dot.x = mapX + math.max(0, math.min(1, x)) * (mapSize - 6)
        dot.y = mapY + (1 - math.max(0, math.min(1, z))) * (mapSize - 6)
        dot.visible = true
    end
end
local function loadMap()
    local data = service("GetMapData", {})
    if type(data) ~= "table" then return end
    mapName.text = tostring(data.mapName or "") .. "  " .. tostring(data.mapFile or "")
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
local backpack = panel("backpack", 820, 260, 230, 180, "Backpack")
local passport = panel("passport", 560, 260, 250, 180, "Passport")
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

local petOK = ui.rect{name = "petOK", x = 720, y = 376, width = 70, height = 24, color = 0x406840, hit = true,
                      visible = false}
local petOKText = ui.text{name = "petOKText", x = 738, y = 380, text = "OK", size = 13, color = 0xFFFFFF,
                          visible = false}
local function showPetNaming(on)
    petNaming:show(on)
    petOK.visible = on
    petOKText.visible = on
    if on then
        petName = ""
        petNaming.body.text = "_"
        setFocus(true)
    end
end
petOK.onPress = function() send("NamePet", {sPetName = petName}) end

-- Movement hints.
local hint = ui.text{name = "hint", x = 520, y = 600, text = "", size = 18, color = 0xFFFFFF}
local hintTime = 0
local hintTexts = {W = "W walks forward", S = "S walks back", A = "A turns left", D = "D turns right",
                   Up = "Up walks forward", Down = "Down walks back", Left = "Left turns", Right = "Right turns",
                   Q = "Q steps left", E = "E steps right"}

function onEnterFrame(seconds)
    if hintTime > 0 then
        hintTime = hintTime - (seconds or 0)
        if hintTime <= 0 then hint.text = "" end
    end
end

-- The program's messages.
function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "pushGameState" then
        states[#states + 1] = tostring(args.state)
    elseif name == "popGameState" then
        if #states > 0 then states[#states] = nil end
    elseif name == "SendCommonLocals_GametoUI" then
        for key, _ in pairs(labels) do
            if type(args[key]) == "string" then labels[key] = args[key] end
        end
    elseif name == "SendChat" or name == "SendChatString_GametoUI" then
        addLine(channelLabel(tonumber(args.chatChannel) or 4) .. tostring(args.chatVal or ""))
    elseif name == "AssignFocusToChatBoxTextField" then
        setFocus(true, type(args.stringVal) == "string" and args.stringVal or nil)
    elseif name == "MinimumChatModeResponse" then
        chatMode = tonumber(args.ucChatMode) or chatMode
        moderation.text = "Chat mode " .. chatMode .. " on " .. (channelNames[tonumber(args.ucChatChannel)] or
            tostring(args.ucChatChannel))
        shown.moderation = moderation.text
    elseif name == "WordAcceptableResponse" then
        moderation.text = "\"" .. tostring(args.wsWord or "") .. "\" " ..
            ((args.bAcceptable == true) and "is fine" or "is not allowed")
        shown.moderation = moderation.text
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
        backpack:show(not backpack:shown())
    elseif name == "TogglePassport" then
        passport:show(not passport:shown())
    elseif name == "TogglePetNaming" then
        showPetNaming(args.bDisplay == true)
    else
        status.text = tostring(name)
    end
    state.text = states[#states] or ""
    keepOutOfFrontEnd(states[#states] == "front_end")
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
        if petNaming:shown() then showPetNaming(false) setFocus(false) return {handled = 1} end
        if focused then setFocus(false) return {handled = 1} end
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
