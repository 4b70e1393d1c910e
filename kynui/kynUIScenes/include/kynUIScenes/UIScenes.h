#pragma once

// Puts the callback records of the screens built here into the scene manager's table (the front end's login
// screen 0, vignettes 11, exit 15, help screen 20 and its backdrop 23, ...). The UI interface calls it at its
// start-up; calling it again changes nothing.
void RegisterUIScenes();
