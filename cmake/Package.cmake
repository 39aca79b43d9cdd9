# Installing the toolbox as the CMake package MouseTesterToolbox (one target per layer, a
# version file) and the pkg-config files mousetester-toolbox and
# mousetester-toolbox-terminal.
include(CMakePackageConfigHelpers)

# The folders whose headers are installed, under the include prefix toolbox/; never those
# of an internal/ folder.
set(TOOLBOX_HEADER_FOLDERS toolbox core input screen io strings containers platform)

# The headers as installed, written into the build tree so a header that would not stand
# installed stops the build here rather than a user's.
function(toolbox_installed_headers)
  set(sources)
  set(outputs)
  foreach(folder IN LISTS TOOLBOX_HEADER_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
         "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    # A folder's internal/ headers are its library's own.
    list(FILTER found EXCLUDE REGEX "/internal/")
    foreach(header IN LISTS found)
      list(APPEND sources "${PROJECT_SOURCE_DIR}/${header}")
      # The start-up above the layers is reached as <toolbox/StartToolbox.h>.
      string(REGEX REPLACE "^toolbox/" "" installed "${header}")
      list(APPEND outputs "${PROJECT_BINARY_DIR}/include/toolbox/${installed}")
    endforeach()
  endforeach()
  list(JOIN TOOLBOX_HEADER_FOLDERS "," folders)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DOUTPUT_DIR=${PROJECT_BINARY_DIR}/include -DFOLDERS=${folders}
            -DCHECKED_ITERATORS=$<BOOL:${TOOLBOX_CHECKED_ITERATORS}>
            -P ${PROJECT_SOURCE_DIR}/cmake/InstalledHeaders.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/InstalledHeaders.cmake
    COMMENT "Writing the headers as installed"
    VERBATIM)
  add_custom_target(toolbox_headers ALL DEPENDS ${outputs})
endfunction()

function(toolbox_install)
  toolbox_installed_headers()
  get_property(layers GLOBAL PROPERTY TOOLBOX_LAYER_TARGETS)
  set(package MouseTesterToolbox)
  set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${package})

  install(TARGETS ${layers} toolbox EXPORT ${package}Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/include/toolbox
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${package}Targets NAMESPACE ${package}:: DESTINATION ${config_dir})

  # Each layer is a component, so find_package(... COMPONENTS screen) checks it is there.
  set(components)
  foreach(target IN LISTS layers)
    get_target_property(name ${target} EXPORT_NAME)
    list(APPEND components ${name})
  endforeach()
  set(TOOLBOX_COMPONENTS ${components})
  configure_package_config_file(cmake/${package}Config.cmake.in
    ${PROJECT_BINARY_DIR}/${package}Config.cmake
    INSTALL_DESTINATION ${config_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/${package}Config.cmake
    ${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/ToolboxProgram.cmake
    DESTINATION ${config_dir})

  # pkg-config: the prefix is found from where the file is, so the installed tree can move.
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH TOOLBOX_PC_PREFIX /${pc_dir} /)
  string(REGEX REPLACE "/$" "" TOOLBOX_PC_PREFIX "\${pcfiledir}/${TOOLBOX_PC_PREFIX}")
  foreach(pc mousetester-toolbox mousetester-toolbox-terminal)
    configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${pc_dir})
  endforeach()
endfunction()
