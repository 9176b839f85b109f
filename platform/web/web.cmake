# The browser game: vodrelsh.js, vodrelsh.wasm and vodrelsh.worker.js, with the page's own
# code (glue.js, music.js) in front of emscripten's. scripts/build-web.sh lays them out with
# the page (index.html), the data and serve.py in kelporan-web/.
#
# - Asyncify: the game's loops wait for their events as on the desktop; each wait gives the
#   browser its turn.
# - Threads (the pack's reading thread, the help page's pictures): started from a pool made
#   before main runs, since a thread the page must first start would never start while the
#   game waits for it. They need the page served cross-origin isolated (serve.py).
# - The file system is emscripten's; IndexedDB's is linked so that the page can keep the
#   player's files.
# - Memory grows as the game needs it (its desktop peak is some 30 MB, 128 MB are there from
#   the start); the page's own scripts then reach it a little more slowly, which is what
#   emscripten warns of and is no concern here.
# - SDL's audio opens only with the two functions it reaches from JavaScript kept
#   (library-functions.txt).
set(KP_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
target_link_options(vodrelsh PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824 -Wno-pthreads-mem-growth
  -sPTHREAD_POOL_SIZE=6
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KP_WEB_DIR}/library-functions.txt
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web,worker
  "SHELL:--pre-js ${KP_WEB_DIR}/glue.js" "SHELL:--pre-js ${KP_WEB_DIR}/music.js")
set_property(TARGET vodrelsh APPEND PROPERTY LINK_DEPENDS ${KP_WEB_DIR}/glue.js ${KP_WEB_DIR}/music.js
  ${KP_WEB_DIR}/library-functions.txt)
