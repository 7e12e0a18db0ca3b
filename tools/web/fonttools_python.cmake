# The Python that cuts the text font: Debian's, which python3-fonttools serves.
# A python3 earlier on PATH (a pyenv one, say) may have no fontTools at all.
include_guard(GLOBAL)

set(ZELVORA_FONTTOOLS_PYTHON /usr/bin/python3 CACHE FILEPATH
    "A Python with fontTools (Debian: python3-fonttools), for the browser build's text font")
execute_process(
  COMMAND ${ZELVORA_FONTTOOLS_PYTHON} -c "import fontTools.subset"
  RESULT_VARIABLE zelvora_fonttools_result
  OUTPUT_QUIET ERROR_QUIET)
if(zelvora_fonttools_result EQUAL 0)
  set(ZELVORA_FONTTOOLS_FOUND TRUE)
else()
  set(ZELVORA_FONTTOOLS_FOUND FALSE)
endif()
