# Writes one scene's copy of the panels' display source: the line naming the scene, then the source.
# cmake -DNAME=<scene> -DSOURCE=<display source> -DOUT=<movie> -P PlaceSceneMovie.cmake
file(READ "${SOURCE}" _text)
file(WRITE "${OUT}" "sceneName = \"${NAME}\"\n${_text}")
