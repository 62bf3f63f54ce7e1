# Configures the project with pkg-config hidden (so no Cairo is found) under
# each ORVIN_VIEW choice: ON must stop with the reason, AUTO must go on and
# say that orvin-view is left out, OFF must go on without that warning, and a
# value that is no choice must stop.
#   cmake -DSOURCE=<project> -DSCRATCH=<dir> -P configure_without_cairo.cmake
function(configure choice result_var output_var)
  set(build ${SCRATCH}/${choice})
  file(REMOVE_RECURSE ${build})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DORVIN_VIEW=${choice}
      -DORVIN_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

configure(ON result output)
if(result EQUAL 0 OR NOT output MATCHES "ORVIN_VIEW is ON, but no Cairo was found")
  message(FATAL_ERROR "ORVIN_VIEW=ON without Cairo configured (${result}):\n${output}")
endif()
configure(AUTO result output)
if(NOT result EQUAL 0 OR NOT output MATCHES "orvin-view is left out: no Cairo was found")
  message(FATAL_ERROR "ORVIN_VIEW=AUTO without Cairo (${result}):\n${output}")
endif()
configure(OFF result output)
if(NOT result EQUAL 0 OR output MATCHES "orvin-view is left out: no Cairo")
  message(FATAL_ERROR "ORVIN_VIEW=OFF (${result}):\n${output}")
endif()
configure(MAYBE result output)
if(result EQUAL 0 OR NOT output MATCHES "give AUTO, ON or OFF")
  message(FATAL_ERROR "ORVIN_VIEW=MAYBE configured (${result}):\n${output}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
