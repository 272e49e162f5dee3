# What a Linux desktop (freedesktop.org) needs to show the window programs:
# a menu entry for each and the report file type, written for the build tree
# at configure time and for an installation at install time. The icons they
# name are drawn at build time (app/tools/MvMakeIcons.cpp).
#
# A double-clicked report opens in the designer: the viewer would run the
# report's script at once. The desktop's cache of the programs for a type
# lists them sorted by name, and GLib and xdg-mime take the first one where
# the user chose none, so the designer's entry sorts first; KDE ranks them by
# InitialPreference instead.

set(paginor_report_mime_type application/x-paginor-report)

# A path as one argument of an Exec key: quoted where it holds a character
# that the key reserves, then escaped as every string value of an entry is.
function(paginor_desktop_exec_argument out path)
  string(REPLACE "%" "%%" argument "${path}")
  if(argument MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${argument}")
    set(argument "\"${argument}\"")
  endif()
  string(REPLACE "\\" "\\\\" argument "${argument}")
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

# share/applications/paginor-<program>.desktop for each program given
# (mvedit, mvview) that runs from bindir.
function(paginor_write_desktop_entries share bindir)
  foreach(program ${ARGN})
    set(preference "")
    if(program STREQUAL "mvedit")
      set(name "Paginor Designer")
      set(generic "Report Designer")
      set(comment "Design reports, save them and test-run them in the viewer")
      set(categories "Office;Publishing;Qt;")
      set(preference "InitialPreference=9\n")
    elseif(program STREQUAL "mvview")
      set(name "Paginor Viewer")
      set(generic "Report Viewer")
      set(comment "Run a report with its data and script, show its pages and print them")
      set(categories "Office;Viewer;Qt;")
    else()
      message(FATAL_ERROR "No desktop entry for ${program}")
    endif()
    paginor_desktop_exec_argument(exec "${bindir}/${program}")
    file(WRITE ${share}/applications/paginor-${program}.desktop
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=${name}\n"
      "GenericName=${generic}\n"
      "Comment=${comment}\n"
      "Exec=${exec} %f\n"
      "Icon=paginor\n"
      "Terminal=false\n"
      "Categories=${categories}\n"
      "MimeType=${paginor_report_mime_type};\n"
      "${preference}")
  endforeach()
endfunction()

# share/mime/packages/paginor.xml: reports by their name and by the header
# that every report file starts with (0xA0A0A012, stored big-endian).
function(paginor_write_mime_package share)
  file(WRITE ${share}/mime/packages/paginor.xml
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"${paginor_report_mime_type}\">\n"
    "    <comment>Paginor report</comment>\n"
    "    <generic-icon name=\"x-office-document\"/>\n"
    "    <glob pattern=\"*.mvr\"/>\n"
    "    <magic>\n"
    "      <match type=\"big32\" offset=\"0\" value=\"0xa0a0a012\"/>\n"
    "    </magic>\n"
    "  </mime-type>\n"
    "</mime-info>\n")
endfunction()
