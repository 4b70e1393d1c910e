calls = 0

function spin()
    while true do
    end
end

function count(n)
    local total = 0
    for i = 1, n do
        total = total + i
    end
    return total
end

function recurse(depth)
    calls = calls + 1
    callBack(depth + 1)
end

function fail(text)
    error(text, 0)
end

function answer()
    return { value = 42 }, "second"
end

function warn()
    raiseWarning()
end

onStartup = function()
    return count(100000)
end
