-- The world editor's front: a transparent movie of the native 1280 x 1024 whose only hit areas are the top bar
-- (40 pixels) and the right panel (240 pixels), or the corner square (40 pixels) in the compact layout, as the
-- editor's mouse-over test assumes. Its buttons send the front's commands; every function the front calls
-- shows what it is handed in a panel or a read-out. Every call the program makes is kept in "calls" ("name arg"
-- each).

movie = {width = 1280, height = 1024, frameRate = 30, background = 0x000000}

local FS = string.char(29)
local US = string.char(31)
local WIDTH, HEIGHT, BAR, PANEL = 1280, 1024, 40, 240
local PANEL_X = WIDTH - PANEL
local BAR_COLOR, PANEL_COLOR, BUTTON_COLOR, TEXT_COLOR = 0x30343C, 0x262A30, 0x4A5060, 0xFFFFFF
-- A display toggle's button while its class of things is switched from how the editor started.
local PRESSED_COLOR = 0x7A6A40

calls = {}
-- What an element shows, by name ("" while hidden), for the movie's tests.
function shownText(name)
    local element = ui.find(name)
    if not element or element.visible == false then return "" end
    return element.text or ""
end
-- The colour an element is drawn in (-1 for none), for the same tests.
function shownColor(name)
    local element = ui.find(name)
    return element and element.color or -1
end

local bar = ui.rect{name = "topbar", x = 0, y = 0, width = WIDTH, height = BAR, color = BAR_COLOR, hit = true}
local panel = ui.rect{name = "rightpanel", x = PANEL_X, y = BAR, width = PANEL, height = HEIGHT - BAR,
                      color = PANEL_COLOR, hit = true}
-- The compact layout's corner square, which brings the full layout back.
local corner = ui.rect{name = "corner", x = WIDTH - BAR, y = 0, width = BAR, height = BAR, color = BUTTON_COLOR,
                       hit = true, visible = false}

local barElements = {}
local panelElements = {}

