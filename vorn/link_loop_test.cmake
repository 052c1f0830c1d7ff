# A symbolic link that leads to no file, a loop of them or a dangling one, as the palette of the
# built vorn, in a fresh directory with an old list: vorn cannot open it, says so in one line with
# a reason in words, and leaves no list, not even the old one. The links are made here, on the
# build machine, as a Windows test program under Wine cannot make them, so that vorn.exe meets
# the loop as Windows reports it.
#   cmake -DVORN=<vorn> [-DEMULATOR=<program that runs it>] -DWINDOWS=<bool> -DWORK=<directory>
#         -P link_loop_test.cmake

# vorn's own words where Windows' C runtime has none for ELOOP.
set(windows_loop_reason "a loop of symbolic links, or too long a chain of them")

set(failures "")
foreach(case "loop.pal;loop.pal;loop" "dangling.pal;missing.pal;dangling")
  list(GET case 0 link)
  list(GET case 1 target)
  list(GET case 2 kind)
  set(dir "${WORK}/${kind}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/sky.c" "{\r\n 1, 2, 3,\r\n}\r\n")
  file(CREATE_LINK "${target}" "${dir}/${link}" SYMBOLIC RESULT made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot make the link ${link} -> ${target}: ${made}")
  endif()
  execute_process(COMMAND ${EMULATOR} "${VORN}" palette ${link} sky.c
                  WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(why "${link} -> ${target}")
  if(NOT status EQUAL 1)
    string(APPEND failures "${why}: exit status ${status}, not 1\n")
  endif()
  if(NOT out STREQUAL "")
    string(APPEND failures "${why}: printed on standard output: ${out}\n")
  endif()
  # Windows ends the line with CR LF.
  set(reason "")
  if(err MATCHES "^vorn: cannot open ${link}: ([^\r\n]+)\r?\n$")
    set(reason "${CMAKE_MATCH_1}")
  endif()
  if(reason STREQUAL "")
    string(APPEND failures "${why}: not one line naming the palette: ${err}\n")
  elseif(reason MATCHES "Unknown error")
    string(APPEND failures "${why}: the reason is no reason: ${err}\n")
  elseif(WINDOWS AND kind STREQUAL "loop" AND NOT reason STREQUAL windows_loop_reason)
    string(APPEND failures "${why}: not vorn's words for the loop: ${err}\n")
  endif()
  if(EXISTS "${dir}/sky.c")
    string(APPEND failures "${why}: the old list is left\n")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
