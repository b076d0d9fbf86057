# Unity builds: the sources of a target are compiled in batches, each batch
# one translation unit that includes its files one after another. Most of a
# file's compile time is Qt's headers and the standard library's, and a
# batch reads them once (bench/README.md, "The first build"). A change to
# one file recompiles its batch. -DDRAVIX_UNITY=OFF compiles every file on
# its own; DRAVIX_UNITY_BATCH sets how many files a batch takes.
#
# Files of a batch share one scope: two files of a target that define the
# same name in an anonymous namespace (or the same static function) clash.
# Such a file is compiled on its own: its folder lists it with
# dravix_compile_alone().

option(DRAVIX_UNITY "Compile the sources of a target in batches (unity build)" ON)
set(DRAVIX_UNITY_BATCH 8 CACHE STRING "Files in one batch of a unity build")

if(DRAVIX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DRAVIX_UNITY_BATCH})
endif()

# dravix_compile_alone(file ...): files of the current folder that are kept
# out of the batches, because a file-local name of theirs is defined by
# another file of the same target too.
function(dravix_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
