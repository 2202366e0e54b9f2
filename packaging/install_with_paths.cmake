# Runs at install time (install(CODE) sets the variables below): writes the
# files that name installed paths with the paths of this install, so that
# they are right under any prefix, cmake --install --prefix and the package
# included, and installs them.
#   tolvane_bindir, tolvane_docdir, tolvane_mandir, tolvane_unitdir: the
#     destinations, absolute or relative to CMAKE_INSTALL_PREFIX
#   tolvane_examples: the examples folder of the source tree
#   tolvane_manual: the manual page with the version and date filled in
#   tolvane_output: a scratch folder in the build tree
#   tolvane_gzip: the gzip program
foreach(name bindir docdir mandir unitdir)
  if(NOT IS_ABSOLUTE "${tolvane_${name}}")
    set(tolvane_${name} "${CMAKE_INSTALL_PREFIX}/${tolvane_${name}}")
  endif()
endforeach()

# The units and the crontab line name the program as /usr/bin/tolvane,
# where the package puts it.
foreach(name tolvane@.service tolvane@.timer tolvane.crontab)
  file(READ "${tolvane_examples}/${name}" text)
  string(REPLACE "/usr/bin/tolvane" "${tolvane_bindir}/tolvane" text "${text}")
  file(WRITE "${tolvane_output}/${name}" "${text}")
endforeach()

file(READ "${tolvane_manual}" text)
string(REPLACE "@TOLVANE_FULL_DOCDIR@" "${tolvane_docdir}" text "${text}")
string(REPLACE "@TOLVANE_FULL_UNITDIR@" "${tolvane_unitdir}" text "${text}")
file(WRITE "${tolvane_output}/tolvane.1" "${text}")
execute_process(COMMAND "${tolvane_gzip}" -9 -n -f "${tolvane_output}/tolvane.1"
                COMMAND_ERROR_IS_FATAL ANY)

file(INSTALL DESTINATION "${tolvane_mandir}/man1" TYPE FILE FILES "${tolvane_output}/tolvane.1.gz")
file(INSTALL DESTINATION "${tolvane_docdir}/examples" TYPE FILE
     FILES "${tolvane_output}/tolvane@.service" "${tolvane_output}/tolvane@.timer"
           "${tolvane_output}/tolvane.crontab")
file(INSTALL DESTINATION "${tolvane_unitdir}" TYPE FILE
     FILES "${tolvane_output}/tolvane@.service" "${tolvane_output}/tolvane@.timer")
