# The hardening that Debian builds every package with (dpkg-buildflags): checked variants
# of the libc string and memory calls, stack protectors, and a relocation table that is
# bound at start-up and then made read-only. The sanitizer and fuzzing builds bring their
# own instrumentation, which the fortified calls would only get in the way of.
option(ZELVAR_HARDEN "Build with Debian's hardening flags" ON)
if(ZELVAR_HARDEN AND NOT ZELVAR_SANITIZE AND NOT ZELVAR_FUZZ)
  add_compile_options(-fstack-protector-strong)
  # The checks need the optimiser's knowledge of object sizes: not in a Debug build.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
