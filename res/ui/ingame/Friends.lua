-- The friends window, opened and closed by the HUD's button beside the profile's ("ToggleFriendsWindow"): two
-- pages, the player's friends and the players they ignore. The friends page lists each friend with where they are or that they are offline
-- ("LoadFriendsList", online first), a Whisper button (the chat line opens with the whisper to them:
-- "WhisperFriend_FtoC" with the friend's id) and a Remove button ("RemoveFriendFromList_FtoC" with the name);
-- the ignore page lists the ignored names ("LoadIgnoreList") with a Remove button each
-- ("RemoveIgnoreFromList_FtoC" with "ignoreName"). Under the list a field takes a name and Add asks for it to
-- be added ("AddFriendToList_FtoC" with "friendName" and "numFriends", "AddIgnoreToList_FtoC" with
-- "IgnoreName" and "numIgnores"); Refresh asks the server for the friends list again ("InitFriends"). Opening
-- a page asks the program for its list ("GetFriendsList_FtoC", "GetIgnoreList_FtoC"); an entry the server
-- took off ("RemoveFriend_CtoF", "RemoveIgnore_CtoF" with the entry's id) leaves the list.
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 860, 30, 400, 440
local kMargin = 14
local kRows = 8
local kRowHeight = 34
local kNameCharacters = 32

local function tr(key) return "%[" .. key .. "]" end
local function send(name, args) return ExternalInterface.call("sendMessage", name, args or {}) end
local function textOf(value) return type(value) == "string" and value or "" end

-- The pages: what each lists, the callbacks its controls send and the members they carry.
local pages = {
    friends = {entries = {}, title = "FRIENDS_WINDOW_FRIENDS", empty = "FRIENDS_WINDOW_NO_FRIENDS",
               ask = function() send("GetFriendsList_FtoC", {}) end,
               add = function(name, count) send("AddFriendToList_FtoC", {friendName = name, numFriends = count}) end,
               remove = function(entry) send("RemoveFriendFromList_FtoC", {friendName = entry.name}) end},
    ignores = {entries = {}, title = "FRIENDS_WINDOW_IGNORED", empty = "FRIENDS_WINDOW_NO_IGNORED",
               ask = function() send("GetIgnoreList_FtoC", {}) end,
               add = function(name, count) send("AddIgnoreToList_FtoC", {IgnoreName = name, numIgnores = count}) end,
               remove = function(entry) send("RemoveIgnoreFromList_FtoC", {ignoreName = entry.name}) end},
}
local page = pages.friends
local open = false

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function button(name, x, y, width, key, onPress)
    local back = add("rect", {name = name, x = x, y = y, width = width, height = 26, color = 0x3A6EA5, hit = true,
                              onPress = onPress})
    local label = add("text", {name = name .. "Label", x = x, y = y + 5, width = width, align = "center", size = 13,
                               color = 0xFFFFFF, text = tr(key)})
    return back, label
end

-- The field the name is typed into: a press gives it the keyboard, Add or closing the window gives it back.
local typed = ""
local focused = false
local field, fieldText, caret
local function setFocus(on)
    if on == focused then return end
    focused = on
    caret.visible = on and open
    field.color = on and 0xFFFFFF or 0xF4F4F0
    send("toggleKBFocus", {focus = on})
end

add("rect", {name = "socialPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xF2EEDC,
             hit = true, onPress = function() setFocus(false) end})
add("rect", {name = "socialBand", x = kLeft, y = kTop, width = kWidth, height = 34, color = 0x3A6EA5})
local title = add("text", {name = "socialTitle", x = kLeft + kMargin, y = kTop + 8, size = 17, color = 0xFFFFFF,
                           text = ""})
local empty = add("text", {name = "socialEmpty", x = kLeft + kMargin, y = kTop + 90, size = 14, color = 0x606060,
                           text = ""})

local rows = {}
local function entryOf(row) return row.entry end
for i = 1, kRows do
    local y = kTop + 80 + (i - 1) * kRowHeight
    local row = {}
    row.name = add("text", {name = "socialName" .. i, x = kLeft + kMargin, y = y + 1, size = 14, color = 0x202020,
                            text = ""})
    row.state = add("text", {name = "socialState" .. i, x = kLeft + kMargin, y = y + 17, size = 11,
                             color = 0x606060, text = ""})
    row.whisper, row.whisperLabel = button("socialWhisper" .. i, kLeft + kWidth - 176, y + 2, 80,
                                           "FRIENDS_WINDOW_WHISPER", function()
        local entry = entryOf(row)
        if entry == nil then return end
        -- The chat line takes the keyboard for the whisper.
        setFocus(false)
        send("WhisperFriend_FtoC", {friendID = entry.playerId})
    end)
    row.remove, row.removeLabel = button("socialRemove" .. i, kLeft + kWidth - 90, y + 2, 76,
                                         "FRIENDS_WINDOW_REMOVE", function()
        local entry = entryOf(row)
        if entry ~= nil then page.remove(entry) end
    end)
    rows[i] = row
end

field = add("rect", {name = "socialField", x = kLeft + kMargin, y = kTop + kHeight - 82, width = 200, height = 26,
                     color = 0xF4F4F0, hit = true, onPress = function() setFocus(true) end})
fieldText = add("text", {name = "socialFieldText", x = kLeft + kMargin + 6, y = kTop + kHeight - 77, size = 14,
                         color = 0x202020, text = ""})
caret = add("rect", {name = "socialCaret", x = kLeft + kMargin + 6, y = kTop + kHeight - 78, width = 2, height = 18,
                     color = 0x202020})
local function showTyped()
    fieldText.text = typed
    caret.x = fieldText.x + 8 * #typed
end

local function fill()
    local shown = 0
    for _, entry in ipairs(page.entries) do
        if shown < kRows then
            shown = shown + 1
            local row = rows[shown]
            row.entry = entry
            row.name.text = entry.name
            if page == pages.friends then
                row.state.text = entry.online and (tr("FRIENDS_WINDOW_ONLINE") ..
                                                   (entry.zone ~= "" and "  " .. entry.zone or ""))
                                               or tr("FRIENDS_WINDOW_OFFLINE")
                row.name.color = entry.online and 0x202020 or 0x808080
            else
                row.state.text = ""
                row.name.color = 0x202020
            end
        end
    end
    for i = 1, kRows do
        local row = rows[i]
        local used = open and i <= shown
        if i > shown then row.entry = nil end
        row.name.visible = used
        row.state.visible = used and page == pages.friends
        row.whisper.visible = used and page == pages.friends
        row.whisperLabel.visible = row.whisper.visible
        row.remove.visible = used
        row.removeLabel.visible = used
    end
    empty.text = tr(page.empty)
    empty.visible = open and shown == 0
end

button("socialAdd", kLeft + kMargin + 208, kTop + kHeight - 82, 70, "FRIENDS_WINDOW_ADD", function()
    if typed == "" then return end
    local name = typed
    typed = ""
    showTyped()
    setFocus(false)
    page.add(name, #page.entries)
end)
local refresh, refreshLabel = button("socialRefresh", kLeft + kWidth - 90, kTop + kHeight - 82, 76,
                                     "FRIENDS_WINDOW_REFRESH", function() send("InitFriends", {}) end)

local show
local tabs = {}
local function tab(name, x, target)
    tabs[target] = button(name, x, kTop + 42, 120, target.title, function()
        if page ~= target then
            page = target
            show(true)
        end
    end)
end
tab("socialTabFriends", kLeft + kMargin, pages.friends)
tab("socialTabIgnored", kLeft + kMargin + 128, pages.ignores)
button("socialClose", kLeft + kWidth - 90, kTop + kHeight - 40, 76, "UI_CLOSE",
       function() show(false) end)

show = function(visible)
    open = visible
    if not visible then setFocus(false) end
    for _, element in ipairs(elements) do element.visible = visible end
    caret.visible = visible and focused
    if visible then
        title.text = tr(page.title)
        for target, back in pairs(tabs) do back.color = target == page and 0x24507E or 0x7A9CC4 end
        refresh.visible = page == pages.friends
        refreshLabel.visible = refresh.visible
        showTyped()
        page.ask()
    end
    fill()
end

-- A list as the program sends it: the entries in its order, each with its id, name and (friends) state.
local function readList(list, friends)
    local entries = {}
    for _, entry in ipairs(type(list) == "table" and list or {}) do
        if type(entry) == "table" and textOf(entry.name) ~= "" then
            entries[#entries + 1] = {playerId = tonumber(entry.playerId) or 0, name = textOf(entry.name),
                                     online = friends and (tonumber(entry.online) or 0) ~= 0,
                                     zone = textOf(entry.zone)}
        end
    end
    return entries
end
local function drop(target, id)
    for i, entry in ipairs(target.entries) do
        if entry.playerId == id then
            table.remove(target.entries, i)
            break
        end
    end
    if page == target then fill() end
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleFriendsWindow" then
        show(not open)
    elseif name == "LoadFriendsList" then
        pages.friends.entries = readList(args.friends, true)
        if page == pages.friends then fill() end
    elseif name == "LoadIgnoreList" then
        pages.ignores.entries = readList(args.ignores, false)
        if page == pages.ignores then fill() end
    elseif name == "RemoveFriend_CtoF" then
        drop(pages.friends, tonumber(args.id))
    elseif name == "RemoveIgnore_CtoF" then
        drop(pages.ignores, tonumber(args.id))
    else
        return false
    end
    return true
end

-- Typing into the field while it has the keyboard: Backspace here, the letters from the text the window
-- system typed, up to the longest name.
function onKeyDown(code, ascii, char, modifiers)
    if not focused or code ~= 8 then return end
    typed = string.gsub(typed, "[%z\1-\127\194-\244][\128-\191]*$", "")
    showTyped()
end
function onText(text)
    if not focused then return end
    for letter in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        local count = 0
        for _ in string.gmatch(typed, "[%z\1-\127\194-\244][\128-\191]*") do count = count + 1 end
        if string.byte(letter) >= 32 and letter ~= "\127" and count < kNameCharacters then
            typed = typed .. letter
        end
    end
    showTyped()
end
function onEndOfSequence(name) end
