# Tests of the Windows build run under Wine, the cross build's emulator
# (cmake/mingw-w64-x86_64.cmake), in one session that they share: a private
# Xvfb with openbox and a fresh Wine prefix, started by the fixture's setup test
# and ended by its cleanup test (wine_session.sh).
set(LOOM_WINE_SESSION_DIR ${CMAKE_BINARY_DIR}/wine-session)
set(LOOM_WINE_SESSION ${CMAKE_CURRENT_LIST_DIR}/wine_session.sh)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING "No Wine found (Debian: wine64): the Windows tests are built but cannot run")
  function(loom_add_wine_test)
  endfunction()
  return()
endif()

add_test(NAME windows.session.start
  COMMAND bash ${LOOM_WINE_SESSION} start ${LOOM_WINE_SESSION_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME windows.session.stop COMMAND bash ${LOOM_WINE_SESSION} stop ${LOOM_WINE_SESSION_DIR})
set_tests_properties(windows.session.start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 900)
set_tests_properties(windows.session.stop PROPERTIES FIXTURES_CLEANUP wine_session TIMEOUT 300)

# loom_add_wine_test(NAME [DESKTOP] [TIMEOUT SECONDS] [COMMAND ARGS...]): a test
# in the session; by default the target NAME run through Wine. DESKTOP: it
# opens windows, and takes the desktop for itself (RESOURCE_LOCK), so that no
# test types into another's window. TIMEOUT (default 360) only catches a hung
# tool: each wait inside is bounded well below it.
function(loom_add_wine_test name)
  cmake_parse_arguments(W "DESKTOP" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT W_COMMAND)
    set(W_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  endif()
  if(NOT W_TIMEOUT)
    set(W_TIMEOUT 360)
  endif()
  add_test(NAME ${name} COMMAND bash ${LOOM_WINE_SESSION} run ${LOOM_WINE_SESSION_DIR} ${W_COMMAND})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session TIMEOUT ${W_TIMEOUT} SKIP_RETURN_CODE 77)
  if(W_DESKTOP)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop)
  endif()
endfunction()
