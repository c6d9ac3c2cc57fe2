# Installation. One layout for `cmake --install` and the Debian package alike: the program
# folder in lib/quorvid, the two commands as links in bin, and the desktop's files (menu entry,
# icons, metainfo, manual pages, copyright) in their standard places under share.
#
# Without a prefix the installation goes to ~/.local, a folder its user can write, so the program
# keeps its log, script and Config/ beside itself there; the package installs under /usr, where
# each user's files go to ~/.local/share/Quorvid/ instead.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()
set(QUORVID_INSTALL_DIR lib/quorvid)

# Config/ is laid out empty: what a run of the build left in it is that user's, not the program's.
install(DIRECTORY ${QUORVID_PROGRAM_DIR}/ DESTINATION ${QUORVID_INSTALL_DIR} USE_SOURCE_PERMISSIONS
        PATTERN "log.txt" EXCLUDE PATTERN "VideoFile.avs" EXCLUDE PATTERN "Config" EXCLUDE)
install(DIRECTORY DESTINATION ${QUORVID_INSTALL_DIR}/Config)
# The folder is copied whole, so a stripping installation (the package, `cmake --install --strip`)
# strips its programs and companions here, as Debian strips them.
install(CODE "set(QUORVID_INSTALL_DIR \"${QUORVID_INSTALL_DIR}\")\nset(QUORVID_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP AND QUORVID_STRIP)
        file(GLOB programs "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUORVID_INSTALL_DIR}/*")
        foreach(program ${programs})
            file(READ ${program} magic LIMIT 4 HEX)
            if(magic STREQUAL "7f454c46")
                execute_process(COMMAND ${QUORVID_STRIP} --strip-unneeded --remove-section=.comment
                                        --remove-section=.note ${program} COMMAND_ERROR_IS_FATAL ANY)
            endif()
        endforeach()
    endif()
]])

# Relative links, so that the program still finds its folder (through /proc/self/exe) and the
# installation can be moved as a whole.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
foreach(command quorvid quorvid-batch)
    if(TARGET ${command})
        file(CREATE_LINK ../${QUORVID_INSTALL_DIR}/${command} ${CMAKE_BINARY_DIR}/install-links/${command}
             SYMBOLIC)
        install(FILES ${CMAKE_BINARY_DIR}/install-links/${command} DESTINATION bin)
    endif()
endforeach()

set(QUORVID_APP_ID io.github.quorvid.Quorvid)
if(QUORVID_GUI)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/${QUORVID_APP_ID}.desktop DESTINATION share/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/${QUORVID_APP_ID}.metainfo.xml DESTINATION share/metainfo)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor DESTINATION share/icons)
endif()

# Manual pages, compressed as Debian wants them. quorvid-batch's page is taken from wherever its
# sources provide one (QUORVID_BATCH_MAN_PAGE, or a quorvid-batch.1 beside its code or in resources/).
find_program(QUORVID_GZIP gzip REQUIRED)
set(manPages)
if(QUORVID_GUI)
    list(APPEND manPages ${PROJECT_SOURCE_DIR}/resources/quorvid.1)
endif()
if(NOT QUORVID_BATCH_MAN_PAGE)
    foreach(candidate ${PROJECT_SOURCE_DIR}/Code/cli/quorvid-batch.1 ${PROJECT_SOURCE_DIR}/resources/quorvid-batch.1
            ${CMAKE_BINARY_DIR}/Code/cli/quorvid-batch.1)
        if(EXISTS ${candidate})
            set(QUORVID_BATCH_MAN_PAGE ${candidate})
        endif()
    endforeach()
endif()
if(QUORVID_BATCH_MAN_PAGE)
    list(APPEND manPages ${QUORVID_BATCH_MAN_PAGE})
endif()
set(packedFiles)
foreach(page ${manPages})
    get_filename_component(name ${page} NAME)
    set(packed ${CMAKE_BINARY_DIR}/share/man/${name}.gz)
    add_custom_command(OUTPUT ${packed} COMMAND ${QUORVID_GZIP} -9nc ${page} > ${packed} DEPENDS ${page} VERBATIM)
    install(FILES ${packed} DESTINATION share/man/man1)
    list(APPEND packedFiles ${packed})
endforeach()
set(packedChangelog ${CMAKE_BINARY_DIR}/share/doc/changelog.gz)
add_custom_command(OUTPUT ${packedChangelog}
                   COMMAND ${QUORVID_GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${packedChangelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/man ${CMAKE_BINARY_DIR}/share/doc)
add_custom_target(quorvid_packed_docs ALL DEPENDS ${packedFiles} ${packedChangelog})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${packedChangelog} DESTINATION share/doc/quorvid)

# The Debian package: cmake --build build --target package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VENDOR "The Quorvid developers")
set(CPACK_PACKAGE_CONTACT "The Quorvid developers <support@quorvid.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch video converter for mobile phones")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvid collects source videos in a list and converts them all for a mobile\n"
    "phone: MPEG-4 video with AAC sound in an MP4, 3GP or 3G2 file, or AMR-NB sound\n"
    "in a 3GP or 3G2 file, at one of five quality levels or with options of your\n"
    "own, optionally trimmed with a preview player. The command quorvid-batch does\n"
    "the same conversions from a terminal or a script.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvid.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds Wayland by itself in a Wayland session, but only with its Wayland plugin: without it
# the window goes through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Run as root, the program writes its log, script and settings into /usr/lib/quorvid, the folder
# it may write; these scripts take them away on remove and purge, so no folder is left behind.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/prerm ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
