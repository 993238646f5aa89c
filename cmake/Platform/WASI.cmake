# WASI, the system interface the WebAssembly module is built for (see
# cmake/wasm32-wasi.cmake): CMake 3.25 does not know it. Static libraries
# only, and programs named *.wasm.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
