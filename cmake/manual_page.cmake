# Makes a gzip-compressed manual page, at build time:
#   cmake -DGZIP=... -DOUTPUT=page.1.gz -DPAGE=page.1.in -DPROJECT_VERSION=... -P manual_page.cmake
# compresses PAGE, a page written by hand, with @PROJECT_VERSION@ replaced, and
#   cmake -DGZIP=... -DOUTPUT=page.1.gz -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -P manual_page.cmake
# first makes the page with help2man from PROGRAM's own --help and --version, with
# the sections of INCLUDE added.
cmake_minimum_required(VERSION 3.20)

string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
if(DEFINED PROGRAM)
  execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --version failed (${status})")
  endif()
  # "handsim-exact 1.1.0 (engine: avx512)": the engine is the building machine's
  # processor's, not the reader's, so the page gives the name and version alone.
  string(REGEX REPLACE "\n.*" "" version "${version}")
  string(REGEX REPLACE " *\\(engine: [^)]*\\)" "" version "${version}")
  execute_process(COMMAND ${HELP2MAN} --no-info --include=${INCLUDE} --version-string=${version}
                          --output=${page} ${PROGRAM}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed (${status}) on ${PROGRAM}")
  endif()
else()
  configure_file(${PAGE} ${page} @ONLY)
endif()
# -n: no name or time in the header, so the same page compresses to the same bytes.
execute_process(COMMAND ${GZIP} -9 -n -f ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status}) on ${page}")
endif()
