-- The loot selection of a chest: what lies in it, an item a row with a Take button, a Take All and a Close
-- button. It opens on "ToggleLootSelection" (visible, with the chest as loot_obj and its items), follows
-- "UpdateLootSelection" and closes when the program says so. Take sends the chest "TakeLootChestItem" with
-- the item's template, Take All "LootTakeAll", Close "LootCloseWindow".
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth = 900, 160, 320
local kRows = 8
local kRowHeight = 34
local kHeight = 96 + kRows * kRowHeight

local function tr(key) return "%[" .. key .. "]" end
local function textOf(value) return type(value) == "string" and value or "" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end

-- The chest whose loot shows, nil while closed.
local chest = nil
local function toChest(name, fields)
    if chest ~= nil then ExternalInterface.call("sendGameObjectMessage", chest, name, fields or {}) end
end

add("rect", {name = "lootPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xEFE7D2, hit = true})
add("rect", {name = "lootBand", x = kLeft, y = kTop, width = kWidth, height = 34, color = 0x6A8A2B})
add("text", {name = "lootTitle", x = kLeft + 14, y = kTop + 8, size = 17, color = 0xFFFFFF, text = tr("LOOT_WINDOW_TITLE")})
local empty = add("text", {name = "lootEmpty", x = kLeft + 14, y = kTop + 50, size = 14, color = 0x606060,
                           text = tr("LOOT_WINDOW_EMPTY")})

local rows = {}
for i = 1, kRows do
    local y = kTop + 44 + (i - 1) * kRowHeight
    local row = {}
    row.name = add("text", {name = "lootName" .. i, x = kLeft + 14, y = y + 6, size = 14, color = 0x202020, text = ""})
    row.button = add("rect", {name = "lootTake" .. i, x = kLeft + kWidth - 94, y = y + 2, width = 80, height = 26,
                              color = 0x3A6EA5, hit = true,
                              onPress = function()
                                  if row.item ~= nil then
                                      toChest("TakeLootChestItem",
                                              {templateID = tonumber(row.item.templateID or row.item.template_id) or -1})
                                  end
                              end})
    row.label = add("text", {name = "lootTakeLabel" .. i, x = kLeft + kWidth - 94, y = y + 7, width = 80,
                             align = "center", size = 13, color = 0xFFFFFF, text = tr("LOOT_WINDOW_TAKE")})
    rows[i] = row
end

local function bottomButton(name, x, labelKey, onPress)
    add("rect", {name = name, x = x, y = kTop + kHeight - 42, width = 130, height = 30, color = 0x6A8A2B, hit = true,
                 onPress = onPress})
    add("text", {name = name .. "Label", x = x, y = kTop + kHeight - 36, width = 130, align = "center", size = 14,
                 color = 0xFFFFFF, text = tr(labelKey)})
end
bottomButton("lootTakeAll", kLeft + 14, "LOOT_WINDOW_TAKE_ALL", function() toChest("LootTakeAll") end)
bottomButton("lootClose", kLeft + kWidth - 144, "UI_CLOSE", function() toChest("LootCloseWindow") end)

local function fill(items)
    local shown = 0
    for _, item in ipairs(type(items) == "table" and items or {}) do
        if type(item) == "table" and shown < kRows then
            shown = shown + 1
            local count = tonumber(item.stackSize) or 1
            local name = textOf(item.name)
            if name == "" then name = tostring(item.templateID or "") end
            rows[shown].item = item
            rows[shown].name.text = name .. (count > 1 and ("  x" .. math.floor(count)) or "")
        end
    end
    for i = 1, kRows do
        local used = chest ~= nil and i <= shown
        if i > shown then rows[i].item = nil end
        rows[i].name.visible = used
        rows[i].button.visible = used
        rows[i].label.visible = used
    end
    empty.visible = chest ~= nil and shown == 0
end

local function show(open)
    for _, element in ipairs(elements) do element.visible = open end
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleLootSelection" then
        if args.visible == true then
            chest = textOf(args.loot_obj)
            show(true)
            fill(args.items)
        else
            chest = nil
            show(false)
        end
    elseif name == "UpdateLootSelection" then
        if chest ~= nil then fill(args.items) end
    else
        return false
    end
    return true
end
function onEndOfSequence(name) end
