-- A building spot of the sample zone (the choice build, the modular build station): its components offer it
-- for use but claim no pick type, so the spot claims the build one, which the player's interaction scan and
-- the pointer take as a thing to use; a stronger claim of another component stands.
local kBuildPickType = 8
local kPriority = 0.5

function onGetPriorityPickListType(self, msg)
    if (msg.fCurrentPickTypePriority or 0) < kPriority then
        return {ePickType = kBuildPickType, fCurrentPickTypePriority = kPriority}
    end
end
