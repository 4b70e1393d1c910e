log = {}

local function note(text)
    log[#log + 1] = text
end

local function state(name)
    return {
        onEnter = function(self) note(name .. ".enter") end,
        onExit = function(self) note(name .. ".exit") end,
    }
end

Idle = state("Idle")
Walk = state("Walk")
Fast = state("Fast")

IdleHandlers = { onTimerDone = function(self, msg) note("IdleHandlers:" .. msg.name) end }
WalkHandlers = { onTimerDone = function(self, msg) note("WalkHandlers:" .. msg.name) end }
FastHandlers = { onTimerDone = function(self, msg) note("FastHandlers:" .. msg.name) end }

function onGetZIM(self, msg)
    note("global:GetZIM:" .. self:GetID())
end

-- Entering it enters it again, without end.
Loop = { onEnter = function(self) self:SetState({ stateName = "Loop" }) end }
