# The toolchain of the browser edition (the `web` preset): the core compiled
# to WebAssembly by Debian's clang 14 for wasm32-wasi, against Debian's
# wasi-libc and libc++ for wasm32, whose headers and libraries lie under /usr
# (include/wasm32-wasi, lib/wasm32-wasi): /usr is therefore the sysroot.
# clang++-14 links through lld-14's wasm-ld. scripts/setup.sh web installs
# them all.
#
# The flags are the native build's where the model is concerned (the
# project's -ffp-contract=off -fno-fast-math and warnings, from
# CMakeLists.txt), with -O2 and without exceptions: the module stays small,
# and the model bit for bit the desktop's.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# Platform/WASI.cmake beside this file: what CMake needs to know of the system.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

# Said plainly here, before CMake's compiler check fails less clearly.
file(GLOB builtins /usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
if(NOT builtins)
  set(builtins /usr/lib/llvm-14/lib/clang/VERSION/lib/wasi/libclang_rt.builtins-wasm32.a)
endif()
foreach(need /usr/bin/clang++-14 /usr/bin/wasm-ld-14 /usr/lib/wasm32-wasi/libc.a
             /usr/lib/wasm32-wasi/libc++.a /usr/lib/wasm32-wasi/libc++abi.a ${builtins})
  if(NOT EXISTS ${need})
    message(FATAL_ERROR "${need} is missing: scripts/setup.sh web installs the WebAssembly compiler and libraries")
  endif()
endforeach()

set(CMAKE_CXX_COMPILER /usr/bin/clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# -O2 as the optimisation, in place of CMake's Release default (-O3 -DNDEBUG).
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "Flags of the Release build of the WebAssembly module")

# Programs (node, esbuild, zip, python3) are the build machine's; nothing
# else is looked up.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
