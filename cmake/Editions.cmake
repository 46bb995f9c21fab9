# Course editions. One tree builds any of the eight side by side: every
# edition links the same libraries and differs only in one small translation
# unit (core/BuiltEdition.cpp) and in its program folder.
#
#   PROGRAM_CODE       the default edition: the ordinary tests, the content
#                      tools and scripts/run.sh use it
#   LUMIVERA_EDITIONS  further editions to build: a list of codes, or "all";
#                      the default edition is always built
#
# For each built edition <code>:
#   lumi_edition_<code>   object library naming the edition (Built_Program_Code)
#   lumivera-<code>       the centre (file "lumivera" in its program folder)
#   stage/<code>/         its program folder: templates, subjects, activities
# and these variables: LUMIVERA_STAGE_DIR_<code>, LUMIVERA_NATIVE_LANGUAGE_<code>,
# LUMIVERA_LANGUAGE_CODE_<code>, LUMIVERA_INSTALLED_SUBJECTS_DIR_<code>,
# LUMIVERA_VIRTUAL_SUBJECTS_DIR_<code>, LUMIVERA_OFFLINE_PAGE_NAME_<code>.
# The same names without "_<code>" describe the default edition.

include(${CMAKE_CURRENT_LIST_DIR}/Captions.cmake)

# Table order; the first four teach English speakers, the rest Spanish speakers.
set(LUMIVERA_KNOWN_EDITIONS kzrspa kzrfre kzrger kzrita kzreng kzrfra kzrale kzrito)

set(PROGRAM_CODE "kzrspa" CACHE STRING "Default course edition")
set_property(CACHE PROGRAM_CODE PROPERTY STRINGS ${LUMIVERA_KNOWN_EDITIONS})
set(LUMIVERA_EDITIONS "" CACHE STRING "Course editions to build besides PROGRAM_CODE: a list of codes, or all")

if(NOT PROGRAM_CODE IN_LIST LUMIVERA_KNOWN_EDITIONS)
  message(FATAL_ERROR "PROGRAM_CODE '${PROGRAM_CODE}' is not a known edition; use one of: ${LUMIVERA_KNOWN_EDITIONS}")
endif()
if(LUMIVERA_EDITIONS STREQUAL "all")
  set(_requested ${LUMIVERA_KNOWN_EDITIONS})
else()
  set(_requested ${LUMIVERA_EDITIONS})
endif()
foreach(_code IN LISTS _requested)
  if(NOT _code IN_LIST LUMIVERA_KNOWN_EDITIONS)
    message(FATAL_ERROR "LUMIVERA_EDITIONS names '${_code}', which is not a known edition; use codes of: ${LUMIVERA_KNOWN_EDITIONS}, or all")
  endif()
endforeach()

# The built editions, in table order.
set(LUMIVERA_BUILT_EDITIONS)
foreach(_code IN LISTS LUMIVERA_KNOWN_EDITIONS)
  if(_code STREQUAL PROGRAM_CODE OR _code IN_LIST _requested)
    list(APPEND LUMIVERA_BUILT_EDITIONS ${_code})
  endif()
endforeach()
message(STATUS "Lumivera editions: ${LUMIVERA_BUILT_EDITIONS} (default ${PROGRAM_CODE})")

set(LUMIVERA_STAGE_ROOT "${CMAKE_BINARY_DIR}/stage")
foreach(_code IN LISTS LUMIVERA_BUILT_EDITIONS)
  list(FIND LUMIVERA_KNOWN_EDITIONS ${_code} _index)
  if(_index LESS 4)
    set(_native English)
  else()
    set(_native Spanish)
  endif()
  string(SUBSTRING "${_code}" 3 3 _language_code)
  # Captions 10, 11 and 95 name folders and the offline page in the
  # students' language.
  lumivera_caption(10 ${_native} _installed_name)
  lumivera_caption(11 ${_native} _virtual_name)
  lumivera_caption(95 ${_native} _offline_name)
  set(_stage "${LUMIVERA_STAGE_ROOT}/${_code}")
  set(LUMIVERA_STAGE_DIR_${_code} "${_stage}")
  set(LUMIVERA_NATIVE_LANGUAGE_${_code} ${_native})
  set(LUMIVERA_LANGUAGE_CODE_${_code} ${_language_code})
  set(LUMIVERA_INSTALLED_SUBJECTS_NAME_${_code} "${_installed_name}")
  set(LUMIVERA_VIRTUAL_SUBJECTS_NAME_${_code} "${_virtual_name}")
  set(LUMIVERA_INSTALLED_SUBJECTS_DIR_${_code} "${_stage}/${_installed_name}")
  set(LUMIVERA_VIRTUAL_SUBJECTS_DIR_${_code} "${_stage}/${_virtual_name}")
  set(LUMIVERA_OFFLINE_PAGE_NAME_${_code} "${_offline_name}")
  file(MAKE_DIRECTORY "${_stage}/Activities" "${_stage}/${_installed_name}" "${_stage}/${_virtual_name}")
endforeach()

foreach(_name STAGE_DIR NATIVE_LANGUAGE LANGUAGE_CODE INSTALLED_SUBJECTS_NAME VIRTUAL_SUBJECTS_NAME
              INSTALLED_SUBJECTS_DIR VIRTUAL_SUBJECTS_DIR OFFLINE_PAGE_NAME)
  set(LUMIVERA_${_name} "${LUMIVERA_${_name}_${PROGRAM_CODE}}")
endforeach()

# lumivera_stage_<code> completes an edition's program folder; content/,
# activities/ and ui/ add their parts to it.
foreach(_code IN LISTS LUMIVERA_BUILT_EDITIONS)
  add_custom_target(lumivera_stage_${_code} ALL)
endforeach()
