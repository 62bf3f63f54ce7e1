# The man pages through groff with every warning on (-ww) and through man's
# own check (--warnings), each formatting to nothing: a word on standard
# error fails the page.
#   cmake -DGROFF=... -DMAN=... "-DPAGES=a.1;b.1" -P check_pages.cmake
if(NOT GROFF AND NOT MAN)
  message("skipped: neither groff nor man is installed")
  return()
endif()

# Runs the command after `how`; what it says on standard error is kept.
function(orvin_check_page page how)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    set_property(GLOBAL APPEND_STRING PROPERTY orvin_man_failures
      "${page}: ${how}: status ${status}\n${said}\n")
  endif()
endfunction()

foreach(page IN LISTS PAGES)
  if(GROFF)
    orvin_check_page(${page} "groff -ww -man -z" ${GROFF} -ww -man -z ${page})
  endif()
  if(MAN)
    orvin_check_page(${page} "man --warnings -l" ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
      MANWIDTH=80 MANPAGER=cat ${MAN} --warnings -l ${page})
  endif()
endforeach()
get_property(failures GLOBAL PROPERTY orvin_man_failures)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message("every page formats without a warning: ${PAGES}")
