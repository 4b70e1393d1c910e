-- The context menu of another player, at the place the program gives ("OpenPlayerContextMenu": the player's
-- name, whether they are a friend, ignored or a ghost) with a Close button. A click on an object that has a
-- name ("ObjectClicked") asks the program for that player's menu ("RequestPlayerContextMenu"). Trade invites
-- the player to a trade ("RequestTrade" with their object id, "toID").
movie = {width = 1280, height = 720, frameRate = 30}

local kWidth, kHeight = 220, 160

local function tr(key) return "%[" .. key .. "]" end
local function textOf(value) return type(value) == "string" and value or "" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = {element = element, dx = fields.x, dy = fields.y}
    return element
end

add("rect", {name = "menuPanel", x = 0, y = 0, width = kWidth, height = kHeight, color = 0xF4F4F0, hit = true})
add("rect", {name = "menuBand", x = 0, y = 0, width = kWidth, height = 30, color = 0x3A6EA5})
local title = add("text", {name = "menuName", x = 10, y = 6, width = kWidth - 20, size = 15, color = 0xFFFFFF, text = ""})
local notes = add("text", {name = "menuNotes", x = 10, y = 40, width = kWidth - 20, size = 13, color = 0x404040,
                           text = ""})
-- The player the menu is open for: their object id as the program gives it.
local playerID = ""
local function close() for _, e in ipairs(elements) do e.element.visible = false end end
add("rect", {name = "menuTrade", x = 10, y = kHeight - 66, width = kWidth - 20, height = 26, color = 0x3A6EA5,
             hit = true, onPress = function()
                 close()
                 if playerID ~= "" then ExternalInterface.call("sendMessage", "RequestTrade", {toID = playerID}) end
             end})
add("text", {name = "menuTradeLabel", x = 10, y = kHeight - 61, width = kWidth - 20, align = "center", size = 13,
             color = 0xFFFFFF, text = tr("CONTEXT_MENU_TRADE")})
add("rect", {name = "menuClose", x = 10, y = kHeight - 36, width = kWidth - 20, height = 26, color = 0x3A6EA5,
             hit = true, onPress = close})
add("text", {name = "menuCloseLabel", x = 10, y = kHeight - 31, width = kWidth - 20, align = "center", size = 13,
             color = 0xFFFFFF, text = tr("UI_CLOSE")})

local function open(args)
    local x = math.max(0, math.min(1280 - kWidth, tonumber(args.mouseX) or 0))
    local y = math.max(0, math.min(720 - kHeight, tonumber(args.mouseY) or 0))
    for _, e in ipairs(elements) do
        e.element.x = x + e.dx
        e.element.y = y + e.dy
        e.element.visible = true
    end
    title.text = textOf(args.playerName)
    playerID = textOf(args.playerID)
    local lines = {}
    if args.isFriend == true then lines[#lines + 1] = tr("CONTEXT_MENU_FRIEND") end
    if args.isIgnored == true then lines[#lines + 1] = tr("CONTEXT_MENU_IGNORED") end
    if args.isGhosted == true then lines[#lines + 1] = tr("CONTEXT_MENU_GHOSTED") end
    notes.text = table.concat(lines, "\n")
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "OpenPlayerContextMenu" then
        open(args)
    elseif name == "ObjectClicked" then
        local clicked = textOf(args.name)
        if clicked ~= "" then
            ExternalInterface.call("sendMessage", "RequestPlayerContextMenu", {playerName = clicked})
        end
    else
        return false
    end
    return true
end
function onEndOfSequence(name) end