local function text(list, name, x, y, width, value, size)
    local element = ui.text{name = name, x = x, y = y, width = width, text = value or "", size = size or 11,
                            color = TEXT_COLOR}
    list[#list + 1] = element
    return element
end

-- A text of the panel has room for so many lines before the buttons below it: longer texts lose their empty
-- lines first, then the lines past the room, the last one kept marked, so that nothing is drawn over a
-- button.
local function fitLines(value, room)
    local lines = {}
    for line in (tostring(value or "") .. "\n"):gmatch("(.-)\n") do
        if line ~= "" then lines[#lines + 1] = line end
    end
    if #lines > room then
        local cut = {}
        for i = 1, room do cut[i] = lines[i] end
        cut[room] = cut[room] .. " ..."
        lines = cut
    end
    return table.concat(lines, "\n")
end

local function button(list, name, x, y, width, height, label, onPress)
    local element = ui.rect{name = "button_" .. name, x = x, y = y, width = width, height = height,
                            color = BUTTON_COLOR, hit = true, onPress = onPress}
    list[#list + 1] = element
    text(list, "label_" .. name, x + 2, y + 3, width - 4, label, 10)
    return element
end

-- The buttons of the front, with the command and argument each sends; kept for the movie's tests.
buttons = {}

local function commandButton(list, name, x, y, width, height, label, command, argument)
    buttons[#buttons + 1] = {name = name, command = command, argument = argument or "", x = x + width / 2,
                             y = y + height / 2}
    return button(list, name, x, y, width, height, label, function() fscommand(command, argument or "") end)
end

-- The panel's read-outs.
local y = BAR + 4
local modeText = text(panelElements, "mode", PANEL_X + 6, y, PANEL - 12, "Mode:")
y = y + 14
local cameraText = text(panelElements, "camera", PANEL_X + 6, y, PANEL - 12, "Camera:")
y = y + 14
local loadText = text(panelElements, "loadcount", PANEL_X + 6, y, PANEL - 12, "Loading: 0 / 0")
y = y + 18

-- The message box: its texts and up to three buttons, answered with "mbok".
-- The lines each read-out has room for above what follows it (14 pixels a line).
local BOX_TEXT_LINES, ERROR_LINES, OBJECT_INFO_LINES, CONTROLS_LINES = 2, 2, 2, 4
local boxTitle = text(panelElements, "boxtitle", PANEL_X + 6, y, PANEL - 12, "", 12)
local boxText = text(panelElements, "boxtext", PANEL_X + 6, y + 14, PANEL - 12, "")
local boxPrompt = ""
local boxLabels = {"", "", ""}
local boxButtons = {}
for i = 1, 3 do
    boxButtons[i] = button(panelElements, "box" .. i, PANEL_X + 6 + (i - 1) * 76, y + 44, 72, 16, "", function()
        if boxPrompt ~= "" and boxLabels[i] ~= "" then
            fscommand("mbok", boxPrompt .. FS .. boxLabels[i])
            boxPrompt = ""
            boxTitle.text, boxText.text = "", ""
            for j = 1, 3 do ui.find("label_box" .. j).text = "" end
        end
    end)
end
y = y + 66
local errorText = text(panelElements, "errors", PANEL_X + 6, y, PANEL - 12, "")
y = y + 30

-- The object palette: its categories (a typed one from the filter line with Enter), the filter and the list.
local category = "_all"
for i, name in ipairs({"_all", "Misc", "Custom"}) do
    commandButton(panelElements, "category_" .. name, PANEL_X + 6 + (i - 1) * 76, y, 72, 16, name, "!", name)
end
y = y + 20
local filterText = text(panelElements, "filter", PANEL_X + 6, y, PANEL - 12, "Filter: ")
local filter = ""
y = y + 16
local LIST_ROWS = 12
local listLines = {}
local listRows = {}
for i = 1, LIST_ROWS do
    listRows[i] = button(panelElements, "item" .. i, PANEL_X + 6, y + (i - 1) * 14, PANEL - 12, 13, "", function()
        if listLines[i] then fscommand("@", listLines[i]) end
    end)
end
y = y + LIST_ROWS * 14 + 4
local objectText = text(panelElements, "objectinfo", PANEL_X + 6, y, PANEL - 12, "")
y = y + 30
local controlsText = text(panelElements, "controls", PANEL_X + 6, y, PANEL - 12, "")
-- Alt+Enter in the world shows and hides the control rows (the object's dynamic panel).
local dynamicShown = true
y = y + 60

-- The file panel of the editor's file dialogs where the desktop has none: the path typed, then Enter.
local fileTitle = text(panelElements, "filetitle", PANEL_X + 6, y, PANEL - 12, "")
local filePath = text(panelElements, "filepath", PANEL_X + 6, y + 14, PANEL - 12, "")
local fileOpen = false
-- While it is open the movie takes the keyboard, as for a typed field.
local function closeFilePanel(answer)
    if not fileOpen then return end
    fileOpen = false
    -- Closed, the panel shows no title and no path, so that a title shows only while it is open.
    fileTitle.text, filePath.text = "", ""
    fscommand("keys", "off")
    fscommand("Hfdl", answer)
end
button(panelElements, "fileok", PANEL_X + 6, y + 30, 72, 16, "OK",
       function() closeFilePanel("ok" .. FS .. filePath.text) end)
button(panelElements, "filecancel", PANEL_X + 82, y + 30, 72, 16, "Cancel", function() closeFilePanel("cancel") end)
y = y + 52
-- The zones' folder listed, browsed for a file, or named as the working folder.
local FILE_FOLDER = "maps"
commandButton(panelElements, "filelist", PANEL_X + 6, y - 4, 72, 14, "List maps", "file",
              FILE_FOLDER .. "\n_root.OnFileList")
commandButton(panelElements, "filebrowse", PANEL_X + 82, y - 4, 72, 14, "Browse", "fbrs",
              "_root.OnFileChosen" .. FS .. "open" .. FS .. "Choose a zone" .. FS .. "Zones (*.qvz)|*.qvz" .. FS)
commandButton(panelElements, "filefolder", PANEL_X + 158, y - 4, 72, 14, "Folder", "gflp", FILE_FOLDER)
y = y + 14

-- The read-outs under the file panel: the template picked from the game ("Hsli"), the working folder
-- ("gflp"), the files listed ("file") or chosen ("fbrs") through the file panel's buttons, and the reload of
-- the game data.
local selectedText = text(panelElements, "selectedid", PANEL_X + 6, y, PANEL - 12, "Picked template:", 9)
local workingText = text(panelElements, "workingpath", PANEL_X + 6, y + 12, PANEL - 12, "Folder:", 9)
local reloadText = text(panelElements, "reloaddata", PANEL_X + 6, y + 24, PANEL - 12, "", 9)
local FILE_ROWS = 4
local fileRows = {}
for i = 1, FILE_ROWS do
    fileRows[i] = text(panelElements, "filerow" .. i, PANEL_X + 6, y + 36 + (i - 1) * 12, PANEL - 12, "", 9)
end
y = y + 96
local function note(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
    return line
end

local function split(value, separator)
    local parts = {}
    for part in (tostring(value or "") .. separator):gmatch("(.-)" .. separator) do parts[#parts + 1] = part end
    return parts
end

-- The panel tabs below the log strip: one tab's elements show at a time. Their buttons are kept in "buttons"
-- with the tab's name, so that a test shows the tab (ShowPanelTab) before pressing them.
local TAB_ROW_Y = 640
local TAB_X, TAB_Y, TAB_W, TAB_H = PANEL_X + 6, 696, PANEL - 12, 284
local TAB_COLUMNS, TAB_BUTTON_W, TAB_BUTTON_H = 5, 44, 16
local tabs = {}
local tabOrder = {}
local currentTab = nil
local compact = false

local function refreshTabs()
    for _, name in ipairs(tabOrder) do
        local tab = tabs[name]
        for _, element in ipairs(tab.elements) do element.visible = not compact and name == currentTab end
    end
end
function ShowPanelTab(name)
    if tabs[name] then currentTab = name; refreshTabs() end
end
-- A tab with its button in the tab rows; the first tab made is shown at the start.
local function addTab(name, label)
    local index = #tabOrder
    local column, row = index % TAB_COLUMNS, math.floor(index / TAB_COLUMNS)
    local tab = {name = name, elements = {}}
    tabs[name] = tab
    tabOrder[#tabOrder + 1] = name
    button(panelElements, "tab_" .. name, TAB_X + column * (TAB_BUTTON_W + 2), TAB_ROW_Y + row * (TAB_BUTTON_H + 2),
           TAB_BUTTON_W, TAB_BUTTON_H, label, function() ShowPanelTab(name) end)
    if not currentTab then currentTab = name end
    refreshTabs()
    return tab
end
local function tabText(tab, name, x, y, width, value, size)
    local element = text(tab.elements, name, x, y, width, value, size)
    element.visible = tab.name == currentTab
    return element
end
local function tabButton(tab, name, x, y, width, height, label, onPress)
    local count = #tab.elements
    local element = button(tab.elements, name, x, y, width, height, label, onPress)
    for i = count + 1, #tab.elements do tab.elements[i].visible = not compact and tab.name == currentTab end
    return element
end
-- A button that sends its command and argument (a function gives the argument at the press).
local function tabCommandButton(tab, name, x, y, width, height, label, command, argument)
    local fixed = type(argument) ~= "function" and (argument or "") or nil
    buttons[#buttons + 1] = {name = name, command = command, argument = fixed or argument(), tab = tab.name,
                             x = x + width / 2, y = y + height / 2}
    return tabButton(tab, name, x, y, width, height, label, function()
        fscommand(command, fixed or argument())
    end)
end

-- Typed fields: a press gives a field the focus, typing goes to it, Backspace takes its last character off and
-- Enter gives the focus up and runs its onEnter. The focused field (nil for none) is what
-- "SendCurrentInputFieldFocusToCPP" asks for.
local focusedField = nil
-- While a field has the focus the movie takes the keyboard ("keys"), so that what is typed into it is not the
-- editor's keys in the world.
local function focusField(field)
    if focusedField and focusedField ~= field then focusedField.element.color = BUTTON_COLOR end
    if (focusedField == nil) ~= (field == nil) then fscommand("keys", field and "on" or "off") end
    focusedField = field
    if field then field.element.color = 0x6A7090 end
end
local function tabField(tab, name, x, y, width, label, value, onEnter)
    local field = {name = name, value = tostring(value or ""), onEnter = onEnter}
    field.element = tabButton(tab, "field_" .. name, x, y, width, 14, "", function() focusField(field) end)
    field.label = ui.find("label_field_" .. name)
    field.prefix = label and (label .. ": ") or ""
    function field.set(newValue)
        field.value = tostring(newValue or "")
        field.label.text = field.prefix .. field.value
    end
    field.set(field.value)
    return field
end

-- The top bar: the file commands, the modes, the compact layout and, on its second row, the display toggles and
-- the debug display.
local x = 2
local function barButton(name, label, command, argument, width)
    width = width or 60
    commandButton(barElements, name, x, 2, width, 17, label, command, argument)
    x = x + width + 2
end
barButton("save", "Save", "Save", "")
barButton("saveas", "Save As", "Save", "a")
barButton("saveopt", "Save Opt", "Save", "o")
barButton("load", "Load", "Load")
barButton("newzone", "New Zone", "nwzn")
barButton("deletezone", "Delete Zone", "dlzn", nil, 72)
barButton("reload", "Reload data", "Hrdb", "", 72)
barButton("exit", "Exit", "logo")
barButton("help", "Help", "hurl")
for _, mode in ipairs({{"terM", "Terrain"}, {"objM", "Objects"}, {"entM", "Entities"}, {"meas", "Measure"},
                       {"chsM", "Chunks"}, {"patM", "Paths"}}) do
    barButton("mode_" .. mode[1], mode[2], mode[1])
end
barButton("camera", "Camera", "ucam")
barButton("compact", "Compact", "expm", "t")

x = 2
-- Each toggle starts as the editor starts drawing: every class of things shown, the wireframe off. A toggle
-- shows itself pressed while it differs from that start, so the first press always changes the view.
local startsShown = {wireframe = false}
local shown = {}
for _, option in ipairs({"objects", "flairs", "terrain", "sounds", "water", "fog", "enemies", "particles", "pbox",
                         "blkv", "plhd", "invh", "wireframe"}) do
    local atStart = startsShown[option] ~= false
    shown[option] = atStart
    local name = "toggle_" .. option
    buttons[#buttons + 1] = {name = name, command = atStart and "Hide" or "Show", argument = option, x = x + 31,
                             y = 29}
    local toggle
    toggle = button(barElements, name, x, 21, 62, 17, option, function()
        shown[option] = not shown[option]
        toggle.color = shown[option] == atStart and BUTTON_COLOR or PRESSED_COLOR
        fscommand(shown[option] and "Show" or "Hide", option)
    end)
    x = x + 64
end
commandButton(barElements, "debug", x, 21, 60, 17, "Debug", "dbgi")

-- The new zone panel: name, second name and the terrain's chunk counts, sent with "nwzn".
local newZoneFields = {"NewZone", "", "4", "4"}
local newZoneText = text(panelElements, "newzone", PANEL_X + 6, HEIGHT - 40, PANEL - 12, "")
local newZoneCreate = button(panelElements, "newzonecreate", PANEL_X + 6, HEIGHT - 22, 100, 16, "Create zone",
    function()
        if newZoneText.text ~= "" then
            fscommand("nwzn", table.concat(newZoneFields, FS))
            newZoneText.text = ""
        end
    end)

local function setCompact(on)
    compact = on
    for _, element in ipairs(barElements) do element.visible = not on end
    for _, element in ipairs(panelElements) do element.visible = not on end
    controlsText.visible = dynamicShown and not on
    refreshTabs()
    bar.visible, panel.visible, corner.visible = not on, not on, on
end
corner.onPress = function() setCompact(false); fscommand("expm", "f") end
for _, entry in ipairs(buttons) do
    if entry.name == "compact" then
        ui.find("button_compact").onPress = function() setCompact(true); fscommand("expm", "t") end
    end
end

-- Typing: the filter line (sent with "QMlt"; Enter makes the typed text the palette's category) or the file
-- panel's path while it is open.
function onText(typed)
    if fileOpen then filePath.text = filePath.text .. typed return end
    if focusedField then focusedField.set(focusedField.value .. typed) return end
    filter = filter .. typed
    filterText.text = "Filter: " .. filter
    fscommand("QMlt", filter)
end
function onKeyDown(code, ascii)
    if focusedField and not fileOpen then
        if ascii == 8 then
            focusedField.set(focusedField.value:sub(1, -2))
        elseif ascii == 13 then
            local field = focusedField
            focusField(nil)
            if field.onEnter then field.onEnter(field.value) end
        elseif ascii == 27 then
            focusField(nil)
        end
        return
    end
    if ascii == 8 then
        if fileOpen then filePath.text = filePath.text:sub(1, -2) return end
        filter = filter:sub(1, -2)
        filterText.text = "Filter: " .. filter
        fscommand("QMlt", filter)
    elseif ascii == 13 and not fileOpen and filter ~= "" then
        category = filter
        fscommand("!", category)
    end
end

-- The functions the front calls.
function DisplayQMMessageBox(value)
    note("DisplayQMMessageBox", value)
    local f = split(value, FS)
    boxTitle.text = f[1] or ""
    boxText.text = fitLines((f[2] or "") .. "\n" .. (f[3] or ""), BOX_TEXT_LINES)
    boxLabels = {f[4] or "", f[5] or "", f[6] or ""}
    boxPrompt = f[7] or ""
    for i = 1, 3 do ui.find("label_box" .. i).text = boxLabels[i] end
end
function DisplayQMErrors(value)
    note("DisplayQMErrors", value)
    local f = split(value, FS)
    errorText.text = fitLines((f[1] or "") .. ": " .. (f[2] or "") .. " " .. (f[3] or ""), ERROR_LINES)
end
function SetModeDisplay(value) note("SetModeDisplay", value); modeText.text = "Mode: " .. tostring(value) end
function SetCameraMode(value) note("SetCameraMode", value); cameraText.text = "Camera: " .. tostring(value) end
function UpdateNumLoadObjectsRemaining(value)
    note("UpdateNumLoadObjectsRemaining", value)
    local f = split(value, FS)
    loadText.text = "Loading: " .. (f[1] or "0") .. " / " .. (f[2] or "0")
end
function PopulateList(value)
    note("PopulateList", value)
    listLines = {}
    for line in tostring(value or ""):gmatch("[^\n]+") do listLines[#listLines + 1] = line end
    for i = 1, LIST_ROWS do ui.find("label_item" .. i).text = listLines[i] or "" end
end
function SetObjectInfo(value) note("SetObjectInfo", value); objectText.text = fitLines(value, OBJECT_INFO_LINES) end
-- The selected object's control rows (its dynamic panel) with the values its attributes hold; Alt+Enter in
-- the world shows and hides them.
local controlRows = {}
local controlValues = {}
local function showControls()
    local lines = {}
    for i, row in ipairs(controlRows) do lines[i] = (row:gsub(US, " ")) end
    local values = {}
    for _, entry in ipairs(controlValues) do values[#values + 1] = entry[1] .. "=" .. entry[2] end
    if #values > 0 then lines[#lines + 1] = "Values: " .. table.concat(values, " ") end
    controlsText.text = fitLines(table.concat(lines, "\n"), CONTROLS_LINES)
    controlsText.visible = dynamicShown and not compact
end
function AddUIElement(value) note("AddUIElement", value); controlRows[#controlRows + 1] = value end
function populateUIwithExistingElements(value)
    note("populateUIwithExistingElements", value)
    showControls()
end
function populateUIElementsWithExistingValues(value)
    note("populateUIElementsWithExistingValues", value)
    controlValues = {}
    local fields = split(value, FS)
    for i = 1, #fields - 1, 2 do controlValues[#controlValues + 1] = {fields[i], fields[i + 1]} end
    showControls()
end
function ToggleDynamicUITab(value)
    note("ToggleDynamicUITab", value)
    dynamicShown = not dynamicShown
    showControls()
end
function killDynamicUI(value)
    note("killDynamicUI", value)
    controlRows, controlValues = {}, {}
    showControls()
end
function ShowNewZonePanel(value)
    note("ShowNewZonePanel", value)
    newZoneText.text = "New zone: " .. newZoneFields[1] .. " (" .. newZoneFields[3] .. " x " .. newZoneFields[4] .. ")"
end
-- Our file panel: title, save or open, the folder and the name it starts with.
function QMFileDialog(value)
    note("QMFileDialog", value)
    local f = split(value, FS)
    if not fileOpen then fscommand("keys", "on") end
    fileOpen = true
    fileTitle.text = f[1] or ""
    filePath.text = (f[3] or "") .. "/" .. (f[4] or "")
end

-- The measuring tool's read-out, beside the end of its line in the world: the length and 1.25 times it.
local measureText = ui.text{name = "measure", x = 0, y = 0, width = 200, text = "", size = 12, color = 0xFFE060,
                            visible = false}
function SetMeasureInfo(value)
    note("SetMeasureInfo", value)
    local f = split(value, ";")
    local x, y = tonumber(f[2]) or 0, tonumber(f[3]) or 0
    measureText.visible = f[1] == "1"
    measureText.x = math.max(0, math.min(WIDTH - PANEL - 200, x + 12))
    measureText.y = math.max(BAR, math.min(HEIGHT - 16, y - 6))
    measureText.text = string.format("%s m (x 1.25: %s)", f[4] or "0", f[5] or "0")
end

function SetSelectedIDFromGame(value)
    note("SetSelectedIDFromGame", value)
    selectedText.text = "Picked template: " .. tostring(value or "")
end
function SetWorkingPath(value)
    note("SetWorkingPath", value)
    workingText.text = "Folder: " .. tostring(value or "")
end
-- The reload of the game data, after the unsaved-changes prompt was answered: the front reloads it now.
function ReloadDBFromQM(value)
    note("ReloadDBFromQM", value)
    reloadText.text = "Game data reloaded"
    fscommand("Hrdb", "true")
end
local function showFileRows(lines, first)
    for i = 1, FILE_ROWS do fileRows[i].text = lines[i] and ((i == 1 and first or "") .. lines[i]) or "" end
end
function OnFileList(value)
    note("OnFileList", value)
    local lines = {}
    for line in tostring(value or ""):gmatch("[^\n]+") do lines[#lines + 1] = line:match("([^/\\]+)$") or line end
    if #lines > FILE_ROWS then lines[FILE_ROWS] = "... " .. (#lines - FILE_ROWS + 1) .. " more" end
    if #lines == 0 then lines[1] = "no files" end
    showFileRows(lines, "Files: ")
end
function OnFileChosen(value)
    note("OnFileChosen", value)
    showFileRows({tostring(value or "")}, "Chosen: ")
end

-- Panels: Object, Groups, Vignettes, Search, Placement, Triggers, Scenes.
do

    local GS, RS = string.char(30), string.char(28)
    local ROW = 18
    local function row(n) return TAB_Y + n * ROW end
    -- A row of command buttons across the tab: each entry {name, label, command, argument}.
    local function commandRow(tab, n, entries, width)
        width = width or math.floor((TAB_W - (#entries - 1) * 2) / #entries)
        for i, entry in ipairs(entries) do
            tabCommandButton(tab, entry[1], TAB_X + (i - 1) * (width + 2), row(n), width, 16, entry[2], entry[3],
                             entry[4])
        end
    end

    -- Object: transform modes and snaps, clipboard, hiding, locking, the numeric transform, control rows, custom
    -- data, enemy radii and the read-outs of the selected object.
    local objectTab = addTab("object", "Object")
    commandRow(objectTab, 0, {{"obj_move", "Move", "Move"}, {"obj_rotate", "Rotate", "Rot"}, {"obj_scale", "Scale", "Size"},
                              {"obj_snapgrid", "Grid", "Snap", "grid"}, {"obj_snaprot", "Rot snap", "Snap", "rotation"}})
    commandRow(objectTab, 1, {{"obj_copy", "Copy", "copy"}, {"obj_paste", "Paste", "past"}, {"obj_hide", "Hide", "hsel"},
                              {"obj_unhide", "Unhide", "unha"}, {"obj_deselect", "Deselect", "Hdsa"}})
    commandRow(objectTab, 2, {{"obj_lock", "Lock", "Hlck"}, {"obj_unlock", "Unlock", "Hunl"},
                              {"obj_swap", "Swap", "Hswp"}, {"obj_rotpoint", "Rot pt", "RfPt"},
                              {"obj_waypoints", "On path", "Hpop"}})
    local objectPathField = tabField(objectTab, "objpath", TAB_X, row(3), TAB_W, "Path", "Path1")
    commandRow(objectTab, 4, {{"obj_template", "Template", "Hsli"}, {"obj_attach", "Attach path", "patc",
                               function() return objectPathField.value end},
                              {"obj_pathstart", "Path start", "pstp"}})
    local transformField = tabField(objectTab, "objtransform", TAB_X, row(5), TAB_W, "Value", "0")
    local axes = {}
    for axis, label in ipairs({"X", "Y", "Z", "RX", "RY", "RZ", "S"}) do
        axes[axis] = {"obj_axis" .. (axis - 1), label, "Hxfm", function() return (axis - 1) .. ":" .. transformField.value end}
    end
    commandRow(objectTab, 6, axes)
    local controlKey = tabField(objectTab, "controlkey", TAB_X, row(7), 110, "Key", "name")
    local controlValue = tabField(objectTab, "controlvalue", TAB_X + 114, row(7), 114, "Val", "")
    local controlTypes = {}
    for i, entry in ipairs({{0, "Text"}, {1, "Int"}, {3, "Float"}, {7, "Bool"}}) do
        controlTypes[i] = {"obj_control" .. entry[1], entry[2], "Hsdu", function()
            local value = controlValue.value
            if value == "" then value = entry[1] == 0 and RS or "0" end
            return entry[1] .. FS .. controlKey.value .. FS .. value
        end}
    end
    commandRow(objectTab, 8, controlTypes)
    local configKey = tabField(objectTab, "configkey", TAB_X, row(9), 110, "Data", "key")
    local configValue = tabField(objectTab, "configvalue", TAB_X + 114, row(9), 114, "", "0:value")
    local radiiField = tabField(objectTab, "radii", TAB_X, row(10), TAB_W, "Radii", "10:20:30:0")
    commandRow(objectTab, 11, {{"obj_config", "Set data", "Hcfg", function() return configKey.value .. US .. configValue.value end},
                               {"obj_radii", "Set radii", "enud", function() return radiiField.value end}})
    local enemyText = tabText(objectTab, "enemyinfo", TAB_X, row(12), TAB_W, "Enemy:", 9)
    local soundText = tabText(objectTab, "soundinfo", TAB_X, row(12) + 12, TAB_W, "Sound:", 9)
    local configText = tabText(objectTab, "configinfo", TAB_X, row(13) + 6, TAB_W, "Data:", 9)
    -- The selected object's kind of panel (enemy, sound) and the component panels it offers (path, NPC path,
    -- sound): a press steps through them and opens the one shown.
    local specText = tabText(objectTab, "objspec", TAB_X, row(14) + 8, 110, "Kind:", 9)
    local options, optionIndex = {}, 0
    local optionTabs = {path = "Paths", npc = "NPC", sound = "object"}
    local function showOption()
        local option = options[optionIndex]
        ui.find("label_objoptions").text = option and ("Panel: " .. option) or "Panels: none"
    end
    tabButton(objectTab, "objoptions", TAB_X + 114, row(14) + 6, 114, 14, "Panels: none", function()
        if #options == 0 then return end
        optionIndex = optionIndex % #options + 1
        showOption()
        ShowPanelTab(optionTabs[options[optionIndex]] or "object")
    end)
    function showObjSpecTab(value)
        note("showObjSpecTab", value)
        specText.text = "Kind: " .. tostring(value or "")
        ShowPanelTab("object")
    end
    function initOptionsComboBox(value)
        note("initOptionsComboBox", value)
        options, optionIndex = {}, 0
        local seen = {}
        for option in tostring(value or ""):gmatch("[^:]+") do
            if not seen[option] then seen[option] = true; options[#options + 1] = option end
        end
        optionIndex = #options > 0 and 1 or 0
        showOption()
    end
    function SetEnemyInfo(value)
        note("SetEnemyInfo", value)
        local f = split(value, ";")
        enemyText.text = "Enemy: " .. (f[1] or "") .. " " .. (f[2] or "") .. "/" .. (f[3] or "") .. "/" .. (f[4] or "")
        radiiField.set(math.floor(tonumber(f[2]) or 0) .. ":" .. math.floor(tonumber(f[3]) or 0) .. ":" ..
                       math.floor(tonumber(f[4]) or 0) .. ":0")
    end
    function SetSoundInfo(value)
        note("SetSoundInfo", value)
        local f = split(value, ";")
        soundText.text = "Sound: falloff " .. (f[1] or "0") .. " " .. (f[2] or "") .. " to " .. (f[3] or "")
    end
    function SetCustomConfigData(value)
        note("SetCustomConfigData", value)
        configText.text = "Data: " .. tostring(value or ""):gsub(US, "="):gsub("\n", " ")
    end
    -- The front asks whether a typed field has the focus (the editor's keys then stay off the world).
    function SendCurrentInputFieldFocusToCPP(value)
        note("SendCurrentInputFieldFocusToCPP", value)
        fscommand("Hstf", focusedField and "true" or "false")
    end
    function ReleaseInputFocus(value)
        note("ReleaseInputFocus", value)
        focusField(nil)
    end

    -- Groups: the typed group's add, remove, delete, select, hide and show, the zone's groups and the selected
    -- object's.
    local groupsTab = addTab("groups", "Groups")
    local groupField = tabField(groupsTab, "group", TAB_X, row(0), TAB_W, "Group", "Group1")
    local function groupName() return groupField.value end
    commandRow(groupsTab, 1, {{"grp_add", "Add", "agro", groupName}, {"grp_remove", "Remove", "rgro", groupName},
                              {"grp_delete", "Delete", "dgro", groupName}})
    commandRow(groupsTab, 2, {{"grp_select", "Select", "selg", groupName}, {"grp_hide", "Hide", "hgrp", groupName},
                              {"grp_show", "Show", "unhg", groupName}})
    commandRow(groupsTab, 3, {{"grp_list", "All groups", "ggro", "0\n_root.groupsPanel"},
                              {"grp_listused", "Used groups", "ggro", "1\n_root.groupsPanel"},
                              {"grp_ifselected", "If selected", "osel", function() return groupName() .. "\n_root.OnObjectGroups" end}})
    local totalGroupsText = tabText(groupsTab, "totalgroups", TAB_X, row(4), TAB_W, "Groups:", 9)
    local objectGroupsText = tabText(groupsTab, "objectgroups", TAB_X, row(9), TAB_W, "Object's groups:", 9)
    local selectedGroupText = tabText(groupsTab, "selectedgroup", TAB_X, row(12), TAB_W, "", 9)
    groupsPanel = {}
    function groupsPanel.PopulateTotalGroupsList(value)
        note("groupsPanel.PopulateTotalGroupsList", value)
        totalGroupsText.text = "Groups:\n" .. tostring(value or "")
    end
    function OnObjectGroups(value)
        note("OnObjectGroups", value)
        selectedGroupText.text = "Selected object, group " .. tostring(value or "")
    end
    function SetObjectGroups(value)
        note("SetObjectGroups", value)
        objectGroupsText.text = "Object's groups: " .. tostring(value or "")
    end

    -- Vignettes: the list (a row picks the name), new, delete, rename and place.
    local vignettesTab = addTab("vignettes", "Vignettes")
    local vignetteField = tabField(vignettesTab, "vignette", TAB_X, row(0), TAB_W, "Name", "Vignette1")
    local vignetteNewField = tabField(vignettesTab, "vignettenew", TAB_X, row(1), TAB_W, "New name", "Vignette2")
    local function vignetteName() return vignetteField.value end
    commandRow(vignettesTab, 2, {{"vgn_list", "List", "lvgn"}, {"vgn_new", "New", "nvgn", vignetteName},
                                 {"vgn_delete", "Delete", "dvgn", vignetteName}})
    commandRow(vignettesTab, 3, {{"vgn_rename", "Rename", "rvgn", function() return vignetteName() .. FS .. vignetteNewField.value end},
                                 {"vgn_place", "Place", "pvgn", vignetteName}})
    local VIGNETTE_ROWS = 10
    local vignetteLines = {}
    for i = 1, VIGNETTE_ROWS do
        tabButton(vignettesTab, "vignetterow" .. i, TAB_X, row(3 + i), TAB_W, 16, "", function()
            if vignetteLines[i] then vignetteField.set(vignetteLines[i]) end
        end)
    end
    function UpdateVignetteList(value)
        note("UpdateVignetteList", value)
        vignetteLines = {}
        for line in tostring(value or ""):gmatch("[^\n]+") do vignetteLines[#vignetteLines + 1] = line end
        for i = 1, VIGNETTE_ROWS do ui.find("label_vignetterow" .. i).text = vignetteLines[i] or "" end
    end

    -- Search: text, depth, template and kind, and the eight switches, sent as "srch".
    local searchTab = addTab("search", "Search")
    local searchText = tabField(searchTab, "searchtext", TAB_X, row(0), TAB_W, "Text", "")
    local searchDepth = tabField(searchTab, "searchdepth", TAB_X, row(1), 110, "Depth", "")
    local searchTemplate = tabField(searchTab, "searchtemplate", TAB_X + 114, row(1), 114, "Template", "")
    local searchKinds = {"any", "building", "enemy", "rebuild", "cannon", "movingplatform", "particle"}
    local searchKind = 1
    local kindText = tabText(searchTab, "searchkind", TAB_X + 80, row(2) + 2, TAB_W - 80, "Kind: any", 10)
    tabButton(searchTab, "searchkindnext", TAB_X, row(2), 76, 16, "Next kind", function()
        searchKind = searchKind % #searchKinds + 1
        kindText.text = "Kind: " .. searchKinds[searchKind]
    end)
    local switchNames = {"Smashable", "Not smash", "Volume", "No volume", "Outside", "Focus", "Trigger", "No trigger"}
    local switches = {false, false, false, false, false, false, false, false}
    for i, label in ipairs(switchNames) do
        local column, line = (i - 1) % 2, math.floor((i - 1) / 2)
        local element
        element = tabButton(searchTab, "searchswitch" .. i, TAB_X + column * 114, row(3 + line), 112, 16,
                            "[ ] " .. label, function()
            switches[i] = not switches[i]
            ui.find("label_searchswitch" .. i).text = (switches[i] and "[x] " or "[ ] ") .. label
        end)
    end
    local function searchArguments()
        local fields = {searchText.value, searchDepth.value, searchTemplate.value,
                        searchKind > 1 and searchKinds[searchKind] or ""}
        for i = 1, 8 do fields[#fields + 1] = switches[i] and "1" or "0" end
        return table.concat(fields, FS)
    end
    commandRow(searchTab, 7, {{"srch_run", "Search", "srch", searchArguments}})

    -- Placement: random rotation and scale, the count of copies, the control rows' dirty NPC flag.
    local placementTab = addTab("placement", "Place")
    local randomRotate, randomScale = false, false
    local scaleLow = tabField(placementTab, "scalelow", TAB_X, row(1), 110, "Scale from", "1")
    local scaleHigh = tabField(placementTab, "scalehigh", TAB_X + 114, row(1), 114, "to", "1")
    tabButton(placementTab, "randomrotate", TAB_X, row(0), 112, 16, "[ ] Random turn", function()
        randomRotate = not randomRotate
        ui.find("label_randomrotate").text = (randomRotate and "[x]" or "[ ]") .. " Random turn"
    end)
    tabButton(placementTab, "randomscale", TAB_X + 114, row(0), 112, 16, "[ ] Random scale", function()
        randomScale = not randomScale
        ui.find("label_randomscale").text = (randomScale and "[x]" or "[ ]") .. " Random scale"
    end)
    local countField = tabField(placementTab, "placecount", TAB_X, row(3), TAB_W, "Copies (1-10)", "1")
    commandRow(placementTab, 2, {{"place_random", "Set random", "rndp", function()
        return tostring(randomRotate) .. ";" .. tostring(randomScale) .. ";" .. scaleLow.value .. ";" .. scaleHigh.value
    end}})
    commandRow(placementTab, 4, {{"place_count", "Set copies", "opnt", function() return countField.value end}})

    -- Triggers: pickers of events, targets and commands (from "populateTriggerOptions"), the trigger being built
    -- and the selected object's existing one.
    local triggersTab = addTab("triggers", "Triggers")
    local triggerEvents, triggerTargets, triggerCommands = {"OnEnter"}, {"self"}, {{"fireEvent", ""}}
    local pick = {event = 1, target = 1, command = 1}
    local triggerEnabled = true
    -- The trigger being built: events in order, each with its commands (name, target, argument).
    local building = {}
    local groupTarget = tabField(triggersTab, "triggergroup", TAB_X, row(3), 110, "Group", "")
    local triggerArgument = tabField(triggersTab, "triggerarg", TAB_X + 114, row(3), 114, "Arg", "")
    local pickTexts = {}
    local function showPicks()
        pickTexts.event.text = "Event: " .. (triggerEvents[pick.event] or "")
        pickTexts.target.text = "Target: " .. (triggerTargets[pick.target] or "")
        local command = triggerCommands[pick.command]
        pickTexts.command.text = "Command: " .. (command and command[1] or "") .. " " .. (command and command[2] or "")
    end
    for i, kind in ipairs({"event", "target", "command"}) do
        tabButton(triggersTab, "triggernext" .. kind, TAB_X, row(i - 1), 40, 16, "Next", function()
            local list = kind == "event" and triggerEvents or kind == "target" and triggerTargets or triggerCommands
            pick[kind] = pick[kind] % math.max(#list, 1) + 1
            showPicks()
        end)
        pickTexts[kind] = tabText(triggersTab, "triggerpick" .. kind, TAB_X + 44, row(i - 1) + 2, TAB_W - 44, "", 9)
    end
    showPicks()
    local triggerText = tabText(triggersTab, "triggertext", TAB_X, row(6), TAB_W, "", 9)
    local function triggerArguments()
        local events = {}
        for _, event in ipairs(building) do
            local commands = {}
            for _, command in ipairs(event.commands) do
                commands[#commands + 1] = command[1] .. US .. command[2] .. US .. command[3]
            end
            events[#events + 1] = event.name .. (#commands > 0 and (FS .. table.concat(commands, GS)) or "")
        end
        return (triggerEnabled and "true" or "false") .. "|" .. table.concat(events, RS)
    end
    local function showTrigger()
        triggerText.text = (triggerArguments():gsub(RS, "\n"):gsub(FS, " "):gsub(GS, ", "):gsub(US, " "))
    end
    tabButton(triggersTab, "triggeraddevent", TAB_X, row(4), 74, 16, "Add event", function()
        building[#building + 1] = {name = triggerEvents[pick.event] or "", commands = {}}
        showTrigger()
    end)
    tabButton(triggersTab, "triggeraddcommand", TAB_X + 76, row(4), 74, 16, "Add command", function()
        if #building == 0 then return end
        local target = triggerTargets[pick.target] or ""
        if target == "objGroup" then target = target .. ":" .. groupTarget.value end
        local command = triggerCommands[pick.command]
        local commands = building[#building].commands
        commands[#commands + 1] = {command and command[1] or "", target, triggerArgument.value}
        showTrigger()
    end)
    tabButton(triggersTab, "triggerclear", TAB_X + 152, row(4), 76, 16, "Clear", function()
        building = {}
        showTrigger()
    end)
    tabButton(triggersTab, "triggerenabled", TAB_X, row(5), 112, 16, "[x] Enabled", function()
        triggerEnabled = not triggerEnabled
        ui.find("label_triggerenabled").text = (triggerEnabled and "[x]" or "[ ]") .. " Enabled"
        showTrigger()
    end)
    commandRow(triggersTab, 10, {{"trg_options", "Options", "Htrg", "populateGUI"},
                                 {"trg_set", "Set", "Hsbt", triggerArguments}, {"trg_remove", "Remove", "Hrmt"}})
    local triggerButtonsText = tabText(triggersTab, "triggerbuttons", TAB_X, row(11), TAB_W, "", 9)
    function populateTriggerOptions(value)
        note("populateTriggerOptions", value)
        local lists = split(value, ";")
        local function names(text)
            local out = {}
            for _, name in ipairs(split(text or "", ":")) do if name ~= "" then out[#out + 1] = name end end
            return out
        end
        triggerEvents, triggerTargets = names(lists[1]), names(lists[2])
        triggerCommands = {}
        for _, entry in ipairs(names(lists[3])) do
            local bar = entry:find("|", 1, true)
            triggerCommands[#triggerCommands + 1] = bar and {entry:sub(1, bar - 1), entry:sub(bar + 1)} or {entry, ""}
        end
        pick = {event = 1, target = 1, command = 1}
        showPicks()
    end
    -- The selected object's trigger: "on" or "off", then events "name|command:target[:group]:args;...!".
    function populateTriggersGUIFromExisting(value)
        note("populateTriggersGUIFromExisting", value)
        local head, rest = tostring(value or ""):match("^(%a*)" .. FS .. "(.*)$")
        triggerEnabled = head == "on"
        ui.find("label_triggerenabled").text = (triggerEnabled and "[x]" or "[ ]") .. " Enabled"
        building = {}
        for record in (rest or ""):gmatch("([^!]*)!") do
            local name, commands = record:match("^([^|]*)|(.*)$")
            local event = {name = name or record, commands = {}}
            for command in (commands or ""):gmatch("([^;]*);") do
                local parts = split(command, ":")
                local target = parts[2] or ""
                local argument = parts[3] or ""
                if target == "objGroup" then target = target .. ":" .. (parts[3] or ""); argument = parts[4] or "" end
                event.commands[#event.commands + 1] = {parts[1] or "", target, argument}
            end
            building[#building + 1] = event
        end
        showTrigger()
    end
    function clearTriggersGUI(value)
        note("clearTriggersGUI", value)
        building = {}
        showTrigger()
    end
    function displayObjTriggersBtn(value)
        note("displayObjTriggersBtn", value)
        local f = split(value, ":")
        triggerButtonsText.text = "Has trigger: " .. (f[1] or "") .. "  Can edit: " .. (f[2] or "")
    end

    -- Scenes: the list (a row picks its scene), create, delete (confirmed), rename, pick none, overlay, convert
    -- and adding the selection to a scene; the transition panel's two scenes and width.
    local scenesTab = addTab("scenes", "Scenes")
    local sceneRows, sceneLines = 8, {}
    local pickedScene, pickedTransition = "0", nil
    local sceneName = tabField(scenesTab, "scenename", TAB_X, row(2), 150, "Name", "Scene")
    local transitionWidth = tabField(scenesTab, "transwidth", TAB_X + 154, row(2), 74, "W", "10")
    local overlay, objectsShown = false, true
    commandRow(scenesTab, 0, {{"scn_list", "List", "scls"}, {"scn_new", "New", "nwsc", "s"},
                              {"scn_newtrans", "New trans", "nwsc", "t"}, {"scn_delete", "Delete", "dscn", "t"}})
    commandRow(scenesTab, 1, {{"scn_rename", "Rename", "upsc", function()
                                  if pickedTransition then
                                      return "t" .. US .. pickedTransition .. US .. sceneName.value .. US .. transitionWidth.value .. US
                                  end
                                  return "s" .. US .. pickedScene .. US .. sceneName.value .. US
                              end},
                              {"scn_picknone", "Pick none", "scpk", "n" .. US},
                              {"scn_overlay", "Overlay", "scdo", function()
                                  return "overlay" .. US .. (overlay and "off" or "on") .. US
                              end},
                              {"scn_objects", "Objects", "scdo", function()
                                  return "objects" .. US .. (objectsShown and "off" or "on") .. US
                              end}})
    commandRow(scenesTab, 3, {{"scn_convert", "Convert all", "cnvs"}, {"scn_addto", "Add to scene", "scca", "1"},
                              {"scn_clone", "Clone here", "scca", function() return "3" .. US .. "1" .. US .. pickedScene end},
                              {"scn_move", "Move here", "scca", function() return "3" .. US .. "2" .. US .. pickedScene end}})
    local confirmText = tabText(scenesTab, "sceneconfirm", TAB_X, row(4) + 2, 150, "", 9)
    local confirming = false
    tabButton(scenesTab, "sceneconfirmdelete", TAB_X + 154, row(4), 74, 16, "Confirm", function()
        if confirming then
            confirming = false
            confirmText.text = ""
            fscommand("dscn", "s")
        end
    end)
    local sceneSelection = tabText(scenesTab, "sceneselection", TAB_X, row(5) + 2, TAB_W, "Selected: scene 0", 9)
    for i = 1, sceneRows do
        tabButton(scenesTab, "scenerow" .. i, TAB_X, row(5 + i), TAB_W, 16, "", function()
            local line = sceneLines[i]
            if not line then return end
            if line.kind == "sc" then
                pickedScene, pickedTransition = line.id, nil
            else
                pickedTransition = line.id
            end
            sceneName.set(line.name)
            sceneSelection.text = "Selected: " .. (line.kind == "sc" and "scene " or "transition ") .. line.id
            fscommand("scpk", (line.kind == "sc" and "s" or "t") .. US .. line.id .. US)
        end)
    end
    local transitionText = tabText(scenesTab, "transitioninfo", TAB_X, row(14) + 2, TAB_W, "", 9)
    function UpdateSceneList(value)
        note("UpdateSceneList", value)
        local sections = split(value, FS)
        local options = split(sections[2] or "", US)
        for i = 1, #options - 1, 2 do
            if options[i] == "overlay" then overlay = options[i + 1] == "on" end
            if options[i] == "objects" then objectsShown = options[i + 1] == "on" end
        end
        sceneLines = {}
        for line in (sections[3] or ""):gmatch("[^\n]+") do
            local f = split(line, US)
            if f[1] == "sc" or f[1] == "tr" then
                sceneLines[#sceneLines + 1] = {kind = f[1], id = f[2] or "", name = f[3] or ""}
            end
        end
        for i = 1, sceneRows do
            local line = sceneLines[i]
            ui.find("label_scenerow" .. i).text = line and ((line.kind == "sc" and "Scene " or "Trans ") .. line.id .. ": " .. line.name) or ""
        end
    end
    function UpdateTransUI(value)
        note("UpdateTransUI", value)
        local f = split(value, US)
        transitionText.text = "Transition: " .. (f[1] or "") .. " to " .. (f[2] or "")
    end
    function ConfirmSceneDelete(value)
        note("ConfirmSceneDelete", value)
        confirming = true
        confirmText.text = "Delete scene " .. pickedScene .. "?"
    end
    function ConfirmAddToScene(value)
        note("ConfirmAddToScene", value)
        sceneSelection.text = "Pick the objects, then Clone here or Move here"
    end
end

-- End of the object panels.

-- Panels: Terrain, Colours, Environment.
do
    -- Where the plain buttons and fields of these panels lie (their centres, by name), for the movie's tests.
    terrainSpots = {}
    local function spot(name, x, y, width, height) terrainSpots[name] = {x = x + width / 2, y = y + height / 2} end
    local function panelButton(tab, name, x, y, width, height, label, onPress)
        spot(name, x, y, width, height)
        return tabButton(tab, name, x, y, width, height, label, onPress)
    end
    local function panelField(tab, name, x, y, width, label, value, onEnter)
        spot(name, x, y, width, 14)
        return tabField(tab, name, x, y, width, label, value, onEnter)
    end


    -- Terrain: the painting functions and brush actions; the brushes (listed with "bbmp", a row takes its image
    -- with "bset") and their attributes (read with "bgat", written with "bsat" on Enter); a chunk's texture layer
    -- ("nwtx") and blend resolution ("bres"); the export and import of the terrain maps; the terrain's bounds.
    local terrainTab = addTab("terrain", "Terrain")
    local ROW = 18
    local ty = TAB_Y
    for i, name in ipairs({"height", "tint", "alpha", "flair", "scenes", "texture"}) do
        tabCommandButton(terrainTab, "terrain_pain_" .. name, TAB_X + (i - 1) * 38, ty, 36, 16, name, "pain", name)
    end
    ty = ty + ROW
    for i, name in ipairs({"Lift", "Lower", "Blend", "Plateau"}) do
        tabCommandButton(terrainTab, "terrain_bact_" .. name, TAB_X + (i - 1) * 57, ty, 55, 16, name, "bact", name)
    end
    ty = ty + ROW
    tabCommandButton(terrainTab, "terrain_brushes", TAB_X, ty, 56, 16, "Brushes", "bbmp")
    tabCommandButton(terrainTab, "terrain_brushget", TAB_X + 58, ty, 56, 16, "Attributes", "bgat",
                     "_root.SetBrushAttribs")
    local brushAttributes = panelField(terrainTab, "terrain_brushattributes", TAB_X + 116, ty, 112, nil, "",
        function(value) fscommand("bsat", value) end)
    ty = ty + ROW
    local BRUSH_ROWS = 3
    local brushes, brushFirst = {}, 1
    local function showBrushes()
        for i = 1, BRUSH_ROWS do ui.find("label_terrain_brush" .. i).text = brushes[brushFirst + i - 1] or "" end
    end
    for i = 1, BRUSH_ROWS do
        panelButton(terrainTab, "terrain_brush" .. i, TAB_X, ty + (i - 1) * 16, 198, 14, "", function()
            local brush = brushes[brushFirst + i - 1]
            if brush then fscommand("bset", brush) end
        end)
    end
    panelButton(terrainTab, "terrain_brushmore", TAB_X + 200, ty, 28, 46, ">", function()
        brushFirst = brushFirst + BRUSH_ROWS <= #brushes and brushFirst + BRUSH_ROWS or 1
        showBrushes()
    end)
    ty = ty + 3 * 16
    local chunkField = panelField(terrainTab, "terrain_chunk", TAB_X, ty, 74, "Chunk", "0")
    local layerField = panelField(terrainTab, "terrain_layer", TAB_X + 76, ty, 74, "Layer", "0")
    local allField = panelField(terrainTab, "terrain_all", TAB_X + 152, ty, 76, "All chunks", "0")
    ty = ty + ROW
    local textureField = panelField(terrainTab, "terrain_texture", TAB_X, ty, 168, "Texture", "grass.dds")
    tabCommandButton(terrainTab, "terrain_settexture", TAB_X + 170, ty, 58, 16, "Set layer", "nwtx", function()
        return table.concat({chunkField.value, layerField.value, allField.value, textureField.value}, FS)
    end)
    ty = ty + ROW
    local resolutionField = panelField(terrainTab, "terrain_resolution", TAB_X, ty, 110, "Blend res", "512")
    tabCommandButton(terrainTab, "terrain_setresolution", TAB_X + 112, ty, 58, 16, "Set res", "bres", function()
        return table.concat({chunkField.value, allField.value, resolutionField.value}, FS)
    end)
    tabCommandButton(terrainTab, "terrain_bounds", TAB_X + 172, ty, 56, 16, "Bounds", "ybnd", "_root.SetTerrainBounds")
    ty = ty + ROW
    local fileField = panelField(terrainTab, "terrain_file", TAB_X, ty, 228, "File", "terrain")
    ty = ty + ROW
    local minimapField = panelField(terrainTab, "terrain_minimap", TAB_X, ty, 74, "Minimap", "1")
    local minimapSizeField = panelField(terrainTab, "terrain_minimapsize", TAB_X + 76, ty, 74, "Size", "64")
    tabCommandButton(terrainTab, "terrain_export", TAB_X + 152, ty, 76, 16, "Export", "texp", function()
        return table.concat({fileField.value, minimapField.value, minimapSizeField.value}, FS)
    end)
    ty = ty + ROW
    local importFirst = panelField(terrainTab, "terrain_importa", TAB_X, ty, 56, "A", "200")
    local importSecond = panelField(terrainTab, "terrain_importb", TAB_X + 58, ty, 56, "B", "300")
    local importFlags = panelField(terrainTab, "terrain_importflags", TAB_X + 116, ty, 52, "Flags", "1111")
    tabCommandButton(terrainTab, "terrain_import", TAB_X + 170, ty, 58, 16, "Import", "timp", function()
        local fields = {fileField.value, importFirst.value, importSecond.value}
        for i = 1, 4 do fields[#fields + 1] = importFlags.value:sub(i, i) == "1" and "1" or "0" end
        return table.concat(fields, FS)
    end)
    ty = ty + ROW
    local boundsText = tabText(terrainTab, "terrain_boundstext", TAB_X, ty, 228, "Bounds:", 9)
    ty = ty + 14
    local previewText = tabText(terrainTab, "terrain_previewtext", TAB_X, ty, 228, "Textures:", 9)
    ty = ty + 14
    local sliderText = tabText(terrainTab, "terrain_slidertext", TAB_X, ty, 228, "Sliders:", 9)

    -- The tint picker the colour brush opens (F4): a press takes the swatch's colour into the brush, keeping
    -- the rest of its attributes ("bgat" answers them, "bsat" sets them).
    ty = ty + 14
    local tintTitle = tabText(terrainTab, "terrain_tinttitle", TAB_X, ty + 2, 52, "Tint:", 9)
    local tint = nil
    local TINTS = {{0x4C, 0x8C, 0x3C}, {0xC8, 0xB4, 0x78}, {0x80, 0x80, 0x80}, {0x78, 0x50, 0x30},
                   {0xF0, 0xF0, 0xF0}, {0x3C, 0x64, 0xB4}, {0xB4, 0x3C, 0x3C}}
    for i, colour in ipairs(TINTS) do
        local x = TAB_X + 54 + (i - 1) * 25
        local swatch = panelButton(terrainTab, "terrain_tint" .. i, x, ty, 23, 14, "", function()
            tint = colour
            fscommand("bgat", "_root.OnTintAttributes")
        end)
        swatch.color = colour[1] * 65536 + colour[2] * 256 + colour[3]
    end
    function RunTintColorPicker(value)
        note("RunTintColorPicker", value)
        ShowPanelTab("terrain")
        tintTitle.text = "Pick tint:"
    end
    -- The colour brush's attributes as it gives them (shape:mode:size:strength:falloff:plateau:switch:r:g:b),
    -- set again with the picked colour as it reads them (shape;size;strength;falloff;switch;r;g;b).
    function OnTintAttributes(value)
        note("OnTintAttributes", value)
        local f = split(value, ":")
        if not tint or #f < 10 then return end
        local set = {f[1], f[3], f[4], f[5], f[7], tint[1], tint[2], tint[3]}
        fscommand("bsat", table.concat(set, ";"))
        tintTitle.text = string.format("Tint %d %d %d", tint[1], tint[2], tint[3])
        brushAttributes.set(table.concat({f[1], f[2], f[3], f[4], f[5], f[6], f[7], tint[1], tint[2], tint[3]}, ":"))
        tint = nil
    end

    function SetBrushList(value)
        note("SetBrushList", value)
        brushes, brushFirst = {}, 1
        for line in tostring(value or ""):gmatch("[^\n]+") do brushes[#brushes + 1] = line end
        showBrushes()
    end
    function SetBrushAttribs(value) note("SetBrushAttribs", value); brushAttributes.set(value) end
    function SetTerrainBounds(value)
        note("SetTerrainBounds", value)
        boundsText.text = "Bounds: " .. table.concat(split(value, FS), " ")
    end
    function PopulateTexturePreviewClips(value)
        note("PopulateTexturePreviewClips", value)
        previewText.text = "Textures: " .. tostring(value or "")
    end
    function PopulateSetTexturePreviewClips(value)
        note("PopulateSetTexturePreviewClips", value)
        previewText.text = "Set: " .. tostring(value or "")
    end
    function SetTextureBrushSliders(value)
        note("SetTextureBrushSliders", value)
        sliderText.text = "Sliders: " .. tostring(value or "")
    end

    -- Colours: the scene's favourite colours (asked with "Hgcl"; the front answers with
    -- "SetFavoriteColorsValsFromLvl"), edited here and given back to the scene with "Hscl". A row's press takes
    -- its colour into the fields; "Add" adds the fields' colour, "Drop" the last one.
    local coloursTab = addTab("colours", "Colours")
    local COLOUR_ROWS, MAX_COLOURS = 10, 32
    local colours = {}
    local function colourText()
        local entries = {}
        for i, colour in ipairs(colours) do entries[i] = table.concat(colour, FS) end
        return table.concat(entries, US)
    end
    local cy = TAB_Y
    local redField = panelField(coloursTab, "colour_r", TAB_X, cy, 56, "R", "255")
    local greenField = panelField(coloursTab, "colour_g", TAB_X + 58, cy, 56, "G", "255")
    local blueField = panelField(coloursTab, "colour_b", TAB_X + 116, cy, 56, "B", "255")
    local function showColours()
        for i = 1, COLOUR_ROWS do
            local colour = colours[i]
            ui.find("label_colour_row" .. i).text = colour and table.concat(colour, " ") or ""
        end
    end
    local function byte(value)
        local number = math.floor((tonumber(value) or 0) + 0.5)
        return tostring(math.max(0, math.min(255, number)))
    end
    panelButton(coloursTab, "colour_add", TAB_X + 174, cy, 54, 16, "Add", function()
        if #colours < MAX_COLOURS then
            colours[#colours + 1] = {byte(redField.value), byte(greenField.value), byte(blueField.value)}
            showColours()
        end
    end)
    cy = cy + ROW
    tabCommandButton(coloursTab, "colour_get", TAB_X, cy, 74, 16, "From scene", "Hgcl")
    tabCommandButton(coloursTab, "colour_set", TAB_X + 76, cy, 74, 16, "To scene", "Hscl", colourText)
    panelButton(coloursTab, "colour_drop", TAB_X + 152, cy, 76, 16, "Drop last", function()
        colours[#colours] = nil
        showColours()
    end)
    cy = cy + ROW
    for i = 1, COLOUR_ROWS do
        panelButton(coloursTab, "colour_row" .. i, TAB_X, cy + (i - 1) * 16, 228, 14, "", function()
            local colour = colours[i]
            if colour then redField.set(colour[1]); greenField.set(colour[2]); blueField.set(colour[3]) end
        end)
    end
    local function takeColours(value)
        colours = {}
        for _, entry in ipairs(split(value, US)) do
            local parts = split(entry, FS)
            if #parts == 3 and #colours < MAX_COLOURS then
                colours[#colours + 1] = {byte(parts[1]), byte(parts[2]), byte(parts[3])}
            end
        end
        showColours()
    end
    function SetFavoriteColorsValsFromLvl(value) note("SetFavoriteColorsValsFromLvl", value); takeColours(value) end
    function PopulateColorFavorites(value) note("PopulateColorFavorites", value); takeColours(value) end

    -- Environment: the tab text of "InitEnvironmentTab" (31 values, each followed by ":", then the culling list)
    -- in typed fields, sent back with "senv" ("true" and the list once the list came or was edited); the sky
    -- dome's dialog ("brsf"), the refresh ("genv") and the view-distance factor ("Hddr").
    local environmentTab = addTab("environment", "Env")
    local environmentFields = {}
    local cullingEntries = {}
    local cullingKnown = false
    local ey = TAB_Y
    local environmentGroups = {{"Ambient", 3, "255"}, {"Specular", 3, "255"}, {"Upper", 3, "255"},
                               {"Direction", 3, "0"}, {"Fog", 3, "255"}, {"Near", 6, "0"}, {"Far", 6, "0"},
                               {"Sky", 1, ""}, {"Light", 3, "255"}}
    for _, group in ipairs(environmentGroups) do
        local label, count, value = group[1], group[2], group[3]
        tabText(environmentTab, "env_label_" .. label, TAB_X, ey + 2, 44, label, 9)
        local width = math.floor((228 - 46) / count)
        for i = 1, count do
            local index = #environmentFields + 1
            local fieldX = TAB_X + 46 + (i - 1) * width
            environmentFields[index] = panelField(environmentTab, "env_value" .. index, fieldX, ey, width - 2, nil,
                                                  value)
        end
        ey = ey + 16
    end
    local function cullingText()
        local text = ""
        for _, entry in ipairs(cullingEntries) do text = text .. table.concat(entry, US) .. FS end
        return text
    end
    local function environmentText()
        local values = {}
        for i, field in ipairs(environmentFields) do values[i] = field.value end
        return table.concat(values, ":") .. ":" .. (cullingKnown and ("true:" .. cullingText()) or "false")
    end
    local cullingShown = tabText(environmentTab, "env_cullingtext", TAB_X, ey + 2, 228, "Culling:", 9)
    local function showCulling()
        local shown = {}
        for i, entry in ipairs(cullingEntries) do shown[i] = table.concat(entry, "/") end
        cullingShown.text = "Culling: " .. table.concat(shown, "  ")
    end
    ey = ey + 28
    local cullGroupField = panelField(environmentTab, "env_cullgroup", TAB_X, ey, 50, "Grp", "0")
    local cullNearField = panelField(environmentTab, "env_cullnear", TAB_X + 52, ey, 62, "Near", "0")
    local cullFarField = panelField(environmentTab, "env_cullfar", TAB_X + 116, ey, 62, "Far", "0")
    panelButton(environmentTab, "env_cullset", TAB_X + 180, ey, 24, 16, "Set", function()
        local entry = {cullGroupField.value, cullNearField.value, cullFarField.value}
        local replaced = false
        for i, known in ipairs(cullingEntries) do
            if known[1] == entry[1] then cullingEntries[i] = entry; replaced = true end
        end
        if not replaced then cullingEntries[#cullingEntries + 1] = entry end
        cullingKnown = true
        showCulling()
    end)
    panelButton(environmentTab, "env_culldrop", TAB_X + 206, ey, 22, 16, "X", function()
        for i = #cullingEntries, 1, -1 do
            if cullingEntries[i][1] == cullGroupField.value then table.remove(cullingEntries, i) end
        end
        cullingKnown = true
        showCulling()
    end)
    ey = ey + ROW
    tabCommandButton(environmentTab, "env_refresh", TAB_X, ey, 56, 16, "Refresh", "genv")
    tabCommandButton(environmentTab, "env_apply", TAB_X + 58, ey, 56, 16, "Apply", "senv", environmentText)
    tabCommandButton(environmentTab, "env_skydome", TAB_X + 116, ey, 56, 16, "Sky dome", "brsf")
    ey = ey + ROW
    local viewField = panelField(environmentTab, "env_view", TAB_X, ey, 114, "View distance", "1",
        function(value) fscommand("Hddr", value) end)
    tabCommandButton(environmentTab, "env_viewset", TAB_X + 116, ey, 56, 16, "Set view", "Hddr",
        function() return viewField.value end)

    function InitEnvironmentTab(value)
        note("InitEnvironmentTab", value)
        local parts = split(value, ":")
        for i, field in ipairs(environmentFields) do field.set(parts[i] or "") end
        cullingEntries = {}
        for _, entry in ipairs(split(parts[#environmentFields + 1] or "", FS)) do
            local entryParts = split(entry, US)
            if #entryParts == 3 then cullingEntries[#cullingEntries + 1] = entryParts end
        end
        cullingKnown = parts[#environmentFields + 1] ~= nil
        showCulling()
    end

end
-- End of the terrain panels.

-- Panels: Paths, NPC, Missions.
-- The paths, NPC and missions tabs have pages of their own: a page's elements show only while its tab and
-- page show. "ShowPanelTab" with "<tab>/<page>" shows that page of the tab; the buttons and typed fields of a
-- page are kept with that name, so a test shows the page before pressing them. Typed fields are listed in
-- "fieldPlaces" (name, tab, x, y) for the same reason.
fieldPlaces = {}
local pages = {tabs = {}}
function pages.apply()
    for _, paged in pairs(pages.tabs) do
        for page, elements in pairs(paged.pages) do
            if page ~= paged.current then
                for _, element in ipairs(elements) do element.visible = false end
            end
        end
    end
end
local showTabBeforePages = ShowPanelTab
function ShowPanelTab(name)
    local tabName, page = tostring(name):match("^(.-)/(.+)$")
    if tabName and pages.tabs[tabName] and pages.tabs[tabName].pages[page] then
        pages.tabs[tabName].current = page
        name = tabName
    end
    showTabBeforePages(name)
    pages.apply()
end
do
    -- The full layout's return shows every element of a tab; the pages not shown hide again.
    local cornerSquare = ui.find("corner")
    local restore = cornerSquare.onPress
    cornerSquare.onPress = function(...)
        if restore then restore(...) end
        pages.apply()
    end
end
-- A tab with its page buttons on its first row.
function pages.tab(name, label, pageNames)
    local paged = {tab = addTab(name, label), current = pageNames[1], pages = {}}
    pages.tabs[name] = paged
    for i, page in ipairs(pageNames) do
        paged.pages[page] = {}
        tabButton(paged.tab, name .. "_page_" .. page, TAB_X + (i - 1) * 38, TAB_Y, 36, 14, page,
                  function() ShowPanelTab(name .. "/" .. page) end)
    end
    return paged
end
-- What make adds to the tab belongs to the page: its elements, its buttons and its typed fields.
function pages.add(paged, page, make)
    local elements, count, recorded = paged.tab.elements, #paged.tab.elements, #buttons
    local made = make(paged.tab)
    for i = count + 1, #elements do table.insert(paged.pages[page], elements[i]) end
    for i = recorded + 1, #buttons do buttons[i].tab = paged.tab.name .. "/" .. page end
    return made
end
function pages.row(n) return TAB_Y + 18 + n * 16 end
function pages.text(paged, page, name, column, row, width, value)
    return pages.add(paged, page, function(tab)
        return tabText(tab, name, TAB_X + column, pages.row(row), width, value, 9)
    end)
end
function pages.button(paged, page, name, column, row, width, label, command, argument)
    return pages.add(paged, page, function(tab)
        return tabCommandButton(tab, name, TAB_X + column, pages.row(row), width, 14, label, command, argument)
    end)
end
function pages.press(paged, page, name, column, row, width, label, onPress)
    return pages.add(paged, page, function(tab)
        return tabButton(tab, name, TAB_X + column, pages.row(row), width, 14, label, onPress)
    end)
end
function pages.field(paged, page, name, column, row, width, label, value)
    fieldPlaces[#fieldPlaces + 1] = {name = name, tab = paged.tab.name .. "/" .. page,
                                     x = TAB_X + column + width / 2, y = pages.row(row) + 7}
    return pages.add(paged, page, function(tab)
        return tabField(tab, name, TAB_X + column, pages.row(row), width, label, value)
    end)
end
-- A field's text for a list of fields sent as one: the list's own separator cannot be typed into it.
local function fieldValue(field, separator)
    local value = field.value
    if separator then value = value:gsub(separator, "") end
    return value
end
local function joinFields(list, separator)
    local values = {}
    for i, field in ipairs(list) do values[i] = fieldValue(field, separator) end
    return table.concat(values, separator)
end
-- A button that steps through names, showing "<label>: <name>".
local function picker(paged, page, name, column, row, width, label, names, start)
    local pick = {names = names, index = start or 1}
    function pick.set(value)
        for i, entry in ipairs(names) do if entry == value then pick.index = i end end
        ui.find("label_" .. name).text = label .. ": " .. names[pick.index]
    end
    function pick.value() return names[pick.index] end
    pages.press(paged, page, name, column, row, width, "", function()
        pick.index = pick.index % #names + 1
        pick.set(names[pick.index])
    end)
    pick.set(names[pick.index])
    return pick
end

-- Paths: the path type shown and its list, the path picked, its behaviour and the waypoint tool (List); the
-- waypoint's actions and the moving platform's settings (Points); the property terms (Prop); the camera tools
-- (Cam); the spawner network (Spawn); the racing waypoints and plane (Race).
local paths = pages.tab("Paths", "Paths", {"List", "Points", "Prop", "Cam", "Spawn", "Race"})
local path = {type = "npc", selected = "", rows = {}, lines = {}, showAll = false}
local PATH_ROWS = 6
local function selectedPath() return path.selected end
path.info = pages.text(paths, "List", "path_info", 0, 12, 228, "Path: (none)")
path.typeText = pages.text(paths, "List", "path_type", 0, 13, 228, "Type: npc")
for i = 1, PATH_ROWS do
    path.rows[i] = pages.press(paths, "List", "path_row" .. i, 0, 1 + i, 228, "", function()
        local line = path.lines[i]
        if line then
            path.selected = line.name
            path.info.text = "Path: " .. line.name
            fscommand("papk", line.name)
        end
    end)
end
pages.button(paths, "List", "path_new", 0, 8, 74, "New", "nwpa", function() return path.type end)
pages.button(paths, "List", "path_copy", 76, 8, 74, "Copy", "dupa", selectedPath)
pages.button(paths, "List", "path_delete", 152, 8, 76, "Delete", "dlpa", selectedPath)
path.newName = pages.field(paths, "List", "path_newname", 0, 9, 150, "Rename to", "")
pages.button(paths, "List", "path_rename", 152, 9, 76, "Rename", "parn",
             function() return path.selected .. FS .. path.newName.value end)
for i, behavior in ipairs({"loop", "bounce", "once"}) do
    pages.button(paths, "List", "path_behavior_" .. behavior, (i - 1) * 76, 10, 74, behavior, "pbhv",
                 function() return path.selected .. FS .. behavior end)
end
for i, mode in ipairs({{"select", "Sel"}, {"edit", "Edit"}, {"add", "Add"}, {"insert", "Ins"},
                       {"delete", "Del"}, {"rotate", "Rot"}}) do
    pages.button(paths, "List", "path_mode_" .. mode[1], (i - 1) * 38, 11, 36, mode[2], "pwpm", mode[1])
end
pages.add(paths, "List", function(tab)
    -- All paths shown or only the picked one: each press sends the other state and keeps it.
    local entry = #buttons + 1
    local function next() return path.showAll and "0" or "1" end
    local element = tabCommandButton(tab, "path_showall", TAB_X + 171, pages.row(1), 57, 14, "All paths", "popt",
                                     next)
    element.onPress = function()
        fscommand("popt", next())
        path.showAll = not path.showAll
        buttons[entry].argument = next()
    end
    return element
end)
-- The type buttons come last: the buttons above send the type picked when they are pressed.
for i, kind in ipairs({{"npc", "NPC"}, {"platform", "Platform"}, {"property", "Property"}, {"camera", "Camera"},
                       {"spawner", "Spawner"}, {"buildarea", "Build"}, {"racing", "Racing"}}) do
    local column, row = ((i - 1) % 4) * 57, math.floor((i - 1) / 4)
    local element = pages.button(paths, "List", "path_type_" .. kind[1], column, row, 55, kind[2], "pals", kind[1])
    element.onPress = function()
        path.type = kind[1]
        path.typeText.text = "Type: " .. kind[1]
        fscommand("pals", kind[1])
    end
end

-- The waypoint's actions (index, action, value each) and the moving platform's waypoint and sound.
path.actions = pages.text(paths, "Points", "path_actions", 0, 0, 228, "")
path.actionIndex = pages.field(paths, "Points", "path_action_index", 0, 3, 54, "#", "0")
path.actionName = pages.field(paths, "Points", "path_action_name", 56, 3, 84, "Do", "")
path.actionValue = pages.field(paths, "Points", "path_action_value", 142, 3, 86, "Value", "")
path.actionOther = pages.field(paths, "Points", "path_action_other", 0, 5, 112, "Swap with", "1")
pages.button(paths, "Points", "path_action_new", 0, 4, 55, "Add", "pwpo", "actNew")
pages.button(paths, "Points", "path_action_delete", 57, 4, 55, "Delete", "pwpo",
             function() return "actDelete" .. FS .. path.actionIndex.value end)
pages.button(paths, "Points", "path_action_update", 114, 4, 55, "Update", "pwpo", function()
    return table.concat({"actUpdate", path.actionIndex.value, path.actionName.value, path.actionValue.value}, FS)
end)
pages.button(paths, "Points", "path_action_swap", 171, 4, 57, "Swap", "pwpo",
             function() return "actSwap" .. FS .. path.actionIndex.value .. FS .. path.actionOther.value end)
pages.text(paths, "Points", "path_platform_title", 0, 6, 228, "Platform waypoint")
path.platform = {
    pages.field(paths, "Points", "path_platform_stop", 0, 9, 112, "Stop (0/1)", "0"),
    pages.field(paths, "Points", "path_platform_speed", 0, 7, 112, "Speed", "1"),
    pages.field(paths, "Points", "path_platform_wait", 114, 7, 114, "Wait", "0"),
    pages.field(paths, "Points", "path_platform_depart", 0, 8, 112, "Depart", ""),
    pages.field(paths, "Points", "path_platform_arrive", 114, 8, 114, "Arrive", ""),
}
pages.button(paths, "Points", "path_platform_set", 114, 9, 114, "Set platform", "pwpo",
             function() return "updPlatform" .. FS .. joinFields(path.platform, FS) end)
pages.text(paths, "Points", "path_sound_title", 0, 10, 228, "Platform path sound")
path.sound = pages.field(paths, "Points", "path_sound", 0, 11, 150, "Sound", "")
pages.button(paths, "Points", "path_sound_set", 152, 11, 76, "Set sound", "Hmtg",
             function() return "sound" .. FS .. path.sound.value end)

-- The property terms: the path picked, then its fifteen terms in the order "pprp" sends them.
path.propertyName = pages.text(paths, "Prop", "path_property_name", 0, 0, 228, "Property of: (none)")
path.property = {}
for i, term in ipairs({{"price", "Price", "1"}, {"rent", "Rent", "1"}, {"zone", "Zone", "0"},
                       {"size", "Size", "0"}, {"title", "Name", ""}, {"about", "About", ""},
                       {"kind", "Type", "0"}, {"clones", "Clones", "1"}, {"votes", "Rep/vote", "1"},
                       {"unit"}, {"rank"}, {"x", "X", "0"}, {"y", "Y", "0"}, {"z", "Z", "0"},
                       {"height", "Height", "16"}}) do
    local column, row = ((i - 1) % 2) * 114, 1 + math.floor((i - 1) / 2)
    if term[1] == "unit" then
        path.property[i] = picker(paths, "Prop", "path_property_unit", column, row, 112, "Unit",
                                  {"forever", "seconds", "minutes", "hours", "days", "weeks", "months", "years"})
    elseif term[1] == "rank" then
        path.property[i] = picker(paths, "Prop", "path_property_rank", column, row, 112, "Rank",
                                  {"None", "Builder", "Craftsman", "Senior Builder", "Journeyman",
                                   "Master Builder", "Architect", "Senior Architect", "Master Architect",
                                   "Visionary", "Exemplar"})
    else
        path.property[i] = pages.field(paths, "Prop", "path_property_" .. term[1], column, row, 112,
                                       term[2], term[3])
    end
end
pages.button(paths, "Prop", "path_property_set", 0, 9, 228, "Set property terms", "pprp", function()
    local values = {path.selected}
    for i, term in ipairs(path.property) do
        values[i + 1] = term.value and (type(term.value) == "function" and term.value() or fieldValue(term, FS))
    end
    return table.concat(values, FS)
end)

-- The camera path's next path, its waypoints and their timing.
path.nextCamera = pages.field(paths, "Cam", "path_camera_next", 0, 0, 150, "Next", "")
pages.button(paths, "Cam", "path_camera_setnext", 152, 0, 76, "Set next", "Hcpu",
             function() return path.nextCamera.value end)
pages.button(paths, "Cam", "path_camera_add", 0, 1, 112, "Add point", "Hcpa")
pages.button(paths, "Cam", "path_camera_play", 114, 1, 114, "Play", "Hcpp")
pages.button(paths, "Cam", "path_camera_prev", 0, 2, 112, "Previous point", "pcyc", "prev")
pages.button(paths, "Cam", "path_camera_nextpoint", 114, 2, 114, "Next point", "pcyc", "next")
for i, what in ipairs({{"pos", "Position"}, {"rot", "Rotation"}, {"rotall", "All rotations"}}) do
    pages.button(paths, "Cam", "path_camera_update_" .. what[1], (i - 1) * 76, 3, 74, what[2], "pupd", what[1])
end
pages.text(paths, "Cam", "path_camera_title", 0, 4, 228, "Waypoint timing")
path.camera = {
    pages.field(paths, "Cam", "path_camera_time", 0, 5, 112, "Time", "1"),
    pages.field(paths, "Cam", "path_camera_tension", 114, 5, 114, "Tension", "0"),
    pages.field(paths, "Cam", "path_camera_continuity", 0, 6, 112, "Continuity", "0"),
    pages.field(paths, "Cam", "path_camera_bias", 114, 6, 114, "Bias", "0"),
}
pages.button(paths, "Cam", "path_camera_settiming", 0, 7, 228, "Set timing", "pwpo",
             function() return "updCamera" .. FS .. joinFields(path.camera, FS) end)

-- The spawner network: template, respawn time, how many to spawn and keep, active on load; its waypoint.
path.spawner = {
    pages.field(paths, "Spawn", "path_spawner_template", 0, 0, 112, "Template", "0"),
    pages.field(paths, "Spawn", "path_spawner_respawn", 114, 0, 114, "Respawn", "0"),
    pages.field(paths, "Spawn", "path_spawner_max", 0, 1, 112, "Max", "0"),
    pages.field(paths, "Spawn", "path_spawner_keep", 114, 1, 114, "Keep", "0"),
}
path.spawnerActive = picker(paths, "Spawn", "path_spawner_active", 0, 2, 112, "Active", {"true", "false"})
pages.button(paths, "Spawn", "path_spawner_set", 114, 2, 114, "Set network", "Hcsn",
             function() return joinFields(path.spawner, FS) .. FS .. path.spawnerActive.value() end)
pages.button(paths, "Spawn", "path_spawner_load", 0, 3, 228, "Load the template's objects", "Hsob",
             function() return path.spawner[1].value end)
pages.text(paths, "Spawn", "path_spawner_title", 0, 4, 228, "Spawner waypoint")
path.spawnPoint = {
    pages.field(paths, "Spawn", "path_spawnpoint_radius", 0, 5, 112, "Radius", "0"),
    pages.field(paths, "Spawn", "path_spawnpoint_weight", 114, 5, 114, "Weight", "1"),
    pages.field(paths, "Spawn", "path_spawnpoint_max", 0, 6, 112, "Per node", "1"),
}
pages.button(paths, "Spawn", "path_spawnpoint_set", 114, 6, 114, "Set waypoint", "pwpo", function()
    return table.concat({"updSpawner", "radius;" .. fieldValue(path.spawnPoint[1], FS),
                         "weight;" .. fieldValue(path.spawnPoint[2], FS),
                         "spawner_max_per_node;" .. fieldValue(path.spawnPoint[3], FS)}, FS)
end)

-- The racing waypoint (plane size, reset point, second flag) and the default plane.
path.racing = {
    pages.field(paths, "Race", "path_racing_width", 0, 0, 112, "Width", "20"),
    pages.field(paths, "Race", "path_racing_height", 114, 0, 114, "Height", "10"),
    pages.field(paths, "Race", "path_racing_reset", 0, 1, 112, "Reset (0/1)", "0"),
    pages.field(paths, "Race", "path_racing_flag", 114, 1, 114, "Flag (0/1)", "0"),
}
path.racingIndex = pages.text(paths, "Race", "path_racing_index", 0, 3, 228, "Waypoint:")
pages.button(paths, "Race", "path_racing_set", 0, 2, 228, "Set waypoint", "pwpo",
             function() return "updRacing" .. FS .. joinFields(path.racing, FS) end)
pages.text(paths, "Race", "path_plane_title", 0, 4, 228, "Racing plane")
path.plane = {
    pages.field(paths, "Race", "path_plane_width", 0, 5, 112, "Width", "150"),
    pages.field(paths, "Race", "path_plane_height", 114, 5, 114, "Height", "50"),
}
pages.button(paths, "Race", "path_plane_set", 0, 6, 112, "Set plane", "Hrpu",
             function() return joinFields(path.plane, FS) end)
pages.button(paths, "Race", "path_plane_defaults", 114, 6, 114, "Defaults", "Hgrd")

-- Fills fields from the values of an update, as many as came.
local function fill(fields, values, first)
    for i, field in ipairs(fields) do
        local value = values[(first or 1) + i - 1]
        if value ~= nil and field.set then field.set(value) end
    end
end
local function flagDigit(value) return (value == "true" or value == "1") and "1" or "0" end

function UpdatePathList(value)
    note("UpdatePathList", value)
    path.lines = {}
    for line in tostring(value or ""):gmatch("[^\n]+") do
        local columns = split(line, US)
        path.lines[#path.lines + 1] = {name = columns[1] or "", shown = columns[2], behavior = columns[3] or ""}
    end
    for i = 1, PATH_ROWS do
        local line = path.lines[i]
        ui.find("label_path_row" .. i).text = line and (line.name .. "  (" .. line.behavior .. ")") or ""
    end
end
function UpdatePathTime(value)
    note("UpdatePathTime", value)
    path.info.text = "Path: " .. (path.selected ~= "" and path.selected or "(none)") .. "  time " .. tostring(value)
end
function UpdateNPCWaypointAtts(value)
    note("UpdateNPCWaypointAtts", value)
    local lines = {}
    for line in tostring(value or ""):gmatch("[^\n]+") do
        local columns = split(line, US)
        lines[#lines + 1] = (columns[1] or "") .. ": " .. (columns[2] or "") .. " = " .. (columns[3] or "")
    end
    path.actions.text = table.concat(lines, "\n", 1, math.min(#lines, 3))
end
function UpdatePlatformWaypointAtts(value)
    note("UpdatePlatformWaypointAtts", value)
    local values = split(value, FS)
    values[1] = flagDigit(values[1])
    fill(path.platform, values)
end
function UpdateMovingPlatformPathAtts(value)
    note("UpdateMovingPlatformPathAtts", value)
    path.sound.set(value)
end
function UpdatePropertyAtts(value)
    note("UpdatePropertyAtts", value)
    path.propertyName.text = "Property of: " .. (path.selected ~= "" and path.selected or "(none)")
    fill(path.property, split(value, FS))
end
function UpdateCameraAtts(value)
    note("UpdateCameraAtts", value)
    path.nextCamera.set(split(value, FS)[1] or "")
end
function UpdateCameraWaypointAtts(value)
    note("UpdateCameraWaypointAtts", value)
    fill(path.camera, split(value, FS))
end
function UpdateSpawnerNetworkAtts(value)
    note("UpdateSpawnerNetworkAtts", value)
    local values = split(value, FS)
    fill(path.spawner, values)
    if values[5] then path.spawnerActive.set(values[5]) end
end
function UpdateSpawnerWaypointAtts(value)
    note("UpdateSpawnerWaypointAtts", value)
    fill(path.spawnPoint, split(value, FS))
end
function UpdateRacingWaypointAtts(value)
    note("UpdateRacingWaypointAtts", value)
    local values = split(value, FS)
    path.racingIndex.text = "Waypoint: " .. (values[1] or "")
    values[4], values[5] = flagDigit(values[4]), flagDigit(values[5])
    fill(path.racing, values, 2)
end
function UpdateRacingDefaults(value)
    note("UpdateRacingDefaults", value)
    fill(path.plane, split(value, FS))
end

-- NPC: the creator's thirteen lists and the form it fills (Lists), the figure's look (Look), the object and its
-- components (Parts), its accessories, the previewed appearance, its skill and its vendor (Gear).
local npc = pages.tab("NPC", "NPC", {"Lists", "Look", "Parts", "Gear"})
npc.lists = {}
pages.button(npc, "Lists", "npc_start", 0, 0, 228, "Start the NPC creator", "Hnpc", "initNPCCreator")
-- Each list the creator sends is a choice: its first entry, and on each press the next, goes into the form's
-- field it fills (the pages Look, Parts and Gear); the entries as the lists carry them.
local function nonEmpty(parts)
    local kept = {}
    for _, part in ipairs(parts) do if part ~= "" then kept[#kept + 1] = part end end
    return kept
end
local function colourEntries(value)
    -- The count, then each colour's text; the colour's id is its place from 0.
    local parts, entries = split(value, ";"), {}
    for i = 2, #parts do
        if parts[i] ~= "" then entries[#entries + 1] = {shown = parts[i], value = tostring(i - 2)} end
    end
    return entries
end
local function pairEntries(value)
    -- "<value>|<name>:" each.
    local entries = {}
    for _, entry in ipairs(nonEmpty(split(value, ":"))) do
        local key, name = entry:match("^(.-)|(.*)$")
        entries[#entries + 1] = {shown = name or entry, value = key or entry}
    end
    return entries
end
local function decalEntries(value)
    -- The count, "|", then "<path>:<id>|" each and a closing "|".
    local parts, entries = split(value, "|"), {}
    for i = 2, #parts do
        local path = parts[i]:match("^(.*):%-?%d+$")
        if path and path ~= "" then entries[#entries + 1] = {shown = path:match("([^/\\]+)$") or path, value = path} end
    end
    return entries
end
local function accessoryEntries(value)
    -- Six slots ("hair", "special_l", "special_r", "chest", "clavicle", "legs"), each its keys ("<name>;<icon>")
    -- followed by ":", and "|" after each slot.
    local entries = {}
    for slot, group in ipairs(split(value, "|")) do
        for _, key in ipairs(nonEmpty(split(group, ":"))) do
            entries[#entries + 1] = {shown = (key:match("^(.-);") or key), value = key, slot = slot}
        end
    end
    return entries
end
npc.choices = {}
local NPC_LISTS = {
    {"TorsoColor", "Torso colour", colourEntries, function(e) npc.look[6].set(e.value) end},
    {"LegsColor", "Legs colour", colourEntries, function(e) npc.look[8].set(e.value) end},
    {"HairColor", "Hair colour", colourEntries, function(e) npc.look[1].set(e.value) end},
    {"NPCBaseTypes", "Type", function(value)
        local entries = {}
        for _, entry in ipairs(nonEmpty(split(value, ":"))) do
            entries[#entries + 1] = {shown = entry:gsub("|", "/"), value = entry}
        end
        return entries
    end, function(e)
        local parts = split(e.value, "|")
        for i = 1, 3 do npc.base[i].set(parts[i] or "") end
    end},
    {"AccessoriesData", "Item", accessoryEntries, function(e) npc.accessories[e.slot].set(e.value) end},
    {"NPCIcon", "Icon", function(value)
        local entries = {}
        for _, entry in ipairs(nonEmpty(split(value, ":"))) do
            entries[#entries + 1] = {shown = entry:match("([^/\\]+)$") or entry, value = entry}
        end
        return entries
    end, function(e) npc.render[1].set(e.value) end},
    {"Skills", "Skill", pairEntries, function(e) npc.skill.set(e.value); npc.components[8].set(e.value) end},
    {"VendorLoot", "Loot", pairEntries, function(e) npc.vendor.set(e.value); npc.components[7].set(e.value) end},
    {"AnimationSets", "Animation", pairEntries, function(e) npc.render[2].set(e.shown) end},
    {"EyesStyle", "Eyes", decalEntries, function(e) npc.look[10].set(e.value) end},
    {"EyebrowsStyle", "Eyebrows", decalEntries, function(e) npc.look[9].set(e.value) end},
    {"MouthStyle", "Mouth", decalEntries, function(e) npc.look[11].set(e.value) end},
    {"TorsoStyle", "Torso design", decalEntries, function(e) npc.look[12].set(e.value) end},
}
for i, list in ipairs(NPC_LISTS) do
    local key, label, parse, fill = list[1], list[2], list[3], list[4]
    local choice = {entries = {}, index = 0}
    npc.choices[key] = choice
    local buttonName = "npc_list_" .. key
    local function show()
        local entry = choice.entries[choice.index]
        ui.find("label_" .. buttonName).text = entry and (label .. ": " .. entry.shown) or (label .. ": none")
    end
    pages.press(npc, "Lists", buttonName, ((i - 1) % 2) * 114, 1 + math.floor((i - 1) / 2), 112, label .. ": none",
                function()
        if #choice.entries == 0 then return end
        choice.index = choice.index % #choice.entries + 1
        show()
        fill(choice.entries[choice.index])
    end)
    local name = "NPCCreateFill" .. key .. "Array"
    _G[name] = function(value)
        note(name, value)
        npc.lists[key] = value
        choice.entries = parse(tostring(value or ""))
        choice.index = #choice.entries > 0 and 1 or 0
        show()
        -- The form starts with each list's first entry.
        if choice.index > 0 then fill(choice.entries[1]) end
    end
end
npc.edit = pages.text(npc, "Lists", "npc_edit", 0, 8, 228, "")
npc.reset = pages.text(npc, "Lists", "npc_reset", 0, 9, 228, "")
function populateNPCEdit(value)
    note("populateNPCEdit", value)
    npc.edit.text = "Editing: " .. tostring(value or ""):gsub(FS, " ")
end
function resetNPCCreateGUI(value)
    note("resetNPCCreateGUI", value)
    npc.reset.text = "Form reset (" .. tostring(value) .. ")"
    npc.edit.text = ""
end

-- Sends one of the creator's forms: its sub-command and its fields after ":".
local function npcSubmit(subCommand, fields)
    return function() return subCommand .. ":" .. joinFields(fields, ":") end
end
npc.look = {}
for i = 1, 8 do
    npc.look[i] = pages.field(npc, "Look", "npc_look" .. i, ((i - 1) % 2) * 114, math.floor((i - 1) / 2), 112,
                              "Look " .. i, "0")
end
for i = 1, 4 do
    npc.look[8 + i] = pages.field(npc, "Look", "npc_looktext" .. i, ((i - 1) % 2) * 114, 4 + math.floor((i - 1) / 2),
                                  112, "Text " .. i, "")
end
pages.button(npc, "Look", "npc_submit_look", 0, 6, 228, "Submit the look", "Hnpc",
             npcSubmit("SubmitNPC_mannikComponent", npc.look))

npc.object = {pages.field(npc, "Parts", "npc_object_name", 0, 0, 112, "Name", ""),
              pages.field(npc, "Parts", "npc_object_about", 114, 0, 114, "About", "")}
pages.button(npc, "Parts", "npc_submit_object", 0, 1, 228, "Submit the object", "Hnpc",
             npcSubmit("SubmitNPC_object", npc.object))
npc.base = {}
for i = 1, 3 do
    npc.base[i] = pages.field(npc, "Parts", "npc_base" .. i, (i - 1) * 76, 2, 74, "Base " .. i, "")
end
pages.button(npc, "Parts", "npc_submit_base", 0, 3, 228, "Submit the base components", "Hnpc",
             npcSubmit("SubmitNPC_baseComponents", npc.base))
npc.render = {pages.field(npc, "Parts", "npc_render1", 0, 4, 74, "Render", ""),
              pages.field(npc, "Parts", "npc_render2", 76, 4, 74, "Asset", ""),
              pages.field(npc, "Parts", "npc_render3", 152, 4, 76, "Value", "1")}
pages.button(npc, "Parts", "npc_submit_render", 0, 5, 228, "Submit the render component", "Hnpc",
             npcSubmit("SubmitNPC_renderComponent", npc.render))
npc.components = {}
for i = 1, 6 do
    npc.components[i] = pages.field(npc, "Parts", "npc_component" .. i, ((i - 1) % 2) * 114,
                                    6 + math.floor((i - 1) / 2), 112, "Part " .. i, "")
end
npc.components[7] = pages.field(npc, "Parts", "npc_component_value1", 0, 9, 112, "Value 1", "-1")
npc.components[8] = pages.field(npc, "Parts", "npc_component_value2", 114, 9, 114, "Value 2", "-1")
pages.button(npc, "Parts", "npc_submit_components", 0, 10, 228, "Submit the components", "Hnpc",
             npcSubmit("SubmitNPC_Components", npc.components))

npc.accessories = {}
for i = 1, 6 do
    npc.accessories[i] = pages.field(npc, "Gear", "npc_accessory" .. i, ((i - 1) % 2) * 114, math.floor((i - 1) / 2),
                                     112, "Item " .. i, "")
end
pages.button(npc, "Gear", "npc_accessories_apply", 0, 3, 74, "Apply", "Hnpa",
             function() return joinFields(npc.accessories, ":") end)
pages.button(npc, "Gear", "npc_accessories_equip", 76, 3, 74, "Equip", "Hena",
             function() return joinFields(npc.accessories, ":") end)
pages.button(npc, "Gear", "npc_accessories_clear", 152, 3, 76, "Clear", "Hnca")
npc.preview = {pages.field(npc, "Gear", "npc_preview_part", 0, 4, 74, "Part", "-1"),
               pages.field(npc, "Gear", "npc_preview_style", 76, 4, 74, "Style", "-1"),
               pages.field(npc, "Gear", "npc_preview_colour", 152, 4, 76, "Colour", "-1")}
pages.button(npc, "Gear", "npc_preview", 0, 5, 228, "Preview the appearance", "Hnst",
             function() return joinFields(npc.preview, FS) end)
npc.skill = pages.field(npc, "Gear", "npc_skill", 0, 6, 150, "Skill", "-1")
pages.button(npc, "Gear", "npc_skill_set", 152, 6, 76, "Set skill", "Hens", function() return npc.skill.value end)
npc.vendor = pages.field(npc, "Gear", "npc_vendor", 0, 7, 150, "Vendor", "-1")
pages.button(npc, "Gear", "npc_vendor_set", 152, 7, 76, "Set vendor", "Henv", function() return npc.vendor.value end)

-- The whole creation in the order the creator reads it: the base types, the object, the look, the render
-- component, then the components that tie them together.
pages.press(npc, "Lists", "npc_create", 0, 10, 228, "Create the NPC", function()
    fscommand("Hnpc", npcSubmit("SubmitNPC_baseComponents", npc.base)())
    fscommand("Hnpc", npcSubmit("SubmitNPC_object", npc.object)())
    fscommand("Hnpc", npcSubmit("SubmitNPC_mannikComponent", npc.look)())
    fscommand("Hnpc", npcSubmit("SubmitNPC_renderComponent", npc.render)())
    fscommand("Hnpc", npcSubmit("SubmitNPC_Components", npc.components)())
end)

-- Missions: the mission editor's form (started with "QMme", which shows it), saved through its service
-- "QMSaveMission"; the type and subtype are the passport's numbers, giver and turn-in template numbers.
local missions = addTab("Missions", "Missions")
tabCommandButton(missions, "missions_start", TAB_X, TAB_Y, TAB_W, 14, "Start the mission editor", "QMme")
local MISSION_FIELDS = {
    {"missionName", "Name", "", false}, {"missionDescription", "About", "", false},
    {"passport", "Type", "3", true}, {"passportSub", "Subtype", "0", true},
    {"giverZIM", "Giver", "4", true}, {"turnInZIM", "Turn in", "4", true},
    {"panelOffer", "Offer", "", false}, {"panelInProgress", "Going", "", false},
    {"panelComplete", "Done", "", false}, {"panelSucceed", "Success", "", false},
}
local missionFields = {}
for i, entry in ipairs(MISSION_FIELDS) do
    local column, line = ((i - 1) % 2) * 114, math.floor((i - 1) / 2)
    fieldPlaces[#fieldPlaces + 1] = {name = "mission_" .. entry[1], tab = "Missions", x = TAB_X + column + 56,
                                     y = TAB_Y + 18 + line * 16 + 7}
    missionFields[entry[1]] = tabField(missions, "mission_" .. entry[1], TAB_X + column, TAB_Y + 18 + line * 16, 112,
                                       entry[2], entry[3])
end
local missionStatus = tabText(missions, "mission_status", TAB_X, TAB_Y + 120, TAB_W, "", 9)
local function missionForm()
    local form = {}
    for _, entry in ipairs(MISSION_FIELDS) do
        local value = missionFields[entry[1]].value
        form[entry[1]] = entry[4] and (tonumber(value) or -1) or value
    end
    form.numTasks = 0
    return form
end
tabButton(missions, "mission_save", TAB_X, TAB_Y + 102, TAB_W, 14, "Save the mission", function()
    local reply = ExternalInterface.call("callService", "QMSaveMission", missionForm())
    if type(reply) == "table" and reply.success then
        missionStatus.text = "Mission " .. tostring(math.floor(tonumber(reply.missionID) or 0)) .. " saved"
    elseif missionStatus.text == "" or missionStatus.text:sub(1, 7) == "Mission" then
        missionStatus.text = "The mission was not saved"
    end
end)
pages.apply()

-- End of the path panels.

-- The mission editor's messages: its form shown, the keys it refused, and an edited or copied mission's
-- values.
function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "QMShowMission" then
        ShowPanelTab("Missions")
        missionStatus.text = "New mission"
    elseif name == "QMShowMissionErrors" then
        local keys = {}
        local refused = type(args.saveErrors) == "table" and args.saveErrors or {}
        for _, key in ipairs(refused) do keys[#keys + 1] = tostring(key) end
        missionStatus.text = "Missing: " .. table.concat(keys, ", ")
    elseif name == "QMClearMissionErrors" then
        missionStatus.text = ""
    elseif name == "QMEditMissionUI" or name == "QMDupeMissionUI" then
        for key, field in pairs(missionFields) do
            if args[key] ~= nil then field.set(tostring(args[key])) end
        end
        ShowPanelTab("Missions")
    end
end
function onEndOfSequence(name) end
