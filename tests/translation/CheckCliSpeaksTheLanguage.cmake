# The installed kestrune-cli speaks the user's language where a translation is installed beside
# it, the unit's messages included, and English where none is. Called as:
#   cmake -DCLI=... -DQM=... -DWORK=... -P CheckCliSpeaksTheLanguage.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin" "${WORK}/share/kestrune/translations")
file(COPY "${CLI}" DESTINATION "${WORK}/bin")
file(COPY "${QM}" DESTINATION "${WORK}/share/kestrune/translations")
get_filename_component(cli_name "${CLI}" NAME)

# The file is checked before any port is opened: a file that is no dump is what the message is
# about, in the device layer's words.
file(WRITE "${WORK}/not-a-dump.syx" "hi")
function(run_send language out_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_MESSAGES
            LC_ALL=${language} LANG=${language}
            "${WORK}/bin/${cli_name}" send --port "${WORK}/no-port" "${WORK}/not-a-dump.syx"
    RESULT_VARIABLE rc
    ERROR_VARIABLE err
    OUTPUT_QUIET)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "send under ${language}: exit ${rc}, expected 1\n${err}")
  endif()
  set(${out_var} "${err}" PARENT_SCOPE)
endfunction()

run_send(de_DE.UTF-8 german)
if(NOT german MATCHES "Die Datei ist kein Preset und keine Bank für das Gerät: Byte 0 steht außerhalb jeder Nachricht\\. Es wurde nichts gesendet\\.")
  message(FATAL_ERROR "not in German under de_DE.UTF-8:\n${german}")
endif()
run_send(C english)
if(NOT english MATCHES "The file is no preset or bank the unit takes: Byte 0 stands outside any message\\. Nothing was sent\\.")
  message(FATAL_ERROR "not in English under C:\n${english}")
endif()
