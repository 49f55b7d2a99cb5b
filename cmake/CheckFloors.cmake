# The floors of the house: a file of src/ includes headers of its own room and of the
# floors below it, never of a floor above and never of another room on its own floor,
# except for the pairs listed below. Run as the test `house.floors`, or by hand:
#   cmake -DSOURCE_DIR=. -P cmake/CheckFloors.cmake
#
# A room is a folder of src/ (launcher/ with its model/, window/ and actions/ is one
# room; platform/detail/ is part of platform/). A new folder gets a line here.
set(FLOORS
  "platform 1"         # Qt and the system; includes no folder of ours
  "core 2"             # the ground: Globals, Utilities, Prefs, errors, menus, the shared state
  "widgets 3"          # window bases, dialogs, composite controls, the questions
  "filesys 4"          # listed items, folder chains, the shell wrapper, the file commands
  "launcher 5"         # the launcher window with its model and actions, the splash
  "browser 6"          # the browser: adds to the launcher
  "finder 7"           # Find Files and the export: reveal in the browser
  "settings_online 7"  # the preferences, the version check, the bug report: redraw the browser
  "app 8"              # the application object: the composition root
  "main.cpp 9")        # the process entry point

# Allowed includes against the floors, as "including file -> included header", each with
# the reason it stays on a line of its own above it. None today: a window that opens
# another room's window asks the application object (core/AppServices.h). Keep it so.
set(EXCEPTIONS
  )

# Includes against the floors that are still to be moved to their floor. The list only
# shrinks: the check fails on any pair that is on neither list.
set(TO_MOVE
  )

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

foreach(entry IN LISTS FLOORS)
  string(REPLACE " " ";" pair "${entry}")
  list(GET pair 0 room)
  list(GET pair 1 level)
  set(FLOOR_${room} ${level})
endforeach()

function(room_of path out)  # path relative to src/
  string(REGEX MATCH "^[^/]+" first "${path}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(problems "")
set(used_exceptions "")
foreach(rel IN LISTS files)
  room_of("${rel}" room)
  if(NOT DEFINED FLOOR_${room})
    list(APPEND problems "src/${rel}: the folder ${room}/ has no floor in cmake/CheckFloors.cmake")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue()  # generated headers (the version header) and same-folder names
    endif()
    room_of("${header}" to)
    if(to STREQUAL room OR NOT DEFINED FLOOR_${to})
      continue()
    endif()
    if(FLOOR_${to} LESS FLOOR_${room})
      continue()
    endif()
    set(pair "src/${rel} -> ${header}")
    if(pair IN_LIST EXCEPTIONS OR pair IN_LIST TO_MOVE)
      list(APPEND used_exceptions "${pair}")
      continue()
    endif()
    list(APPEND problems "${pair}: ${room}/ (floor ${FLOOR_${room}}) may not include ${to}/ (floor ${FLOOR_${to}})")
  endforeach()
endforeach()

# A listed pair that no longer occurs is taken off the list, so the list stays the truth.
foreach(pair IN LISTS EXCEPTIONS TO_MOVE)
  if(NOT pair IN_LIST used_exceptions)
    list(APPEND problems "${pair}: listed in cmake/CheckFloors.cmake but no longer included, so it comes off the list")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes against the floors of the house:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Floors kept by ${count} files of src/")
