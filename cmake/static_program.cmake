# quorvel_static_program(NAME LIBRARIES lib ...)
#
# NAME becomes a static position-independent program made of every library
# except those that need the HTTP library (which Debian ships only as a
# shared library). The whole program, those libraries included, is linked the
# ordinary way as quorvel-web-service; its image, without debug information,
# is carried inside NAME, which starts it for the `http` command.

# Whether target (a library of the project) links the HTTP library, itself
# or through the libraries it links.
function(_quorvel_needs_httplib target out)
  get_property(known GLOBAL PROPERTY _QUORVEL_HTTPLIB_${target} SET)
  if(known)
    get_property(v GLOBAL PROPERTY _QUORVEL_HTTPLIB_${target})
    set(${out} ${v} PARENT_SCOPE)
    return()
  endif()
  set(needs OFF)
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  if(deps)
    foreach(d ${deps})
      if(d STREQUAL "PkgConfig::HTTPLIB")
        set(needs ON)
      elseif(TARGET ${d} AND NOT d MATCHES "::")
        _quorvel_needs_httplib(${d} dep_needs)
        if(dep_needs)
          set(needs ON)
        endif()
      endif()
      if(needs)
        break()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY _QUORVEL_HTTPLIB_${target} ${needs})
  set(${out} ${needs} PARENT_SCOPE)
endfunction()

function(quorvel_static_program name)
  cmake_parse_arguments(A "" "" "LIBRARIES" ${ARGN})
  set(cli_libs)
  foreach(lib ${A_LIBRARIES})
    _quorvel_needs_httplib(${lib} needs)
    if(NOT needs)
      list(APPEND cli_libs ${lib})
    endif()
  endforeach()

  add_executable(quorvel_web_service ${QUORVEL_ROOT}/src/main.cpp ${QUORVEL_ROOT}/src/web_service_entry.cpp)
  target_link_libraries(quorvel_web_service PRIVATE ${A_LIBRARIES})
  set_target_properties(quorvel_web_service PROPERTIES OUTPUT_NAME quorvel-web-service)

  # The image becomes an object file holding its bytes between the symbols
  # _binary_quorvel_web_service_image_start and _end; the linker writes it
  # for the machine it links for.
  set(image quorvel-web-service.image)
  set(image_object ${CMAKE_CURRENT_BINARY_DIR}/quorvel-web-service-image.o)
  add_custom_command(OUTPUT ${image_object}
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:quorvel_web_service> ${image}
    COMMAND ${CMAKE_LINKER} -r -b binary -z noexecstack -o ${image_object} ${image}
    COMMAND ${CMAKE_OBJCOPY} --rename-section .data=.rodata,alloc,load,readonly,data,contents ${image_object}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DEPENDS quorvel_web_service
    COMMENT "web service image")
  set_source_files_properties(${image_object} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)

  add_executable(${name} ${QUORVEL_ROOT}/src/main.cpp ${QUORVEL_ROOT}/src/web_service_launcher.cpp ${image_object})
  target_link_libraries(${name} PRIVATE ${cli_libs})
  # A static program registers no unwind tables with the dynamic loader; the
  # lookup table of --eh-frame-hdr keeps the first exception from sorting
  # every frame description of the program.
  target_link_options(${name} PRIVATE -static-pie -Wl,--eh-frame-hdr -Wl,-z,noexecstack)
endfunction()
