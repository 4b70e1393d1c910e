#pragma once

// The part of the movie library written in Lua: the "ui" table with its display list. It runs first in every
// movie's state and hands the program its internals (the list, the null value, the change flag and the count
// of changes).
inline constexpr const char* kMoviePrelude = R"lua(
local internal = ...
local list, byName, changed, generation = {}, {}, true, 0
local null = setmetatable({}, {__tostring = function() return "null" end,
                                __newindex = function() error("ui.null cannot be changed", 2) end,
                                __metatable = false})
local function element(kind, props)
    if type(props) ~= "table" then error("ui." .. kind .. " takes a table", 3) end
    local fields = {}
    for k, v in pairs(props) do fields[k] = v end
    fields.kind = kind
    if fields.visible == nil then fields.visible = true end
    if fields.alpha == nil then fields.alpha = 1 end
    local proxy = setmetatable({}, {
        __index = fields,
        __newindex = function(_, k, v)
            if k == "kind" then error("an element keeps its kind", 2) end
            -- A field given the value it holds changes nothing the movie shows; a table may hold new values.
            if type(v) ~= "table" and rawequal(fields[k], v) then return end
            fields[k] = v
            changed = true
            generation = generation + 1
        end,
        __metatable = false})
    fields.self = proxy
    list[#list + 1] = fields
    if type(fields.name) == "string" then byName[fields.name] = proxy end
    changed = true
    generation = generation + 1
    return proxy
end
ui = {
    null = null,
    rect = function(props) return element("rect", props) end,
    text = function(props) return element("text", props) end,
    image = function(props) return element("image", props) end,
    find = function(name) return byName[name] end,
    remove = function(proxy)
        for i = #list, 1, -1 do
            if list[i].self == proxy then
                if list[i].name ~= nil then byName[list[i].name] = nil end
                table.remove(list, i)
                changed = true
                generation = generation + 1
                return true
            end
        end
        return false
    end,
}
_root = _G
_global = {}
internal.list = list
internal.null = null
internal.takeChanged = function() local was = changed; changed = false; return was end
-- Counts every change of the list, whoever takes the flag.
internal.generation = function() return generation end
)lua";
