# Run by cpack once it has made the packages (CPACK_PACKAGE_FILES). CPack
# writes the three members of a .deb with the modes its files got from the
# umask; this sets each to 100644 in place, as dpkg-deb writes them, so that
# the umask of the one packing changes no byte.
find_program(PRINTF printf REQUIRED)
find_program(DD dd REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE ${deb} size)
  # After the 8-byte magic, a 60-byte header a member: name 16, time 12,
  # owner 6, group 6, mode 8, size 10, end 2; each member's data padded
  # to an even length.
  set(header 8)
  while(header LESS size)
    file(READ ${deb} fields OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${fields}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no archive member at byte ${header}")
    endif()
    math(EXPR mode_at "${header} + 40")
    execute_process(COMMAND ${PRINTF} "100644  "
                    COMMAND ${DD} of=${deb} bs=1 seek=${mode_at} conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
