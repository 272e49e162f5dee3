# The registry file the programs read (platform/MvRegistryFile), written for
# the build tree at configure time and for an installation at install time.

# A value as it stands between the quotes of a registry export file.
function(paginor_reg_escape out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The product's key: the installation directory (ending with '/') and the
# directory that holds the log file. Whatever else was in the file is gone.
function(paginor_write_registry file installdir logdir)
  paginor_reg_escape(paginor_reg_installdir "${installdir}")
  paginor_reg_escape(paginor_reg_logfile "${logdir}")
  file(CONFIGURE OUTPUT ${file}
    CONTENT "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n\"installdir\"=\"@paginor_reg_installdir@\"\n\"logfile\"=\"@paginor_reg_logfile@\"\n"
    @ONLY)
endfunction()
