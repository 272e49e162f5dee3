# One static library per folder; every .cpp below the folder belongs to it, so
# adding a class never touches a build file. Its include directory is its own
# folder, public, so only the targets that link it see its headers: a layer
# links the layers below it, and an include of a higher layer does not compile.
# LIBS are what the library's headers expose (public), PRIVATE what only its
# sources use.
function(paginor_library target)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;LIBS;PRIVATE" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(sources)
  foreach(dir ${dirs})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  # Headers are sources too, so that moc finds a new Q_OBJECT class at once.
  set(units ${sources})
  list(FILTER units INCLUDE REGEX "\\.cpp$")
  if(units)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${dirs})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dirs})
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
  endif()
endfunction()
