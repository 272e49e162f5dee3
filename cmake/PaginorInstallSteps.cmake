# Runs inside cmake --install, after the files are in place (see
# PaginorInstall.cmake). Given paginor_source_dir, paginor_makereports (empty
# without the examples), paginor_register, paginor_logdir (relative to the
# prefix) and paginor_desktop_programs (the window programs built).
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PaginorRegistry.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PaginorDesktop.cmake)

# The prefix is where the programs run, the staged folder where the files go now.
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  message(FATAL_ERROR "Paginor installs under an absolute prefix, not '${CMAKE_INSTALL_PREFIX}'")
endif()
string(REGEX REPLACE "/+$" "" paginor_prefix "${CMAKE_INSTALL_PREFIX}")
set(paginor_staged "$ENV{DESTDIR}${paginor_prefix}")

if(paginor_makereports)
  message(STATUS "Making the example reports: ${paginor_staged}/examples/applications")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${paginor_makereports} ${paginor_source_dir}/examples ${paginor_staged}/examples ${paginor_prefix}/examples
    COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE paginor_made
    ${paginor_staged}/examples/applications/*.mvr
    ${paginor_staged}/examples/applications/*.xml
    ${paginor_staged}/examples/applications/*.png)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${paginor_made})
endif()

set(paginor_registry ${paginor_staged}/etc/paginor/registry.reg)
message(STATUS "Writing the registry file: ${paginor_registry}")
paginor_write_registry(${paginor_registry} "${paginor_prefix}/" "${paginor_prefix}/${paginor_logdir}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${paginor_registry})

if(paginor_register)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PAGINOR_REGISTRY=${paginor_registry}
            ${paginor_staged}/bin/mvregsvr ${paginor_staged}/lib/MvBridgeCom.so
    COMMAND_ERROR_IS_FATAL ANY)
  # The bridge registers the path it was loaded from; it will be loaded from the prefix.
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    file(READ ${paginor_registry} paginor_text)
    paginor_reg_escape(paginor_from "${paginor_staged}/lib")
    paginor_reg_escape(paginor_to "${paginor_prefix}/lib")
    string(REPLACE "${paginor_from}" "${paginor_to}" paginor_text "${paginor_text}")
    file(WRITE ${paginor_registry} "${paginor_text}")
  endif()
endif()

if(paginor_desktop_programs)
  message(STATUS "Writing the menu entries: ${paginor_staged}/share/applications")
  paginor_write_desktop_entries(${paginor_staged}/share "${paginor_prefix}/bin" ${paginor_desktop_programs})
  foreach(program ${paginor_desktop_programs})
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${paginor_staged}/share/applications/paginor-${program}.desktop)
  endforeach()
endif()
