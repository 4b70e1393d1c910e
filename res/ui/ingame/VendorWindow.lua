-- The vendor window: the vendor's stock with each item's price and a Buy button, the player's own items with a
-- Sell button each, and the player's coins. It opens on "ToggleVendorWindow" (active) and asks the vendor's
-- stock of "GetVendorItems", the player's items of "GetInventoryItems" and the coins of "GetProfile"; the coins
-- follow "SetCurrency" and both lists every change of the player's bags. Buy sends "BuyItem" (the item's id,
-- its template and a count of 1), Sell "SellItem" (the item's id), the close button "CloseVendor".
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 300, 110, 680, 480
local kRows = 9
local kRowHeight = 36
local kColumn = 330

local function tr(key) return "%[" .. key .. "]" end
local function send(name, args) return ExternalInterface.call("sendMessage", name, args or {}) end
local function service(name, args) return ExternalInterface.call("callService", name, args or {}) end
local function textOf(value) return type(value) == "string" and value or "" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end

add("rect", {name = "vendorPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xEDE6D6,
             hit = true})
add("rect", {name = "vendorBand", x = kLeft, y = kTop, width = kWidth, height = 36, color = 0x8A5A2B})
add("text", {name = "vendorTitle", x = kLeft + 16, y = kTop + 8, size = 18, color = 0xFFFFFF,
             text = tr("VENDOR_WINDOW_TITLE")})
add("text", {name = "vendorStockTitle", x = kLeft + 16, y = kTop + 46, size = 15, color = 0x8A5A2B,
             text = tr("VENDOR_WINDOW_FOR_SALE")})
add("text", {name = "vendorOwnTitle", x = kLeft + 16 + kColumn, y = kTop + 46, size = 15, color = 0x8A5A2B,
             text = tr("VENDOR_WINDOW_YOUR_ITEMS")})
add("text", {name = "vendorCoinsLabel", x = kLeft + 16, y = kTop + kHeight - 36, size = 15, color = 0x202020,
             text = tr("VENDOR_WINDOW_COINS")})
local coinsText = add("text", {name = "vendorCoins", x = kLeft + 120, y = kTop + kHeight - 36, size = 15,
                               color = 0x202020, text = "0"})
add("rect", {name = "vendorClose", x = kLeft + kWidth - 130, y = kTop + kHeight - 42, width = 114, height = 30,
             color = 0x8A5A2B, hit = true, onPress = function() send("CloseVendor", {}) end})
add("text", {name = "vendorCloseLabel", x = kLeft + kWidth - 130, y = kTop + kHeight - 36, width = 114,
             align = "center", size = 15, color = 0xFFFFFF, text = tr("UI_CLOSE")})

-- A column of rows, each an item's name and count, a price and a button; the rows hold the items shown.
local function column(prefix, x, labelKey, onPress)
    local rows = {}
    for i = 1, kRows do
        local y = kTop + 72 + (i - 1) * kRowHeight
        local row = {}
        row.name = add("text", {name = prefix .. "Name" .. i, x = x, y = y + 6, size = 14, color = 0x202020,
                                text = ""})
        row.price = add("text", {name = prefix .. "Price" .. i, x = x + 150, y = y + 6, width = 70,
                                 align = "right", size = 14, color = 0x6A4A1B, text = ""})
        row.button = add("rect", {name = prefix .. "Button" .. i, x = x + 230, y = y + 2, width = 80, height = 26,
                                  color = 0x3A6EA5, hit = true,
                                  onPress = function() if row.item ~= nil then onPress(row.item) end end})
        row.label = add("text", {name = prefix .. "Label" .. i, x = x + 230, y = y + 7, width = 80,
                                 align = "center", size = 13, color = 0xFFFFFF, text = tr(labelKey)})
        rows[i] = row
    end
    return rows
end

local function idOf(item) return item.id ~= nil and tostring(item.id) or "0" end
local stock = column("vendorItem", kLeft + 16, "VENDOR_WINDOW_BUY", function(item)
    send("BuyItem", {id = idOf(item), template_id = tonumber(item.template_id or item.templateID) or -1, count = 1})
end)
local own = column("ownItem", kLeft + 16 + kColumn, "VENDOR_WINDOW_SELL", function(item)
    send("SellItem", {id = idOf(item)})
end)

local open = false

local function fill(rows, items, withPrice)
    local shown = 0
    for _, item in ipairs(type(items) == "table" and items or {}) do
        -- A stack the program has just emptied (a sale's last item) is told before it leaves the bag.
        if type(item) == "table" and shown < kRows and tonumber(item.stackSize) ~= 0 then
            shown = shown + 1
            local row = rows[shown]
            local count = tonumber(item.stackSize) or 1
            local name = textOf(item.name)
            if name == "" then name = tostring(item.templateID or "") end
            row.item = item
            row.name.text = name .. (count > 1 and ("  x" .. math.floor(count)) or "")
            row.price.text = withPrice and tostring(math.floor(tonumber(item.money) or 0)) or ""
        end
    end
    for i = 1, kRows do
        local row = rows[i]
        local used = i <= shown
        if not used then row.item = nil end
        row.name.visible = open and used
        row.price.visible = open and used
        row.button.visible = open and used
        row.label.visible = open and used
    end
end

local function refresh()
    local vendor = service("GetVendorItems", {})
    fill(stock, type(vendor) == "table" and vendor.items or nil, true)
    local bag = service("GetInventoryItems", {invType = 0})
    fill(own, type(bag) == "table" and bag.items or nil, false)
end

local function show(active)
    open = active
    for _, element in ipairs(elements) do element.visible = active end
    if active then
        local profile = service("GetProfile", {})
        if type(profile) == "table" and profile.Currency ~= nil then coinsText.text = tostring(profile.Currency) end
        refresh()
    else
        fill(stock, nil, true)
        fill(own, nil, false)
    end
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleVendorWindow" then
        show(args.active == true)
        return true
    elseif name == "SetCurrency" then
        if args.currency ~= nil then coinsText.text = tostring(args.currency) end
        return true
    elseif open and (string.match(name, "^Update%a+Items?$") or string.match(name, "^Set%a+Size$")) then
        refresh()
    end
    return false
end
function onEndOfSequence(name) end
