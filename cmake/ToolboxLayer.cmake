# A layer of the toolbox (or of the emulated PC) as a library of its own, installed and
# exported under the package's namespace: MouseTesterToolbox::<name>, built as
# libmousetester-toolbox-<name>. Inside this tree its headers are reached from the
# repository root ("core/ObjectType.h"); installed, from the include prefix
# (<toolbox/core/ObjectType.h>).
function(toolbox_layer target name)
  add_library(MouseTesterToolbox::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${name}
    OUTPUT_NAME mousetester-toolbox-${name})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  toolbox_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY TOOLBOX_LAYER_TARGETS ${target})
endfunction()
