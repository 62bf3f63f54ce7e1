# Copies the seed inputs of the fuzz targets into SEED_DIR: the DXF files in
# the given/ directories of the end-to-end cases under GOLDEN_DIR, and the
# files of CORPUS_DIR when it exists. The originals are only read; SEED_DIR
# is made afresh so that a removed case leaves no seed behind.
#   cmake -DGOLDEN_DIR=... -DCORPUS_DIR=... -DSEED_DIR=... -P copy_seeds.cmake
file(REMOVE_RECURSE ${SEED_DIR})
file(MAKE_DIRECTORY ${SEED_DIR})

set(count 0)
if(IS_DIRECTORY ${GOLDEN_DIR})
  file(GLOB_RECURSE golden RELATIVE ${GOLDEN_DIR} ${GOLDEN_DIR}/*.dxf)
  foreach(relative IN LISTS golden)
    if(relative MATCHES "(^|/)given/[^/]+$")
      string(MAKE_C_IDENTIFIER "golden_${relative}" name)
      file(COPY_FILE ${GOLDEN_DIR}/${relative} ${SEED_DIR}/${name})
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endif()

if(IS_DIRECTORY ${CORPUS_DIR})
  file(GLOB corpus ${CORPUS_DIR}/*)
  foreach(path IN LISTS corpus)
    get_filename_component(file_name ${path} NAME)
    if(NOT IS_DIRECTORY ${path} AND NOT file_name MATCHES "\\.md$")
      string(MAKE_C_IDENTIFIER "corpus_${file_name}" name)
      file(COPY_FILE ${path} ${SEED_DIR}/${name})
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endif()
message(STATUS "Fuzz seeds: ${count} files in ${SEED_DIR}")
