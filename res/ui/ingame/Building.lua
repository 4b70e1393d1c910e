-- The building screens over the HUD: build mode's tool bar, colours, brick bag, selection count and save form;
-- the property's entrance list, management window, rental window, edit action bar and behaviour panel; the
-- choice build and modular build windows; the exhibit's placement, replacement, voting and model panels; the pet
-- taming panel with its timer, and the minimap's unlock notice. Every text comes from what the program sends or
-- from the locale ("%[KEY]"); every control sends the message the program listens for with its members.
movie = {width = 1280, height = 720, frameRate = 30}

local function send(name, args) return ExternalInterface.call("sendMessage", name, args or {}) end
local function service(name, args) return ExternalInterface.call("callService", name, args or {}) end
local function L(key) return "%[" .. key .. "]" end
local function yes(value) return value == true or (type(value) == "number" and value > 0) end
local function text(value) return value ~= nil and value ~= ui.null and tostring(value) or "" end
-- A count the program sends as a number (coins, a rent), written whole: tostring gives a large one an
-- exponent. The movie's numbers are single precision, so one beyond 16777216 shows rounded. Anything that is
-- not a number is shown as it came.
local function whole(value)
    local n = tonumber(value)
    return n ~= nil and n == n and string.format("%.0f", n) or text(value)
