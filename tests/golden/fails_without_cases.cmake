# Runs the golden runner (RUNNER) over a missing and over an empty cases
# directory below SCRATCH; both runs must end with a failure that names the
# missing cases.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/empty/area/no_args_here)
foreach(dir ${SCRATCH}/missing ${SCRATCH}/empty)
  set(ENV{ORVIN_GOLDEN_CASES} ${dir})
  execute_process(COMMAND ${RUNNER} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    message(FATAL_ERROR "the golden runner passed over ${dir}:\n${out}")
  endif()
  if(NOT out MATCHES "no golden cases under ${dir}")
    message(FATAL_ERROR "the golden runner over ${dir} failed for another reason:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
