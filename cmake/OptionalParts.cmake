# The tests, the benchmarks and the Python package need packages that
# building and running the commands do not. Each has a cache option that is
# ON (required: configuring fails when a package is missing), OFF, or AUTO
# (the default: built when its packages are found, otherwise left out with a
# message naming the packages). The decision is taken again on every
# configure, so installing the packages later (./test.sh does) is enough.

# Declares the option <name> with the given help text.
function(texconv_optional_part name help)
  set(${name} AUTO CACHE STRING "${help}: ON, OFF or AUTO (when its packages are found)")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# Sets <name>_ENABLED in the caller: whether the part is built. found says
# whether its packages are there; missing names what is not, packages the
# Debian packages that bring it and group the install-deps.sh group.
function(texconv_decide_part name found missing packages group)
  set(value "${${name}}")
  string(TOUPPER "${value}" value)
  if(value STREQUAL "AUTO")
    if(found)
      set(enabled ON)
    else()
      set(enabled OFF)
      message(STATUS "${name}: not built: ${missing} not found "
        "(Debian packages ${packages}; `scripts/install-deps.sh ${group}` installs them)")
    endif()
  elseif(value)
    if(NOT found)
      message(FATAL_ERROR "${name} is ON, but ${missing} not found "
        "(Debian packages ${packages}; `scripts/install-deps.sh ${group}` installs them)")
    endif()
    set(enabled ON)
  else()
    set(enabled OFF)
  endif()
  set(${name}_ENABLED ${enabled} PARENT_SCOPE)
endfunction()
