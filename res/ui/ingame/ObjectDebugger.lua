-- The object report ("ToggleObjectDebugger"): the object's number and what the game knows of it, a line per
-- value with the groups indented under their names, a page at a time with Previous and Next, and Close.
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 20, 80, 460, 560
local kLines = 28

local function tr(key) return "%[" .. key .. "]" end
local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end

add("rect", {name = "reportPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0x1C2228, alpha = 0.92,
             hit = true})
local title = add("text", {name = "reportTitle", x = kLeft + 10, y = kTop + 8, size = 15, color = 0xFFE080, text = ""})
local body = add("text", {name = "reportText", x = kLeft + 10, y = kTop + 34, size = 12, color = 0xE0E0E0, text = ""})
local lines, first = {}, 1

local function draw()
    local page = {}
    for i = first, math.min(#lines, first + kLines - 1) do page[#page + 1] = lines[i] end
    body.text = table.concat(page, "\n")
end

-- The tree as lines, its members in name order.
local function flatten(value, depth)
    local keys = {}
    for key, _ in pairs(value) do
        if type(key) ~= "string" or string.sub(key, 1, 5) ~= "__UI_" then keys[#keys + 1] = key end
    end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    for _, key in ipairs(keys) do
        local item = value[key]
        local indent = string.rep("  ", depth)
        if type(item) == "table" then
            lines[#lines + 1] = indent .. tostring(key) .. ":"
            flatten(item, depth + 1)
        else
            lines[#lines + 1] = indent .. tostring(key) .. ": " .. tostring(item)
        end
    end
end

local function button(name, x, labelKey, onPress)
    add("rect", {name = name, x = x, y = kTop + kHeight - 38, width = 100, height = 28, color = 0x3A6EA5, hit = true,
                 onPress = onPress})
    add("text", {name = name .. "Label", x = x, y = kTop + kHeight - 32, width = 100, align = "center", size = 13,
                 color = 0xFFFFFF, text = tr(labelKey)})
end
button("reportPrevious", kLeft + 10, "UI_PREVIOUS", function() first = math.max(1, first - kLines) draw() end)
button("reportNext", kLeft + 120, "UI_NEXT", function()
    if first + kLines <= #lines then first = first + kLines end
    draw()
end)
button("reportClose", kLeft + kWidth - 110, "UI_CLOSE", function() show(false) end)

function sendMessage(name, args)
    if name ~= "ToggleObjectDebugger" then return false end
    if type(args) ~= "table" then args = {} end
    if args.visible == false then
        show(false)
        return true
    end
    show(true)
    title.text = tr("OBJECT_REPORT_TITLE") .. " " .. tostring(args.objectID or "")
    lines, first = {}, 1
    if type(args.data) == "table" then flatten(args.data, 0) end
    draw()
    return true
end
function onEndOfSequence(name) end
