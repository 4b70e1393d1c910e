-- The login vignettes draw nothing of their own: their helper and actors are game objects of the front end's
-- 3D world, placed and played by the program.
movie = {width = 16, height = 16, frameRate = 30, background = 0x000000}

function sendMessage(name, args) end
function onEndOfSequence(name) end
