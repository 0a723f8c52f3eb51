# Installs the build into a fresh prefix and checks that the desktop finds everything there:
# both programs, the menu entry, the icon in every size, the software-centre entry, the manual
# pages, the bash completion, and a MIME database that knows .syx files as SysEx dumps.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  bin/kestrune
  bin/kestrune-cli
  share/applications/org.kestrune.Kestrune.desktop
  share/metainfo/org.kestrune.Kestrune.metainfo.xml
  share/mime/packages/org.kestrune.Kestrune-sysex.xml
  share/icons/hicolor/scalable/apps/org.kestrune.Kestrune.svg
  share/man/man1/kestrune.1.gz
  share/man/man1/kestrune-cli.1.gz
  share/bash-completion/completions/kestrune-cli
  share/doc/kestrune/copyright
  share/doc/kestrune/changelog.gz)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/org.kestrune.Kestrune.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program kestrune kestrune-cli)
  if(IS_DIRECTORY "${PREFIX}/bin/${program}" OR NOT EXISTS "${PREFIX}/bin/${program}")
    message(FATAL_ERROR "not a program: bin/${program}")
  endif()
endforeach()

# The desktop entry names the installed icon and program.
file(READ "${PREFIX}/share/applications/org.kestrune.Kestrune.desktop" entry)
if(NOT entry MATCHES "\nExec=kestrune\n" OR NOT entry MATCHES "\nIcon=org.kestrune.Kestrune\n")
  message(FATAL_ERROR "the desktop entry does not name the installed program and icon")
endif()

if(UPDATE_MIME_DATABASE)
  # With the prefix on the search path the tool has nothing to note, so anything it writes to
  # stderr is a complaint about our package.
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${PREFIX}/share" "XDG_DATA_HOME=${PREFIX}/share"
            "${UPDATE_MIME_DATABASE}" "${PREFIX}/share/mime"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "update-mime-database: ${result} ${errors}")
  endif()
  file(READ "${PREFIX}/share/mime/globs2" globs)
  if(NOT globs MATCHES ":audio/x-sysex:\\*\\.syx")
    message(FATAL_ERROR "the MIME database does not map *.syx to audio/x-sysex:\n${globs}")
  endif()
endif()
