# Imported targets for wxWidgets taken from wx-config:
#   wx::base  - wxBase only (console program and engine)
#   wx::gui   - the GTK core libraries on top of wxBase (desktop program)
find_program(WX_CONFIG wx-config REQUIRED)

function(tabulox_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
                  OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
                  OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(includes "")
  set(defines "")
  set(options "")
  foreach(flag IN LISTS cxxflags)
    if(flag MATCHES "^-I(.*)")
      list(APPEND includes "${CMAKE_MATCH_1}")
    elseif(flag STREQUAL "-DwxUSE_GUI=0")
      # wxBase's headers without the GUI, except in a target that also links
      # wx::gui (directly or through a library): there the GUI headers must
      # win, or wxApp and every window class would be compiled as console
      # classes.
      list(APPEND defines "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TABULOX_WX_GUI>>>:wxUSE_GUI=0>")
    elseif(flag MATCHES "^-D(.*)")
      list(APPEND defines "${CMAKE_MATCH_1}")
    else()
      list(APPEND options "${flag}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  # System includes keep the library's own headers out of our warning count.
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
  target_compile_definitions(${name} INTERFACE ${defines})
  target_compile_options(${name} INTERFACE ${options})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()

tabulox_wx_target(wx::base "base")
if(TABULOX_GUI)
  tabulox_wx_target(wx::gui "core,base")
  set_property(TARGET wx::gui PROPERTY INTERFACE_TABULOX_WX_GUI ON)
  set_property(TARGET wx::gui APPEND PROPERTY COMPATIBLE_INTERFACE_BOOL TABULOX_WX_GUI)
endif()
