# Puts a shipped file beside the program only where none is there yet: the settings and the
# example there are the user's once the program has saved them, and a rebuild must not undo that.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
