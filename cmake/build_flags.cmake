# Compiler and linker flags that the packaged programs need beyond the
# warnings: Debian's hardening set and debug paths that do not depend on
# where the tree was checked out or built.

# The flags dpkg-buildflags gives a Debian package (hardening=+all): the
# programs read files and terminal input that others may have written.
# The sanitizer and fuzz builds leave them out: fortified string calls would
# hide overflows from the sanitizers' own checks, and they ship nowhere.
option(QIKPIK_HARDENING "Build with PIE, full RELRO, _FORTIFY_SOURCE and the stack protector" ON)
if(QIKPIK_HARDENING AND NOT QIKPIK_SANITIZE AND NOT QIKPIK_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  # Fortification works from the optimiser's object sizes; without
  # optimisation glibc only warns that it is off. It covers what src/ builds,
  # the code the programs are made of; the tests ignore results on purpose
  # (a system() whose status they do not need), which fortified glibc
  # headers warn about. -U first: some compilers define a level of their
  # own, and a second definition is a warning.
  set(qikpik_fortify "$<AND:$<NOT:$<CONFIG:Debug>>,$<PATH:IS_PREFIX,${PROJECT_SOURCE_DIR}/src,$<TARGET_PROPERTY:SOURCE_DIR>>>")
  add_compile_options($<${qikpik_fortify}:-U_FORTIFY_SOURCE> $<${qikpik_fortify}:-D_FORTIFY_SOURCE=2>)
  # Relocations resolved at start and then made read-only, so a stray write
  # cannot redirect a library call.
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# The linker's build ID hashes the debug information too, so a build
# directory or checkout named in it would make two builds of one commit
# differ even once stripped. Debuggers find the sources from the top of the
# tree. (__FILE__ keeps its full path: a test finds the menu script by it.)
# The build directory may lie inside the checkout: GCC tries the last map
# first, so it goes last.
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -fdebug-prefix-map=${PROJECT_BINARY_DIR}=.)
