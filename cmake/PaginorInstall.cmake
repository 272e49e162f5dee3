# cmake --install lays out the build tree's installation under the prefix:
# bin/ with the programs (and the default picture), lib/ with the bridge,
# etc/paginor/registry.reg naming the prefix, var/log/paginor for the error
# log, examples/applications/<name>/reports/, and share/ with the desktop's
# files (menu entries, the report file type, icons). The programs find the
# registry beside their own folder, so they run from there with nothing set.
# DESTDIR stages the files; the registry, the reports and the menu entries
# still name the prefix.
include(${CMAKE_CURRENT_LIST_DIR}/PaginorDesktop.cmake)

# The programs a person or a program starts; mvview and mvedit where they are built.
set(paginor_installed_programs mvexe mvview mvedit mvregsvr pushdemo pushscriptdemo roundtripdemo)
set(paginor_installed_targets)
foreach(program ${paginor_installed_programs})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
    list(APPEND paginor_installed_targets ${program})
  endif()
endforeach()
if(TARGET default_picture)
  install(FILES ${CMAKE_BINARY_DIR}/bin/picture.png DESTINATION bin)
  list(APPEND paginor_installed_targets default_picture)
endif()
if(TARGET MvBridgeCom)
  install(TARGETS MvBridgeCom LIBRARY DESTINATION lib)
  list(APPEND paginor_installed_targets MvBridgeCom)
endif()
# The desktop's files: the build tree has its own, naming its programs; an
# installation takes the icons and the file type from there and writes its
# menu entries for the prefix (below).
set(paginor_desktop_programs)
foreach(program mvedit mvview)
  if(TARGET ${program})
    list(APPEND paginor_desktop_programs ${program})
  endif()
endforeach()
paginor_write_desktop_entries(${CMAKE_BINARY_DIR}/share ${CMAKE_BINARY_DIR}/bin ${paginor_desktop_programs})
paginor_write_mime_package(${CMAKE_BINARY_DIR}/share)
install(FILES ${CMAKE_BINARY_DIR}/share/mime/packages/paginor.xml DESTINATION share/mime/packages)
if(TARGET app_icons)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons DESTINATION share)
  list(APPEND paginor_installed_targets app_icons)
endif()

set(paginor_install_logdir var/log/paginor)
install(DIRECTORY DESTINATION ${paginor_install_logdir})

# The example reports are made again for the prefix (the invoice names its
# picture by its path); their scripts are copied as they are.
set(paginor_install_makereports "")
if(TARGET mvmakereports)
  foreach(script pushscriptdemo roundtripdemo)
    install(FILES ${PROJECT_SOURCE_DIR}/examples/reports/${script}.pl
            DESTINATION examples/applications/${script}/reports)
  endforeach()
  set(paginor_install_makereports $<TARGET_FILE:mvmakereports>)
  list(APPEND paginor_installed_targets mvmakereports)
endif()
set(paginor_install_register OFF)
if(TARGET MvBridgeCom AND TARGET mvregsvr)
  set(paginor_install_register ON)
endif()

# After the files are in place: the reports, the registry file, the bridge registered in it.
install(CODE "set(paginor_source_dir [==[${PROJECT_SOURCE_DIR}]==])
set(paginor_makereports [==[${paginor_install_makereports}]==])
set(paginor_register ${paginor_install_register})
set(paginor_logdir ${paginor_install_logdir})
set(paginor_desktop_programs ${paginor_desktop_programs})
include([==[${PROJECT_SOURCE_DIR}/cmake/PaginorInstallSteps.cmake]==])")