end
-- A value set beside a name in parentheses, after the gap given; nothing for a value left empty (a lot that
-- nobody owns has no owner's name).
local function aside(gap, value)
    local shown = text(value)
    return shown ~= "" and (gap .. "(" .. shown .. ")") or ""
end
-- A text made of the program's values and the locale's labels: the movie translates a text that starts with a
-- label, so every label within is spelled out here (one the locale lacks keeps its key).
local function spelled(value)
    return (value:gsub("%%%[([%w_]+)%]", function(key)
        local reply = service("GetLocalizedString", {string = key})
        if type(reply) == "table" and type(reply.string) == "string" then return reply.string end
    end))
end

-- What each screen shows, for whoever looks at the movie from outside: by screen, its lines.
shown = {}

-- A screen: a backing, a title and a body of lines, with buttons; shown and hidden whole.
local function screen(name, x, y, w, h, title)
    local s = {name = name, parts = {}, buttons = {}, x = x, y = y, w = w, h = h}
    s.back = ui.rect{name = name, x = x, y = y, width = w, height = h, color = 0x1C2434, alpha = 0.92,
                     visible = false, hit = true}
    s.title = ui.text{name = name .. "Title", x = x + 10, y = y + 6, text = title, size = 15, color = 0xFFE080,
                      visible = false}
    s.body = ui.text{name = name .. "Text", x = x + 10, y = y + 30, text = "", size = 13, color = 0xFFFFFF,
                     visible = false}
    s.parts = {s.back, s.title, s.body}
    function s:button(label, bx, by, bw, press)
        local b = ui.rect{name = name .. "Button" .. (#self.buttons + 1), x = self.x + bx, y = self.y + by,
                          width = bw, height = 24, color = 0x3C5A80, hit = true, visible = false}
        local t = ui.text{name = b.name .. "Text", x = b.x + 6, y = b.y + 4, text = label, size = 13,
                          color = 0xFFFFFF, visible = false}
        b.onPress = function() if b.visible then press() end end
        local entry = {rect = b, label = t}
        self.buttons[#self.buttons + 1] = entry
        self.parts[#self.parts + 1] = b
        self.parts[#self.parts + 1] = t
        return entry
    end
    function s:show(on)
        for _, part in ipairs(self.parts) do part.visible = on end
        if not on then shown[self.name] = nil end
    end
    function s:shown() return self.back.visible end
    function s:lines(list)
        self.body.text = spelled(table.concat(list, "\n"))
        shown[self.name] = list
    end
    return s
end

-- A row of buttons made again each time the screen is filled (the brick bag's items, the properties).
local function rows(s, top, height, count, label, press)
    for _, row in ipairs(s.rows or {}) do
        ui.remove(row.rect) ui.remove(row.label)
        for i = #s.parts, 1, -1 do
            if s.parts[i] == row.rect or s.parts[i] == row.label then table.remove(s.parts, i) end
        end
    end
    s.rows = {}
    for i = 1, count do
        local r = ui.rect{name = s.name .. "Row" .. i, x = s.x + 8, y = s.y + top + (i - 1) * height,
                          width = s.w - 16, height = height - 2, color = 0x2C3C58, hit = true, visible = s:shown()}
        local t = ui.text{name = r.name .. "Text", x = r.x + 6, y = r.y + 3, text = spelled(label(i)), size = 13,
                          color = 0xFFFFFF, visible = s:shown()}
        r.onPress = function() if r.visible then press(i) end end
        s.rows[i] = {rect = r, label = t}
        s.parts[#s.parts + 1] = r
        s.parts[#s.parts + 1] = t
    end
end

-- Build mode ------------------------------------------------------------------------------------------------

local tools = screen("buildTools", 250, 30, 780, 64, L("BBB_UI_TOOLS"))
local toolButtons = {}
for action, key in ipairs({"BBB_UI_TOOL_SELECT", "BBB_UI_TOOL_PAINT", "BBB_UI_TOOL_CLONE", "BBB_UI_TOOL_DELETE",
                           "BBB_UI_TOOL_HINGE", "BBB_UI_TOOL_BEHAVIOR"}) do
    toolButtons[action - 1] = tools:button(L(key), 10 + (action - 1) * 86, 32, 82,
                                           function() send("B3ActionBarButtonClick", {action = action - 1}) end)
end
-- Built in place, the grid starts hidden: the first press shows it.
local gridVisible = false
local showToolMode
local gridButton = tools:button(L("BBB_UI_GRID"), 530, 32, 70, function()
    gridVisible = not gridVisible
    send("B3ToggleGridVisible", {visibleValue = gridVisible})
    showToolMode()
end)
tools:button(L("BBB_UI_SAVE"), 606, 32, 70, function() openSave() end)
tools:button(L("BBB_UI_DONE"), 682, 32, 86, function() send("B3Close", {}) end)
local toolMode = 0
function showToolMode()
    for mode, b in pairs(toolButtons) do b.rect.color = mode == toolMode and 0x6A8AC0 or 0x3C5A80 end
    gridButton.rect.color = gridVisible and 0x6A8AC0 or 0x3C5A80
end

local groups = screen("buildGroups", 250, 98, 360, 34, "")
for id, key in ipairs({"BBB_UI_GROUP", "BBB_UI_UNGROUP", "BBB_UI_ENTER_GROUP", "BBB_UI_LEAVE_GROUP"}) do
    groups:button(L(key), 8 + (id - 1) * 88, 5, 84, function() send("B3GroupsBarButtonClick", {button_id = id - 1}) end)
end

-- The build space's light and grid: the ambient slider (0 to 255) with the two lights at full white from the
-- build space's own direction, the grid's cells across, and the building mode.
local settings = screen("buildSettings", 614, 98, 416, 34, "")
local light = {ambient = 40, cells = 20, mode = 0}
local kLightDirection = {1984.81, 710.98, 357.21}
local function sendLight()
    local args = {lightValsInt1 = light.ambient, lightValsInt2 = 255, lightValsInt3 = 255}
    for i = 1, 3 do
        args["lightVals" .. i .. "XDir"], args["lightVals" .. i .. "YDir"], args["lightVals" .. i .. "ZDir"] =
            kLightDirection[1], kLightDirection[2], kLightDirection[3]
    end
    send("B3AmbientLightChange", args)
end
settings:button(L("BBB_UI_LIGHTER"), 8, 5, 74, function() light.ambient = math.min(255, light.ambient + 40) sendLight() end)
settings:button(L("BBB_UI_DARKER"), 86, 5, 74, function() light.ambient = math.max(0, light.ambient - 40) sendLight() end)
local function sendGrid(step)
    light.cells = math.max(2, math.min(42, light.cells + step))
    send("B3GridSizeChange", {X_sld = light.cells, Y_sld = light.cells, Z_sld = light.cells})
end
settings:button(L("BBB_UI_GRID_LARGER"), 164, 5, 74, function() sendGrid(4) end)
settings:button(L("BBB_UI_GRID_SMALLER"), 242, 5, 74, function() sendGrid(-4) end)
settings:button(L("BBB_UI_BUILDING_MODE"), 320, 5, 88, function()
    light.mode = light.mode == 0 and 2 or 0
    send("B3SetBuildingMode", {mode = light.mode})
end)

-- The palette's colours, each drawn as the brick colour table has it (one it lacks is left out).
local kPalette = {1, 21, 23, 24}
local colours = screen("buildColours", 8, 140, 120, 280, L("BBB_UI_COLORS"))
local colourIds = {}
local currentColour = -1
local function fillColours()
    if #colourIds > 0 then return end
    for _, id in ipairs(kPalette) do
        local rgb = service("B3GetRGBForBRIKColorID", {colorID = id})
        if type(rgb) == "table" and ((tonumber(rgb.alpha) or 0) > 0 or (tonumber(rgb.red) or 0) +
            (tonumber(rgb.green) or 0) + (tonumber(rgb.blue) or 0) > 0) then
            local n = #colourIds
            local swatch = ui.rect{name = "colour" .. id, x = colours.x + 10 + (n % 3) * 34,
                                   y = colours.y + 32 + math.floor(n / 3) * 34, width = 28, height = 28,
                                   color = math.floor((tonumber(rgb.red) or 0) * 255) * 65536 +
                                       math.floor((tonumber(rgb.green) or 0) * 255) * 256 +
                                       math.floor((tonumber(rgb.blue) or 0) * 255),
                                   hit = true, visible = colours:shown()}
            swatch.onPress = function() if swatch.visible then send("B3ColorPicked", {colorID = id}) currentColour = id end end
            colourIds[#colourIds + 1] = {id = id, rect = swatch}
            colours.parts[#colours.parts + 1] = swatch
        end
    end
end
local function showColour()
    local list = {}
    for _, c in ipairs(colourIds) do list[#list + 1] = c.id == currentColour and ("[" .. c.id .. "]") or tostring(c.id) end
    colours:lines({})
    shown.buildColours = list
end

-- While a modular build is on, a module taken from the bag is carried to the world: the next click beside the
-- screens, which this clear area over the world takes, uses it on what lies under the pointer there (one of the
-- station's slots).
local carryToWorld = false
local carried = nil
local dropArea = ui.rect{name = "moduleDropArea", x = 0, y = 0, width = movie.width, height = movie.height,
                         color = 0x000000, alpha = 0, visible = false, hit = true}
dropArea.onPress = function()
    if not dropArea.visible then return end
    dropArea.visible = false
    local item = carried
    carried = nil
    if item ~= nil then service("UseItemOn", item) end
end

-- The brick bag: the bricks (or the models) the player carries; a click takes one into the build.
local bag = screen("brickBag", 1010, 256, 262, 360, L("BBB_UI_MY_BRICKS"))
local bagTab = "my_bricks"
local bagWaiting = false
local bagAskedAgo = 0
local bagTypes = {my_bricks = 2, models = 5}
local function fillBag()
    local invType = bagTypes[bagTab] or 2
    bag.title.text = bagTab == "models" and L("BBB_UI_MODELS") or L("BBB_UI_MY_BRICKS")
    local reply = service("GetInventoryItems", {invType = invType})
    bagWaiting = type(reply) ~= "table" or reply.ready ~= true
    bagAskedAgo = 0
    local items = {}
    if not bagWaiting and type(reply.items) == "table" then
        -- An item's last update before it leaves the bag brings its stack at 0: it is gone.
        for i = #reply.items, 1, -1 do
            local item = reply.items[i]
            if type(item) == "table" and tonumber(item.stackSize) ~= 0 then items[#items + 1] = item end
        end
    end
    local lines = {}
    local function label(i)
        local item = items[i]
        local name = item.name ~= nil and tostring(item.name) or tostring(item.templateID)
        return name .. "  x" .. tostring(item.stackSize or 1)
    end
    rows(bag, 34, 26, #items, label, function(i)
        if carryToWorld then
            carried = {id = items[i].id, type = tonumber(items[i].type) or invType}
            dropArea.visible = true
            for j, row in ipairs(bag.rows) do row.rect.color = j == i and 0x5A7AB0 or 0x2C3C58 end
            return
        end
        send("UseItem", {id = items[i].id, type = tonumber(items[i].type) or invType})
    end)
    for i = 1, #items do lines[#lines + 1] = label(i) end
    if bagWaiting then lines = {L("BBB_UI_BAG_WAITING")} bag.body.text = lines[1] shown.brickBag = lines return end
    if #items == 0 then lines = {L("BBB_UI_BAG_EMPTY")} bag.body.text = lines[1] shown.brickBag = lines return end
    bag.body.text = ""
    shown.brickBag = lines
end
local budget = ui.text{name = "budget", x = 1018, y = 622, text = "", size = 13, color = 0xA0E0A0, visible = false}

-- The save form: the model's name and description as the program will keep them.
local save = screen("buildSave", 470, 250, 340, 150, L("BBB_UI_SAVE_TITLE"))
-- The name the model is kept under is the locale's text itself, not its key.
local function localized(key)
    local reply = service("GetLocalizedString", {string = key})
    return type(reply) == "table" and type(reply.string) == "string" and reply.string or key
end
local saveName = nil
save:button(L("BBB_UI_SAVE"), 150, 116, 86, function()
    send("B3SaveMetaData", {name = saveName, description = "", locked = false, moderate = false, isNew = true})
    save:show(false)
end)
save:button(L("UI_CANCEL"), 244, 116, 86, function() save:show(false) end)
function openSave()
    saveName = saveName or localized("BBB_UI_DEFAULT_MODEL_NAME")
    save:show(true)
    save:lines({L("BBB_UI_SAVE_NAME") .. " " .. saveName})
end

local function showBuildTools(on)
    tools:show(on) groups:show(on) settings:show(on) colours:show(on)
    if on then fillColours() showToolMode() showColour() else save:show(false) end
end

-- The quantity next to the cursor while cloning.
local quantity = ui.text{name = "cloneQuantity", x = 0, y = 0, text = "", size = 14, color = 0xFFFF80, visible = false}

-- The property ---------------------------------------------------------------------------------------------

local entrance = screen("propertyEntrance", 340, 90, 600, 470, "")
local entrancePage = {offset = 0, total = 0, sort = 0, own = false}
local pageSize = 8
local function requestPage(start, sort)
    send("RequestPropertyInfo", {start = start, amount = pageSize, sort = sort, reptime = 0, filterText = ""})
end
entrance:button(L("PROPERTY_UI_PREVIOUS"), 10, 436, 90, function()
    requestPage(math.max(0, entrancePage.offset - pageSize), entrancePage.sort)
end)
entrance:button(L("PROPERTY_UI_NEXT"), 106, 436, 90, function()
    if entrancePage.offset + pageSize < entrancePage.total then requestPage(entrancePage.offset + pageSize, entrancePage.sort) end
end)
entrance:button(L("PROPERTY_UI_MY_PROPERTY"), 202, 436, 130, function()
    send("PropertyEntranceSelected", {["goto"] = true, selection = -1})
    entrance:show(false)
end)
entrance:button(L("PROPERTY_UI_ALL_PROPERTIES"), 338, 436, 130, function() requestPage(0, 0) end)
entrance:button(L("UI_CANCEL"), 504, 436, 86, function()
    send("PropertyEntranceSelected", {["goto"] = false})
    entrance:show(false)
end)
local function showEntrance(args)
    entrancePage.offset = tonumber(args.currentOffset) or 0
    entrancePage.total = tonumber(args.totalProperties) or 0
    entrancePage.own = args.isPlayersOwn == true
    entrance.title.text = text(args.mapname) .. "  " .. text(args.address)
    local places = type(args.place) == "table" and args.place or {}
    local lines = {text(args.description),
                   L("PROPERTY_UI_SHOWING") .. " " .. (entrancePage.offset + 1) .. "-" ..
                       (entrancePage.offset + #places) .. " / " .. entrancePage.total}
    local function label(i)
        local p = places[i]
        local marks = (p.isBff == true and " *" or "") .. (p.isFriend == true and " +" or "") ..
                          (p.isGuildmate == true and " #" or "")
        return text(p.name) .. aside(" ", p.ownername) .. "  " .. L("PROPERTY_UI_REPUTATION") .. " " ..
                   text(p.rep) .. "  " .. L("PROPERTY_UI_VISITORS") .. " " .. text(p.visitors) .. marks ..
                   (p.isModerated == true and "" or ("  " .. L("PROPERTY_UI_UNMODERATED")))
    end
    entrance:show(true)
    rows(entrance, 74, 40, #places, label, function(i)
        send("PropertyEntranceSelected", {["goto"] = true, selection = i - 1})
        entrance:show(false)
    end)
    for i = 1, #places do lines[#lines + 1] = label(i) .. "  " .. text(places[i].description) end
    entrance.body.text = spelled(table.concat({lines[1], lines[2]}, "\n"))
    shown.propertyEntrance = lines
end

local management = screen("propertyManagement", 340, 80, 600, 480, L("PROPERTY_UI_MANAGEMENT"))
local managed = {}
local population = nil
local function showManagement()
    local a = managed
    local lines
    if tonumber(a.isReady) ~= 1 then
        lines = {L("PROPERTY_UI_WAITING")}
    else
        lines = {text(a.propertyName) .. aside("  ", a.address),
                 text(a.description),
                 L("PROPERTY_UI_OWNER") .. " " .. text(a.ownerName) ..
                     (a.isMine == true and ("  " .. L("PROPERTY_UI_YOURS")) or "") ..
                     (a.isUnowned == true and ("  " .. L("PROPERTY_UI_UNOWNED")) or ""),
                 text(a.templateDescription),
                 L("PROPERTY_UI_REPUTATION") .. " " .. text(a.reputation) .. "   " .. L("PROPERTY_UI_VOTES") .. " " ..
                     text(a.propertyVotesEarned) .. "   " .. L("PROPERTY_UI_VOTES_LEFT") .. " " .. text(a.playerVotesLeft),
                 L("PROPERTY_UI_RENT") .. " " .. text(a.rent) .. " / " .. text(a.rentDuration) .. "   " ..
                     L("PROPERTY_UI_DUE") .. " " .. text(a.dueDate) .. "   " .. L("PROPERTY_UI_RENEW") .. " " .. text(a.renew),
                 L("PROPERTY_UI_REQUIREMENT") .. " " .. text(a.repAchievementReq) ..
                     (a.hasAchievement == true and "" or ("  " .. L("PROPERTY_UI_NOT_YET"))),
                 L("PROPERTY_UI_COINS") .. " " .. text(a.playersMoney) .. "   " .. L("PROPERTY_UI_CLONES_LEFT") .. " " ..
                     text(a.clonesMessage),
                 L("PROPERTY_UI_MODERATION") .. " " .. text(a.moderationStatus) .. "   " .. L("PROPERTY_UI_TYPE") .. " " ..
                     text(a.propertyType)}
    end
    if population ~= nil then lines[#lines + 1] = L("PROPERTY_UI_POPULATION") .. " " .. population end
    management:lines(lines)
end
local function closeManagement(affirm)
    send("PropertyManagementSelected", {affirm = affirm, action = 0, name = text(managed.propertyName),
                                        description = text(managed.description), renew = tonumber(managed.renew) or 0})
    management:show(false)
end
management:button(L("UI_OK"), 10, 446, 70, function() closeManagement(true) end)
management:button(L("PROPERTY_UI_RENEW_TOGGLE"), 86, 446, 110, function()
    managed.renew = (tonumber(managed.renew) or 0) == 0 and 1 or 0
    send("UpdateLocalPropertyValues", {renew = managed.renew, name = text(managed.propertyName),
                                       desc = text(managed.description)})
    showManagement()
end)
management:button(L("PROPERTY_UI_ASK_MODERATION"), 202, 446, 120, function()
    send("ModReq", {Owner = managed.isMine == true, modText = ""})
end)
management:button(L("PROPERTY_UI_MOD_LOG"), 328, 446, 80, function() send("ReqModLog", {numRecords = 10, days = false}) end)
local gmButtons = {
    management:button(L("PROPERTY_UI_APPROVE"), 10, 416, 90, function() send("GMModResponse", {approve = true, modText = ""}) end),
    management:button(L("PROPERTY_UI_REJECT"), 106, 416, 90, function() send("GMModResponse", {approve = false, modText = ""}) end),
    management:button(L("PROPERTY_UI_UNMODERATE"), 202, 416, 120, function() send("SetUnmod", {}) end),
}
management:button(L("UI_CANCEL"), 504, 446, 86, function() closeManagement(false) end)

local vendor = screen("propertyVendor", 390, 140, 500, 300, L("PROPERTY_UI_RENT_TITLE"))
local rentButton = vendor:button(L("PROPERTY_UI_RENT_IT"), 10, 266, 100, function()
    send("PropertyRentalConfirmed", {confirmed = true})
    vendor:show(false)
end)
vendor:button(L("UI_CANCEL"), 404, 266, 86, function()
    send("PropertyRentalConfirmed", {confirmed = false})
    vendor:show(false)
end)
local function showVendor(a)
    local lines
    if tonumber(a.isReady) ~= 1 then
        lines = {L("PROPERTY_UI_WAITING")}
    else
        lines = {text(a.propertyName) .. aside("  ", a.address), text(a.propertyDescription),
                 L("PROPERTY_UI_RENT") .. " " .. whole(a.cost) .. " / " .. text(a.rentDuration),
                 L("PROPERTY_UI_COINS") .. " " .. whole(a.playersMoney),
                 a.hasAchievement == true and "" or (L("PROPERTY_UI_NEEDS_MISSION") .. " " .. text(a.reqMissionID))}
    end
    vendor:show(a.visible ~= false)
    rentButton.rect.visible = vendor:shown() and tonumber(a.isReady) == 1 and a.hasAchievement ~= false
    rentButton.label.visible = rentButton.rect.visible
    vendor:lines(lines)
end

-- The edit action bar: the property editor's modes, the current one lit.
local actionBar = screen("propertyEditBar", 300, 640, 680, 70, L("PROPERTY_UI_EDIT"))
local modeButtons = {}
for mode, key in ipairs({"PROPERTY_UI_MODE_PLACE", "PROPERTY_UI_MODE_BEHAVIORS", "PROPERTY_UI_MODE_BUILD",
                         "PROPERTY_UI_MODE_PICK_UP"}) do
    modeButtons[mode - 1] = actionBar:button(L(key), 10 + (mode - 1) * 126, 36, 120,
                                             function() send("PropEditActionFromUI", {action = mode - 1}) end)
end
actionBar:button(L("PROPERTY_UI_EXIT_EDIT"), 574, 36, 96, function() send("PropEditExit", {}) end)
local editMode = 0
local function showEditMode()
    for mode, b in pairs(modeButtons) do b.rect.color = mode == editMode and 0x6A8AC0 or 0x3C5A80 end
    actionBar.title.text = L("PROPERTY_UI_EDIT")
    shown.propertyEditBar = {tostring(editMode)}
end

local behaviour = screen("behaviorEdit", 0, 0, 220, 70, L("PROPERTY_UI_BEHAVIORS"))
local function placeBehaviour(x, y)
    if x < 0 or y < 0 then behaviour:show(false) return end
    local dx, dy = math.min(x, 1280 - 220) - behaviour.x, math.min(y, 720 - 70) - behaviour.y
    for _, part in ipairs(behaviour.parts) do part.x = part.x + dx part.y = part.y + dy end
    behaviour.x, behaviour.y = behaviour.x + dx, behaviour.y + dy
end

-- Choice build and modular build -------------------------------------------------------------------------

local choice = screen("choiceBuild", 440, 200, 400, 160, L("BUILD_UI_CHOOSE"))
local choiceSelected = 0
local function showChoice(args)
    local count = tonumber(args.numSelections) or 0
    choice:show(args.bShow == true)
    if not choice:shown() then return end
    choiceSelected = 0
    -- Each choice by the name of the model it builds; one the data leaves unnamed by its number.
    local names = type(args.selectionNames) == "table" and args.selectionNames or {}
    local function label(i)
        local name = text(names[i])
        if name ~= "" then return name end
        return L("BUILD_UI_CHOICE") .. " " .. i
    end
    rows(choice, 34, 28, count, label, function(i)
        choiceSelected = i
        send("UIChoiceBuildSelected", {buttonIndex = i})
        choice:lines({label(i)})
    end)
    choice.body.text = ""
    shown.choiceBuild = {tostring(count)}
end
choice:button(L("BUILD_UI_BUILD"), 10, 126, 90, function()
    if choiceSelected > 0 then send("ChoiceBuildSelectionMade", {selectionIndex = choiceSelected}) choice:show(false) end
end)
choice:button(L("UI_CANCEL"), 304, 126, 86, function() send("ActivityExited", {}) choice:show(false) end)

local modular = screen("modularBuild", 440, 600, 400, 100, L("BUILD_UI_MODULAR"))
local confirmButton = modular:button(L("BUILD_UI_BUILD"), 10, 66, 90, function() send("ModBuildConfirmed", {confirmed = true}) end)
modular:button(L("UI_CANCEL"), 304, 66, 86, function() send("ModBuildConfirmed", {confirmed = false}) end)
local modularEnabled = false
local function showModularEnabled()
    confirmButton.rect.color = modularEnabled and 0x408040 or 0x505050
end

-- Exhibits ------------------------------------------------------------------------------------------------

local placement = screen("exhibitPlacement", 420, 200, 440, 190, L("EXHIBIT_UI_PLACE_TITLE"))
placement:button(L("EXHIBIT_UI_PLACE"), 10, 156, 90, function() send("ExhibitPlace", {confirm = true}) end)
placement:button(L("UI_CANCEL"), 344, 156, 86, function() send("ExhibitPlace", {confirm = false}) end)
local replacement = screen("exhibitReplace", 420, 200, 440, 170, L("EXHIBIT_UI_REPLACE_TITLE"))
replacement:button(L("EXHIBIT_UI_REPLACE"), 10, 136, 90, function() send("ConfirmReplaceModel", {confirm = true}) end)
replacement:button(L("UI_CANCEL"), 344, 136, 86, function() send("ConfirmReplaceModel", {confirm = false}) end)
local voting = screen("exhibitVoting", 420, 180, 440, 220, L("EXHIBIT_UI_VOTE_TITLE"))
-- The program lets go of the screen's answer once it has one: the screen closes with it.
local voteButton = voting:button(L("EXHIBIT_UI_VOTE"), 10, 186, 90,
                                 function() send("ExhibitVote", {vote = true}) voting:show(false) end)
voting:button(L("UI_CANCEL"), 344, 186, 86, function() send("ExhibitVote", {vote = false}) voting:show(false) end)
local modelInfo = screen("exhibitModelInfo", 420, 200, 440, 170, L("EXHIBIT_UI_MODEL_TITLE"))
modelInfo:button(L("UI_OK"), 344, 136, 86, function() modelInfo:show(false) end)
-- A screen's body is translated only when it begins with a phrase: its first line names what it shows.
local function modelLines(a)
    return {L("EXHIBIT_UI_MODEL") .. " " .. text(a.modelName) .. aside("  ", a.category), text(a.description),
            L("EXHIBIT_UI_OWNER") .. " " .. text(a.owner) .. "   " .. L("EXHIBIT_UI_CREATOR") .. " " .. text(a.origCreator),
            L("EXHIBIT_UI_VOTES") .. " " .. text(a.totalVotes)}
end

-- Pet taming ----------------------------------------------------------------------------------------------

local taming = screen("petTaming", 440, 560, 400, 100, L("PET_UI_TAMING"))
local tamingRequired, tamingSelected, tamingTime = 0, 0, nil
local function tamingReady() return taming:shown() and tamingRequired > 0 and tamingSelected >= tamingRequired end
-- Build stays grey and takes no press until the pieces are picked: a build short of them only fails.
local buildButton = taming:button(L("PET_UI_BUILD"), 10, 66, 90, function()
    if tamingReady() then send("PetTamingBuild", {}) end
end)
taming:button(L("PET_UI_GIVE_UP"), 304, 66, 86, function() send("PetTamingExit", {}) end)
local function showTaming()
    local lines = {L("PET_UI_PIECES") .. " " .. tamingSelected .. " / " .. tamingRequired}
    if tamingTime ~= nil then lines[#lines + 1] = L("PET_UI_TIME_LEFT") .. " " .. math.max(0, math.floor(tamingTime)) end
    taming:lines(lines)
    buildButton.rect.color = tamingReady() and 0x408040 or 0x3C5A80
end

local unlocked = ui.text{name = "minimapUnlocked", x = 1040, y = 230, text = L("UI_MINIMAP_UNLOCKED"), size = 13,
                         color = 0xFFE080, visible = false}
local unlockedTime = 0

-- The program's messages --------------------------------------------------------------------------------

local states = {}
local function inState(name)
    for _, s in ipairs(states) do if s == name then return true end end
    return false
end

local handlers = {}
function handlers.pushGameState(a)
    states[#states + 1] = tostring(a.state)
    if a.state == "modular_building" then carryToWorld = true end
    if a.state == "building" then showBuildTools(true) end
    if a.state == "property_editing" then actionBar:show(true) showEditMode() end
end
function handlers.popGameState(a)
    for i = #states, 1, -1 do if states[i] == tostring(a.state) then table.remove(states, i) break end end
    if a.state == "modular_building" then carryToWorld = false carried = nil dropArea.visible = false end
    -- Leaving build mode closes everything it opened.
    if a.state == "building" then
        showBuildTools(false)
        if not inState("property_editing") and not inState("modular_building") then bag:show(false) end
        budget.visible = false
        quantity.visible = false
    end
    if a.state == "property_editing" then actionBar:show(false) behaviour:show(false) end
end
function handlers.ToggleBrikBag(a)
    bag:show(a.visible == true)
    budget.visible = bag:shown() and budget.text ~= ""
    if a.tabName ~= nil then bagTab = tostring(a.tabName) end
    if bag:shown() then fillBag() end
end
function handlers.BBBToggleSaveMetadata(a)
    if a.enabled == true then openSave() else save:show(false) end
end
function handlers.B3SetActiveToolMode(a)
    toolMode = tonumber(a.toolMode) or 0
    showToolMode()
    shown.buildTools = {tostring(toolMode)}
end
function handlers.B3SetColorPickerSelectedID(a)
    currentColour = tonumber(a.colorID) or -1
    showColour()
end
function handlers.BudgetMeterUpdate(a)
    budget.text = L("BBB_UI_BUDGET") .. " " .. math.floor(((tonumber(a.budgetValue) or 0) + (tonumber(a.budgetDelta) or 0)) * 100) .. "%"
    budget.visible = bag:shown()
end
function handlers.B3UpdateQuantityCursorHelper(a)
    quantity.visible = a.display == true
    quantity.text = "x" .. text(a.quantity)
    quantity.x, quantity.y = (tonumber(a.x) or 0) + 16, (tonumber(a.y) or 0) + 16
end
function handlers.TogglePropertyEntrance(a) showEntrance(a) end
function handlers.TogglePropertyManagement(a)
    managed = a
    management:show(true)
    for _, b in ipairs(gmButtons) do b.rect.visible = a.isGM == true b.label.visible = a.isGM == true end
    showManagement()
end
function handlers.UpdatePropertyManagementPopulation(a)
    population = tonumber(a.population) or 0
    if management:shown() then showManagement() end
end
function handlers.TogglePropertyVendor(a) showVendor(a) end
function handlers.UpdatePropertyEditActionBar(a)
    editMode = tonumber(a.editMode) or 0
    if inState("property_editing") then actionBar:show(true) end
    showEditMode()
end
function handlers.ToggleBehaviorEdit(a)
    if a.visible ~= true then behaviour:show(false) return end
    placeBehaviour(tonumber(a.xVal) or 0, tonumber(a.yVal) or 0)
    behaviour:show(true)
    behaviour:lines({L("PROPERTY_UI_MODEL") .. " " .. text(a.objectID)})
end
function handlers.updateBehaviorUIPosition(a)
    if behaviour:shown() then placeBehaviour(tonumber(a.xPosition) or -1, tonumber(a.yPosition) or -1) end
end
function handlers.ToggleChoiceBuildWindow(a) showChoice(a) end
function handlers.ToggleModBuildConfirm(a)
    modular:show(a.visible == true)
    if modular:shown() then modular:lines({text(a.tooltip)}) showModularEnabled() end
end
function handlers.ModBuildEnableCheck(a)
    modularEnabled = a.enable == true
    showModularEnabled()
    if modular:shown() then modular:lines({text(a.tooltip)}) end
end
function handlers.ToggleExhibitPlacement(a)
    placement:show(true)
    local lines = {L("EXHIBIT_UI_MODEL") .. " " .. text(a.modelName),
                   L("EXHIBIT_UI_COST") .. " " .. text(a.costToDisplay) .. "   " .. L("EXHIBIT_UI_MINUTES") .. " " ..
                       text(a.displayTimeInMinutes),
                   L("EXHIBIT_UI_REPUTATION_PER_VOTE") .. " " .. text(a.reputationPerVote)}
    for line in string.gmatch(text(a.errors), "[^<]+") do
        local cleaned = string.gsub(line, "^br>", "")
        if cleaned ~= "" then lines[#lines + 1] = cleaned end
    end
    placement:lines(lines)
end
function handlers.ExhibitPlacementEnd() placement:show(false) end
function handlers.ToggleExhibitReplaceModel(a)
    replacement:show(true)
    replacement:lines({L("EXHIBIT_UI_OLD_MODEL") .. " " .. text(a.oldModelName) .. "  (" .. L("EXHIBIT_UI_VOTES") .. " " ..
                           text(a.oldModelNumVotes) .. ")",
                       L("EXHIBIT_UI_SINCE") .. " " .. text(a.oldActivSince),
                       L("EXHIBIT_UI_NEW_MODEL") .. " " .. text(a.newModelName)})
end
function handlers.ExhibitReplacementEnd() replacement:show(false) end
function handlers.ToggleExhibitVoting(a)
    voting:show(true)
    local lines = modelLines(a)
    lines[#lines + 1] = L("EXHIBIT_UI_VOTES_LEFT") .. " " .. text(a.votesLeft)
    if a.sameAccount == true then lines[#lines + 1] = L("EXHIBIT_UI_YOUR_OWN") end
    if a.noAccount == true then lines[#lines + 1] = L("EXHIBIT_UI_NO_OWNER") end
    local canVote = a.sameAccount ~= true and (tonumber(a.votesLeft) or 0) > 0
    voteButton.rect.visible = canVote voteButton.label.visible = canVote
    voting:lines(lines)
end
function handlers.ExhibitVoteEnd() voting:show(false) end
function handlers.ToggleExhibitModelInfo(a)
    modelInfo:show(true)
    modelInfo:lines(modelLines(a))
end
function handlers.TogglePetTaming(a)
    taming:show(a.bShow == true)
    tamingRequired = tonumber(a.NumRequired) or 0
    tamingSelected = 0
    if not taming:shown() then tamingTime = nil end
    showTaming()
end
function handlers.UpdateTamingTimer(a)
    tamingTime = a.visible == true and (tonumber(a.timeRemaining) or 0) or nil
    if taming:shown() then showTaming() end
end
function handlers.SetNumSelected(a)
    tamingSelected = tonumber(a.NumSelected) or 0
    if taming:shown() then showTaming() end
end
function handlers.ClearNumSelected()
    tamingSelected = 0
    if taming:shown() then showTaming() end
end
function handlers.DisplayBuildButton(a)
    buildButton.rect.visible = taming:shown() and a.bShow ~= false
    buildButton.label.visible = buildButton.rect.visible
end
function handlers.UnlockMinimap()
    unlocked.visible = true
    unlockedTime = 5
    shown.minimapUnlocked = true
end
function handlers.UpdateInventoryItems()
    if bag:shown() then fillBag() end
end

-- Answers whether the name is one of the screens' own.
function sendMessage(name, args)
    local handler = handlers[name]
    if handler ~= nil then handler(type(args) == "table" and args or {}) return true end
    -- A bag's items or size changed.
    if bag:shown() and (string.match(name, "^Update%a+Items?$") or string.match(name, "^Set%a+Size$")) then fillBag() end
    return false
end

function onEnterFrame(seconds)
    if bagWaiting and bag:shown() then
        bagAskedAgo = bagAskedAgo + (seconds or 0)
        if bagAskedAgo >= 1 then fillBag() end
    end
    if unlockedTime > 0 then
        unlockedTime = unlockedTime - (seconds or 0)
        if unlockedTime <= 0 then unlocked.visible = false end
    end
end
