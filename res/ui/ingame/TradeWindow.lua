-- The trade window between the player and another player. "ToggleTrade" with an invitation ("invite" true)
-- asks first: the player named ("trader") wants to trade; Trade answers the invitation yes (the game message
-- "MessageBoxRespond" to the local character with the identifier "Trade_Invite" and button 1) and starts the
-- trade ("StartTrade"), Decline answers no (button 0). Without an invitation the window opens on the trade at
-- once; "ToggleTrade" with "visible" false closes it. The player's side lists their unequipped items (asked of
-- "GetInventoryItems") with an Offer button each that puts the item into the offer or takes it back, and a
-- field for the coins offered with their own coins beside it (asked of "GetProfile"); every change of the offer
-- is sent ("SetTradeItems" with the items' ids and "currency"). The other side shows the other player's offer
-- as the program reports it ("SetTradeItems": the items and the coins). Confirm agrees to the trade as it
-- stands ("SetTradeConfirm") and holds the player's offer; a new offer from the other player takes that
-- agreement back, and Accept agrees to the changed trade ("TradeAccept"). Cancel ends it ("TradeCancel").
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 300, 100, 680, 480
local kMargin = 16
local kRows = 8
local kRowHeight = 32
local kColumn = 330
-- The coins travel as a movie number, exact to 2^24: seven digits keep every amount whole.
local kCoinDigits = 7

local function tr(key) return "%[" .. key .. "]" end
local function send(name, args) return ExternalInterface.call("sendMessage", name, args or {}) end
local function service(name, args) return ExternalInterface.call("callService", name, args or {}) end
local function textOf(value) return type(value) == "string" and value or "" end

-- Two sets of elements: the invitation's box and the trade's window.
local invitation, window = {}, {}
local function adder(into)
    return function(kind, fields)
        fields.visible = false
        local element = ui[kind](fields)
        into[#into + 1] = element
        return element
    end
end
local function buttonOf(add)
    return function(name, x, y, width, key, onPress)
        local back = add("rect", {name = name, x = x, y = y, width = width, height = 28, color = 0x3A6EA5,
                                  hit = true, onPress = onPress})
        local label = add("text", {name = name .. "Label", x = x, y = y + 6, width = width, align = "center",
                                   size = 14, color = 0xFFFFFF, text = tr(key)})
        return back, label
    end
end
local function showAll(set, visible)
    for _, element in ipairs(set) do element.visible = visible end
end

-- The trade as it stands.
local trader = ""
local open = false
local ownItems = {}
local offered = {}     -- id -> true for the items in the player's offer
local coins = ""       -- the coins offered, as typed
local accepted = false -- the player agrees to the trade as it stands
local agreedOnce = false

-- The invitation.
local addInvite = adder(invitation)
local inviteButton = buttonOf(addInvite)
local kBoxLeft, kBoxTop, kBoxWidth = 460, 260, 360
addInvite("rect", {name = "tradeInvitePanel", x = kBoxLeft, y = kBoxTop, width = kBoxWidth, height = 130,
                   color = 0xF4F4F0, hit = true})
addInvite("rect", {name = "tradeInviteBand", x = kBoxLeft, y = kBoxTop, width = kBoxWidth, height = 4,
                   color = 0x3A6EA5})
local inviteName = addInvite("text", {name = "tradeInviteName", x = kBoxLeft + kMargin, y = kBoxTop + 18, size = 16,
                                      color = 0x202020, text = ""})
addInvite("text", {name = "tradeInviteText", x = kBoxLeft + kMargin, y = kBoxTop + 42, size = 14, color = 0x404040,
                   text = tr("TRADE_WINDOW_INVITE")})

local addWindow = adder(window)
local windowButton = buttonOf(addWindow)
addWindow("rect", {name = "tradePanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xEDE6D6,
                   hit = true})
addWindow("rect", {name = "tradeBand", x = kLeft, y = kTop, width = kWidth, height = 36, color = 0x8A5A2B})
local title = addWindow("text", {name = "tradeTitle", x = kLeft + kMargin, y = kTop + 8, size = 18,
                                 color = 0xFFFFFF, text = ""})
addWindow("text", {name = "tradeOwnTitle", x = kLeft + kMargin, y = kTop + 46, size = 15, color = 0x8A5A2B,
                   text = tr("TRADE_WINDOW_YOUR_OFFER")})
local theirTitle = addWindow("text", {name = "tradeTheirTitle", x = kLeft + kMargin + kColumn, y = kTop + 46,
                                      size = 15, color = 0x8A5A2B, text = ""})
local state = addWindow("text", {name = "tradeState", x = kLeft + kMargin, y = kTop + kHeight - 70, size = 14,
                                 color = 0x6A4A1B, text = ""})

local ownRows, theirRows = {}, {}
local sendOffer
for i = 1, kRows do
    local y = kTop + 72 + (i - 1) * kRowHeight
    local own = {}
    own.back = addWindow("rect", {name = "tradeOwnRow" .. i, x = kLeft + kMargin, y = y, width = kColumn - 24,
                                  height = kRowHeight - 4, color = 0xEDE6D6})
    own.name = addWindow("text", {name = "tradeOwnName" .. i, x = kLeft + kMargin + 6, y = y + 6, size = 14,
                                  color = 0x202020, text = ""})
    own.button, own.label = windowButton("tradeOffer" .. i, kLeft + kColumn - 118, y, 110, "TRADE_WINDOW_OFFER",
                                         function()
        if own.item == nil or accepted then return end
        local id = own.item.id
        offered[id] = not offered[id] or nil
        sendOffer()
    end)
    ownRows[i] = own
    theirRows[i] = addWindow("text", {name = "tradeTheirName" .. i, x = kLeft + kMargin + kColumn + 6, y = y + 6,
                                      size = 14, color = 0x202020, text = ""})
end

-- The coins: the player's own, and the field of those offered, which takes digits while it has the keyboard.
local kCoinsY = kTop + 72 + kRows * kRowHeight + 8
addWindow("text", {name = "tradeCoinsLabel", x = kLeft + kMargin, y = kCoinsY + 5, size = 14, color = 0x202020,
                   text = tr("TRADE_WINDOW_COINS")})
local focused = false
local field = addWindow("rect", {name = "tradeCoinsField", x = kLeft + kMargin + 70, y = kCoinsY, width = 100,
                                 height = 26, color = 0xF4F4F0, hit = true})
local fieldText = addWindow("text", {name = "tradeCoins", x = kLeft + kMargin + 76, y = kCoinsY + 5, size = 14,
                                     color = 0x202020, text = ""})
local ownCoins = addWindow("text", {name = "tradeOwnCoins", x = kLeft + kMargin, y = kCoinsY + 34, size = 12,
                                    color = 0x606060, text = ""})
local theirCoins = addWindow("text", {name = "tradeTheirCoins", x = kLeft + kMargin + kColumn + 6, y = kCoinsY + 5,
                                      size = 14, color = 0x202020, text = ""})
local function setFocus(on)
    if on == focused then return end
    focused = on
    field.color = on and 0xFFFFFF or 0xF4F4F0
    send("toggleKBFocus", {focus = on})
end
field.onPress = function() if not accepted then setFocus(true) end end

local confirm, confirmLabel
local accept, acceptLabel
local function draw()
    for i = 1, kRows do
        local row = ownRows[i]
        local item = ownItems[i]
        row.item = item
        local used = open and item ~= nil
        local chosen = used and offered[item.id] == true
        if used then
            local count = tonumber(item.stackSize) or 1
            local name = textOf(item.name)
            if name == "" then name = tostring(item.templateID or "") end
            row.name.text = name .. (count > 1 and ("  x" .. math.floor(count)) or "")
            row.label.text = tr(chosen and "TRADE_WINDOW_TAKE_BACK" or "TRADE_WINDOW_OFFER")
        end
        row.back.color = chosen and 0xD8C49A or 0xEDE6D6
        row.back.visible = used
        row.name.visible = used
        row.button.visible = used and not accepted
        row.label.visible = row.button.visible
    end
    fieldText.text = coins
    confirm.visible = open and not accepted and not agreedOnce
    confirmLabel.visible = confirm.visible
    accept.visible = open and not accepted and agreedOnce
    acceptLabel.visible = accept.visible
    if accepted then
        state.text = tr("TRADE_WINDOW_AGREED")
    elseif agreedOnce then
        state.text = tr("TRADE_WINDOW_CHANGED")
    else
        state.text = ""
    end
end

sendOffer = function()
    local items = {}
    for _, item in ipairs(ownItems) do
        if offered[item.id] then items[#items + 1] = {id = item.id} end
    end
    send("SetTradeItems", {items = items, currency = tonumber(coins) or 0})
    draw()
end

local function agree()
    setFocus(false)
    accepted = true
    agreedOnce = true
    draw()
end
confirm, confirmLabel = windowButton("tradeConfirm", kLeft + kWidth - 286, kTop + kHeight - 44, 130,
                                     "TRADE_WINDOW_CONFIRM", function()
    agree()
    send("SetTradeConfirm", {})
end)
accept, acceptLabel = windowButton("tradeAccept", kLeft + kWidth - 286, kTop + kHeight - 44, 130,
                                   "TRADE_WINDOW_ACCEPT", function()
    agree()
    send("TradeAccept", {})
end)
windowButton("tradeOfferCoins", kLeft + kMargin + 180, kCoinsY - 1, 80, "TRADE_WINDOW_OFFER",
             function() if not accepted then setFocus(false) sendOffer() end end)

local function close()
    setFocus(false)
    open = false
    showAll(invitation, false)
    showAll(window, false)
    ownItems, offered, coins, accepted, agreedOnce = {}, {}, "", false, false
    for i = 1, kRows do theirRows[i].text = "" end
    theirCoins.text = ""
end
windowButton("tradeCancel", kLeft + kWidth - 146, kTop + kHeight - 44, 130, "UI_CANCEL", function()
    close()
    send("TradeCancel", {})
end)

local function openTrade()
    showAll(invitation, false)
    open = true
    showAll(window, true)
    title.text = tr("TRADE_WINDOW_TITLE") .. " " .. trader
    theirTitle.text = trader
    ownItems = {}
    local bag = service("GetInventoryItems", {invType = 0})
    for _, item in ipairs(type(bag) == "table" and type(bag.items) == "table" and bag.items or {}) do
        if type(item) == "table" and item.isEquipped ~= true and tonumber(item.stackSize) ~= 0 and
            #ownItems < kRows then
            ownItems[#ownItems + 1] = {id = item.id ~= nil and tostring(item.id) or "0", name = item.name,
                                       templateID = item.templateID, stackSize = item.stackSize}
        end
    end
    local profile = service("GetProfile", {})
    ownCoins.text = type(profile) == "table" and profile.Currency ~= nil
                        and tr("TRADE_WINDOW_YOU_HAVE") .. " " .. tostring(profile.Currency) or ""
    theirCoins.text = tr("TRADE_WINDOW_COINS") .. " 0"
    draw()
end

local function answerInvitation(yes)
    ExternalInterface.call("sendGameObjectMessage", "localCharacter", "MessageBoxRespond",
                           {iButton = yes and 1 or 0, identifier = "Trade_Invite"})
    if yes then
        send("StartTrade", {})
        openTrade()
    else
        close()
    end
end
inviteButton("tradeInviteYes", kBoxLeft + 40, kBoxTop + 84, 120, "TRADE_WINDOW_TRADE",
             function() answerInvitation(true) end)
inviteButton("tradeInviteNo", kBoxLeft + kBoxWidth - 160, kBoxTop + 84, 120, "TRADE_WINDOW_DECLINE",
             function() answerInvitation(false) end)

-- The other player's offer as the program reports it.
local function showTheirs(args)
    local shown = 0
    for _, item in ipairs(type(args.items) == "table" and args.items or {}) do
        if type(item) == "table" and shown < kRows then
            shown = shown + 1
            local count = tonumber(item.stackSize) or 1
            local name = textOf(item.name)
            if name == "" then name = tostring(item.templateID or item.template_id or "") end
            theirRows[shown].text = name .. (count > 1 and ("  x" .. math.floor(count)) or "")
        end
    end
    for i = shown + 1, kRows do theirRows[i].text = "" end
    theirCoins.text = tr("TRADE_WINDOW_COINS") .. " " .. (args.currency ~= nil and tostring(args.currency) or "0")
    -- A new offer takes the player's agreement back.
    accepted = false
    draw()
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleTrade" then
        if args.visible == false then
            close()
        else
            trader = textOf(args.trader)
            if args.invite == true then
                close()
                inviteName.text = trader
                showAll(invitation, true)
            else
                openTrade()
            end
        end
    elseif name == "SetTradeItems" then
        showTheirs(args)
    else
        return false
    end
    return true
end

-- Typing the coins while the field has the keyboard: digits only, Backspace takes the last.
function onKeyDown(code, ascii, char, modifiers)
    if not focused or code ~= 8 then return end
    coins = string.sub(coins, 1, -2)
    draw()
end
function onText(text)
    if not focused then return end
    for digit in string.gmatch(text, "%d") do
        if coins == "0" then coins = "" end
        if #coins < kCoinDigits then coins = coins .. digit end
    end
    draw()
end
function onEndOfSequence(name) end
